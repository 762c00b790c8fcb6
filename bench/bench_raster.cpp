// Speed of printing a receipt as an image: layout, text shaping, reduction to dots and the
// GS v 0 stream, for an Arabic receipt on 80 mm paper.
#include <benchmark/benchmark.h>

#include <string>

#include "core/money_format.hpp"
#include "hardware/escpos/receipt_streams.hpp"
#include "hardware/raster/rasterize_receipt.hpp"

namespace {

using namespace quorvel;

// Header, meta, 40 item lines with their amounts, totals, payments, footer, barcode and QR.
RasterReceipt arabicReceipt(int lines) {
  const char* names[] = {"حليب كامل الدسم 1 لتر", "خبز تقليدي",        "زيت المائدة 5 لتر",
                         "سكر أبيض 1 كغ",         "قهوة مطحونة 250 غ", "ماء معدني 1.5 لتر"};
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.businessName = "متجر النور";
  r.headerLines = {"شارع العربي بن مهيدي، وهران", "رقم التعريف الجبائي: 000216001234567"};
  r.title = "وصل البيع";
  r.meta = {{"N°", "S01-D01-000123"}, {"التاريخ", "15/12/2026 14:05"}, {"أمين الصندوق", "سمير"}};
  Money total = 0;
  for (int i = 0; i < lines; ++i) {
    const Money price = 4500 + 125 * i;
    r.items.push_back({names[i % 6], "2 x " + formatAmount(price, "DZD", "ar-DZ"),
                       formatAmount(2 * price, "DZD", "ar-DZ"), std::nullopt});
    total += 2 * price;
  }
  r.totals = {{"المجموع", formatAmount(total, "DZD", "ar-DZ") + " DZD", true}};
  r.payments = {{"نقدًا", formatAmount(total, "DZD", "ar-DZ")}};
  r.footer = {"شكرًا لزيارتكم!"};
  r.barcodeData = "S01-D01-000123";
  r.qrData = "https://quorvel.example/r/S01-D01-000123";
  return r;
}

void BM_RasterReceipt_40Lines(benchmark::State& state) {
  const RasterReceipt receipt = arabicReceipt(40);
  const ReceiptPrinterSettings printer;  // 80 mm, table 16, paper cut
  std::size_t bytes = 0;
  for (auto _ : state) {
    const BitImage image = rasterizeReceipt(receipt, 576);
    const Bytes stream = graphicsReceiptStream(image, printer, DrawerPulse::Yes);
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["streamBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RasterReceipt_40Lines)->Unit(benchmark::kMillisecond);

}  // namespace
