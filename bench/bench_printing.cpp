// Speed of receipt printing: what happens between "sale paid" and the bytes leaving for the
// printer, for a receipt of 40 lines.
#include <benchmark/benchmark.h>

#include "hardware/escpos/receipt_streams.hpp"
#include "hardware/receipt/receipt_builders.hpp"
#include "services/receipts/receipt_service.hpp"
#include "services/receipts/testing/receipt_fixture.hpp"

namespace {

using namespace quorvel;

// Times two ways to the printer bytes of one receipt: from a sale held in memory, and from rows a
// service reads out of a database. Both build a receipt document and turn it into a text stream
// with a drawer pulse. Both prepare their sale before the clock starts, so an iteration covers
// only document and stream, plus the read in the second case.
SaleReceiptInput fortyLines() {
  SaleReceiptInput s;
  s.business.name = "Épicerie du Centre";
  s.business.legalName = "SARL Épicerie du Centre";
  s.business.taxId = "000216001234567";
  s.business.tradeRegister = "16/00-1234567B21";
  s.business.storeName = "Centre-ville";
  s.business.storeAddress = "12 rue Didouche Mourad, Alger";
  s.business.deviceCode = "POS1";
  s.receiptNumber = "ALG1-POS1-000042";
  s.createdAt = 1765798380000;
  s.cashierName = "Samira";
  s.customerName = "Yacine Benali";
  s.loyalty = SaleReceiptLoyalty{41, 1250};
  for (int i = 0; i < 40; ++i) {
    const Money price = 1250 + 37 * i;
    const Qty quantity = i % 3 == 0 ? 1500 : 2000;
    const Money discount = i % 4 == 0 ? 100 : 0;
    const Money total = mulDivRound(price, quantity, QTY_SCALE) - discount;
    s.lines.push_back({"Article numéro " + std::to_string(i) + " – paquet familial", quantity,
                       price, discount, total,
                       i % 8 == 0 ? std::optional<std::string>("Promo été") : std::nullopt});
    // Adding the discount back keeps subtotal minus discount equal to total.
    s.subtotal += total + discount;
    s.discount += discount;
    s.total += total;
  }
  // The total already includes the tax, so the share is 19/119 of it and not 19%: a total of 11900
  // would hold 1900. It needs the finished sum, hence its place after the loop.
  s.tax = mulDivRound(s.total, 1900, 11900);
  s.payments = {{PaymentMethod::Cash, s.total, s.total + 1000, 1000}};
  return s;
}

void BM_ReceiptStream(benchmark::State& state) {
  const SaleReceiptInput sale = fortyLines();
  ReceiptPrinterSettings printer;
  for (auto _ : state) {
    ReceiptDocument document = saleReceiptDocument(sale, ReceiptLanguage::Fr, Reprint::No);
    benchmark::DoNotOptimize(textReceiptStream(document, printer, DrawerPulse::Yes));
  }
}
BENCHMARK(BM_ReceiptStream)->Unit(benchmark::kMicrosecond);

// The same from the stored rows: the sale, its 40 lines, payment, customer and loyalty read
// from the encrypted database, then the document and the stream.
void BM_ReceiptStream_StoredSale(benchmark::State& state) {
  testing::ReceiptFixture f;
  std::vector<Stmt> lines;
  // Adds 38 lines, numbered 3 to 40, so the count of 40 rests on the fixture's sale already having
  // two.
  for (int i = 3; i <= 40; ++i) {
    lines.push_back(insert(f.line("line-" + std::to_string(i), i, "Article " + std::to_string(i),
                                  2000, 1250, 0, 2500, std::nullopt)));
  }
  f.db.executeBatch(lines);
  ReceiptService receipts(f.db, PrintHost{}, f.clock);
  ReceiptPrinterSettings printer;
  for (auto _ : state) {
    ReceiptDocument document = receipts.saleReceipt(f.owner, f.saleId, ReceiptLanguage::Fr);
    benchmark::DoNotOptimize(textReceiptStream(document, printer, DrawerPulse::Yes));
  }
}
BENCHMARK(BM_ReceiptStream_StoredSale)->Unit(benchmark::kMicrosecond);

}  // namespace
