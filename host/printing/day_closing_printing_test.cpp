// The day's closing printed on a real network printer: the device receives exactly the ESC/POS
// stream of the report's document, and a printer that is gone is answered, never raised.
#include <gtest/gtest.h>

#include <chrono>

#include "hardware/escpos/receipt_streams.hpp"
#include "host/printing/desktop_print_host.hpp"
#include "host/testing/test_printer.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/closing/day_closing_document.hpp"
#include "services/closing/day_closing_service.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/identity/setup_service.hpp"
#include "services/receipts/receipt_reads.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// The bases are built first and the members in declaration order, so db, clock and host exist
// before hardware and closing take them. The closing service reads nowMs through a lambda at each
// call, which keeps it on the fixture's time.
struct DayClosingPrinting : ::testing::Test, testing::SellingFixture {
  testing::TestPrinter printer;
  PrintHost host = desktopPrintHost();
  DeviceHardwareService hardware{db, host, clock};
  DayClosingService closing{db, host, [this] { return nowMs; }};
  HardwareProfile profile;

  DayClosingPrinting() {
    profile.receiptPrinter = ReceiptPrinterSettings{};
    profile.receiptPrinter->connection = PrinterConnection::Network;
    profile.receiptPrinter->host = "127.0.0.1";
    // The port is the one this fixture's own printer listens on. The profile stays a member so
    // that a test can change it and save it again.
    profile.receiptPrinter->port = printer.port();
    hardware.setProfile(owner, {profile});
  }
};

TEST_F(DayClosingPrinting, TheSlipReachesTheNetworkPrinterAsTheReportsDocument) {
  registers.open(owner, {.openingFloat = 0});
  const rows::Product tea = product("Thé vert", {.price = 11900, .vatRateBp = 1900});
  // Quantity 2000 at price 11900 gives 238.00 below: the quantity counts thousandths and the price
  // hundredths, so 2 × 119.00, with the 19 % VAT already inside the price.
  checkout.checkout(cashier, {.lines = {line(tea, 2000)}, .tenders = {cash(30000)}});
  const std::string day = zonedDay(nowMs, "Africa/Algiers");

  EXPECT_EQ(closing.print(owner, {day, ReceiptLanguage::En}),
            (PrintOutcome{true, std::nullopt, std::nullopt}));
  ASSERT_TRUE(printer.waitForJobs(1, 20s));
  // Rebuilt from the same report, language and nowMs as the print, so the byte comparison below
  // has no other input that could differ.
  const ReceiptDocument document =
      dayClosingDocument(closing.report(owner, {day}), receiptBusiness(loadStoreContext(db, owner)),
                         ReceiptLanguage::En, nowMs);
  EXPECT_EQ(document.totals.at(0).value, "238.00");
  EXPECT_EQ(printer.jobs().at(0),
            textReceiptStream(document, *profile.receiptPrinter, DrawerPulse::No));

  // Changing the local profile is not enough: setProfile must run again before the service prints
  // to the closed port. The job count of 1 at the end shows that the first printer got nothing
  // more.
  profile.receiptPrinter->port = testing::closedPort();
  hardware.setProfile(owner, {profile});
  const PrintOutcome gone = closing.print(owner, {day, ReceiptLanguage::Fr});
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.code, PrintErrorCode::Unavailable);
  EXPECT_EQ(printer.jobs().size(), 1u);
}

}  // namespace
}  // namespace quorvel
