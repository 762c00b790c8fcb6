// Speed and memory of spreadsheet files: reading a 100,000-row, 10-column workbook as
// LibreOffice writes it (its peak memory in peak_rss_MiB), writing one of the same size, and
// committing a 10,000-row import into a 100,000-product catalogue in the encrypted database
// (the longest wait between two progress reports in max_ms_between_progress).
//
// The LibreOffice workbook is made once (soffice from a generated CSV, a few tens of seconds)
// and kept beside the program in bench-data/ for later runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/catalog_generator.hpp"
#include "host/app/startup.hpp"
#include "host/database/backups.hpp"
#include "host/database/host_database.hpp"
#include "host/testing/temp_database.hpp"
#include "services/catalog/product_import_service.hpp"
#include "services/catalog/product_service.hpp"
#include "sheets/testing/libreoffice.hpp"
#include "sheets/xlsx_reader.hpp"
#include "sheets/xlsx_writer.hpp"
#include "store/migration_runner.hpp"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr int kRows = 100'000;
constexpr std::int64_t kNow = 1'750'000'000'000;

const char* const kWords[] = {"Eau", "Lait", "Café", "Thé", "حليب", "Pain", "Sucre", "Huile"};

// Peak resident memory since the last reset, from the kernel's own count.
double peakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
void resetPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

fs::path benchData() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path dir = (ec ? fs::current_path() : exe.parent_path()) / "bench-data";
  fs::create_directories(dir);
  return dir;
}

// 100,000 rows of ten columns: texts (repeated, as a catalogue's are), prices, quantities,
// codes, as LibreOffice saves them from CSV (shared strings, its styles, its zip layout).
const std::string& libreOfficeWorkbook() {
  static const std::string bytes = [] {
    const fs::path cached = benchData() / "libreoffice-100k.xlsx";
    if (!fs::exists(cached)) {
      std::string csv = "SKU,Nom,Catégorie,Prix,Achat,TVA,Stock,Unité,Code barre,Note\n";
      for (int r = 0; r < kRows; ++r) {
        csv += "SKU-" + std::to_string(r) + "," + kWords[r % 8] + " " + std::to_string(r % 977) +
               "," + kWords[(r / 8) % 8] + "," + std::to_string(100 + r % 5000) + ".5," +
               std::to_string(50 + r % 3000) + ",19," + std::to_string(r % 250) + ",PCS," +
               bench::ean13(r + 1) + ",Rayon " + std::to_string(r % 40) + "\n";
      }
      testing::LibreOffice office;
      const auto out =
          office.convert({office.file("catalogue.csv", csv)}, "xlsx", "CSV:44,34,76,1");
      fs::copy_file(out / "catalogue.xlsx", cached, fs::copy_options::overwrite_existing);
    }
    return testing::LibreOffice::read(cached);
  }();
  return bytes;
}

void BM_ReadXlsx_100kRows(benchmark::State& state) {
  const std::string& workbook = libreOfficeWorkbook();
  double peak = 0;
  for (auto _ : state) {
    resetPeakRss();
    auto sheets = readXlsx(workbook);
    benchmark::DoNotOptimize(sheets);
    if (sheets.at(0).rows.size() != kRows + 1) state.SkipWithError("rows missing");
    peak = std::max(peak, peakRssMiB());
  }
  state.counters["peak_rss_MiB"] = peak;
  state.counters["file_MiB"] = static_cast<double>(workbook.size()) / 1048576.0;
}
BENCHMARK(BM_ReadXlsx_100kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteXlsx_100kRows(benchmark::State& state) {
  SheetToWrite sheet{.name = "Produits",
                     .title = {"Catalogue"},
                     .columns = {{"SKU"},
                                 {"Nom"},
                                 {"Catégorie"},
                                 {"Prix", std::nullopt, ColumnFormat::Money},
                                 {"Achat", std::nullopt, ColumnFormat::Money},
                                 {"TVA", std::nullopt, ColumnFormat::Percent},
                                 {"Stock", std::nullopt, ColumnFormat::Decimal},
                                 {"Unité"},
                                 {"Code barre"},
                                 {"Ventes", std::nullopt, ColumnFormat::Int}}};
  for (int r = 0; r < kRows; ++r) {
    sheet.rows.push_back(
        {"SKU-" + std::to_string(r), std::string(kWords[r % 8]) + " " + std::to_string(r % 977),
         std::string(kWords[(r / 8) % 8]), 100.5 + r % 5000, 50.25 + r % 3000, 0.19,
         (r % 250) / 4.0, std::string("PCS"), bench::ean13(r + 1), static_cast<double>(r % 1000)});
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string xlsx = writeXlsx({sheet});
    bytes = xlsx.size();
    benchmark::DoNotOptimize(xlsx);
  }
  state.counters["file_MiB"] = static_cast<double>(bytes) / 1048576.0;
}
BENCHMARK(BM_WriteXlsx_100kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// A generated 100,000-product catalogue in an encrypted database of its own.
struct Catalogue {
  testing::TempDir temp;
  std::unique_ptr<HostDatabase> host;
  std::unique_ptr<Database> db;
  bench::GeneratedCatalog catalog;
  std::unique_ptr<ProductService> products;
  std::unique_ptr<ProductImportService> import;
  int runs = 0;

  Catalogue() {
    fs::create_directories(temp.path() / kBackupsDir);
    auto opened = openDatabase(temp.path(), 1700000000, testing::testProtector());
    applyConnectionSettings(opened.connection);
    host = std::make_unique<HostDatabase>(temp.path(), std::move(opened));
    db = std::make_unique<Database>(*host);
    migrate(*host);
    catalog = bench::generateCatalog(*db, {.sales = 0, .now = kNow});
    products = std::make_unique<ProductService>(*db, [] { return kNow; });
    products->textIndex().buildNow();
    import = std::make_unique<ProductImportService>(*db, *products);
  }

  // 10,000 new rows, half of them naming a category that is new, a third without a SKU.
  std::vector<ImportRow> rows() {
    ++runs;
    std::vector<ImportRow> out;
    for (int i = 0; i < 10'000; ++i) {
      ImportRow row;
      row.line = i + 2;
      row.name =
          std::string(kWords[i % 8]) + " import " + std::to_string(runs) + "-" + std::to_string(i);
      if (i % 3) row.sku = "IMP-" + std::to_string(runs) + "-" + std::to_string(i);
      row.barcode = bench::ean13(10'000'000 + runs * 100'000 + i);
      if (i % 2) row.category = "Import " + std::to_string(i % 20);
      row.purchasePrice = 5000 + i;
      row.sellingPrice = 8000 + i;
      row.vatRateBp = 1900;
      row.stock = (i % 50) * 1000;
      out.push_back(std::move(row));
    }
    return out;
  }
};

void BM_ImportCommit_10kRows(benchmark::State& state) {
  static Catalogue catalogue;
  double longestGap = 0;
  std::int64_t imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto rows = catalogue.rows();
    state.ResumeTiming();
    auto last = std::chrono::steady_clock::now();
    const auto result =
        catalogue.import->commit(catalogue.catalog.owner, rows, [&](std::int64_t, std::int64_t) {
          const auto now = std::chrono::steady_clock::now();
          longestGap =
              std::max(longestGap, std::chrono::duration<double, std::milli>(now - last).count());
          last = now;
        });
    imported = result.imported;
    if (!result.failed.empty()) state.SkipWithError(result.failed[0].errors[0].c_str());
  }
  state.counters["imported"] = static_cast<double>(imported);
  state.counters["max_ms_between_progress"] = longestGap;
}
BENCHMARK(BM_ImportCommit_10kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
