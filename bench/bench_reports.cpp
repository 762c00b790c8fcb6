// Speed of the reports at the size of a busy shop's two years: 200,000 sales of five lines
// (1,000,000 lines) with their tenders, in the encrypted database. Each report operation over
// the last 30 days and over the last year; the kpis' sales aggregate on a bare SQLCipher
// connection beside ours ("Raw"); every call the dashboard makes for 30 days, concurrently as
// it makes them; the sales workbook of a 30,000-sale stretch with the process's peak memory;
// and the sales screen's list of one day.
//
// With QUORVEL_BENCH_DIR set, the database is generated once into that folder and kept for
// later runs (keep it under build/, as `build/rel/bench-reports`); otherwise afresh each run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/catalog_generator.hpp"
#include "bench/support/raw_connection.hpp"
#include "host/app/startup.hpp"
#include "host/database/backups.hpp"
#include "host/database/host_database.hpp"
#include "host/testing/temp_database.hpp"
#include "services/customers/customer_service.hpp"
#include "services/reporting/export_service.hpp"
#include "services/reporting/report_service.hpp"
#include "services/sales/sales_service.hpp"
#include "store/migration_runner.hpp"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

// The services' clock and the generator share this instant, in milliseconds, so "the last 30 days"
// covers the same sales in each run, even when a kept database is opened long after it was
// generated.
constexpr std::int64_t kNow = 1'750'000'000'000;
constexpr std::int64_t kDayMs = 86'400'000;

// Members are destroyed in reverse order of declaration, and the order matters: the services are
// built on db, and db on host, so each goes before what it stands on. temp comes first so that the
// folder object outlives the open database; it stays null when a kept folder is used.
struct Shop {
  std::unique_ptr<testing::TempDir> temp;
  fs::path dir;
  std::unique_ptr<HostDatabase> host;
  std::unique_ptr<Database> db;
  bench::GeneratedCatalog catalog;
  std::unique_ptr<ReportService> reports;
  std::unique_ptr<CustomerService> customers;
  std::unique_ptr<ExportService> exports;
  std::unique_ptr<SalesService> sales;
  std::unique_ptr<bench::RawConnection> raw;

  Shop() {
    if (const char* kept = std::getenv("QUORVEL_BENCH_DIR")) {
      dir = kept;
    } else {
      temp = std::make_unique<testing::TempDir>();
      dir = temp->path();
    }
    fs::create_directories(dir / kBackupsDir);
    auto opened = openDatabase(dir, 1700000000, testing::testProtector());
    // The settings go onto the connection while it is still ours to reach; the next line moves it
    // into the HostDatabase.
    applyConnectionSettings(opened.connection);
    host = std::make_unique<HostDatabase>(dir, std::move(opened));
    db = std::make_unique<Database>(*host);
    // Runs on a kept database too, so one generated earlier is brought up to the current schema
    // before existingCatalog queries it.
    migrate(*host);
    // A catalog found here skips generation. Without this check, each run on a kept folder would
    // add another 200,000 sales and the timings would drift.
    if (auto existing = bench::existingCatalog(*db)) {
      catalog = std::move(*existing);
    } else {
      // Spread evenly, 200,000 sales over 730 days are about 274 a day, so a 30-day report covers
      // some 8,200 sales and a 365-day one about 100,000. The span is also twice the longest
      // period, which leaves data for the comparison period of the yearly runs.
      catalog = bench::generateCatalog(*db, {.products = 20'000,
                                             .sales = 200'000,
                                             .linesPerSale = 5,
                                             .salesSpanDays = 730,
                                             .tenders = true,
                                             .now = kNow});
      // Moves the generated pages from the write-ahead log into the main file and cuts the log to
      // zero length, so the first reports don't have to read through a log the size of the whole
      // data set.
      host->execute({"PRAGMA wal_checkpoint(TRUNCATE)", {}, Method::All});
    }
    const Clock clock = [] { return kNow; };
    reports = std::make_unique<ReportService>(*db, clock);
    customers = std::make_unique<CustomerService>(*db, clock);
    exports = std::make_unique<ExportService>(*db, *reports, *customers, clock);
    sales = std::make_unique<SalesService>(*db, clock);
    // A second connection to the same file. It needs the key because the file is encrypted, and it
    // comes last so that the schema and the data are already there.
    raw =
        std::make_unique<bench::RawConnection>((dir / kDatabaseFile).string(), host->recoveryKey());
  }
};

// Built on the first call and shared by the benchmarks after that. Each one calls it before its
// timing loop, so opening or generating the database is not counted in a result.
Shop& shop() {
  static Shop s;
  return s;
}

// For 30 days this runs from 1,747,408,000,000 to kNow. The raw queries below compute the same
// start, and they include it but leave out kNow itself.
ReportPeriod lastDays(std::int64_t days) {
  return {kNow - days * kDayMs, kNow, {}, {}};
}
// The stretch of equal length that ends exactly where lastDays begins: for 30 days,
// 1,744,816,000,000 to 1,747,408,000,000. For 365 days it reaches back 730 days, the full span of
// the generated sales.
ReportPeriod before(std::int64_t days) {
  return {kNow - 2 * days * kDayMs, kNow - days * kDayMs, {}, {}};
}

using Call = std::function<void(Shop&, std::int64_t days)>;

void runReport(benchmark::State& state, const Call& call) {
  Shop& s = shop();
  const std::int64_t days = state.range(0);
  for (auto _ : state) call(s, days);
}

// Commas in a macro argument are protected by parentheses but not by braces, so a body with braced
// requests must sit inside a call such as DoNotOptimize(...). The lambda captures nothing; a body
// can use only s and days. Each use registers two runs, for example BM_Report_Kpis/30 and
// BM_Report_Kpis/365, and supplies the closing semicolon.
#define REPORT_BENCH(name, body)                                \
  void BM_Report_##name(benchmark::State& state) {              \
    runReport(state, [](Shop& s, std::int64_t days) { body; }); \
  }                                                             \
  BENCHMARK(BM_Report_##name)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)

REPORT_BENCH(Kpis, benchmark::DoNotOptimize(s.reports->kpis(s.catalog.owner, {lastDays(days)})));
REPORT_BENCH(Trend, benchmark::DoNotOptimize(s.reports->trend(
                        s.catalog.owner, {lastDays(days), Granularity::Day, {}, {}})));
REPORT_BENCH(Heatmap,
             benchmark::DoNotOptimize(s.reports->heatmap(s.catalog.owner, {lastDays(days)})));
// Passing the comparison period as well doubles the stretch asked for: the 365 run spans 730 days.
// Compare its time with those of the other two-period reports, not with Kpis or Trend.
REPORT_BENCH(ByStore, benchmark::DoNotOptimize(s.reports->byStore(s.catalog.owner,
                                                                  {lastDays(days), before(days)})));
REPORT_BENCH(Sizes, benchmark::DoNotOptimize(s.reports->sizes(s.catalog.owner, {lastDays(days)})));
REPORT_BENCH(Categories,
             benchmark::DoNotOptimize(s.reports->categories(s.catalog.owner,
                                                            {lastDays(days), before(days)})));
REPORT_BENCH(Products, benchmark::DoNotOptimize(s.reports->products(
                           s.catalog.owner, {lastDays(days), before(days), {.limit = 10}})));
REPORT_BENCH(Cash, benchmark::DoNotOptimize(s.reports->cash(s.catalog.owner, {lastDays(days)})));
REPORT_BENCH(PaymentMix,
             benchmark::DoNotOptimize(s.reports->paymentMix(s.catalog.owner, {lastDays(days)})));
REPORT_BENCH(ReturnsByCategory,
             benchmark::DoNotOptimize(s.reports->returnsByCategory(s.catalog.owner,
                                                                   {lastDays(days)})));

// No period: once each.
void BM_Report_Inventory(benchmark::State& state) {
  Shop& s = shop();
  for (auto _ : state) benchmark::DoNotOptimize(s.reports->inventory(s.catalog.owner, {}));
}
BENCHMARK(BM_Report_Inventory)->Unit(benchmark::kMillisecond);

void BM_Report_Receivables(benchmark::State& state) {
  Shop& s = shop();
  for (auto _ : state) benchmark::DoNotOptimize(s.reports->receivables(s.catalog.owner));
}
BENCHMARK(BM_Report_Receivables)->Unit(benchmark::kMillisecond);

// The sales and lines aggregates of kpis on a bare connection.
void BM_Raw_KpisAggregates(benchmark::State& state) {
  Shop& s = shop();
  const std::int64_t from = kNow - state.range(0) * kDayMs;
  // Both queries below call the sales table s, so this one clause fits either of them.
  const std::string where = " WHERE s.organization_id = '" + s.catalog.owner.organizationId +
                            "' AND s.store_id = '" + s.catalog.owner.storeId +
                            "' AND s.created_at >= " + std::to_string(from) +
                            " AND s.created_at < " + std::to_string(kNow);
  for (auto _ : state) {
    // Kept apart from the line query because a join repeats a sale once per line: a sale of 1,000
    // with five lines would add 5,000 to sum(s.total). The reported time is that of both queries
    // together.
    benchmark::DoNotOptimize(s.raw->text(
        "SELECT count(*), sum(s.total), sum(s.tax), sum(s.discount) FROM sales s" + where));
    // The CASE has no ELSE, so a line without a positive cost gives NULL, which count() skips;
    // count(*) still counts it.
    benchmark::DoNotOptimize(s.raw->text(
        "SELECT sum(l.quantity), sum(l.unit_cost * l.quantity), count(CASE WHEN l.unit_cost > 0 "
        "THEN 1 END), count(*) FROM sales s JOIN sale_lines l ON l.sale_id = s.id" +
        where));
  }
}
BENCHMARK(BM_Raw_KpisAggregates)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// The kept line figures kpis and trend read instead, on a bare connection.
void BM_Raw_KeptSaleFigures(benchmark::State& state) {
  Shop& s = shop();
  const std::int64_t from = kNow - state.range(0) * kDayMs;
  // Reads sale_figures alone, with no join to sale_lines. Set it against the second query of
  // BM_Raw_KpisAggregates, which works its sums out line by line.
  const std::string sql =
      "SELECT sum(units), sum(line_cost), sum(costed_lines), sum(lines) FROM sale_figures f "
      "WHERE f.organization_id = '" +
      s.catalog.owner.organizationId + "' AND f.store_id = '" + s.catalog.owner.storeId +
      "' AND f.created_at >= " + std::to_string(from) + " AND f.created_at < " +
      std::to_string(kNow);
  for (auto _ : state) benchmark::DoNotOptimize(s.raw->text(sql));
}
BENCHMARK(BM_Raw_KeptSaleFigures)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// Sales per product, the query under categories, products, sizes and returns, bare.
void BM_Raw_SalesByProduct(benchmark::State& state) {
  Shop& s = shop();
  const std::int64_t from = kNow - state.range(0) * kDayMs;
  // The LEFT JOIN keeps lines whose product row is gone, with a NULL category, so their revenue
  // still counts. max() settles on one name when the lines of a product carry different ones.
  const std::string sql =
      "SELECT l.product_id, max(l.product_name), p.category_id, sum(l.total), sum(l.total - "
      "l.tax), sum(l.unit_cost * l.quantity), sum(l.quantity) FROM sales s JOIN sale_lines l ON "
      "l.sale_id = s.id LEFT JOIN products p ON p.id = l.product_id AND p.organization_id = "
      "s.organization_id WHERE s.organization_id = '" +
      s.catalog.owner.organizationId + "' AND s.store_id = '" + s.catalog.owner.storeId +
      "' AND s.created_at >= " + std::to_string(from) + " AND s.created_at < " +
      std::to_string(kNow) + " GROUP BY l.product_id";
  for (auto _ : state) benchmark::DoNotOptimize(s.raw->text(sql));
}
BENCHMARK(BM_Raw_SalesByProduct)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// Every call of the dashboard for 30 days, all in flight at once as the screen issues them.
void BM_Dashboard30Days(benchmark::State& state) {
  Shop& s = shop();
  const Session& u = s.catalog.owner;
  const ReportPeriod p = lastDays(30), c = before(30);
  // The lambdas hold references to s, u, p and c, which is sound because each iteration waits for
  // all its futures before these locals can go away.
  std::vector<std::function<void()>> calls = {
      [&] {
        s.reports->trend(u, {p, Granularity::Day, {}, {}});
      },
      [&] {
        s.reports->trend(u, {c, Granularity::Day, {}, {}});
      },
      [&] {
        s.reports->categories(u, {p, c});
      },
      [&] {
        s.reports->products(u, {p, c, {.sort = "revenue", .limit = 10}});
      },
      [&] {
        s.reports->products(u, {p, c, {.sort = "decline", .limit = 8}});
      },
      [&] { s.reports->inventory(u, {}); },
      [&] { s.reports->heatmap(u, {p}); },
      [&] { s.reports->paymentMix(u, {p}); },
      [&] { s.reports->cash(u, {p}); },
      [&] { s.reports->receivables(u); },
      [&] { s.reports->sizes(u, {lastDays(30)}); },
  };
  for (auto _ : state) {
    std::vector<std::future<void>> running;
    // Without launch::async the library may defer a call until get(), and the calls would then run
    // one after another.
    for (auto& call : calls) running.push_back(std::async(std::launch::async, call));
    for (auto& r : running) r.get();
  }
}
// The calling thread mostly sleeps in get(), so its CPU time would say little; wall time shows how
// long the slowest call keeps the screen waiting.
BENCHMARK(BM_Dashboard30Days)->Unit(benchmark::kMillisecond)->UseRealTime();

// The newest 30,000 sales (150,000 lines) as a workbook; the counter is the process's peak
// resident memory so far.
void BM_ExportSalesMonth(benchmark::State& state) {
  Shop& s = shop();
  // Offset 29,999 from the newest lands on the 30,000th sale, whose time becomes the start of the
  // period.
  const auto from = s.db->scalar<std::int64_t>(
      {"SELECT created_at FROM sales ORDER BY created_at DESC LIMIT 1 OFFSET 29999",
       {},
       Method::Get});
  const ReportPeriod period{from.value(), kNow, {}, {}};
  std::size_t bytes = 0;
  for (auto _ : state) bytes = s.exports->salesXlsx(s.catalog.owner, {period, {}, {}}).size();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB. The mark never falls during the life of the process, so
  // generating the database or running earlier benchmarks can set it; for the export alone, run
  // only this benchmark on a kept database.
  state.counters["peakRssMiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["workbookMiB"] = static_cast<double>(bytes) / 1048576.0;
}
BENCHMARK(BM_ExportSalesMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sales screen's list of one day, its first page.
void BM_SalesDayList(benchmark::State& state) {
  Shop& s = shop();
  SaleListRequest request;
  // The day is the 24 hours up to kNow, not a calendar day.
  request.filter.from = kNow - kDayMs;
  request.filter.to = kNow;
  for (auto _ : state) benchmark::DoNotOptimize(s.sales->list(s.catalog.owner, request));
}
BENCHMARK(BM_SalesDayList)->Unit(benchmark::kMillisecond);

}  // namespace
