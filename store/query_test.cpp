// The query builder: the statements it produces and records read back through a real database.
#include "store/query.hpp"

#include <gtest/gtest.h>

#include "host/testing/temp_database.hpp"
#include "store/database.hpp"
#include "store/migration_runner.hpp"
#include "store/record_json.hpp"
#include "store/rows.hpp"

namespace quorvel {
namespace {

using rows::Brand;
using rows::CashMovement;
using rows::Category;
using rows::Promotion;

// Makes a std::string first, so the expected Value is built from a string and not from a char
// pointer.
Value text(const char* s) {
  return std::string(s);
}
// The parameter type widens a plain literal such as 5 to std::int64_t before it becomes a Value.
Value integer(std::int64_t i) {
  return i;
}

// Pins the whole text of a select. Two where() calls are joined with AND, the first keeping its
// own && inside its parentheses, and a second orderBy() adds a sort key instead of replacing the
// first. The column list is unqualified, while conditions and sort keys carry the table name.
TEST(QueryBuilder, SelectListsEveryColumnAndBindsConditionsInOrder) {
  Stmt stmt = select<Brand>()
                  .where(eq(&Brand::organizationId, "o1") && like(&Brand::name, "A%"))
                  .where(gt(&Brand::createdAt, 5))
                  .orderBy(&Brand::name)
                  .orderBy(&Brand::createdAt, Order::Desc)
                  .limit(20)
                  .offset(40);
  EXPECT_EQ(stmt.sql,
            "SELECT \"id\", \"organization_id\", \"name\", \"created_at\", \"updated_at\" FROM "
            "\"brands\" WHERE ((\"brands\".\"organization_id\" = ?) AND (\"brands\".\"name\" LIKE "
            "?)) AND (\"brands\".\"created_at\" > ?) ORDER BY \"brands\".\"name\" ASC, "
            "\"brands\".\"created_at\" DESC LIMIT ? OFFSET ?");
  // Values must stand in the order of their question marks: the conditions from left to right,
  // then the limit and the offset, which are bound too and not written into the text.
  EXPECT_EQ(stmt.params,
            (std::vector<Value>{text("o1"), text("A%"), integer(5), integer(20), integer(40)}));
  EXPECT_EQ(stmt.method, Method::All);

  // firstStmt() asks for one row in two ways: the method becomes Get, and a limit of 1 is bound
  // after the condition's own value. A lone condition gets no outer parentheses.
  Stmt first = select<Brand>().where(eq(&Brand::id, "b1")).firstStmt();
  EXPECT_EQ(first.method, Method::Get);
  EXPECT_TRUE(first.sql.ends_with(" WHERE \"brands\".\"id\" = ? LIMIT ?"));
  EXPECT_EQ(first.params, (std::vector<Value>{text("b1"), integer(1)}));
}

TEST(QueryBuilder, ConditionsOnNullAndListsAndBooleans) {
  struct Case {
    const char* name;
    Sql condition;
    std::string sql;
    std::vector<Value> params;
  };
  // A typed empty optional, as a caller would pass from a record's field; the "ne null" case
  // passes std::nullopt itself.
  const std::optional<std::string> none;
  // A null becomes IS NULL or IS NOT NULL with nothing bound, because in SQL a comparison with
  // NULL by = is never true. A boolean is bound as the integer 1. An empty list holds no id, so
  // its condition is the constant 0, which matches no row and also binds nothing.
  const Case cases[] = {
      {"eq null", eq(&Category::parentId, none), "\"categories\".\"parent_id\" IS NULL", {}},
      {"ne null",
       ne(&Category::parentId, std::nullopt),
       "\"categories\".\"parent_id\" IS NOT NULL",
       {}},
      {"eq bool", eq(&Category::active, true), "\"categories\".\"active\" = ?", {integer(1)}},
      {"in",
       in(&Category::id, std::vector<std::string>{"a", "b"}),
       "\"categories\".\"id\" IN (?, ?)",
       {text("a"), text("b")}},
      {"empty in", in(&Category::id, std::vector<std::string>{}), "0", {}},
      {"not", !isNull(&Category::parentId), "NOT (\"categories\".\"parent_id\" IS NULL)", {}},
      {"or",
       le(&Category::sortOrder, 1) || ge(&Category::sortOrder, 9),
       "(\"categories\".\"sort_order\" <= ?) OR (\"categories\".\"sort_order\" >= ?)",
       {integer(1), integer(9)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.condition.text, c.sql);
    EXPECT_EQ(c.condition.params, c.params);
  }
}

// An update or delete without a condition would touch the whole table, so it throws until
// allRows() states that this is meant. Two other misuses throw as well: an update that has a
// condition but sets nothing, and a set() on an insert with no onConflict() before it.
TEST(QueryBuilder, ChangesWithoutConditionAreRefusedUnlessAllRowsIsSaid) {
  EXPECT_THROW(Stmt(update<Category>().set(&Category::active, false)), std::invalid_argument);
  EXPECT_THROW(Stmt(deleteFrom<Category>()), std::invalid_argument);
  EXPECT_THROW(Stmt(update<Category>().where(eq(&Category::id, "c"))), std::invalid_argument);
  EXPECT_EQ(Stmt(deleteFrom<Category>().allRows()).sql, "DELETE FROM \"categories\"");
  Brand brand;
  EXPECT_THROW(insert(brand).set(&Brand::name, Sql("?")), std::invalid_argument);
}

// Googletest makes a new fixture object for each test, and SetUp creates the tables through the
// migrations. The order of the members matters: db is built from *temp.db, so temp has to be
// declared before it, and it is also destroyed after it.
class QueryDatabase : public ::testing::Test {
 protected:
  void SetUp() override { migrate(*temp.db); }
  testing::TempDatabase temp;
  Database db{*temp.db};
};

// Writes a record and compares it whole after reading, so a field lost or changed on the way fails
// the test. The amount is left unset to cover a null, and categoryIds keeps its default, the text
// of an empty JSON list.
TEST_F(QueryDatabase, RecordsRoundTripWithNullsBooleansAndJson) {
  Promotion promo;
  promo.id = "p1";
  promo.organizationId = "o1";
  promo.name = "Ramadan";
  promo.kind = PromotionKind::Percent;
  promo.valueBp = 1500;
  promo.days = JsonText::of({5, 6});
  promo.active = false;
  promo.createdAt = 10;
  promo.updatedAt = 11;
  db.execute(insert(promo));

  auto read = db.get(select<Promotion>().where(eq(&Promotion::id, "p1")));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, promo);
  EXPECT_FALSE(read->amount);
  EXPECT_EQ(read->days.parse(), nlohmann::json({5, 6}));
  EXPECT_EQ(read->categoryIds.text, "[]");

  // No matching row is an empty optional from get() and an empty vector from all(), not an error.
  // The second query finds nothing because the one promotion was stored with active false.
  EXPECT_FALSE(db.get(select<Promotion>().where(eq(&Promotion::id, "missing"))));
  EXPECT_TRUE(db.all(select<Promotion>().where(eq(&Promotion::active, true))).empty());
}

TEST_F(QueryDatabase, EnumColumnsHoldTheNameAndANameTheEnumLacksIsAnError) {
  CashMovement m;
  m.id = "m1";
  m.organizationId = "o1";
  m.storeId = "s1";
  m.deviceId = "d1";
  m.sessionId = "r1";
  m.type = CashMovementType::CashIn;
  m.amount = 500;
  m.userId = "u1";
  db.execute(insert(m));
  // Raw SQL shows the stored text itself. Reading through the record would turn it back into the
  // enum and hide what the column holds.
  EXPECT_EQ(db.execute({"SELECT type FROM cash_movements", {}, Method::All}),
            (Rows{{text("CASH_IN")}}));
  auto read =
      db.get(select<CashMovement>().where(eq(&CashMovement::type, CashMovementType::CashIn)));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, m);
  db.execute(update<CashMovement>()
                 .set(&CashMovement::type, CashMovementType::CashOut)
                 .where(eq(&CashMovement::id, "m1")));
  EXPECT_EQ(db.execute({"SELECT type FROM cash_movements", {}, Method::All}),
            (Rows{{text("CASH_OUT")}}));

  // Never a default: the row does not read, and the error says where and what.
  for (const std::string stored : {"CASH_BACK", "cash_out", ""}) {
    SCOPED_TRACE(stored);
    // Written as raw SQL because the record's type member is an enum and has no value for these
    // texts.
    db.execute({"UPDATE cash_movements SET type = ?", {stored}, Method::Run});
    try {
      db.get(select<CashMovement>());
      // ADD_FAILURE records the failure without leaving the test, so the remaining texts are still
      // tried.
      ADD_FAILURE() << "read a type the enum lacks";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "column type: \"" + stored + "\" is not a CashMovementType");
    }
    // A single value read by scalar() has to refuse the name just as a whole record does.
    EXPECT_THROW(db.scalar<CashMovementType>({"SELECT type FROM cash_movements", {}, Method::All}),
                 std::invalid_argument);
  }
}

// Here kind keeps the stored name beside the enum: name gives the text, and known() gives the enum
// value or nothing. CashMovement's type refuses an unknown name, while this column has to carry it
// through a read and a write unchanged.
TEST_F(QueryDatabase, AnOpenEnumColumnKeepsANameThisVersionLacks) {
  Promotion promo;
  promo.id = "p1";
  promo.organizationId = "o1";
  promo.name = "Ramadan";
  promo.kind = PromotionKind::Price;
  db.execute(insert(promo));
  auto read = db.get(select<Promotion>());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind.known(), PromotionKind::Price);
  // appliesTo was never set above, so this is the record's default after a trip through the
  // database.
  EXPECT_EQ(read->appliesTo.known(), PromotionTarget::All);

  // As a newer version may have stored it: read as it is, known as nothing, written back whole.
  db.execute({"UPDATE promotions SET kind = 'TIERED'", {}, Method::Run});
  read = db.get(select<Promotion>());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind.name, "TIERED");
  EXPECT_EQ(read->kind.known(), std::nullopt);
  // The new id makes the copy a second row beside p1, so the query for p2 shows what the insert
  // wrote and not what the raw update left.
  read->id = "p2";
  db.execute(insert(*read));
  EXPECT_EQ(db.execute({"SELECT kind FROM promotions WHERE id = 'p2'", {}, Method::All}),
            (Rows{{text("TIERED")}}));
  // The JSON form must carry the stored name too, even though known() has no value for it.
  EXPECT_EQ(recordJson(*read)["kind"], "TIERED");
}

TEST_F(QueryDatabase, BooleansAreTrueExactlyWhenStoredAsOne) {
  // Raw SQL is needed to store a 2, which a bool member cannot hold. It reads as false, so true
  // means exactly 1 and not just any value other than zero.
  db.execute(
      {"INSERT INTO categories (id, organization_id, name, active, created_at, updated_at) "
       "VALUES ('c1', 'o', 'A', 1, 0, 0), ('c2', 'o', 'B', 2, 0, 0), "
       "('c3', 'o', 'C', 0, 0, 0)",
       {},
       Method::Run});
  // Sorting by id ties the indexes below to c1, c2 and c3.
  auto all = db.all(select<Category>().orderBy(&Category::id));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].active);
  EXPECT_FALSE(all[1].active);
  EXPECT_FALSE(all[2].active);
}

// Takes one row through its whole life, so each step relies on what the step before it stored.
TEST_F(QueryDatabase, UpdateUpsertAndDelete) {
  Category cat;
  cat.id = "c1";
  cat.organizationId = "o1";
  cat.parentId = "root";
  cat.name = "Drinks";
  db.execute(insert(cat));

  // Covers three kinds of new value: a null, a plain value and an expression. The expression is
  // worked out by the database from the stored row, so the default sort order 0 becomes 0 + 5 = 5.
  db.execute(update<Category>()
                 .set(&Category::parentId, std::nullopt)
                 .set(&Category::active, false)
                 .set(&Category::sortOrder, col(&Category::sortOrder).append(" + 5"))
                 .where(eq(&Category::id, "c1")));
  auto read = db.get(select<Category>().where(eq(&Category::id, "c1")));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->parentId);
  EXPECT_FALSE(read->active);
  EXPECT_EQ(read->sortOrder, 5);

  // An insert with the same key fails; as an upsert it updates the stored row.
  cat.name = "Boissons";
  EXPECT_THROW(db.execute(insert(cat)), std::exception);
  // In an upsert, excluded means the row that could not be inserted, so the stored "Drinks" takes
  // the new name "Boissons". Columns not named in set() keep their stored values.
  db.execute(insert(cat).onConflict(&Category::id).set(&Category::name, excluded(&Category::name)));
  db.execute(insert(cat).onConflict(&Category::id));  // DO NOTHING
  EXPECT_EQ(db.get(select<Category>().where(eq(&Category::id, "c1")))->name, "Boissons");

  db.execute(deleteFrom<Category>().where(eq(&Category::id, "c1")));
  EXPECT_TRUE(db.all(select<Category>()).empty());
}

// computed() puts an SQL expression, with its own bound value, in the place of the record's field.
// The brand's name is left empty here, so "ACME" can have come only from upper('acme').
TEST_F(QueryDatabase, ComputedColumnsAreEvaluatedByTheDatabase) {
  Brand brand;
  brand.id = "b1";
  brand.organizationId = "o1";
  db.execute(insert(brand).computed(&Brand::name, Sql("upper(?)", {text("acme")})));
  EXPECT_EQ(db.get(select<Brand>())->name, "ACME");
}

TEST_F(QueryDatabase, AMismatchedRowIsAnErrorNamingTheColumn) {
  // Without a column list the values follow the table's order, so the text lands in the fourth
  // column, created_at. The insert itself succeeds; the mismatch shows when the row is read.
  db.execute({"INSERT INTO brands VALUES ('b1', 'o1', 'n', 'not a number', 0)", {}, Method::Run});
  try {
    db.all(select<Brand>());
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "column created_at: expected integer, got text");
  }
}

}  // namespace
}  // namespace quorvel
