// Labels through the bridge: the screen names products and copies only; what the label says
// comes from the catalogue, and the answer is the print result under its field names.
#include <gtest/gtest.h>

#include "core/domain_error.hpp"
#include "hardware/testing/fake_print_host.hpp"
#include "host/bridge/operation.hpp"
#include "host/testing/bridge_call.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Drives the hardware operations by name with JSON arguments, over a seeded catalogue and a fake
// print host. Jobs that would reach a printer land in fake.sent as pairs of target and bytes, so a
// test can compare the answer with what was really sent. Members initialise in declaration order
// and depend on it: the services need the fake and the session store, and the tokens need the
// store. One token belongs to the owner and one to a cashier, which lets the tests check refusals.
struct PrintingBridgeTest : ::testing::Test, testing::CatalogFixture {
  testing::FakeHost fake;
  SessionStore sessions{[] { return std::int64_t{0}; }};
  // Tokens are opened in sessions after this line and still work through the services, so both
  // sides must share the one store.
  BridgeServices services{
      *seeded.temp.db, sessions, {.clock = clock, .printHost = fake.functions()}};
  RpcRouter rpc;
  std::string ownerToken = sessions.open(owner);
  std::string cashierToken = sessions.open(cashier);

  PrintingBridgeTest() { registerOperations(rpc, services); }

  json call(const std::string& name, const json& args, const std::string& token) {
    return testing::callOperation(rpc, name, args, token);
  }
  // Only domain errors are turned into a code; any other exception escapes and fails the test by
  // itself.
  ErrorCode errorOf(const std::string& name, const json& args, const std::string& token) {
    try {
      call(name, args, token);
    } catch (const DomainError& e) {
      return e.errorCode();
    }
    // ADD_FAILURE records the failure and carries on, so a caller expecting Validation still fails
    // despite the value returned next.
    ADD_FAILURE() << name << " raised no domain error";
    return ErrorCode::Validation;
  }
};

TEST_F(PrintingBridgeTest, LabelsOfProductsAndTheTestLabel) {
  // The 8 dots per mm and the 10 mm barcode height saved here give the 80 dots looked for in the
  // EPL text below.
  call("hardware/setProfile",
       {{"profile",
         {{"receiptPrinter", nullptr},
          {"labelPrinter",
           {{"name", "Etiquettes"},
            {"connection", "WINDOWS_RAW"},
            {"language", "EPL"},
            {"host", nullptr},
            {"port", 9100},
            {"dotsPerMm", 8},
            {"widthMm", 40},
            {"heightMm", 30},
            {"gapMm", 2},
            {"marginMm", 2},
            {"barcodeType", "EAN13"},
            {"barcodeHeightMm", 10},
            {"showName", true},
            {"showPrice", true},
            {"showSku", false}}},
          {"scanner",
           {{"maxInterKeyMs", 50}, {"minLength", 4}, {"prefix", ""}, {"suffix", "ENTER"}}},
          {"cashDrawer", {{"enabled", false}}}}}},
       ownerToken);
  const std::string id = create("Sucre 1 kg", "SUC-01-00001", "6130000123455").id;

  const json printed =
      call("hardware/printLabels",
           {{"items", {{{"productId", id}, {"copies", 3}}}}, {"language", "fr"}}, cashierToken);
  EXPECT_EQ(printed.at("ok"), true);
  EXPECT_EQ(printed.at("printerName"), "Etiquettes");
  EXPECT_EQ(printed.at("code"), nullptr);
  // Three copies still make one job. This is an ASSERT because the next line reads the first
  // element.
  ASSERT_EQ(fake.sent.size(), 1u);
  const std::string epl(fake.sent[0].second.begin(), fake.sent[0].second.end());
  EXPECT_NE(epl.find("\"Sucre 1 kg\""), std::string::npos) << epl;
  EXPECT_NE(epl.find("\"80,00 DZD\""), std::string::npos);
  // Twelve of the thirteen digits are sent: the last one, 5, is the EAN-13 check digit, which
  // follows from the others (15 + 3 × 10 = 45, and 5 more reaches 50).
  EXPECT_NE(epl.find(",E30,2,2,80,B,\"613000012345\"\n"), std::string::npos);
  EXPECT_TRUE(epl.ends_with("\nP3"));

  EXPECT_EQ(errorOf("hardware/printLabels",
                    {{"items", {{{"productId", "nope"}, {"copies", 1}}}}, {"language", nullptr}},
                    cashierToken),
            ErrorCode::NotFound);
  // A cashier may print labels but not run the printer test, so the two operations need different
  // permissions.
  EXPECT_EQ(errorOf("hardware/testLabelPrinter", {{"settings", nullptr}}, cashierToken),
            ErrorCode::Forbidden);
  EXPECT_EQ(call("hardware/testLabelPrinter", {{"settings", nullptr}}, ownerToken).at("ok"), true);
  // The label job and the owner's test make two; neither refused call sent anything.
  EXPECT_EQ(fake.sent.size(), 2u);
}

// The hardware screen opens the drawer of the settings on screen, not yet saved: the kick goes to
// that printer, is audited, and the stored profile (no printer at all) stays in force.
TEST_F(PrintingBridgeTest, DrawerTestOnUnsavedSettings) {
  const json defaults = call("hardware/defaults", json::object(), ownerToken);
  // Starting from the default printer fills in every field not set here, including the port 9100
  // that shows up in the target below.
  json printer = defaults.at("receiptPrinter");
  printer["connection"] = "NETWORK";
  printer["host"] = "192.168.1.50";
  const json working = {
      {"receiptPrinter", printer},
      {"labelPrinter", nullptr},
      {"scanner", call("hardware/getProfile", json::object(), ownerToken).at("scanner")},
      {"cashDrawer", {{"enabled", true}}}};

  EXPECT_EQ(errorOf("hardware/testCashDrawer", {{"profile", working}}, cashierToken),
            ErrorCode::Forbidden);
  const json opened = call("hardware/testCashDrawer", {{"profile", working}}, ownerToken);
  EXPECT_EQ(opened.at("ok"), true);
  EXPECT_EQ(opened.at("printerName"), "192.168.1.50:9100");
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].first, "192.168.1.50:9100");
  // The cashier's refused attempt leaves no such row, so the count is one.
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'DRAWER_OPENED'"), 1);

  // With no printer in the stored profile the answer carries a code; no exception is raised.
  EXPECT_EQ(call("hardware/openCashDrawer", {{"saleId", nullptr}}, ownerToken).at("code"),
            "NOT_CONFIGURED");
  EXPECT_EQ(fake.sent.size(), 1u);
}

TEST_F(PrintingBridgeTest, WhatAScannerBurstReadsAs) {
  struct Case {
    std::string text, prefix, code, symbology;
  };
  // The last case is a burst made of the prefix alone: it reads as an empty code with an empty
  // symbology, not as an error.
  for (const Case& c : std::vector<Case>{
           {"6130000123455", "", "6130000123455", "EAN13"},
           // A US-layout scanner on an AZERTY keyboard types the digit row's symbols.
           {"&\xC3\xA9\"'(", "", "12345", "CODE39"},
           {"]E06130000123455", "]E0", "6130000123455", "EAN13"},
           {"]E0", "]E0", "", ""},
       }) {
    // All cases share the same expectations, so the trace tells which text failed.
    SCOPED_TRACE(c.text);
    const json read =
        call("hardware/readScan", {{"text", c.text}, {"prefix", c.prefix}}, cashierToken);
    EXPECT_EQ(read.at("code"), c.code);
    EXPECT_EQ(read.at("symbology"), c.symbology);
  }
}

}  // namespace
}  // namespace quorvel
