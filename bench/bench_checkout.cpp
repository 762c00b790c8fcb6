// Speed of recording sales in the encrypted database with the disk sync of the program: a
// 20-line sale with 30 running promotions, a customer and split tenders, beside the same
// batch run on a raw SQLCipher connection; a 5-line return; and the first page of one day's
// 1,500 sales among 1,000,000 stored; and a scan into a 100-line cart answered with the cart
// quoted (the till's one call per scan). Every figure is one call per repetition.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bench/support/catalog_generator.hpp"
#include "bench/support/partners_generator.hpp"
#include "bench/support/single_calls.hpp"
#include "core/time_zone.hpp"
#include "core/uuid.hpp"
#include "host/database/open_database.hpp"
#include "host/testing/temp_database.hpp"
#include "services/catalog/stock_view_service.hpp"
#include "services/checkout/checkout_service.hpp"
#include "services/register/register_service.hpp"
#include "services/sales/sales_service.hpp"
#include "store/migration_runner.hpp"

namespace {

using namespace quorvel;

constexpr std::int64_t kNow = 1'750'000'000'000;

// Keeps the last batch it ran, so the raw benchmark can run the very same statements.
struct RecordingDriver : StatementDriver {
  StatementDriver& inner;
  std::vector<Stmt> lastBatch;
  explicit RecordingDriver(StatementDriver& d) : inner(d) {}
  Rows execute(const Stmt& s) override { return inner.execute(s); }
  Rows readForWrite(const Stmt& s) override { return inner.readForWrite(s); }
  std::vector<Rows> executeBatch(const std::vector<Stmt>& stmts) override {
    lastBatch = stmts;
    return inner.executeBatch(stmts);
  }
};

struct Shop {
  testing::TempDatabase temp;
  Database db{*temp.db};
  RecordingDriver recorder{*temp.db};
  Database recorded{recorder};
  bench::GeneratedCatalog catalog;
  bench::GeneratedPartners partners;
  CheckoutService checkout{recorded, [] { return kNow; }};
  SalesService sales{db, [] { return kNow; }};
  // As in the program: the stock view's figures watch the rows every sale writes.
  StockViewService stockView{db, [] { return kNow; }};

  Shop() {
    migrate(*temp.db);
    catalog = bench::generateCatalog(db, {.products = 5'000, .sales = 0, .now = kNow});
    partners = bench::generateCustomers(db, catalog, {.customers = 200, .now = kNow});
    bench::generatePromotions(db, catalog, 60, kNow);  // every other one runs now: 30
    db.execute({"UPDATE stores SET allow_negative_stock = 1", {}, Method::Run});
    RegisterService(db, [] { return kNow; }).open(catalog.owner, {.openingFloat = 100'000});
    stockView.figures()->buildNow();
  }

  CheckoutRequest cart(std::size_t lines, std::size_t offset) const {
    CheckoutRequest request;
    request.customerId = partners.customerIds[offset % partners.customerIds.size()];
    for (std::size_t i = 0; i < lines; ++i) {
      request.lines.push_back(
          {.productId = catalog.productIds[(offset * 37 + i * 101) % catalog.productIds.size()],
           .quantity = 1000 * static_cast<Qty>(1 + i % 3)});
    }
    request.tenders = {{PaymentMethod::Card, 10'000}, {PaymentMethod::Cash, 1'000'000'000}};
    return request;
  }

  static Shop& get() {
    static Shop instance;
    return instance;
  }
};

// Wall times of single calls, for the ratio of ours to the raw batch.
std::vector<double> checkoutMs;
std::vector<double> rawMs;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename F>
double timedMs(F&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_Checkout_20Lines(benchmark::State& state) {
  auto& shop = Shop::get();
  static std::size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const CheckoutRequest request = shop.cart(20, ++n);
    state.ResumeTiming();
    checkoutMs.push_back(timedMs(
        [&] { benchmark::DoNotOptimize(shop.checkout.checkout(shop.catalog.owner, request)); }));
  }
}
BENCHMARK(BM_Checkout_20Lines)->Apply([](auto* b) { bench::singleCalls(b, 200); });

// A code scanned into a cart of 100 lines with a customer and 30 running promotions.
void BM_Scan_Into100LineCart(benchmark::State& state) {
  auto& shop = Shop::get();
  static std::size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CheckoutRequest cart = shop.cart(100, ++n);
    cart.tenders.clear();
    const std::string code = shop.catalog.barcodes[(n * 7919) % shop.catalog.barcodes.size()];
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        shop.checkout.scan(shop.catalog.owner, {.code = code, .cart = std::move(cart)}));
  }
}
BENCHMARK(BM_Scan_Into100LineCart)->Apply([](auto* b) { bench::singleCalls(b, 200); });

// The batch of the last recorded sale on a second, raw connection with the same settings:
// BEGIN IMMEDIATE, prepare, bind, step, COMMIT, with the identifiers the sale made renewed so
// that each run writes new rows.
class RawBatch {
 public:
  explicit RawBatch(const std::filesystem::path& dir)
      : opened_(openDatabase(dir, kNow / 1000, testing::testProtector())) {
    applyConnectionSettings(opened_.connection);
  }

  void run(const std::vector<Stmt>& batch, const std::set<std::string>& fresh) {
    std::map<std::string, std::string> renamed;
    const auto rename = [&](const std::string& text) {
      auto [it, added] = renamed.try_emplace(text);
      if (added) it->second = uuidv7(kNow);
      return it->second;
    };
    exec("BEGIN IMMEDIATE");
    for (const Stmt& stmt : batch) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db(), stmt.sql.c_str(), -1, &s, nullptr);
      for (std::size_t i = 0; i < stmt.params.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const Value& v = stmt.params[i];
        if (const auto* text = std::get_if<std::string>(&v)) {
          const std::string value = fresh.count(*text) ? rename(*text) : *text;
          sqlite3_bind_text(s, at, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        } else if (const auto* number = std::get_if<std::int64_t>(&v)) {
          sqlite3_bind_int64(s, at, *number);
        } else if (const auto* real = std::get_if<double>(&v)) {
          sqlite3_bind_double(s, at, *real);
        } else {
          sqlite3_bind_null(s, at);
        }
      }
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      }
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) {
        exec("ROLLBACK");
        throw std::runtime_error(sqlite3_errmsg(db()));
      }
    }
    exec("COMMIT");
  }

 private:
  sqlite3* db() { return opened_.connection.handle(); }
  void exec(const char* sql) { sqlite3_exec(db(), sql, nullptr, nullptr, nullptr); }
  OpenedDatabase opened_;
};

// The identifiers a sale's batch made: every row it inserted, and its audit and outbox records.
std::set<std::string> madeBy(Database& db, const std::string& saleId) {
  std::set<std::string> ids{saleId};
  for (const char* sql :
       {"SELECT id FROM sale_lines WHERE sale_id = ?", "SELECT id FROM payments WHERE sale_id = ?",
        "SELECT id FROM stock_movements WHERE reference_id = ?",
        "SELECT id FROM cash_movements WHERE reference_id = ?",
        "SELECT id FROM loyalty_entries WHERE sale_id = ?",
        "SELECT id FROM audit_logs WHERE entity_id = ?",
        "SELECT id FROM sync_queue WHERE entity_id = ?",
        "SELECT event_id FROM sync_queue WHERE entity_id = ?"}) {
    for (std::string& id : db.scalars<std::string>({sql, {saleId}, Method::All})) {
      ids.insert(std::move(id));
    }
  }
  return ids;
}

void BM_Checkout_20Lines_RawBatch(benchmark::State& state) {
  auto& shop = Shop::get();
  static const std::string saleId =
      shop.checkout.checkout(shop.catalog.owner, shop.cart(20, 999'999)).saleId;
  static const std::vector<Stmt> batch = shop.recorder.lastBatch;
  static const std::set<std::string> fresh = madeBy(shop.db, saleId);
  static RawBatch raw(shop.temp.dir.path());
  for (auto _ : state) rawMs.push_back(timedMs([&] { raw.run(batch, fresh); }));
  // Ours over raw, from the medians of every single call so far of both.
  state.counters["ours_over_raw"] = median(checkoutMs) / median(rawMs);
}
BENCHMARK(BM_Checkout_20Lines_RawBatch)->Apply([](auto* b) { bench::singleCalls(b, 200); });

void BM_Return_5Lines(benchmark::State& state) {
  auto& shop = Shop::get();
  static std::size_t n = 500'000;
  for (auto _ : state) {
    state.PauseTiming();
    const auto sale = shop.checkout.checkout(shop.catalog.owner, shop.cart(5, ++n));
    ReturnRequest request{
        .saleId = sale.saleId, .reason = "Défaut", .refundMethod = PaymentMethod::Cash};
    for (const auto& line : shop.sales.getDetail(shop.catalog.owner, {sale.saleId}).lines) {
      request.lines.push_back({.saleLineId = line.line.id, .quantity = line.line.quantity});
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(shop.sales.createReturn(shop.catalog.owner, request));
  }
}
BENCHMARK(BM_Return_5Lines)->Apply([](auto* b) { bench::singleCalls(b, 100); });

// A million sales over 400 days before the benchmark's day, then that day's 1,500, written by
// SQL itself (a recursive sequence) so that building them takes seconds.
struct Archive {
  testing::TempDatabase temp;
  Database db{*temp.db};
  bench::GeneratedCatalog catalog;
  SalesService sales{db, [] { return kNow; }};
  std::int64_t dayStart = zonedDayStart(zonedDay(kNow, "Africa/Algiers"), "Africa/Algiers");

  Archive() {
    migrate(*temp.db);
    catalog = bench::generateCatalog(db, {.products = 1'000, .sales = 0, .now = kNow});
    const auto& o = catalog.owner;
    const std::string insert =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO sales (id, organization_id, store_id, device_id, cashier_id, receipt_seq, "
        "receipt_number, status, currency, prices_include_tax, subtotal, discount, tax, total, "
        "paid, change_given, payment_status, created_at) SELECT printf('sale-%08d', i + ?), ?, "
        "?, ?, ?, i + ?, printf('ALG1-POS1-%06d', i + ?), 'COMPLETED', 'DZD', 1, 10000, 0, "
        "1597, 10000, 10000, 0, 'PAID', ? + i * ? FROM n";
    const std::int64_t old = 1'000'000 - 1'500;
    const std::int64_t oldStart = dayStart - 400LL * 86'400'000;
    db.execute({insert,
                {old, std::int64_t{0}, o.organizationId, o.storeId, o.deviceId, o.userId,
                 std::int64_t{0}, std::int64_t{0}, oldStart, (dayStart - oldStart) / old},
                Method::Run});
    db.execute({insert,
                {std::int64_t{1'500}, old, o.organizationId, o.storeId, o.deviceId, o.userId, old,
                 old, dayStart, std::int64_t{86'400'000 / 1'600}},
                Method::Run});
    // The day's sales carry their lines, which the list adds up.
    db.execute(
        {"INSERT INTO sale_lines (id, organization_id, sale_id, line_no, product_id, sku, "
         "product_name, unit, quantity, unit_price, unit_cost, vat_rate_bp, discount, tax, "
         "total) SELECT id || '-' || k, organization_id, id, k, ?, 'SKU', 'Produit', "
         "'PCS', 1000, 2500, 1500, 1900, 0, 399, 2500 FROM sales, (SELECT 1 AS k UNION "
         "ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) WHERE created_at >= ?",
         {catalog.productIds[0], dayStart},
         Method::Run});
  }
  static Archive& get() {
    static Archive instance;
    return instance;
  }
};

void BM_SalesList_Day(benchmark::State& state) {
  auto& archive = Archive::get();
  for (auto _ : state) {
    const auto page = archive.sales.list(
        archive.catalog.owner,
        {.filter = {.from = archive.dayStart, .to = archive.dayStart + 86'400'000}});
    if (page.rows.size() != 100 || page.rows[0].itemCount != 4000) {
      state.SkipWithError("the day's first page is not what was stored");
    }
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_SalesList_Day)->Apply([](auto* b) { bench::singleCalls(b, 100); });

}  // namespace
