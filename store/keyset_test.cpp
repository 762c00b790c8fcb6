// Keyset pages: cursors that come back as they were made and refuse anything else, and walks
// over a real table that give every row once, in order, whatever is written meanwhile.
#include "store/keyset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/testing/domain_error_of.hpp"
#include "host/testing/temp_database.hpp"
#include "store/database.hpp"
#include "store/migration_runner.hpp"
#include "store/rows.hpp"

namespace quorvel {
namespace {

using rows::Brand;

// Sends one key of each kind, and a null, through encodeCursor and decodeCursor and expects equal
// values of the same types back.
TEST(ListCursor, KeysComeBackOfTheirKinds) {
  const std::vector<KeyKind> kinds = {KeyKind::Integer, KeyKind::Real, KeyKind::RealOrNull,
                                      KeyKind::RealOrNull, KeyKind::Text};
  // 100.0 / 3 has no exact decimal form, so it shows that a real survives being written as text.
  // The last key holds quotes, a backslash and letters outside ASCII, which have to come through
  // the JSON unharmed.
  const std::vector<Value> keys = {std::int64_t{-9007199254740991}, 100.0 / 3, Value(), 2.5,
                                   std::string("Caf\xC3\xA9 \"33\" \\ \xD8\xB3")};
  const std::string cursor = encodeCursor("value desc", keys);
  EXPECT_EQ(
      cursor.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos);
  EXPECT_EQ(decodeCursor("value desc", kinds, cursor), keys);
  // A whole number stands for a real too.
  EXPECT_EQ(decodeCursor("n", std::vector{KeyKind::Real}, encodeCursor("n", {std::int64_t{7}})),
            (std::vector<Value>{7.0}));
}

TEST(ListCursor, AnythingButACursorOfTheSameOrderIsRefused) {
  const std::vector<KeyKind> kinds = {KeyKind::Integer, KeyKind::Text};
  const std::string good = encodeCursor("newest", {std::int64_t{5}, std::string("s1")});
  std::string altered = good;
  // Swaps the middle character for one that surely differs: A, or B where an A already stands.
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
  // Apart from the first case, which asks for another order, each is decoded as "newest" with a
  // whole number and a text, so only the cursor itself can be the reason for the refusal.
  const struct {
    const char* name;
    std::string order;
    std::string cursor;
  } cases[] = {
      {"another order", "oldest", good},
      {"fewer keys", "newest", encodeCursor("newest", {std::int64_t{5}})},
      {"more keys", "newest", encodeCursor("newest", {std::int64_t{5}, std::string("s"), Value()})},
      {"a key of another kind", "newest", encodeCursor("newest", {2.5, std::string("s1")})},
      {"null where a key is needed", "newest", encodeCursor("newest", {Value(), std::string("s")})},
      {"a whole number beyond 64 bits", "newest",
       "WyJuZXdlc3QiLDE4NDQ2NzQ0MDczNzA5NTUxNjE1LCJzIl0"},
      {"altered", "newest", altered},
      {"not base64", "newest", good + "!"},
      {"a lone trailing character", "newest", good.substr(0, good.size() - good.size() % 4) + "A"},
      {"padding", "newest", good + "=="},
      {"not JSON", "newest", "bm90IGpzb24"},
      {"empty", "newest", ""},
      {"too long", "newest", std::string(kMaxCursorLength + 4, 'A')},
  };
  // The unchanged cursor has to pass, or the cases derived from it would prove nothing.
  EXPECT_NO_THROW(decodeCursor("newest", kinds, good));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case ends in the same code, message and field, whichever check in decodeCursor turned
    // it down.
    const DomainError e = testing::domainError([&] { decodeCursor(c.order, kinds, c.cursor); });
    EXPECT_EQ(e.code(), "VALIDATION");
    EXPECT_EQ(e.message(), "Invalid list position");
    EXPECT_EQ(e.details(), (nlohmann::json{{"field", "after"}}));
  }
}

// Descending v turns its comparisons into <= and <, while ascending n keeps >. The value 3 is
// bound three times: for the leading range, for the branch past v and for the tie on v that lets n
// decide.
TEST(Keyset, TheConditionIsLedByARangeOnTheFirstKey) {
  const std::vector<SqlKey> keys = {{Sql("v"), Order::Desc}, {Sql("n"), Order::Asc}};
  const Sql after = keysetAfter(keys, {std::int64_t{3}, std::string("x")});
  EXPECT_EQ(after.text, "(v <= ?) AND ((v < ?) OR ((v = ?) AND (n > ?)))");
  EXPECT_EQ(after.params,
            (std::vector<Value>{std::int64_t{3}, std::int64_t{3}, std::int64_t{3}, "x"}));
  EXPECT_EQ(keysetOrderBy(keys).text, "v DESC, n ASC");
  // One value for two keys is a caller's mistake, so it is an invalid_argument and not the
  // DomainError a bad cursor gives.
  EXPECT_THROW(keysetAfter(keys, {std::int64_t{3}}), std::invalid_argument);
}

// Gives each test a migrated database with seven brands of organization o1 and one of o2.
class KeysetDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    migrate(*temp.db);
    // Namesakes and equal times: only the id tells such rows apart.
    const std::vector<std::tuple<const char*, const char*, std::int64_t>> brands = {
        {"b5", "Ifri", 30}, {"b2", "Cevital", 10}, {"b7", "Ifri", 10},  {"b1", "Amour", 20},
        {"b4", "Ifri", 20}, {"b3", "Hamoud", 30},  {"b6", "Zahra", 10},
    };
    for (const auto& [id, name, at] : brands) add(id, name, at);
    // This brand belongs to o2 and its name sorts before all the others, so a page that lost the
    // organization filter would show it at once.
    Brand elsewhere{"x1", "o2", "Aaa", 0, 0};
    db.execute(insert(elsewhere));
  }

  void add(const char* id, const char* name, std::int64_t at) {
    db.execute(insert(Brand{id, "o1", name, at, at}));
  }

  // The ids of every page of the walk, each page after the one before; checks each page but
  // the last is full and the last says no page follows.
  std::vector<std::string> walk(const ListOrder<Brand>& order, std::int64_t limit,
                                const std::function<void(int page)>& between = {}) {
    std::vector<std::string> ids;
    std::optional<std::string> after;
    // Seven rows need seven pages even at limit 1, so reaching 20 means the cursor has stopped
    // moving forward.
    for (int page = 0; page < 20; ++page) {
      const KeysetPage keyset = order.page(after, limit);
      // The query reads up to limit + 1 rows; finish drops the extra one and makes the cursor from
      // the last row it keeps.
      const ListPage<Brand> read = order.finish(
          db.all(keyset.on(select<Brand>().where(eq(&Brand::organizationId, "o1")))), limit);
      for (const Brand& b : read.rows) ids.push_back(b.id);
      if (!read.next) return ids;
      EXPECT_EQ(static_cast<std::int64_t>(read.rows.size()), limit);
      after = read.next;
      // Runs once the cursor is taken and before the next page is read, so its writes fall between
      // two pages. It is not called after the last page.
      if (between) between(page);
    }
    ADD_FAILURE() << "the walk never ended";
    return ids;
  }

  // db is built from *temp.db, so temp has to be declared first.
  testing::TempDatabase temp;
  Database db{*temp.db};
};

TEST_F(KeysetDatabase, AWalkGivesEveryRowOnceInTheOrder) {
  // Three brands are named Ifri; the id key puts them in the order b4, b5, b7.
  const ListOrder<Brand> byName("name", {listKey(&Brand::name), listKey(&Brand::id)});
  // Mixes directions: time 30 gives b3 and b5 by name, 20 gives b1 and b4, and 10 gives b2, b7 and
  // b6.
  const ListOrder<Brand> newest("newest", {listKey(&Brand::createdAt, Order::Desc),
                                           listKey(&Brand::name), listKey(&Brand::id)});
  const ListOrder<Brand> lastFirst(
      "name desc", {listKey(&Brand::name, Order::Desc), listKey(&Brand::id, Order::Desc)});
  using Ids = std::vector<std::string>;
  // Limit 7 equals the number of rows: the read finds no eighth, so the first page is also the
  // last and no empty one follows. Limits 2 and 3 end on a page of one row, and 100 is never
  // filled.
  for (std::int64_t limit : {1, 2, 3, 7, 100}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(walk(byName, limit), (Ids{"b1", "b2", "b3", "b4", "b5", "b7", "b6"}));
    EXPECT_EQ(walk(newest, limit), (Ids{"b3", "b5", "b1", "b4", "b2", "b7", "b6"}));
    EXPECT_EQ(walk(lastFirst, limit), (Ids{"b6", "b7", "b5", "b4", "b3", "b2", "b1"}));
  }
  // A cursor of one order is not taken by another.
  const std::string cursor = byName.cursorOf(Brand{"b4", "o1", "Ifri", 20, 20});
  EXPECT_EQ(testing::domainError([&] { newest.page(cursor, 2); }).message(),
            "Invalid list position");
}

TEST_F(KeysetDatabase, RowsWrittenOrRemovedBeforeTheCursorShiftNothing) {
  const ListOrder<Brand> byName("name", {listKey(&Brand::name), listKey(&Brand::id)});
  // Page 0 gives b1 and b2. The cursor carries the name and id of b2 as values, so the walk goes
  // on from that place though the row is gone. Page 1 gives b3 and b4, and the new b8 sorts after
  // b7 among the namesakes.
  const auto ids = walk(byName, 2, [&](int page) {
    if (page == 0) {
      add("b0", "Aaa", 0);  // before the cursor: never shown
      db.execute(deleteFrom<Brand>().where(eq(&Brand::id, "b2")));  // the cursor's own row
    }
    if (page == 1) add("b8", "Ifri", 0);  // a namesake after the cursor: shown in its place
  });
  // b0 is absent because it sorts before the cursor, b2 is listed because page 0 had already given
  // it, and b8 stands between b7 and b6.
  EXPECT_EQ(ids, (std::vector<std::string>{"b1", "b2", "b3", "b4", "b5", "b7", "b8", "b6"}));
}

}  // namespace
}  // namespace quorvel
