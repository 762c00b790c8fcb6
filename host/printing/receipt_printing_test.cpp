// A sale stored through the ordinary tables prints on real transports: straight to a network
// printer, and as a raw job through a CUPS queue; the device receives exactly the encoder's
// stream of that sale's document.
#include <gtest/gtest.h>

#include <chrono>

#include "hardware/escpos/receipt_streams.hpp"
#include "host/printing/desktop_print_host.hpp"
#include "host/testing/private_cups.hpp"
#include "host/testing/test_printer.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/receipts/receipt_service.hpp"
#include "services/receipts/testing/receipt_fixture.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Waits up to 20 s for the first job. If none arrives it returns empty bytes, so the caller's
// comparison fails too instead of the test reading past the end of the list.
Bytes job(testing::TestPrinter& printer) {
  EXPECT_TRUE(printer.waitForJobs(1, 20s));
  auto jobs = printer.jobs();
  return jobs.empty() ? Bytes{} : jobs[0];
}

TEST(ReceiptPrinting, StoredSaleOnANetworkPrinter) {
  testing::ReceiptFixture f;
  testing::TestPrinter printer;
  PrintHost host = desktopPrintHost();
  DeviceHardwareService hardware(f.db, host, f.clock);
  ReceiptService receipts(f.db, host, f.clock);
  HardwareProfile profile;
  profile.receiptPrinter = ReceiptPrinterSettings{};
  profile.receiptPrinter->connection = PrinterConnection::Network;
  profile.receiptPrinter->host = "127.0.0.1";
  profile.receiptPrinter->port = printer.port();
  // With the drawer enabled, the stream expected below is encoded with DrawerPulse::Yes.
  profile.cashDrawer.enabled = true;
  hardware.setProfile(f.owner, {profile});

  EXPECT_EQ(receipts.printSale(f.owner, {f.saleId, {false, true, ReceiptLanguage::Fr}}),
            (PrintOutcome{true, std::nullopt, std::nullopt}));
  // The expected bytes are encoded afresh from the stored sale with the same printer settings, so
  // a byte lost, added or changed on the way to the device shows up here.
  EXPECT_EQ(job(printer),
            textReceiptStream(receipts.saleReceipt(f.owner, f.saleId, ReceiptLanguage::Fr),
                              *profile.receiptPrinter, DrawerPulse::Yes));
  EXPECT_EQ(f.prints().at(0).printerName, "127.0.0.1:" + std::to_string(printer.port()));
  EXPECT_TRUE(hardware.probe(f.owner, {"127.0.0.1", printer.port()}).ok);
  // An empty host comes back as a failed result with its text, not as an exception.
  EXPECT_EQ(hardware.probe(f.owner, {"", 9100}).error, "invalid address :9100: empty host name");

  // The printer gone: a refused connection, recorded, answered with the cashier's text.
  profile.receiptPrinter->port = testing::closedPort();
  // The edit above touches only the local profile, so it has to be stored again before the next
  // print uses the closed port.
  hardware.setProfile(f.owner, {profile});
  PrintOutcome failed = receipts.printSale(f.owner, {f.saleId, {true, false, std::nullopt}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.code, PrintErrorCode::Unavailable);
  // The cashier's sentence comes first, and the transport's own message, which begins with host
  // and port, follows in brackets.
  EXPECT_TRUE(failed.error->starts_with(
      "Printer unreachable: check it is on, connected and has paper. (127.0.0.1:"));
  EXPECT_EQ(f.prints().back().status, "FAILED");
}

TEST(ReceiptPrinting, StoredSaleThroughACupsQueue) {
  testing::PrivateCups cups;
  testing::TestPrinter printer;
  // The queue's device leads back to the TestPrinter, so what arrives there has passed through
  // CUPS, and a raw queue should leave it unchanged.
  cups.addRawQueue("Ticket_caisse", "socket://127.0.0.1:" + std::to_string(printer.port()));
  testing::ReceiptFixture f;
  PrintHost host = desktopPrintHost(cups.spooler());
  DeviceHardwareService hardware(f.db, host, f.clock);
  ReceiptService receipts(f.db, host, f.clock);
  HardwareProfile profile;
  profile.receiptPrinter = ReceiptPrinterSettings{};
  // Only the queue name is set; the connection keeps its default, which sends the job to the
  // spooler.
  profile.receiptPrinter->name = "Ticket_caisse";
  profile.receiptPrinter->paperWidth = 58;
  hardware.setProfile(f.owner, {profile});

  EXPECT_TRUE(receipts.printReturn(f.owner, {f.returnId, false, ReceiptLanguage::En}).ok);
  EXPECT_EQ(job(printer),
            textReceiptStream(receipts.returnReceipt(f.owner, f.returnId, ReceiptLanguage::En),
                              *profile.receiptPrinter, DrawerPulse::No));
  EXPECT_EQ(hardware.listPrinters(f.owner).printers.at(0).name, "Ticket_caisse");

  // The stored profile still names the deleted queue, so this sale fails when the spooler opens
  // it, with the same code as an unreachable network printer.
  cups.deleteQueue("Ticket_caisse");
  PrintOutcome gone = receipts.printSale(f.owner, {f.saleId, {}});
  EXPECT_EQ(gone.code, PrintErrorCode::Unavailable);
  EXPECT_NE(gone.error->find("cannot open printer 'Ticket_caisse'"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
