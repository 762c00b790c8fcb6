// A register session's closing slip, printed from sales, a return and manual cash recorded
// through the ordinary services, as the network printer receives it: the sales count, the
// takings by tender, the return, and the drawer expected, counted and short; X while open,
// Z once closed, in the organization's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "hardware/escpos/cp1252.hpp"
#include "host/printing/desktop_print_host.hpp"
#include "host/testing/test_printer.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/receipts/receipt_service.hpp"
#include "services/sales/sales_service.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// The job holds printer bytes in CP1252 while the literals here are UTF-8, so the text is encoded
// before the search. "É" is two bytes in the source but one in the job, and a plain search would
// miss it.
bool holds(const Bytes& job, std::string_view text) {
  const Bytes wanted = encodeCp1252(text);
  return std::search(job.begin(), job.end(), wanted.begin(), wanted.end()) != job.end();
}

// SellingFixture is a base, so its db and clock exist before the members that take them. The
// printer comes first among the members because the constructor needs its port.
struct ClosingSlip : ::testing::Test, testing::SellingFixture {
  testing::TestPrinter printer;
  PrintHost host = desktopPrintHost();
  ReceiptService receipts{db, host, clock};
  SalesService sales{db, clock};

  ClosingSlip() {
    HardwareProfile profile;
    profile.receiptPrinter = ReceiptPrinterSettings{};
    profile.receiptPrinter->connection = PrinterConnection::Network;
    profile.receiptPrinter->host = "127.0.0.1";
    profile.receiptPrinter->port = printer.port();
    DeviceHardwareService(db, host, clock).setProfile(owner, {profile});
  }

  // Jobs accumulate over a test, so n is the count expected so far, starting at 1. On a timeout
  // the result is empty bytes instead of an index past the end, and the text checks that follow
  // then fail too.
  Bytes job(std::size_t n) {
    EXPECT_TRUE(printer.waitForJobs(n, 20s));
    auto jobs = printer.jobs();
    return jobs.size() < n ? Bytes{} : jobs[n - 1];
  }
};

TEST_F(ClosingSlip, CountsTheSessionsSalesTendersReturnsAndDrawer) {
  // Money is in hundredths: the floor of 5000 is 50,00.
  const auto session = registers.open(cashier, {.openingFloat = 5000});
  const auto milk = product("Lait", {.price = 12000});
  const std::string account = customer("Karim", std::nullopt);
  const auto cashSale =
      checkout.checkout(cashier, {.lines = {line(milk)}, .tenders = {cash(20000)}});
  checkout.checkout(cashier, {.lines = {line(milk)}, .tenders = {card(12000)}});
  // Quantities are in thousandths, so 2000 is two units: 24000 due, met by 4000 in cash and 20000
  // on the customer's account.
  checkout.checkout(
      cashier,
      {.customerId = account, .lines = {line(milk, 2000)}, .tenders = {cash(4000), credit(20000)}});
  // A return refers to the sale's line, not to its product, so the line's id is read back from the
  // database.
  const auto lineId = db.scalar<std::string>(
      {"SELECT id FROM sale_lines WHERE sale_id = ?", {cashSale.saleId}, Method::Get});
  sales.createReturn(owner, {.saleId = cashSale.saleId,
                             .reason = "Abîmé",
                             .refundMethod = PaymentMethod::Cash,
                             .lines = {{.saleLineId = *lineId, .quantity = 1000}}});
  // Manual movements change the expected drawer but neither the sales nor the cash taken.
  registers.cashMovement(owner, {ManualCashMovement::CashIn, 2000, "Monnaie"});
  registers.cashMovement(owner, {ManualCashMovement::CashOut, 1000, "Livreur"});

  // Read while open: the figures so far.
  const RegisterReport open = registers.report(cashier, {session.id});
  EXPECT_EQ(open.salesCount, 3);
  // 12000 + 12000 + 24000. The return is reported separately and does not lower this total.
  EXPECT_EQ(open.salesTotal, 48000);
  EXPECT_EQ(open.cashTaken, 16000);  // 12000 kept of 20000, and 4000
  EXPECT_EQ(open.cardTotal, 12000);
  EXPECT_EQ(open.creditTotal, 20000);
  EXPECT_EQ(open.returnsCount, 1);
  EXPECT_EQ(open.returnsTotal, 12000);
  // Comes to 10000, the "100,00" on the slip. Card and credit takings are absent because they
  // never enter the drawer.
  EXPECT_EQ(open.summary.expected, 5000 + 16000 + 2000 - 12000 - 1000);
  EXPECT_EQ(open.deviceCode, "POS1");
  EXPECT_FALSE(open.closedByName.has_value());

  ASSERT_TRUE(receipts.printRegisterClosing(cashier, {session.id}).ok);
  // Nothing has been counted yet, so the X slip must leave out the counted line.
  const Bytes x = job(1);
  EXPECT_TRUE(holds(x, "ÉTAT DE CAISSE (X)"));
  EXPECT_FALSE(holds(x, "Espèces comptées"));

  // 9500 counted against 10000 expected leaves -500, printed as "-5,00".
  registers.close(cashier, {.countedCash = 9500});
  const PrintOutcome z = receipts.printRegisterClosing(cashier, {session.id});
  ASSERT_TRUE(z.ok) << z.error.value_or("");
  const Bytes slip = job(2);
  for (const char* text : {"CLÔTURE DE CAISSE (Z)", "Total des ventes", "480,00 DZD", "Carte",
                           "120,00", "200,00", "Retours (1)", "-120,00", "Espèces attendues",
                           "100,00", "Espèces comptées", "95,00", "Écart", "-5,00"}) {
    EXPECT_TRUE(holds(slip, text)) << text;
  }
  // Both slips are recorded under the same document type and session id, so the X and the Z make
  // two rows.
  const auto printed = db.scalar<std::int64_t>(
      {"SELECT count(*) FROM receipt_prints WHERE document_type = 'REGISTER_CLOSE' AND "
       "document_id = ? AND status = 'PRINTED'",
       {session.id},
       Method::Get});
  EXPECT_EQ(printed, 2);

  // The organization's language, whatever the screen's.
  db.execute({"UPDATE organizations SET locale = 'en'", {}, Method::Run});
  // The closed session can be printed again, and the locale is read at that moment: the same
  // session now comes out in English.
  ASSERT_TRUE(receipts.printRegisterClosing(cashier, {session.id}).ok);
  const Bytes english = job(3);
  EXPECT_TRUE(holds(english, "REGISTER CLOSING (Z)"));
  EXPECT_TRUE(holds(english, "Difference"));
}

TEST_F(ClosingSlip, RefusalsAreAnswersNotThrows) {
  const auto session = registers.open(cashier, {});
  // A copy of the cashier's session that lacks only the closing permission, so the refusal can
  // come from nothing else.
  Session stranger = cashier;
  stranger.permissions.erase(Permission::RegisterClose);
  EXPECT_FALSE(receipts.printRegisterClosing(stranger, {session.id}).ok);
  const PrintOutcome missing = receipts.printRegisterClosing(cashier, {"no-such-session"});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "Register session not found");
  // Both refusals must come before anything is sent to the device.
  EXPECT_TRUE(printer.jobs().empty());
}

}  // namespace
}  // namespace quorvel
