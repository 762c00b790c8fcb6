// A till process killed at random moments while it sells, many times over: after every
// restart each sale is whole or absent, stock equals its movements, receipt numbers run without
// gaps or repeats and the file is sound. And the same sale sent twice at once from two
// connections is recorded once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <thread>

#include "core/domain_error.hpp"
#include "core/uuid.hpp"
#include "host/testing/temp_database.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "store/read_records.hpp"

namespace fs = std::filesystem;

namespace quorvel {
namespace {

std::int64_t scalar(HostDatabase& db, const std::string& sql) {
  return readScalar<std::int64_t>(db.execute({sql, {}, Method::Get})).value();
}

// A shop with a few products (one untracked, one sold by weight), a customer and an open
// register; negative stock allowed so that the till never stops selling.
struct Shop : testing::SellingFixture {
  std::vector<rows::Product> goods;
  std::string customerId;
  Shop() {
    setStore(/*requireOpenRegister=*/true, /*allowNegativeStock=*/true);
    goods = {product("Lait", {.price = 9000}), product("Pain", {.price = 1500, .vatRateBp = 0}),
             product("Recharge", {.price = 10000, .stock = std::nullopt}),
             product("Olives", {.price = 80000, .unit = "KG"})};
    customerId = customer("Amina");
    enableLoyalty();
    registers.open(owner, {.openingFloat = 20000});
  }
};

CheckoutRequest randomCart(std::mt19937_64& rng, const Shop& shop) {
  CheckoutRequest request;
  request.saleId = uuidv7(1'750'000'000'000);
  const int lines = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < lines; ++i) {
    const rows::Product& p = shop.goods[rng() % shop.goods.size()];
    const Qty quantity = p.unit == "KG" ? 50 + static_cast<Qty>(rng() % 3000)
                                        : 1000 * (1 + static_cast<Qty>(rng() % 4));
    request.lines.push_back({.productId = p.id, .quantity = quantity});
  }
  if (rng() % 2) request.customerId = shop.customerId;
  // Paid in cash with a round note, sometimes part by card.
  request.tenders = {{PaymentMethod::Cash, 10'000'000}};
  if (rng() % 3 == 0) request.tenders.insert(request.tenders.begin(), {PaymentMethod::Card, 100});
  return request;
}

// The child: sells until it is killed, resending every fourth sale to prove retries harmless.
[[noreturn]] void sellForever(const fs::path& dir, const Session& owner, const Shop& shop,
                              std::uint64_t seed, int readyFd) {
  auto host = testing::openTestDatabase(dir);
  Database db(*host);
  CheckoutService checkout(db);
  std::mt19937_64 rng(seed);
  for (int n = 0;; ++n) {
    const CheckoutRequest request = randomCart(rng, shop);
    try {
      checkout.checkout(owner, request);
      if (n % 4 == 0 && !checkout.checkout(owner, request).duplicate) _exit(4);
    } catch (const DomainError&) {
      // A refused cart (none expected) is not what this test watches.
    } catch (...) {
      _exit(3);
    }
    if (n == 0) (void)!write(readyFd, "r", 1);
  }
}

// Every sale whole: its lines, payments, movements, cash, outbox and audit records all there.
void expectWholeSales(HostDatabase& db) {
  EXPECT_EQ(readScalar<std::string>(db.execute({"PRAGMA integrity_check", {}, Method::Get})), "ok");
  const std::int64_t sales = scalar(db, "SELECT count(*) FROM sales");
  EXPECT_EQ(scalar(db, "SELECT COALESCE(MAX(receipt_seq), 0) FROM sales"), sales);
  EXPECT_EQ(scalar(db, "SELECT count(DISTINCT receipt_number) FROM sales"), sales);
  EXPECT_EQ(scalar(db,
                   "SELECT COALESCE((SELECT value FROM device_counters WHERE name = "
                   "'receipt'), 0)"),
            sales);
  EXPECT_EQ(scalar(db,
                   "SELECT count(*) FROM sales s WHERE s.total <> (SELECT total(total) FROM "
                   "sale_lines WHERE sale_id = s.id) OR s.total <> (SELECT total(amount) FROM "
                   "payments WHERE sale_id = s.id) OR (SELECT count(*) FROM sale_lines l "
                   "JOIN products p ON p.id = l.product_id WHERE l.sale_id = s.id AND "
                   "p.track_stock) <> (SELECT count(*) FROM stock_movements WHERE "
                   "reference_id = s.id) OR NOT EXISTS (SELECT 1 FROM cash_movements WHERE "
                   "reference_id = s.id) OR NOT EXISTS (SELECT 1 FROM sync_queue WHERE "
                   "entity_id = s.id) OR NOT EXISTS (SELECT 1 FROM audit_logs WHERE "
                   "entity_id = s.id)"),
            0);
  EXPECT_EQ(scalar(db,
                   "SELECT count(*) FROM sale_lines WHERE sale_id NOT IN (SELECT id FROM "
                   "sales)"),
            0);
  EXPECT_EQ(scalar(db,
                   "SELECT count(*) FROM stock_movements WHERE type = 'SALE' AND "
                   "reference_id NOT IN (SELECT id FROM sales)"),
            0);
}

TEST(CheckoutCrash, KilledTillsLeaveOnlyWholeSales) {
  Shop shop;
  const fs::path dir = shop.seeded.temp.dir.path();
  const Session owner = shop.owner;
  shop.seeded.temp.db.reset();  // the children open their own connection

  constexpr int kKills = 25;
  std::mt19937_64 timing(42);
  std::int64_t sales = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      sellForever(dir, owner, shop, static_cast<std::uint64_t>(kill) + 1, ready[1]);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(timing() % 120'000));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the till stopped by itself with " << WEXITSTATUS(status);

    auto host = testing::openTestDatabase(dir);
    expectWholeSales(*host);
    Database db(*host);
    EXPECT_TRUE(ProductService(db).verifyStock(owner).empty());
    const std::int64_t now = scalar(*host, "SELECT count(*) FROM sales");
    EXPECT_GT(now, sales);
    sales = now;
  }
  std::cout << "[ crash    ] " << kKills << " kills, " << sales << " sales checked\n";
}

TEST(CheckoutCrash, TheSameSaleFromTwoConnectionsAtOnceIsRecordedOnce) {
  Shop shop;
  const fs::path dir = shop.seeded.temp.dir.path();
  auto second = testing::openTestDatabase(dir);
  Database otherDb(*second);
  CheckoutService here(shop.db);
  CheckoutService there(otherDb);
  for (int round = 0; round < 10; ++round) {
    CheckoutRequest request{.saleId = uuidv7(1'750'000'000'000 + round),
                            .lines = {{.productId = shop.goods[0].id, .quantity = 1000}},
                            .tenders = {{PaymentMethod::Cash, 9000}}};
    CheckoutResult a, b;
    std::thread t([&] { a = there.checkout(shop.owner, request); });
    b = here.checkout(shop.owner, request);
    t.join();
    EXPECT_EQ(a.receiptNumber, b.receiptNumber);
    EXPECT_NE(a.duplicate, b.duplicate);
  }
  EXPECT_EQ(shop.count("SELECT count(*) FROM sales"), 10);
  EXPECT_EQ(shop.count("SELECT count(*) FROM stock_movements WHERE type = 'SALE'"), 10);
}

}  // namespace
}  // namespace quorvel
