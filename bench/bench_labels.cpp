// Speed of label printing: a delivery of 40 products turned into printer commands and into the
// driver sheet (one PDF page per label), before anything is sent.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hardware/labels/label_commands.hpp"
#include "hardware/labels/label_sheet.hpp"

namespace {

using namespace quorvel;

std::vector<LabelJob> delivery() {
  std::vector<LabelJob> jobs;
  for (int i = 0; i < 40; ++i) {
    // Appended rather than literal-plus-string: GCC 12 misreads that copy in release builds.
    const std::string n = std::to_string(10000 + i);
    std::string name = "Yaourt aux fruits 125 g n° ";
    std::string barcode = "6130000";
    std::string sku = "YAO-01-";
    jobs.push_back({.name = name.append(n),
                    .barcode = barcode.append(n),
                    .sku = sku.append(n),
                    .price = "45,00 DZD",
                    .copies = 1});
  }
  return jobs;
}

void BM_LabelCommands_Tspl40(benchmark::State& state) {
  const std::vector<LabelJob> jobs = delivery();
  LabelPrinterSettings printer;
  printer.language = LabelLanguage::Tspl;
  for (auto _ : state) benchmark::DoNotOptimize(renderLabels(jobs, printer));
}
BENCHMARK(BM_LabelCommands_Tspl40)->Unit(benchmark::kMicrosecond);

void BM_LabelSheetPdf_40(benchmark::State& state) {
  const std::vector<LabelJob> jobs = delivery();
  const LabelPrinterSettings printer;  // DRIVER, 50 × 30 mm, EAN-13
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string pdf = labelSheetPdf(jobs, printer);
    bytes = pdf.size();
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pdfBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LabelSheetPdf_40)->Unit(benchmark::kMillisecond);

}  // namespace
