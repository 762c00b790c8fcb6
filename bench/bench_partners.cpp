// Speed of the register, customers and promotions at the size of a busy shop (in the encrypted
// database): closing a register day of 10,000 sales, searching 50,000 customers, one
// customer's balance over 5,000 credit sales and payments, and the promotions of a cart among
// 200 stored ones. Every figure is one call per repetition, so the median and p99 are those of
// single calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/support/catalog_generator.hpp"
#include "bench/support/partners_generator.hpp"
#include "bench/support/single_calls.hpp"
#include "host/testing/temp_database.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/customers/customer_service.hpp"
#include "services/promotions/promotion_service.hpp"
#include "services/register/register_service.hpp"
#include "store/migration_runner.hpp"

namespace {

using namespace quorvel;

constexpr std::int64_t kNow = 1'750'000'000'000;

struct Shop {
  testing::TempDatabase temp;
  Database db{*temp.db};
  bench::GeneratedCatalog catalog;
  bench::GeneratedPartners partners;
  std::string registerSessionId;
  std::string debtorId;
  RegisterService registers{db, [] { return kNow; }};
  CustomerService customers{db, [] { return kNow; }};
  PromotionService promotions{db, [] { return kNow; }};

  Shop() {
    migrate(*temp.db);
    catalog = bench::generateCatalog(db, {.products = 5'000, .sales = 0, .now = kNow});
    partners = bench::generateCustomers(db, catalog, {.now = kNow});
    debtorId = partners.customerIds[12'345];
    bench::generateCreditHistory(db, catalog, debtorId, 5'000, 1, kNow);
    registerSessionId = bench::generateRegisterDay(db, catalog, 10'000, 100'000, kNow);
    bench::generatePromotions(db, catalog, 200, kNow);
  }

  static Shop& get() {
    static Shop instance;
    return instance;
  }
};

void BM_CloseRegister_10kSales(benchmark::State& state) {
  auto& shop = Shop::get();
  for (auto _ : state) {
    auto result = shop.registers.close(shop.catalog.owner, {.countedCash = 100'000'000});
    if (result.summary.cashSales == 0) state.SkipWithError("the session held no sales");
    benchmark::DoNotOptimize(result);
    // The same day is closed again in the next repetition.
    state.PauseTiming();
    shop.db.execute(
        {"UPDATE register_sessions SET status = 'OPEN', closed_by = NULL, closed_at = "
         "NULL, expected_cash = NULL, counted_cash = NULL, difference = NULL WHERE id "
         "= ?",
         {shop.registerSessionId},
         Method::Run});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CloseRegister_10kSales)->Apply([](auto* b) { bench::singleCalls(b, 100); });

// Part of a surname as a cashier types it at the till.
void BM_CustomerSearch_50k(benchmark::State& state) {
  auto& shop = Shop::get();
  static std::size_t next = 0;
  for (auto _ : state) {
    const std::string term =
        shop.partners.surnames[next++ % shop.partners.surnames.size()].substr(0, 5);
    auto found = shop.customers.search(shop.catalog.owner, {.filter = {.term = term}}).rows;
    if (found.empty()) state.SkipWithError("a search found nothing");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CustomerSearch_50k)->Apply([](auto* b) { bench::singleCalls(b, 200); });

// For the record: a loyalty card code, which only one customer holds, and the debtors list.
void BM_CustomerSearchByCode_50k(benchmark::State& state) {
  auto& shop = Shop::get();
  static std::int64_t next = 0;
  for (auto _ : state) {
    const std::string code = "fid-" + std::to_string(100000 + (next++ * 3 * 7919) % 50'000 / 3 * 3);
    auto found = shop.customers.search(shop.catalog.owner, {.filter = {.term = code}}).rows;
    if (found.size() != 1) state.SkipWithError("a code did not find its one customer");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CustomerSearchByCode_50k)->Apply([](auto* b) { bench::singleCalls(b, 50); });

void BM_CustomerDebtors_50k(benchmark::State& state) {
  auto& shop = Shop::get();
  for (auto _ : state) {
    auto found = shop.customers.search(shop.catalog.owner, {.filter = {.withDebtOnly = true}}).rows;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CustomerDebtors_50k)->Apply([](auto* b) { bench::singleCalls(b, 20); });

void BM_CustomerBalance_5kSales(benchmark::State& state) {
  auto& shop = Shop::get();
  for (auto _ : state) {
    const Money balance =
        customerBalance(shop.db, shop.catalog.owner.organizationId, shop.debtorId);
    if (balance == 0) state.SkipWithError("the debtor owes nothing");
    benchmark::DoNotOptimize(balance);
  }
}
BENCHMARK(BM_CustomerBalance_5kSales)->Apply([](auto* b) { bench::singleCalls(b, 300); });

void BM_PromotionsForCart_200(benchmark::State& state) {
  auto& shop = Shop::get();
  // A basket of twelve lines from across the catalogue.
  std::vector<CartPromotionLine> lines;
  for (std::size_t i = 0; i < 12; ++i) {
    lines.push_back({shop.catalog.productIds[(i * 389) % shop.catalog.productIds.size()],
                     static_cast<Qty>(1000 * (1 + i % 3)), static_cast<Money>(5000 + 700 * i),
                     i == 5});
  }
  for (auto _ : state) {
    auto discounts = shop.promotions.forCart(shop.catalog.owner, {lines});
    if (discounts.empty()) state.SkipWithError("no promotion reached the cart");
    benchmark::DoNotOptimize(discounts);
  }
}
BENCHMARK(BM_PromotionsForCart_200)->Apply([](auto* b) { bench::singleCalls(b, 300); });

// For the record: the same cart through the free function checkout calls once per sale, which
// reads and decodes the running promotions every time.
void BM_PromotionsForCartUncached_200(benchmark::State& state) {
  auto& shop = Shop::get();
  std::vector<CartPromotionLine> lines;
  for (std::size_t i = 0; i < 12; ++i) {
    lines.push_back({shop.catalog.productIds[(i * 389) % shop.catalog.productIds.size()],
                     static_cast<Qty>(1000 * (1 + i % 3)), static_cast<Money>(5000 + 700 * i),
                     i == 5});
  }
  for (auto _ : state) {
    auto discounts = promotionsForCart(shop.db, shop.catalog.owner, "Africa/Algiers", lines, kNow);
    if (discounts.empty()) state.SkipWithError("no promotion reached the cart");
    benchmark::DoNotOptimize(discounts);
  }
}
BENCHMARK(BM_PromotionsForCartUncached_200)->Apply([](auto* b) { bench::singleCalls(b, 300); });

}  // namespace
