// The bridge codec on small records: what an argument object may hold and the message when
// it holds something else, the three states of a patch, inline members, and the TypeScript
// the generator writes for the same declarations.
#include "host/bridge/json_codec.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/list_page.hpp"
#include "host/bridge/ts_types.hpp"

namespace quorvel {

// JSON and TypeScript carry the texts of EnumNames below, not the enumerators: DarkBlue travels as
// DARK_BLUE.
enum class Colour { Red, DarkBlue };

// An explicit specialisation has to stand in a namespace that encloses its template, so this one
// and Colour come before the unnamed namespace opens. The order of kValues shows outside: the
// refusal lists "RED, DARK_BLUE" and the TypeScript union follows it. A new enumerator needs its
// pair here and a larger array size.
template <>
struct EnumNames<Colour> {
  static constexpr std::string_view kName = "Colour";
  static constexpr std::array<std::pair<Colour, std::string_view>, 2> kValues = {{
      {Colour::Red, "RED"},
      {Colour::DarkBlue, "DARK_BLUE"},
  }};
};

namespace {

using nlohmann::json;

// The rule handed to ruledField for the price; it gets the member's name and builds the whole
// message from it. Its DomainError is not the RecordReadError that readArguments catches, so it
// arrives without the "invalid args" prefix.
[[noreturn]] void refusePrice(std::string_view name) {
  throw DomainError(ErrorCode::Validation, std::string(name) + " must be a positive amount");
}

// The smallest record, used in both positions: as an object under its own key in Sample, and
// spread into the outer record in WithStock.
struct Inner {
  std::string code;
  static constexpr std::string_view kName = "Inner";
  static constexpr auto fields() { return std::tuple{field("code", &Inner::code)}; }
};

// One record with each kind of field declaration, so a single body can try them all. The order in
// fields() is the order of the members in the generated interface, which a test below compares as
// text; moving or adding a field means changing that text too.
struct Sample {
  std::string name;
  std::int64_t count = 0;
  std::optional<std::string> note;
  // The outer optional says whether the member was sent, the inner one whether it held a value:
  // absent gives an empty outer, null an outer holding an empty inner, "123" fills both.
  std::optional<std::optional<std::string>> barcode;  // patch
  Colour colour = Colour::Red;
  std::int64_t limit = 50;
  std::int64_t quantity = 0;
  std::int64_t price = 0;
  std::vector<std::string> tags;
  std::optional<Inner> inner;
  static constexpr std::string_view kName = "Sample";
  static constexpr auto fields() {
    // The declaration decides what a missing or wrong value does. With field() a plain member is
    // required, while an optional one may be absent or null; optionalField() keeps the member's
    // initialiser when absent but refuses a wrong type; lenientField() reads a wrong value as 0;
    // ruledField() hands it to refusePrice.
    return std::tuple{field("name", &Sample::name),
                      field("count", &Sample::count),
                      field("note", &Sample::note),
                      field("barcode", &Sample::barcode),
                      optionalField("colour", &Sample::colour),
                      optionalField("limit", &Sample::limit),
                      lenientField("quantity", &Sample::quantity),
                      ruledField("price", &Sample::price, refusePrice),
                      optionalField("tags", &Sample::tags),
                      field("inner", &Sample::inner)};
  }
};

// Spreading item puts its members beside the record's own: the JSON has "code" next to "stock" and
// no "item" key, and the interface extends Inner.
struct WithStock {
  Inner item;
  std::int64_t stock = 0;
  std::map<std::string, std::int64_t> byStore;
  static constexpr std::string_view kName = "WithStock";
  static constexpr auto fields() {
    return std::tuple{spread(&WithStock::item), field("stock", &WithStock::stock),
                      field("byStore", &WithStock::byStore)};
  }
};

// Terms two records share: a draft that may leave them out and the saved record that always
// carries them.
struct Terms {
  // What a draft gets when it leaves the limit out; Saved then writes this 10 as an ordinary
  // value.
  std::int64_t limit = 10;
  std::vector<std::string> tags;
  static constexpr std::string_view kName = "Terms";
  static constexpr auto fields() {
    return std::tuple{optionalField("limit", &Terms::limit), optionalField("tags", &Terms::tags)};
  }
};
struct Draft {
  std::string name;
  Terms terms;
  static constexpr std::string_view kName = "Draft";
  static constexpr auto fields() {
    return std::tuple{field("name", &Draft::name), spread(&Draft::terms)};
  }
};
struct Saved {
  std::string id;
  Terms terms;
  static constexpr std::string_view kName = "Saved";
  static constexpr auto fields() {
    return std::tuple{field("id", &Saved::id), spread(&Saved::terms)};
  }
};

// A table row with a column kept for the program's own use, answered without it.
struct Entry {
  // Described by columns() instead of fields(), and still usable in a spread. The column
  // search_text appears in TypeScript as searchText.
  static constexpr std::string_view kName = "Entry";
  static constexpr std::string_view kTable = "entries";
  std::string id;
  std::string searchText;
  static constexpr auto columns() {
    return std::tuple{column("id", &Entry::id), column("search_text", &Entry::searchText)};
  }
};
// The excluded column is named by member pointer, so renaming searchText in Entry breaks the build
// here instead of letting the column into the answer.
struct CountedEntry {
  Entry entry;
  std::int64_t count = 0;
  static constexpr std::string_view kName = "CountedEntry";
  static constexpr auto fields() {
    return std::tuple{spreadExcept(&CountedEntry::entry, &Entry::searchText),
                      field("count", &CountedEntry::count)};
  }
};

// A page of a list with a figure of its own beside the rows.
struct CountedPage {
  // Spread, so "rows" and "next" stand at the same level as "total".
  ListPage<Inner> list;
  std::int64_t total = 0;
  static constexpr std::string_view kName = "CountedPage";
  static constexpr auto fields() {
    return std::tuple{spread(&CountedPage::list), field("total", &CountedPage::total)};
  }
};

// Just the members the generated type marks as required. Tests copy it and change what they are
// about, so a refusal can be put down to that change.
const json kGood = {{"name", "Lait"}, {"count", 3}, {"price", 100}};

// The name "test/op" comes back in the refusal messages, which are compared with it below.
Sample read(const json& body) {
  return bridge::readArguments<Sample>("test/op", body);
}

TEST(BridgeCodec, ReadsDeclaredFieldsWithTheirDefaults) {
  Sample s = read(kGood);
  EXPECT_EQ(s.name, "Lait");
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.note, std::nullopt);
  EXPECT_EQ(s.colour, Colour::Red);
  EXPECT_EQ(s.limit, 50);
  EXPECT_EQ(s.price, 100);

  json more = kGood;
  more["count"] = 12.0;  // as whole as 12 to a screen
  more["colour"] = "DARK_BLUE";
  more["tags"] = {"a", "b"};
  more["inner"] = {{"code", "X1"}};
  // A member the record does not declare is passed over without a refusal.
  more["unknownMember"] = "ignored";
  s = read(more);
  EXPECT_EQ(s.count, 12);
  EXPECT_EQ(s.colour, Colour::DarkBlue);
  EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(s.inner);
  EXPECT_EQ(s.inner->code, "X1");
}

TEST(BridgeCodec, AMalformedMemberIsNamedNeverShown) {
  struct Case {
    const char* member;
    json value;
    const char* message;
  };
  // Each row changes one member of kGood. 9007199254740992 is 2^53, one above the largest safe
  // integer of JavaScript, and is refused although an int64 could hold it. The row with a number
  // for the inner code shows that the message gives the full path, `inner.code`.
  const Case cases[] = {
      {"name", json(nullptr), "`name` must be text"},
      {"name", 12345678, "`name` must be text"},
      {"count", 2.5, "`count` must be a whole number"},
      {"count", 9007199254740992, "`count` must be a whole number"},
      {"count", "3", "`count` must be a whole number"},
      {"note", false, "`note` must be text or null"},
      {"colour", "GREEN", "`colour` must be one of RED, DARK_BLUE"},
      {"limit", "ten", "`limit` must be a whole number"},
      // Left out, a member takes its default; sent as null, it is no value of its type.
      {"limit", json(nullptr), "`limit` must be a whole number"},
      {"colour", json(nullptr), "`colour` must be one of RED, DARK_BLUE"},
      {"tags", json(nullptr), "`tags` must be a list of texts"},
      {"tags", {"a", 1}, "`tags` must be a list of texts"},
      {"inner", {{"code", 7}}, "`inner.code` must be text"},
      {"inner", "X1", "`inner` must be an object or null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    json body = kGood;
    body[c.member] = c.value;
    try {
      read(body);
      ADD_FAILURE() << "accepted";
    } catch (const BridgeArgumentError& e) {
      // The whole message is compared, so a refusal that also quoted the value sent, such as
      // 12345678, would fail here.
      EXPECT_EQ(std::string(e.what()), std::string("invalid args for `test/op`: ") + c.message);
    }
  }
  // A body that is not an object is refused before a member is looked at.
  EXPECT_THROW(read(json::array()), BridgeArgumentError);
  EXPECT_THROW(read("text"), BridgeArgumentError);
}

// A member that may be left out and may be null: absent keeps its default, null is null.
struct Discounted {
  // The initialiser is a value on purpose: with an empty one, an absent member and a null one
  // would both read as nullopt and the test could not tell them apart.
  std::optional<std::int64_t> discount = 500;
  static constexpr std::string_view kName = "Discounted";
  static constexpr auto fields() {
    return std::tuple{optionalField("discount", &Discounted::discount)};
  }
};

TEST(BridgeCodec, AbsentTakesTheDefaultAndNullStaysNull) {
  auto discount = [](const json& body) {
    return bridge::readArguments<Discounted>("test/op", body).discount;
  };
  EXPECT_EQ(discount(json::object()), 500);
  EXPECT_EQ(discount({{"discount", nullptr}}), std::nullopt);
  EXPECT_EQ(discount({{"discount", 20}}), 20);
  EXPECT_THROW(discount({{"discount", "20"}}), BridgeArgumentError);
}

TEST(BridgeCodec, PatchesLenientAndRuledFields) {
  EXPECT_EQ(read(kGood).barcode, std::nullopt);  // absent: keep
  json cleared = kGood;
  cleared["barcode"] = nullptr;
  auto clear = read(cleared).barcode;  // null: clear
  // ASSERT ends the test here if the outer optional is empty; the next line dereferences it.
  ASSERT_TRUE(clear.has_value());
  EXPECT_FALSE(clear->has_value());
  cleared["barcode"] = "123";
  auto set = read(cleared).barcode;
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(*set, std::optional<std::string>{"123"});

  // A wrong quantity is no quantity: the operation's own rule refuses 0.
  for (const json& q : {json(2.5), json("3"), json(nullptr)}) {
    json body = kGood;
    body["quantity"] = q;
    // The same 2.5 and "3" that `count` refuses are read without an exception here.
    EXPECT_EQ(read(body).quantity, 0);
  }
  // A wrong price is the rule's refusal, a domain error, not a malformed argument.
  for (const json& p : {json(12.5), json(nullptr), json("1")}) {
    json body = kGood;
    body["price"] = p;
    try {
      read(body);
      ADD_FAILURE() << "accepted";
    } catch (const DomainError& e) {
      // The bare message shows that the rule's error passed through readArguments unchanged.
      EXPECT_EQ(e.message(), "price must be a positive amount");
    }
  }
  json missing = kGood;
  // The initialiser of 0 does not stand in for a missing price: absence goes to the rule as well.
  missing.erase("price");
  EXPECT_THROW(read(missing), DomainError);
}

TEST(BridgeCodec, WritesRecordsWithInlineMembersMapsAndNulls) {
  WithStock w{{"X1"}, 12000, {{"store-1", 12000}}};
  EXPECT_EQ(writeJson(w),
            (json{{"code", "X1"}, {"stock", 12000}, {"byStore", {{"store-1", 12000}}}}));
  EXPECT_EQ(writeJson(std::optional<WithStock>{}), nullptr);
  EXPECT_EQ(writeJson(std::vector<Colour>{Colour::DarkBlue}), json::array({"DARK_BLUE"}));
  Sample s = read(kGood);
  json out = writeJson(s);
  // Empty optionals are written as null, not left out, so a reader of the result finds the key
  // present.
  EXPECT_EQ(out.at("note"), nullptr);
  EXPECT_EQ(out.at("inner"), nullptr);
  EXPECT_EQ(out.at("colour"), "RED");
}

TEST(BridgeTypes, ArgumentsMayOmitWhatResultsAlwaysCarry) {
  // Asking for a type returns its name and leaves its declaration in the registry, along with
  // those it refers to: Colour is never asked for by itself, yet it is declared.
  bridge::TsRegistry ts;
  EXPECT_EQ(bridge::tsType<Sample>(ts, bridge::TsUse::Argument), "Sample");
  EXPECT_EQ(bridge::tsType<std::optional<WithStock>>(ts, bridge::TsUse::Result),
            "WithStock | null");
  // The parentheses matter: `number | null[]` would mean a number or a list of nulls.
  EXPECT_EQ(bridge::tsType<std::vector<std::optional<std::int64_t>>>(ts, bridge::TsUse::Result),
            "(number | null)[]");
  const std::string text = ts.declarations();
  // Each text is searched for on its own, so the order of the declarations is free, but spacing
  // and member order inside one must match exactly. Barcode's three states become `?` for absent
  // and `| null` for null.
  for (const char* line : {"export type Colour = 'RED' | 'DARK_BLUE';",
                           "export interface Sample {\n  name: string;\n  count: number;\n"
                           "  note?: string | null;\n  barcode?: string | null;\n"
                           "  colour?: Colour;\n  limit?: number;\n  quantity?: number;\n"
                           "  price: number;\n  tags?: string[];\n  inner?: Inner | null;\n}",
                           "export interface Inner {\n  code: string;\n}",
                           "export interface WithStock extends Inner {\n  stock: number;\n"
                           "  byStore: Record<string, number>;\n}"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
}

TEST(BridgeCodec, SpreadMembersAreTheRecordsOwnAndALeftOutColumnStaysOut) {
  const Draft draft = bridge::readArguments<Draft>("test/op", {{"name", "Promo"}, {"tags", {"a"}}});
  // The body has no "limit", so the initialiser of Terms remains, while "tags" is read from the
  // same level as "name".
  EXPECT_EQ(draft.terms.limit, 10);
  EXPECT_EQ(draft.terms.tags, std::vector<std::string>{"a"});
  EXPECT_EQ(writeJson(Saved{"s1", draft.terms}),
            (json{{"id", "s1"}, {"limit", 10}, {"tags", {"a"}}}));
  // Equality covers the whole object, so "lait demi" under whatever key would fail it.
  EXPECT_EQ(writeJson(CountedEntry{{"e1", "lait demi"}, 3}), (json{{"id", "e1"}, {"count", 3}}));
}

// A spread whose members an argument may leave out is written out in the argument, so the
// declaration results extend keeps every member required.
TEST(BridgeTypes, ASharedSpreadKeepsEachUsesForm) {
  // One registry serves both uses and meets Terms through the argument first; had that fixed the
  // shared declaration, Saved would inherit an optional limit.
  bridge::TsRegistry ts;
  EXPECT_EQ(bridge::tsType<Draft>(ts, bridge::TsUse::Argument), "Draft");
  EXPECT_EQ(bridge::tsType<Saved>(ts, bridge::TsUse::Result), "Saved");
  EXPECT_EQ(bridge::tsType<CountedEntry>(ts, bridge::TsUse::Result), "CountedEntry");
  const std::string text = ts.declarations();
  for (const char* line :
       {"export interface Draft {\n  name: string;\n  limit?: number;\n  tags?: string[];\n}",
        "export interface Saved extends Terms {\n  id: string;\n}",
        "export interface Terms {\n  limit: number;\n  tags: string[];\n}",
        "export interface CountedEntry extends Omit<Entry, 'searchText'> {\n  count: number;\n}",
        "export interface Entry {\n  id: string;\n  searchText: string;\n}"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
}

// A record template is declared once, generic, and each use names its arguments.
TEST(BridgeTypes, ARecordTemplateIsOneGenericDeclaration) {
  bridge::TsRegistry ts;
  // The extra parentheses keep the macro from splitting its argument at the comma between the
  // template arguments.
  EXPECT_EQ((bridge::tsType<ListRequest<Inner, SortOrder<Colour>>>(ts, bridge::TsUse::Argument)),
            "ListRequest<Inner, SortOrder<Colour>>");
  // The defaulted second argument is still written out, as the generic declaration takes two.
  EXPECT_EQ(bridge::tsType<ListRequest<Inner>>(ts, bridge::TsUse::Argument),
            "ListRequest<Inner, FixedOrder>");
  EXPECT_EQ(bridge::tsType<ListPage<WithStock>>(ts, bridge::TsUse::Result), "ListPage<WithStock>");
  EXPECT_EQ(bridge::tsType<CountedPage>(ts, bridge::TsUse::Result), "CountedPage");
  const std::string text = ts.declarations();
  for (const char* line :
       {"export interface ListRequest<Filter, Sort> {\n  filter?: Filter;\n  sort?: Sort;\n"
        "  after?: string | null;\n  limit?: number | null;\n}",
        "export interface SortOrder<Key> {\n  by?: Key;\n  descending?: boolean;\n}",
        "export type FixedOrder = Record<string, never>;",
        "export interface ListPage<Row> {\n  rows: Row[];\n  next: string | null;\n}",
        "export interface CountedPage extends ListPage<Inner> {\n  total: number;\n}",
        "export type Colour = 'RED' | 'DARK_BLUE';",
        "export interface WithStock extends Inner {"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
  // First and last occurrence being the same means one declaration, though ListPage was used with
  // both WithStock and Inner. The loop above has already shown that it is there.
  EXPECT_EQ(text.find("interface ListPage<"), text.rfind("interface ListPage<"));
}

// A list request reads as its template declares: every member may be left out.
TEST(BridgeJson, AListRequestTakesWhatIsGivenAndDefaultsTheRest) {
  using Request = ListRequest<Inner, SortOrder<Colour>>;
  const Request empty = bridge::readArguments<Request>("test/list", json::object());
  // Inner requires its code when an Inner is sent, but here the whole filter is absent, so a
  // default Inner with empty text stands in.
  EXPECT_EQ(empty.filter.code, "");
  EXPECT_EQ(empty.sort, SortOrder<Colour>{});
  EXPECT_EQ(empty.after, std::nullopt);
  EXPECT_EQ(empty.limit, std::nullopt);
  const Request given = bridge::readArguments<Request>(
      "test/list", {{"filter", {{"code", "x"}}},
                    {"sort", {{"by", "DARK_BLUE"}, {"descending", true}}},
                    {"after", "abc"},
                    {"limit", 20}});
  EXPECT_EQ(given.filter.code, "x");
  EXPECT_EQ(given.sort, (SortOrder<Colour>{.by = Colour::DarkBlue, .descending = true}));
  EXPECT_EQ(given.after, "abc");
  EXPECT_EQ(given.limit, 20);
  // From the inside out the braces are an Inner with code "a", the list of rows, the ListPage with
  // "n1" as next, and the page with a total of 7.
  const json page = writeJson(CountedPage{{{{"a"}}, "n1"}, 7});
  EXPECT_EQ(page, (json{{"rows", {{{"code", "a"}}}}, {"next", "n1"}, {"total", 7}}));
}

}  // namespace
}  // namespace quorvel
