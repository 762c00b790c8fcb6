// Speed of the catalogue at the size of a real shop, in the encrypted database: a scan at the
// till, searches as typed (two letters, words, nothing found), a manual stock movement, the
// stock view's first and last pages, its value order and its summary, and a scan while a long
// read runs. Each operation of ours sits beside the same query run on a bare SQLCipher
// connection ("Raw"). Every figure is one call per repetition, so the median and p99 are those
// of single calls.
//
// By default the catalogue holds 100,000 products, generated afresh (names end in _100k). With
// QUORVEL_BENCH_DIR set (make bench-scale), 1,000,000 products and 200,000 sales are generated
// once into that folder and kept for later runs (names end in _1M).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/catalog_generator.hpp"
#include "bench/support/raw_connection.hpp"
#include "host/app/application.hpp"
#include "host/app/startup.hpp"
#include "host/database/backups.hpp"
#include "host/database/host_database.hpp"
#include "host/testing/temp_database.hpp"
#include "services/catalog/family_service.hpp"
#include "services/catalog/movement_statements.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/catalog/product_service.hpp"
#include "services/catalog/stock_view_service.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/migration_runner.hpp"
#include "store/stock_levels.hpp"
#include "store/tenant_filter.hpp"

namespace {

using namespace quorvel;
namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'750'000'000'000;

const char* scaleDir() {
  return std::getenv("QUORVEL_BENCH_DIR");
}

// One generated catalogue for the whole program: building it takes far longer than any
// measured call.
struct Supermarket {
  std::unique_ptr<testing::TempDir> temp;
  fs::path dir;
  std::unique_ptr<HostDatabase> host;
  std::unique_ptr<Database> db;
  bench::GeneratedCatalog catalog;
  std::unique_ptr<ProductService> products;
  std::unique_ptr<StockViewService> stockView;
  std::unique_ptr<bench::RawConnection> raw;
  double figuresBuildMs = 0;

  Supermarket() {
    if (scaleDir()) {
      dir = scaleDir();
    } else {
      temp = std::make_unique<testing::TempDir>();
      dir = temp->path();
    }
    fs::create_directories(dir / kBackupsDir);
    auto opened = openDatabase(dir, 1700000000, testing::testProtector());
    applyConnectionSettings(opened.connection);
    host = std::make_unique<HostDatabase>(dir, std::move(opened));
    db = std::make_unique<Database>(*host);
    migrate(*host);
    if (auto existing = bench::existingCatalog(*db)) {
      catalog = std::move(*existing);
    } else {
      bench::CatalogSpec spec{.now = kNow};
      if (scaleDir()) {
        spec.products = 1'000'000;
        spec.sales = 200'000;
      }
      catalog = bench::generateCatalog(*db, spec);
      host->execute({"PRAGMA wal_checkpoint(TRUNCATE)", {}, Method::All});
    }
    products = std::make_unique<ProductService>(*db, [] { return kNow; });
    stockView = std::make_unique<StockViewService>(*db, [] { return kNow; });
    raw =
        std::make_unique<bench::RawConnection>((dir / kDatabaseFile).string(), host->recoveryKey());
    // The index and the stock figures are built in the background at start; the benchmarks
    // measure them built.
    products->textIndex().buildNow();
    const auto start = std::chrono::steady_clock::now();
    stockView->figures()->buildNow();
    figuresBuildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (scaleDir()) printRoom();
  }

  // What takes the room in the file. Without the dbstat table in the engine, the bytes the
  // big tables' payloads and the search index's blocks hold, and the rows behind them.
  void printRoom() {
    std::fprintf(stderr,
                 "file %.0f MiB; search texts in memory %.1f MiB; stock figures in memory %.1f "
                 "MiB, built in %.0f ms\n",
                 static_cast<double>(fs::file_size(dir / kDatabaseFile)) / 1048576.0,
                 static_cast<double>(products->textIndex().memoryBytes()) / 1048576.0,
                 static_cast<double>(stockView->figures()->memoryBytes()) / 1048576.0,
                 figuresBuildMs);
    const char* queries[] = {
        "SELECT 'pages', page_count, page_size FROM pragma_page_count, pragma_page_size",
        "SELECT 'free pages', freelist_count FROM pragma_freelist_count",
        "SELECT 'trigram index blocks (MiB)', round(sum(length(block)) / 1048576.0, 1), count(*) "
        "FROM products_search_data",
        "SELECT 'products rows, text bytes (MiB)', count(*), round(sum(length(name) + "
        "length(search_text) + length(id) + length(sku) + coalesce(length(barcode), 0)) / "
        "1048576.0, 1) FROM products",
        "SELECT 'outbox rows, payload (MiB)', count(*), round(sum(length(payload)) / 1048576.0, 1) "
        "FROM sync_queue",
        "SELECT 'change log rows', count(*) FROM sync_changes",
        "SELECT 'audit rows, values (MiB)', count(*), round(sum(coalesce(length(old_value), 0) + "
        "coalesce(length(new_value), 0)) / 1048576.0, 1) FROM audit_logs",
        "SELECT 'stock movements', count(*) FROM stock_movements",
        "SELECT 'stock levels', count(*) FROM stock_levels",
        "SELECT 'sales', count(*) FROM sales",
        "SELECT 'sale lines', count(*) FROM sale_lines",
        "SELECT 'indexes', count(*) FROM sqlite_master WHERE type = 'index'",
        "SELECT name, count(*) AS pages, round(sum(pgsize) / 1048576.0, 1) AS mib FROM dbstat "
        "GROUP BY name ORDER BY sum(pgsize) DESC LIMIT 25",
    };
    for (const char* sql : queries) {
      try {
        std::fprintf(stderr, "%s", raw->text(sql).c_str());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "not measured (%s): %s\n", sql, e.what());
      }
    }
  }

  static Supermarket& get() {
    static Supermarket instance;
    return instance;
  }
};

// The 99th percentile of the repetitions' times.
double p99(const std::vector<double>& values) {
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// Terms as the till sends them. Two letters, half of them found nowhere.
const std::vector<std::string> kShortTerms = {"la", "qz", "ca", "wx", "eu", "zq", "ri", "kx"};
// One common word.
const std::vector<std::string> kWordTerms = {"lait", "eau", "cafe", "huile", "soummam", "100g"};
// Two words as a cashier types them: a kind of goods and a brand or a size.
const std::vector<std::string> kTwoWordTerms = {"lait soummam",  "eau 1,5l",   "cafe 250g",
                                                "yaourt danone", "huile elio", "biscuits bimo",
                                                "jus 33cl",      "the 100g"};
// Words each found everywhere, together in few products or none: the index can skip no
// block, and the scan reads the whole catalogue (the hardest case for it).
const std::vector<std::string> kRareTerms = {"lait elio 998", "cafe 2kg 777 ifri",
                                             "eau tchina 75ml 13", "sel 6x 42 bimo"};
// Longer words that match nothing.
const std::vector<std::string> kNothingTerms = {"zebra", "lait qqq", "xylophone", "kiwi"};

void search(benchmark::State& state, const std::vector<std::string>& terms) {
  auto& shop = Supermarket::get();
  std::size_t next = 0;
  for (auto _ : state) {
    auto found = shop.products->search(shop.catalog.owner, terms[next++ % terms.size()]);
    benchmark::DoNotOptimize(found);
  }
}

void searchRaw(benchmark::State& state, const std::vector<std::string>& terms) {
  auto& shop = Supermarket::get();
  std::size_t next = 0;
  for (auto _ : state) {
    auto rows =
        shop.raw->run(productSearchStmt(shop.catalog.owner, terms[next++ % terms.size()], {}));
    benchmark::DoNotOptimize(rows);
  }
}

void findByCode(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string& code = shop.catalog.barcodes[(next++ * 7919) % shop.catalog.barcodes.size()];
    auto found = shop.products->findByCode(shop.catalog.owner, code);
    if (!found) state.SkipWithError("a generated barcode was not found");
    benchmark::DoNotOptimize(found);
  }
}

void findByCodeRaw(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string& code = shop.catalog.barcodes[(next++ * 7919) % shop.catalog.barcodes.size()];
    auto rows = shop.raw->run(productByCodeStmt(shop.catalog.owner, {code}, code));
    if (rows != 1) state.SkipWithError("a generated barcode was not found");
  }
}

// A scan while another thread keeps a long search of the whole table running on the query
// path: reads must not queue behind reads.
void findByCodeBesideLongRead(benchmark::State& state) {
  auto& shop = Supermarket::get();
  std::atomic<bool> stop{false};
  std::thread longRead([&] {
    while (!stop) shop.db->execute(productSearchStmt(shop.catalog.owner, "qz", {}));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  findByCode(state);
  stop = true;
  longRead.join();
}

void recordMovement(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string& id =
        shop.catalog.productIds[(next++ * 104729) % shop.catalog.productIds.size()];
    shop.products->recordMovement(shop.catalog.owner,
                                  {id, MovementType::Purchase, 1000, std::string("BL bench")});
  }
}

// The movement row and the level upsert alone, in one transaction, on the bare connection.
void recordMovementRaw(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string& id =
        shop.catalog.productIds[(next++ * 104729) % shop.catalog.productIds.size()];
    rows::StockMovement m;
    // Unique across runs on the kept catalogue too.
    static std::mt19937_64 ids{std::random_device{}()};
    m.id = "raw-movement-" + std::to_string(ids());
    m.organizationId = shop.catalog.owner.organizationId;
    m.storeId = shop.catalog.owner.storeId;
    m.productId = id;
    m.type = MovementType::Purchase;
    m.quantity = 1000;
    m.referenceType = "manual";
    m.userId = shop.catalog.owner.userId;
    m.deviceId = shop.catalog.owner.deviceId;
    m.createdAt = kNow;
    shop.raw->exec("BEGIN IMMEDIATE");
    shop.raw->run(insert(m));
    shop.raw->run(applyStockDelta(shop.catalog.owner, id, 1000, kNow));
    shop.raw->exec("COMMIT");
  }
}

// The same work as the service on the bare connection: the product read, then the movement,
// the level, the outbox and audit records in one transaction. Against this, what the service's
// own layers add; against the bare pair above, what the rows it must write cost.
void recordMovementRawSameRows(benchmark::State& state) {
  auto& shop = Supermarket::get();
  const Session& owner = shop.catalog.owner;
  static std::size_t next = 0;
  for (auto _ : state) {
    // The statements are made untimed: only the engine's work is measured.
    state.PauseTiming();
    const std::string& id =
        shop.catalog.productIds[(next++ * 104729) % shop.catalog.productIds.size()];
    const Stmt read = select<rows::Product>()
                          .where(inOrg<rows::Product>(owner) && eq(&rows::Product::id, id))
                          .firstStmt();
    rows::Product product;
    product.id = id;
    std::vector<Stmt> statements = movementStatements(owner, product, MovementType::Purchase, 1000,
                                                      std::string("BL bench"), kNow);
    statements.push_back(auditEntry(
        actorOf(owner),
        {.action = "STOCK_ADJUSTED",
         .entityType = "product",
         .entityId = id,
         .newValue = nlohmann::json{{"type", "PURCHASE"}, {"quantity", 1000}, {"note", "BL bench"}},
         .now = kNow}));
    state.ResumeTiming();
    if (shop.raw->run(read) != 1) state.SkipWithError("no such product");
    shop.raw->exec("BEGIN IMMEDIATE");
    for (const Stmt& statement : statements) shop.raw->run(statement);
    shop.raw->exec("COMMIT");
  }
}

void stockViewFirstPage(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page = shop.stockView->overview(shop.catalog.owner);
    if (page.list.rows.size() != 100) state.SkipWithError("the first page is not full");
    benchmark::DoNotOptimize(page);
  }
}

// The cursor of the row at index in the order, as the screen holds it once it has shown that
// row: walked to once, in pages as large as the view gives.
std::string cursorAt(Supermarket& shop, const SortOrder<StockViewSort>& sort, std::int64_t index) {
  StockViewQuery query{.sort = sort, .limit = kMaxListLimit};
  for (std::int64_t first = 0;; first += kMaxListLimit) {
    const StockViewPage page = shop.stockView->overview(shop.catalog.owner, query);
    const auto size = static_cast<std::int64_t>(page.list.rows.size());
    if (index < first + size) {
      return stockViewCursor(page.list.rows.at(static_cast<std::size_t>(index - first)), sort);
    }
    if (!page.list.next) throw std::out_of_range("the stock view holds fewer rows");
    query.after = page.list.next;
  }
}

// The last page of the name order, after the row before it.
void stockViewLastPage(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static const std::string before = [&] {
    const std::int64_t total = shop.stockView->overview(shop.catalog.owner).total;
    return cursorAt(shop, {}, total - 101);
  }();
  for (auto _ : state) {
    auto page = shop.stockView->overview(shop.catalog.owner, {.after = before});
    if (page.list.rows.size() != 100 || page.list.next) {
      state.SkipWithError("the last page is not full");
    }
    benchmark::DoNotOptimize(page);
  }
}

void stockViewByValue(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page = shop.stockView->overview(
        shop.catalog.owner, {.sort = {.by = StockViewSort::Value, .descending = true}});
    benchmark::DoNotOptimize(page);
  }
}

// The last page in value order, highest first.
void stockViewByValueLastPage(benchmark::State& state) {
  auto& shop = Supermarket::get();
  const SortOrder<StockViewSort> byValue{.by = StockViewSort::Value, .descending = true};
  static const std::string before = [&] {
    const std::int64_t total = shop.stockView->overview(shop.catalog.owner).total;
    return cursorAt(shop, byValue, total - 101);
  }();
  for (auto _ : state) {
    auto page = shop.stockView->overview(shop.catalog.owner, {.sort = byValue, .after = before});
    if (page.list.rows.size() != 100 || page.list.next) {
      state.SkipWithError("the last page is not full");
    }
    benchmark::DoNotOptimize(page);
  }
}

// A page in the middle of the value order, after the row the screen last showed.
void stockViewByValueAfterRow(benchmark::State& state) {
  auto& shop = Supermarket::get();
  const SortOrder<StockViewSort> byValue{.by = StockViewSort::Value, .descending = true};
  static const std::string middle = [&] {
    const std::int64_t total = shop.stockView->overview(shop.catalog.owner).total;
    return cursorAt(shop, byValue, total / 2);
  }();
  for (auto _ : state) {
    auto page = shop.stockView->overview(shop.catalog.owner, {.sort = byValue, .after = middle});
    if (page.list.rows.size() != 100) state.SkipWithError("the page is not full");
    benchmark::DoNotOptimize(page);
  }
}

void stockViewByCover(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page =
        shop.stockView->overview(shop.catalog.owner, {.sort = {.by = StockViewSort::Cover}});
    benchmark::DoNotOptimize(page);
  }
}

void stockViewByLastSale(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page = shop.stockView->overview(
        shop.catalog.owner, {.sort = {.by = StockViewSort::LastSale, .descending = true}});
    benchmark::DoNotOptimize(page);
  }
}

void stockViewDormant(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto page =
        shop.stockView->overview(shop.catalog.owner, {.filter = {.status = StockStatus::Dormant}});
    benchmark::DoNotOptimize(page);
  }
}

// A movement, then the first page by value: the read folds the changed rows in first.
void stockViewAfterMovement(benchmark::State& state) {
  auto& shop = Supermarket::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string& id =
        shop.catalog.productIds[(next++ * 7919) % shop.catalog.productIds.size()];
    shop.products->recordMovement(shop.catalog.owner,
                                  {id, MovementType::Purchase, 1000, std::string("BL bench")});
    state.ResumeTiming();
    auto page = shop.stockView->overview(
        shop.catalog.owner, {.sort = {.by = StockViewSort::Value, .descending = true}});
    benchmark::DoNotOptimize(page);
  }
}

// The bare queries: the first name page off the name index; the first value page and the
// value, units and items by category, each weighing every product (without the sales the
// status and cover need, so less than the view computes).
void stockViewPageRaw(benchmark::State& state) {
  auto& shop = Supermarket::get();
  const Stmt page{
      "SELECT \"id\" FROM \"products\" WHERE \"organization_id\" = ? AND \"active\" = 1 AND "
      "\"track_stock\" = 1 ORDER BY \"name\", \"id\" LIMIT 100",
      {shop.catalog.owner.organizationId},
      Method::All};
  for (auto _ : state) {
    if (shop.raw->run(page) != 100) state.SkipWithError("the first page is not full");
  }
}

const char* const kValueSql =
    "max(0, coalesce(l.\"quantity\", 0)) * (CASE WHEN coalesce(l.\"average_cost\", 0) <> 0 THEN "
    "l.\"average_cost\" ELSE p.\"purchase_price\" END) / 1000";
const char* const kStoreProducts =
    " FROM \"products\" p LEFT JOIN \"stock_levels\" l ON l.\"store_id\" = ? AND "
    "l.\"product_id\" = p.\"id\" WHERE p.\"organization_id\" = ? AND p.\"active\" = 1 AND "
    "p.\"track_stock\" = 1";

void stockViewByValueRaw(benchmark::State& state) {
  auto& shop = Supermarket::get();
  const Stmt page{std::string("SELECT p.\"id\"") + kStoreProducts + " ORDER BY " + kValueSql +
                      " DESC, p.\"name\", p.\"id\" LIMIT 100",
                  {shop.catalog.owner.storeId, shop.catalog.owner.organizationId},
                  Method::All};
  for (auto _ : state) {
    if (shop.raw->run(page) != 100) state.SkipWithError("the first page is not full");
  }
}

void stockSummaryRaw(benchmark::State& state) {
  auto& shop = Supermarket::get();
  const Stmt sums{
      std::string("SELECT p.\"category_id\", count(*), sum(max(0, coalesce(l.\"quantity\", "
                  "0))), sum(") +
          kValueSql + ")" + kStoreProducts + " GROUP BY p.\"category_id\"",
      {shop.catalog.owner.storeId, shop.catalog.owner.organizationId},
      Method::All};
  for (auto _ : state) benchmark::DoNotOptimize(shop.raw->run(sums));
}

void stockSummary(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto summary = shop.stockView->summary(shop.catalog.owner);
    benchmark::DoNotOptimize(summary);
  }
}

// From opening the data folder to the address the program prints: the start-up hook, the
// services and the bound listener, on the shop's full database (the daily copy runs beside it).
void start(benchmark::State& state) {
  auto& shop = Supermarket::get();
  for (auto _ : state) {
    auto app = std::make_unique<Application>(runStartupHook(shop.dir, testing::testProtector()));
    app->server().bind(0);
    benchmark::DoNotOptimize(app->server().startUrl());
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}

// A backup beside a till that keeps writing, three ways: the page copy alone, the export that
// re-encrypts every page, and the whole backup as the program makes it (the copy, its check,
// its flush and rename). Besides the time, "longest_write_ms" is the longest a write waited
// while the backup ran: how long the writer was held.
enum class BackupWay { Copy, Export, Whole };

void backupBesideWrites(benchmark::State& state, BackupWay way) {
  auto& shop = Supermarket::get();
  shop.host->execute({"CREATE TABLE IF NOT EXISTS bench_writes(n INTEGER)", {}, Method::Run});
  const fs::path target = shop.dir / kBackupsDir / "bench-copy.sqlite";
  double longestMs = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    double longest = 0;
    std::thread writer([&] {
      while (!done) {
        const auto t0 = std::chrono::steady_clock::now();
        shop.host->executeBatch({{"INSERT INTO bench_writes VALUES (1)", {}, Method::Run}});
        longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count());
      }
    });
    fs::path made = target;
    switch (way) {
      case BackupWay::Copy:
        if (!shop.host->copyFileTo(target)) state.SkipWithError("the file could not be pinned");
        break;
      case BackupWay::Export:
        shop.host->exportTo(target);
        break;
      case BackupWay::Whole:
        made = makeBackup(*shop.host, "bench", 1700000000);
        break;
    }
    done = true;
    writer.join();
    longestMs = std::max(longestMs, longest);
    state.PauseTiming();
    fs::remove(made);
    state.ResumeTiming();
  }
  state.counters["longest_write_ms"] = longestMs;
}

struct Registration {
  const char* name;
  void (*body)(benchmark::State&);
  int repetitions;       // at 100k
  int scaleRepetitions;  // at 1M
};

const Registration kBenchmarks[] = {
    {"FindByCode", findByCode, 500, 300},
    {"FindByCodeRaw", findByCodeRaw, 500, 300},
    {"FindByCodeBesideLongRead", findByCodeBesideLongRead, 200, 100},
    {"SearchShort", [](benchmark::State& s) { search(s, kShortTerms); }, 400, 200},
    {"SearchShortRaw", [](benchmark::State& s) { searchRaw(s, kShortTerms); }, 40, 8},
    {"SearchWord", [](benchmark::State& s) { search(s, kWordTerms); }, 400, 200},
    {"SearchWordRaw", [](benchmark::State& s) { searchRaw(s, kWordTerms); }, 40, 12},
    {"Search", [](benchmark::State& s) { search(s, kTwoWordTerms); }, 400, 200},
    {"SearchRaw", [](benchmark::State& s) { searchRaw(s, kTwoWordTerms); }, 80, 16},
    {"SearchRare", [](benchmark::State& s) { search(s, kRareTerms); }, 200, 100},
    {"SearchRareRaw", [](benchmark::State& s) { searchRaw(s, kRareTerms); }, 40, 8},
    {"SearchNothing", [](benchmark::State& s) { search(s, kNothingTerms); }, 400, 200},
    {"SearchNothingRaw", [](benchmark::State& s) { searchRaw(s, kNothingTerms); }, 40, 8},
    {"RecordMovement", recordMovement, 300, 300},
    {"RecordMovementRaw", recordMovementRaw, 300, 300},
    {"RecordMovementRawSameRows", recordMovementRawSameRows, 300, 300},
    {"StockViewPage", stockViewFirstPage, 200, 50},
    {"StockViewPageRaw", stockViewPageRaw, 200, 50},
    {"StockViewLastPage", stockViewLastPage, 200, 50},
    {"StockViewByValue", stockViewByValue, 200, 50},
    {"StockViewByValueRaw", stockViewByValueRaw, 20, 5},
    {"StockViewByValueLastPage", stockViewByValueLastPage, 200, 50},
    {"StockViewByValueAfterRow", stockViewByValueAfterRow, 200, 50},
    {"StockViewByCover", stockViewByCover, 200, 50},
    {"StockViewByLastSale", stockViewByLastSale, 200, 50},
    {"StockViewDormant", stockViewDormant, 200, 50},
    {"StockViewAfterMovement", stockViewAfterMovement, 200, 50},
    {"StockSummary", stockSummary, 200, 50},
    {"StockSummaryRaw", stockSummaryRaw, 20, 5},
    {"Start", start, 10, 5},
    {"BackupCopy", [](benchmark::State& s) { backupBesideWrites(s, BackupWay::Copy); }, 5, 3},
    {"BackupExport", [](benchmark::State& s) { backupBesideWrites(s, BackupWay::Export); }, 5, 3},
    {"BackupWhole", [](benchmark::State& s) { backupBesideWrites(s, BackupWay::Whole); }, 5, 3},
};

// A model in 5 sizes and 6 colours: 30 variants with generated SKUs and barcodes (each barcode
// checked free against the whole catalogue) and opening stock on a third of them, one batch.
void createFamily5x6(benchmark::State& state) {
  auto& shop = Supermarket::get();
  FamilyService families(*shop.db, *shop.products, [] { return kNow; });
  FamilyInput input;
  input.sizes = {"S", "M", "L", "XL", "XXL"};
  input.colors = {"Blanc", "Noir", "Rouge", "Bleu", "Vert", "Gris"};
  input.purchasePrice = 90000;
  input.sellingPrice = 180000;
  input.vatRateBp = 1900;
  for (const auto& size : input.sizes) input.initialStock[size + "|Noir"] = 4000;
  int made = 0;
  for (auto _ : state) {
    input.name = "Polo " + std::to_string(++made);
    auto family = families.create(shop.catalog.owner, input);
    if (family.variants.size() != 30) state.SkipWithError("the grid is not 30 variants");
    benchmark::DoNotOptimize(family);
  }
}

const bool familyRegistered = [] {
  benchmark::RegisterBenchmark("BM_CreateFamily_5x6Variants", createFamily5x6)
      ->Iterations(1)
      ->Repetitions(50)
      ->ComputeStatistics("p99", p99)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

// Registered at start, named after the catalogue's size.
const bool registered = [] {
  const bool scale = scaleDir() != nullptr;
  for (const auto& r : kBenchmarks) {
    const std::string name = std::string("BM_") + r.name + (scale ? "_1M" : "_100k");
    benchmark::RegisterBenchmark(name.c_str(), r.body)
        ->Iterations(1)
        ->Repetitions(scale ? r.scaleRepetitions : r.repetitions)
        ->ComputeStatistics("p99", p99)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
