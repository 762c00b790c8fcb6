// The daily closing report over three days of a real store: sales in cash, by card and split,
// returns of the day's and of yesterday's sales in cash and by card, drawers closed and still
// open. The expected figures of each day are written as data; the printed slip is the report.
#include "services/closing/day_closing_service.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/escpos/receipt_streams.hpp"
#include "hardware/testing/fake_print_host.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/closing/day_closing_document.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/identity/setup_service.hpp"
#include "services/receipts/receipt_reads.hpp"
#include "services/sales/sales_service.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// Milliseconds, the unit of nowMs and of the report's from and to.
constexpr std::int64_t kHour = 3'600'000;
// 2025-06-15 00:00 in Algiers (UTC+1).
constexpr std::int64_t kDay = 1'749'942'000'000;

// One row of the table of days. Its defaults let a row name only the figures that are not zero or
// empty, and the omitted ones are still checked: the row of 17 June expects no sales, no tenders
// and no cashiers.
struct Expected {
  const char* day = "";
  std::int64_t sales = 0;
  Money takings = 0;
  std::int64_t returns = 0;
  Money refunds = 0;
  Money net = 0;
  Money tax = 0;
  // Method, amount, count. Cash is what the shop kept after change, and a split sale counts once
  // under each of its methods. The lists are compared as vectors, so their order matters too.
  std::vector<ClosingTender> tenders = {};
  std::vector<ClosingTender> refundMethods = {};
  // Rate, sold with tax, its tax, refunded with tax, its tax, then base and tax after returns. For
  // 9 % on 15 June: 32700 - 2700 sold less 10900 - 900 refunded leaves a base of 20000, and 2700 -
  // 900 leaves 1800 of tax.
  std::vector<ClosingVatRate> vatRates = {};
  // expected, counted (none: still open), difference
  std::vector<std::tuple<Money, std::optional<Money>, std::optional<Money>>> drawers = {};
  // name, sales, takings, returns, refunds
  std::vector<std::tuple<std::string, std::int64_t, Money, std::int64_t, Money>> cashiers = {};
};

// Every test starts from the same three days, written by the constructor, with the time left at
// 09:00 on 16 June. The fixture shares its name with the report record, which therefore has to be
// qualified inside the tests.
class DayClosing : public ::testing::Test, protected testing::SellingFixture {
 protected:
  // Declared before closing, whose initializer takes the printer's functions: members are
  // initialized in the order of their declaration.
  testing::FakeHost printer;
  DayClosingService closing{db, printer.functions(), clock};
  SalesService sales{db, clock};
  // Prices include VAT: 11900 at 19 % and 10900 at 9 % carry exactly 1900 and 900 of tax.
  rows::Product soap = product("Savon", {.price = 11900, .vatRateBp = 1900});
  rows::Product bread = product("Pain", {.price = 10900, .vatRateBp = 900});
  // A rate of 0 still gets its own line in the report, with a base of 5000 and no tax.
  rows::Product milk = product("Lait", {.price = 5000, .vatRateBp = 0});

  // Hours count from midnight of 15 June in Algiers, so -3 is 21:00 on the 14th and 24 + 8 is
  // 08:00 on the 16th.
  void at(std::int64_t localHour) { nowMs = kDay + localHour * kHour; }

  std::string sell(const Session& who, std::vector<CheckoutLineRequest> lines,
                   std::vector<TenderRequest> tenders) {
    return checkout.checkout(who, {.lines = std::move(lines), .tenders = std::move(tenders)})
        .saleId;
  }
  // Returns one unit of the product: quantities are in thousandths, as in the two soaps written
  // 2000.
  void giveBack(const Session& who, const std::string& saleId, const rows::Product& p,
                PaymentMethod method) {
    // A return names the line of the sale, not the product, so the id is looked up in the stored
    // sale. It stays empty if the product was not sold there.
    std::string saleLine;
    for (const auto& l : sales.getDetail(owner, {saleId}).lines) {
      if (l.line.productId == p.id) saleLine = l.line.id;
    }
    sales.createReturn(who, {.saleId = saleId,
                             .reason = "Défaut",
                             .refundMethod = method,
                             .lines = {{saleLine, 1000}}});
  }

  DayClosing() {
    // The evening before: a drawer opened and closed around one cash sale of two soaps.
    at(-3);
    registers.open(owner, {.openingFloat = 0});
    at(-2);
    // The id is kept because one of these soaps comes back the next day.
    const std::string yesterdays = sell(owner, {line(soap, 2000)}, {cash(23800)});
    at(-1);
    registers.close(owner, {.countedCash = 23800});

    // The day: a drawer with a float, three sales, two returns, closed 700 short.
    at(8);
    registers.open(owner, {.openingFloat = 10000});
    at(9);
    sell(cashier, {line(soap), line(bread)}, {cash(30000)});  // 22800, 7200 back
    at(10);
    sell(owner, {line(milk)}, {card(5000)});
    at(11);
    // Two breads make 21800, paid 10000 by card and 11800 in cash. Only the cash part enters the
    // drawer.
    const std::string split = sell(cashier, {line(bread, 2000)}, {card(10000), cash(11800)});
    at(12);
    // Refunded in cash from today's drawer, so the 11900 lowers the cash expected on 15 June and
    // leaves the figures of the 14th as they were.
    giveBack(owner, yesterdays, soap, PaymentMethod::Cash);
    at(13);
    // Goes back to the card, so it adds to the refunds of the day without touching the drawer.
    giveBack(cashier, split, bread, PaymentMethod::Card);
    at(18);
    registers.close(owner, {.countedCash = 32000});

    // The next morning: a drawer still open with one cash sale.
    at(24 + 8);
    // Left open on purpose: the reports of both 16 and 17 June must list it, without a count or a
    // difference.
    registers.open(owner, {.openingFloat = 0});
    at(24 + 9);
    sell(cashier, {line(milk)}, {cash(5000)});
  }
};

TEST_F(DayClosing, EachDaysFiguresComeFromItsOwnDocuments) {
  using PM = PaymentMethod;
  // Net is takings less refunds. On 15 June the takings are 22800 + 5000 + 21800 = 49600, the
  // refunds 11900 + 10900 = 22800, and the net 26800.
  const std::vector<Expected> days = {
      {.day = "2025-06-14",
       .sales = 1,
       .takings = 23800,
       .net = 23800,
       .tax = 3800,
       .tenders = {{PM::Cash, 23800, 1}},
       .vatRates = {{1900, 23800, 3800, 0, 0, 20000, 3800}},
       .drawers = {{23800, 23800, 0}},
       .cashiers = {{"Samira", 1, 23800, 0, 0}}},
      // Yesterday's soap came back today: its refund and tax leave today's 19 % figures at 0.
      // Cash expected: 10000 float + 22800 + 11800 kept - 11900 refunded.
      {.day = "2025-06-15",
       .sales = 3,
       .takings = 49600,
       .returns = 2,
       .refunds = 22800,
       .net = 26800,
       .tax = 1800,
       .tenders = {{PM::Cash, 34600, 2}, {PM::Card, 15000, 2}},
       .refundMethods = {{PM::Cash, 11900, 1}, {PM::Card, 10900, 1}},
       .vatRates = {{0, 5000, 0, 0, 0, 5000, 0},
                    {900, 32700, 2700, 10900, 900, 20000, 1800},
                    {1900, 11900, 1900, 11900, 1900, 0, 0}},
       .drawers = {{32700, 32000, -700}},
       .cashiers = {{"Nadia", 2, 44600, 1, 10900}, {"Samira", 1, 5000, 1, 11900}}},
      {.day = "2025-06-16",
       .sales = 1,
       .takings = 5000,
       .net = 5000,
       .tenders = {{PM::Cash, 5000, 1}},
       .vatRates = {{0, 5000, 0, 0, 0, 5000, 0}},
       .drawers = {{5000, std::nullopt, std::nullopt}},
       .cashiers = {{"Nadia", 1, 5000, 0, 0}}},
      // Nothing sold, the drawer opened the day before still open.
      {.day = "2025-06-17", .drawers = {{5000, std::nullopt, std::nullopt}}},
  };
  for (const Expected& e : days) {
    SCOPED_TRACE(e.day);
    const quorvel::DayClosing r = closing.report(owner, {e.day});
    // The day is compared as a string_view because == on two const char* would compare addresses,
    // not text.
    EXPECT_EQ(r.from, kDay + (std::string_view(e.day) == "2025-06-14"   ? -24
                              : std::string_view(e.day) == "2025-06-15" ? 0
                              : std::string_view(e.day) == "2025-06-16" ? 24
                                                                        : 48) *
                                 kHour);
    EXPECT_EQ(r.to - r.from, 24 * kHour);
    EXPECT_EQ(r.currency, "DZD");
    EXPECT_EQ(r.sales, e.sales);
    EXPECT_EQ(r.takings, e.takings);
    EXPECT_EQ(r.returns, e.returns);
    EXPECT_EQ(r.refunds, e.refunds);
    EXPECT_EQ(r.net, e.net);
    EXPECT_EQ(r.tax, e.tax);
    EXPECT_EQ(r.tenders, e.tenders);
    EXPECT_EQ(r.refundMethods, e.refundMethods);
    EXPECT_EQ(r.vatRates, e.vatRates);
    // Stops the test here on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(r.drawers.size(), e.drawers.size());
    Money expectedClosed = 0;
    for (std::size_t i = 0; i < e.drawers.size(); ++i) {
      const auto& [expected, counted, difference] = e.drawers[i];
      EXPECT_EQ(r.drawers[i].expected, expected);
      EXPECT_EQ(r.drawers[i].counted, counted);
      EXPECT_EQ(r.drawers[i].difference, difference);
      EXPECT_EQ(r.drawers[i].deviceCode, "POS1");
      // Only closed drawers enter the expected cash total: 32700 on 15 June, but 0 on the 16th,
      // whose one drawer expects 5000 and is still open.
      if (counted) expectedClosed += expected;
    }
    EXPECT_EQ(r.expectedCash, expectedClosed);
    ASSERT_EQ(r.cashiers.size(), e.cashiers.size());
    for (std::size_t i = 0; i < e.cashiers.size(); ++i) {
      const auto& [name, count, takings, returns, refunds] = e.cashiers[i];
      EXPECT_EQ(r.cashiers[i].name, name);
      EXPECT_EQ(r.cashiers[i].sales, count);
      EXPECT_EQ(r.cashiers[i].takings, takings);
      EXPECT_EQ(r.cashiers[i].returns, returns);
      EXPECT_EQ(r.cashiers[i].refunds, refunds);
    }
  }
}

TEST_F(DayClosing, ACashierOrADayThatIsNoDateIsRefused) {
  // The day is a valid one, so the refusal can only come from the cashier's lack of the
  // permission.
  EXPECT_EQ(domainError([&] { closing.report(cashier, {"2025-06-15"}); }).code(), "FORBIDDEN");
  // 2025-06-31 has the right form but June ends on the 30th: the calendar is checked as well as
  // the pattern.
  for (const char* notADay : {"15/06/2025", "2025-06-31", "yesterday", ""}) {
    SCOPED_TRACE(notADay);
    const auto refused = domainError([&] { closing.report(owner, {notADay}); });
    EXPECT_EQ(refused.code(), "VALIDATION");
    EXPECT_EQ(refused.message(), "A day is written as year-month-day (2027-01-31)");
  }
  // The same refusal reaches print's caller as the outcome's error instead of an exception, and
  // nothing is sent to the printer.
  const PrintOutcome refusedPrint = closing.print(owner, {"31/12/2025", ReceiptLanguage::Fr});
  EXPECT_FALSE(refusedPrint.ok);
  EXPECT_EQ(refusedPrint.error, "A day is written as year-month-day (2027-01-31)");
  EXPECT_TRUE(printer.sent.empty());
}

TEST_F(DayClosing, TheSlipShowsTheDayAtAGlanceAndPrintsAsItIs) {
  // Printed the morning after the day it reports, so the slip's two dates differ and cannot be
  // confused.
  at(24 + 10);
  const ReceiptBusiness business = receiptBusiness(loadStoreContext(db, owner));
  const ReceiptDocument fr = dayClosingDocument(closing.report(owner, {"2025-06-15"}), business,
                                                ReceiptLanguage::Fr, nowMs);
  EXPECT_EQ(fr.kind, ReceiptKind::Report);
  EXPECT_EQ(fr.title, "CLÔTURE DE LA JOURNÉE");
  EXPECT_EQ(fr.meta.at(0).value, "15/06/2025");
  EXPECT_EQ(fr.meta.at(1).value, "16/06/2025 10:00");
  const std::vector<ReceiptTotal> totals = {{"Ventes", "496,00", false},
                                            {"Retours", "-228,00", false},
                                            {"NET ENCAISSÉ", "268,00 DZD", true},
                                            {"TVA", "18,00", false}};
  EXPECT_EQ(fr.totals, totals);
  const std::vector<ReceiptPair> money = {{"Espèces", "346,00"},
                                          {"Carte", "150,00"},
                                          {"Remboursé Espèces", "-119,00"},
                                          {"Remboursé Carte", "-109,00"},
                                          {"Caisse POS1 Espèces attendues", "327,00"},
                                          {"Caisse POS1 Espèces comptées", "320,00"},
                                          {"Caisse POS1 Écart", "-7,00"}};
  EXPECT_EQ(fr.payments, money);
  const std::vector<ReceiptItem> items = {
      {"TVA 0 %", "Base HT 50,00", "0,00", std::nullopt},
      {"TVA 9 %", "Base HT 200,00", "18,00", std::nullopt},
      {"TVA 19 %", "Base HT 0,00", "0,00", std::nullopt},
      {"Nadia", "Ventes 2 · Retours 1", "446,00", "Remboursé -109,00"},
      {"Samira", "Ventes 1 · Retours 1", "50,00", "Remboursé -119,00"}};
  EXPECT_EQ(fr.items, items);
  // The footer is kept for a day without sales, as the English slip below shows.
  EXPECT_TRUE(fr.footer.empty());

  const ReceiptDocument ar = dayClosingDocument(closing.report(owner, {"2025-06-16"}), business,
                                                ReceiptLanguage::Ar, nowMs);
  EXPECT_EQ(ar.direction, TextDirection::Rtl);
  EXPECT_EQ(ar.title, "إقفال اليوم");
  // The last money line is the open drawer's expected cash: no counted or difference line follows
  // until it is closed.
  EXPECT_EQ(ar.payments.back().label, "الصندوق POS1 (مفتوح) النقد المتوقع");
  const ReceiptDocument empty = dayClosingDocument(closing.report(owner, {"2025-06-17"}), business,
                                                   ReceiptLanguage::En, nowMs);
  EXPECT_EQ(empty.footer, std::vector<std::string>{"No sales this day."});

  // On a text-mode printer an Arabic screen's slip prints in French, byte for byte the report.
  DeviceHardwareService hardware(db, printer.functions(), clock);
  HardwareProfile profile;
  profile.receiptPrinter = ReceiptPrinterSettings{};
  profile.receiptPrinter->connection = PrinterConnection::Network;
  profile.receiptPrinter->host = "10.0.0.9";
  // Saved through the same database that closing reads, which is how print finds its printer.
  hardware.setProfile(owner, {profile});
  const std::int64_t printedAt = nowMs;  // the same minute as the print's own reading
  EXPECT_EQ(closing.print(owner, {"2025-06-15", ReceiptLanguage::Ar}),
            (PrintOutcome{true, std::nullopt, std::nullopt}));
  ASSERT_EQ(printer.sent.size(), 1u);
  // Arabic was asked for, yet the expected bytes are built from the French document.
  // DrawerPulse::No: printing a report must not open the drawer.
  EXPECT_EQ(printer.sent[0].second,
            textReceiptStream(dayClosingDocument(closing.report(owner, {"2025-06-15"}), business,
                                                 ReceiptLanguage::Fr, printedAt),
                              *profile.receiptPrinter, DrawerPulse::No));

  printer.failure = "connection refused";
  // No language is given, so the organization's applies. The printer's failure comes back in the
  // outcome and does not throw.
  const PrintOutcome failed = closing.print(owner, {"2025-06-15", std::nullopt});
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.error->starts_with("Printer unreachable") ||
              failed.error->starts_with("Printing failed"));
}

}  // namespace
}  // namespace quorvel
