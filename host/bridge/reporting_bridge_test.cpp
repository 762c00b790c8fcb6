// Reports and exports through the bridge as the dashboard and the sales screen call them:
// figures by field name, refusals as domain errors, and workbooks as base64 text that decodes
// to the workbook the service wrote.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "core/time_zone.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "host/util/base64.hpp"
#include "services/reporting/testing/report_fixture.hpp"
#include "sheets/xlsx_reader.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Reads reports and a sales workbook through the router, over a store holding a single sale whose
// figures can be worked out by hand. The constructor registers the operations and records that
// sale, and each test then asks for the same one-day period. The owner's token reads the figures,
// and the cashier's is used for the refusal.
struct ReportingBridgeTest : ::testing::Test, testing::ReportFixture {
  SessionStore sessions{[] { return std::int64_t{0}; }};
  // The clock reads nowMs through this at each call, so a later change to nowMs is seen by the
  // services.
  BridgeServices services{*seeded.temp.db, sessions, {.clock = [this] { return nowMs; }}};
  RpcRouter rpc;
  std::string ownerToken = sessions.open(owner);
  std::string cashierToken = sessions.open(cashier);
  // The period runs from midnight in Algiers to the next midnight, while the first and last day
  // are both 1 May.
  json day = {{"from", zonedDayStart("2024-05-01", "Africa/Algiers")},
              {"to", zonedDayStart("2024-05-02", "Africa/Algiers")},
              {"firstDay", "2024-05-01"},
              {"lastDay", "2024-05-01"}};

  ReportingBridgeTest() {
    registerOperations(rpc, services);
    product("p", "Pain");
    // One hour past local midnight puts the sale in bucket "01"; counted in UTC it would fall at
    // midnight exactly. Two units at 2500 make 5000, of which 798 is tax.
    sale("store-1", day.at("from").get<std::int64_t>() + 3'600'000,
         {{"p", 2000, 2500, 1000, 0, 798, 5000}}, {{"CASH", 5000}});
  }

  json call(const std::string& name, const json& args, const std::string& token) {
    return testing::callOperation(rpc, name, args, token);
  }
};

TEST_F(ReportingBridgeTest, FiguresByNameAndTheScopeRefusedToACashier) {
  const json k = call("reports/kpis", {{"period", day}}, ownerToken);
  EXPECT_EQ(k.at("revenue"), 5000);
  EXPECT_EQ(k.at("cogs"), 2000);
  // Revenue without tax is 5000 - 798 = 4202; less the cost of 2000 that leaves 2202. The expected
  // value is the same division, so exact equality holds.
  EXPECT_EQ(k.at("margin"), 2202.0 / 4202);
  EXPECT_EQ(call("reports/trend", {{"period", day}, {"granularity", "hour"}}, ownerToken),
            json::parse(R"([{"bucket":"01","revenue":5000,"grossProfit":2202,"transactions":1}])"));
  try {
    call("reports/kpis", {{"period", day}, {"scope", "all"}}, cashierToken);
    ADD_FAILURE() << "a cashier read every store";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "FORBIDDEN");
  }
}

TEST_F(ReportingBridgeTest, WorkbooksTravelAsBase64) {
  const json file = call("exports/salesXlsx", {{"period", day}, {"language", "en"}}, ownerToken);
  const auto bytes = decodeBase64(file.at("data").get<std::string>());
  // Decoding can yield nothing, so this must stop the test before bytes is dereferenced.
  ASSERT_TRUE(bytes);
  const auto sheets = readXlsx(*bytes);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "Sales");
  // A heading row and the one sale.
  EXPECT_EQ(sheets[0].rows.size(), 2u);
  EXPECT_EQ(sheets[1].rows.at(1).at(3), "Pain");
}

}  // namespace
}  // namespace quorvel
