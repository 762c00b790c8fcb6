// Pushed wire rows: what is read from a well-formed row, and every malformed one refused with
// the row and the reason named.
#include "cloud/wire_rows.hpp"

#include <gtest/gtest.h>

#include "cloud/cloud_failure.hpp"
#include "cloud/testing/wire_fixtures.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;
using namespace testing;

// One push mixes three kinds of row: a product made from its record, a stock level whose key joins
// two columns, and a deletion without content.
TEST(WireRows, ReadsTheTableKeyAndCanonicalContent) {
  json product = wireRow(testing::product("org-1", "p-1", 42));
  product["d"]["active"] = true;  // a boolean sent as JSON true is kept as 1
  // Written by hand to show the joined key: pk must be store_id and product_id in that order, with
  // a bar between them.
  json level = {{"t", "stock_levels"},
                {"pk", "st-1|p-1"},
                {"d",
                 {{"organization_id", "org-1"},
                  {"store_id", "st-1"},
                  {"product_id", "p-1"},
                  {"quantity", 5000},
                  {"updated_at", 7},
                  {"average_cost", 120}}}};
  auto rows =
      readPushRows({{"rows", {product, level, testing::deletion("sales", "s-9")}}}, "org-1", 10);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].table->name, "products");
  EXPECT_EQ(rows[0].pk, "p-1");
  EXPECT_EQ(rows[0].updatedAt, 42);
  // Parsed before comparing, so the check concerns the value 1 and not its place in the text.
  EXPECT_EQ(json::parse(rows[0].content)["active"], 1);
  EXPECT_EQ(rows[1].pk, "st-1|p-1");
  EXPECT_EQ(rows[1].updatedAt, 7);
  EXPECT_TRUE(rows[2].deleted);
  EXPECT_TRUE(rows[2].content.empty());

  // The same values in another member order make the same text.
  json reordered = json::object();
  // Walks the members backwards, from updated_at to average_cost. The texts can be equal only
  // because content is dumped with sorted names.
  for (auto it = level["d"].rbegin(); it != level["d"].rend(); ++it) reordered[it.key()] = *it;
  auto again = readPushRows(
      {{"rows", {{{"t", "stock_levels"}, {"pk", "st-1|p-1"}, {"d", reordered}}}}}, "org-1", 10);
  EXPECT_EQ(again[0].content, rows[1].content);
}

// Each case breaks a valid sale in one way, or swaps in another row, and expects the exact status
// and message. A new check placed earlier in the reader can therefore change which message a case
// gets.
TEST(WireRows, RefusesMalformedRowsNamingRowAndReason) {
  // Must stay fully valid: it is also sent as row 0 of each push, and a fault in it would be
  // reported there instead of in the row under test.
  const json good = wireRow(testing::sale("org-1", "st-1", "s-1", 1));
  // Changes a copy, so no case sees the change of another.
  auto with = [&](const std::function<void(json&)>& change) {
    json row = good;
    change(row);
    return row;
  };
  // The text is the whole message, quotes and escapes included: a column named total" = 0; --
  // comes back with its quote escaped. The key of 300 letters exceeds the limit of 200, and
  // 18446744073709551615 is the largest unsigned 64-bit number, above what int64 holds.
  struct Case {
    const char* what;
    json row;
    int status;
    const char* text;
  } cases[] = {
      {"not an object", json::array({1, 2}), 400, "Row 1 is not an object"},
      {"no table", with([](json& r) { r.erase("t"); }), 400, "Row 1 has no table name (t)"},
      {"unknown table", with([](json& r) { r["t"] = "sync_queue"; }), 400,
       "Row 1 names a table that is not synchronized: \"sync_queue\""},
      {"SQL as table", with([](json& r) { r["t"] = "sales; DROP TABLE cloud_rows; --"; }), 400,
       "Row 1 names a table that is not synchronized: \"sales; DROP TABLE cloud_rows; --\""},
      {"SQL as column", with([](json& r) { r["d"]["total\" = 0; --"] = 1; }), 400,
       "Row 1 has a column that sales does not have: \"total\\\" = 0; --\""},
      {"column of another table", with([](json& r) { r["d"]["sku"] = "x"; }), 400,
       "Row 1 has a column that sales does not have: \"sku\""},
      {"no key", with([](json& r) { r["pk"] = ""; }), 400, "Row 1 has no key (pk)"},
      {"key too long", with([](json& r) { r["pk"] = std::string(300, 'k'); }), 400,
       "Row 1 has a key longer than 200"},
      {"key not the row's", with([](json& r) { r["pk"] = "s-2"; }), 400,
       "Row 1 has a key (pk) that is not its row's key"},
      {"key column missing", with([](json& r) { r["d"].erase("id"); }), 400,
       "Row 1 lacks its key column id"},
      {"nested value", with([](json& r) {
         r["d"]["total"] = json::object({{"a", 1}});
       }),
       400, "Row 1 has a nested value in \"total\" (JSON columns travel as text)"},
      {"number out of range", with([](json& r) { r["d"]["total"] = 18446744073709551615ull; }), 400,
       "Row 1 has a number out of range in \"total\""},
      {"no content", with([](json& r) { r.erase("d"); }), 400, "Row 1 has no content object (d)"},
      {"content not an object", with([](json& r) { r["d"] = "text"; }), 400,
       "Row 1 has no content object (d)"},
      {"deleted with content", with([](json& r) { r["x"] = true; }), 400,
       "Row 1 is deleted (x) and also has content (d)"},
      {"x not a boolean", with([](json& r) { r["x"] = 1; }), 400,
       "Row 1 has an x that is not true or false"},
      {"no organization", with([](json& r) { r["d"].erase("organization_id"); }), 400,
       "Row 1 lacks organization_id"},
      {"another organization", with([](json& r) { r["d"]["organization_id"] = "org-2"; }), 403,
       "Row 1 belongs to another organization"},
      {"another business itself", wireRow(testing::organization("org-2")), 403,
       "Row 1 belongs to another organization"},
      {"no updated_at",
       [] {
         // Starts from a product because the check applies only to tables with an updated_at.
         json row = wireRow(testing::product("org-1", "p-1", 1));
         row["d"].erase("updated_at");
         return row;
       }(),
       400, "Row 1 lacks an integer updated_at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The bad row comes second, so "Row 1" in the messages proves that the index is that of the
      // failing row, counted from 0.
      readPushRows({{"rows", {good, c.row}}}, "org-1", 10);
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run, with the trace naming the case.
      ADD_FAILURE() << "accepted";
    } catch (const CloudFailure& e) {
      EXPECT_EQ(e.status(), c.status);
      EXPECT_STREQ(e.what(), c.text);
    }
  }

  json product = wireRow(testing::product("org-1", "p-1", 1));
  // Text is an allowed scalar, so this value passes the column loop and is stopped only by the
  // integer check on updated_at.
  product["d"]["updated_at"] = "yesterday";
  // json::array makes a list of one explicitly; braces alone around a single JSON value can be
  // taken as a copy of that value.
  EXPECT_THROW(readPushRows({{"rows", json::array({product})}}, "org-1", 10), CloudFailure);
}

TEST(WireRows, RefusesBodiesWithoutRowsAndTooManyRows) {
  // The bodies are a list instead of an object, a rows member that is not a list, and an object
  // without rows.
  for (const json& body : {json::array(), json{{"rows", "all"}}, json::object()}) {
    SCOPED_TRACE(body.dump());
    EXPECT_THROW(readPushRows(body, "org-1", 10), CloudFailure);
  }
  json rows = json::array();
  // Eleven rows against a limit of 10. Each is a valid deletion, so only their number can be the
  // reason for refusal.
  for (int i = 0; i < 11; ++i) rows.push_back(testing::deletion("sales", "s-" + std::to_string(i)));
  try {
    readPushRows({{"rows", rows}}, "org-1", 10);
    ADD_FAILURE() << "accepted";
  } catch (const CloudFailure& e) {
    EXPECT_EQ(e.status(), 413);
    EXPECT_EQ(e.code(), "TOO_MANY_ROWS");
  }
}

// The stored content must come back character for character, while a quote inside a key has to be
// escaped or the line would not be valid JSON.
TEST(WireRows, WritesStoredRowsBack) {
  EXPECT_EQ(wireRowText("sales", "s-1", std::string("{\"id\":\"s-1\"}")),
            "{\"t\":\"sales\",\"pk\":\"s-1\",\"d\":{\"id\":\"s-1\"}}");
  EXPECT_EQ(wireRowText("sales", "s-\"1", std::nullopt),
            "{\"t\":\"sales\",\"pk\":\"s-\\\"1\",\"x\":true}");
}

}  // namespace
}  // namespace quorvel::cloud
