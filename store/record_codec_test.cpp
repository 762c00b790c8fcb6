// The record codec's two readings of one record: a stored value never fails and keeps each
// default it cannot replace, a caller's object is refused naming the member, and both take
// a value of a member's type by the same rule.
#include "store/record_codec.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {

// Runs one sample record, Kept, through the codec's stored and strict reads and compares each
// result with a record or an error message written out by hand. Size and Part let Kept cover an
// enum, a nested record and an optional one beside the plain types. The stored test offers one
// member at a time over the defaults, while the strict test starts from the complete object
// writeJson gives and spoils one member of it.
enum class Size { Small, Large };

template <>
struct EnumNames<Size> {
  static constexpr std::string_view kName = "Size";
  // The strict error text lists the names in this order, so swapping the entries would change "one
  // of SMALL, LARGE".
  static constexpr std::array<std::pair<Size, std::string_view>, 2> kValues = {{
      {Size::Small, "SMALL"},
      {Size::Large, "LARGE"},
  }};
};

namespace {

using nlohmann::json;

struct Part {
  std::string code = "P0";
  std::int64_t count = 1;
  bool operator==(const Part&) const = default;
  static constexpr std::string_view kName = "Part";
  static constexpr auto fields() {
    return std::tuple{field("code", &Part::code), field("count", &Part::count)};
  }
};

struct Kept {
  std::string name = "till";
  bool on = true;
  std::int64_t count = 7;
  double ratio = 0.5;
  Size size = Size::Large;
  std::optional<std::string> note = "kept";
  Part part{"P1", 2};  // not Part{}: a stored read starts from the member's own default
  std::optional<Part> spare;
  std::vector<std::string> tags{"a"};
  bool operator==(const Kept&) const = default;
  static constexpr std::string_view kName = "Kept";
  // A member left out of this list is neither written nor read, so it would keep its initializer
  // in every case below.
  static constexpr auto fields() {
    return std::tuple{
        field("name", &Kept::name),   field("on", &Kept::on),       field("count", &Kept::count),
        field("ratio", &Kept::ratio), field("size", &Kept::size),   field("note", &Kept::note),
        field("part", &Kept::part),   field("spare", &Kept::spare), field("tags", &Kept::tags)};
  }
};

TEST(RecordCodec, AStoredValueReplacesOnlyTheDefaultsItCanHold) {
  struct Case {
    const char* member;
    json value;
    std::function<void(Kept&)> change;  // none: the default is kept
  };
  // 9007199254740992 is 2^53, one above the largest whole number taken, while 12.0 reads as 12.
  // One bad item drops a whole list (tags stays "a"), but a bad member of part costs only itself:
  // count becomes 5 and code stays "P1".
  const Case cases[] = {
      {"name", 12, nullptr},
      {"name", "counter", [](Kept& k) { k.name = "counter"; }},
      {"on", "yes", nullptr},
      {"on", nullptr, nullptr},
      {"count", 2.5, nullptr},
      {"count", 9007199254740992, nullptr},
      {"count", "3", nullptr},
      {"count", 12.0, [](Kept& k) { k.count = 12; }},
      {"ratio", "half", nullptr},
      {"ratio", 2, [](Kept& k) { k.ratio = 2; }},
      {"size", "HUGE", nullptr},
      {"size", "SMALL", [](Kept& k) { k.size = Size::Small; }},
      {"note", 5, nullptr},
      {"note", nullptr, [](Kept& k) { k.note.reset(); }},
      {"part", "P9", nullptr},
      {"part", {{"count", 5}, {"code", false}}, [](Kept& k) { k.part.count = 5; }},
      {"spare",
       {{"code", "S"}},
       [](Kept& k) {
         // The default spare is empty and gives no seed, so count comes from Part's own
         // initializer, 1.
         k.spare = Part{"S", 1};
       }},
      {"spare", json::array(), nullptr},
      {"tags", {"b", 3}, nullptr},
      {"tags", {"b"}, [](Kept& k) { k.tags = {"b"}; }},
      {"addedLater", {{"any", "thing"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + c.value.dump());
    // Comparing whole records also shows that the members not offered kept their defaults.
    Kept expected;
    if (c.change) c.change(expected);
    EXPECT_EQ(readStoredRecord<Kept>(json{{c.member, c.value}}), expected);
  }
  for (const json& notAnObject : {json(nullptr), json("text"), json::array({1})}) {
    EXPECT_EQ(readStoredRecord<Kept>(notAnObject), Kept{});
  }
  Kept mine;
  mine.name = "mine";
  EXPECT_EQ(readStoredRecord<Kept>(json{{"count", 3}}, mine).name, "mine");
  // No defaults are passed here and Kept{} is named "till", so "mine" can only come from the JSON.
  EXPECT_EQ(readStoredRecord<Kept>(writeJson(mine)), mine);
}

TEST(RecordCodec, ACallersObjectIsReadStrictlyByTheSameRules) {
  json object = writeJson(Kept{});
  object["count"] = 12.0;
  EXPECT_EQ(readRecord<Kept>(object).count, 12);

  struct Case {
    const char* member;
    json value;
    const char* path;
    const char* message;
  };
  // The path of a nested member is built as "part." plus "count". A strict read has no seed, and
  // the initializer 1 does not stand in for the missing count.
  const Case cases[] = {
      {"name", 12, "name", "`name` must be text"},
      {"count", 2.5, "count", "`count` must be a whole number"},
      {"size", "HUGE", "size", "`size` must be one of SMALL, LARGE"},
      {"part", {{"code", "P"}}, "part.count", "`part.count` must be a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    json body = writeJson(Kept{});
    body[c.member] = c.value;
    try {
      readRecord<Kept>(body);
      ADD_FAILURE() << "accepted";
    } catch (const RecordReadError& e) {
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  try {
    readRecord<Kept>(json::array());
    ADD_FAILURE() << "accepted";
  } catch (const RecordReadError& e) {
    // The object itself has an empty path, so the message has no member to name.
    EXPECT_EQ(std::string(e.what()), "expected an object");
  }
}

}  // namespace
}  // namespace quorvel
