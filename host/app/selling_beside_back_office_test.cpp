// A sale over the real channel while the back office runs long reads: a stock overview and a
// customer search hold both of the back office's read connections, and more back-office
// requests queue behind them, yet the sign-in list, a scan, a quote and the checkout itself
// are answered before any of those reads is let go.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <future>
#include <thread>

#include "host/bridge/operation.hpp"
#include "host/channel/loopback_server.hpp"
#include "host/testing/database_seams.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/identity/setup_service.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

struct SellingBesideBackOffice : ::testing::Test, testing::SellingFixture {
  // The stock overview's product read and the customer search's index read stand for scans
  // of a large business: each holds its connection until released. Kept until the services
  // are gone: the stock figures' background build still reads through the hook once the test
  // is done.
  testing::HeldReads longReads{{"\"track_stock\" = 1", "\"customers_search\""}};
  SessionStore sessions{[] { return std::int64_t{0}; }};
  BridgeServices services{*seeded.temp.db, sessions, {.clock = clock}};
  RpcRouter rpc;
  CommandTable commands;
  std::string secret = "s3cr3t";
  std::unique_ptr<LoopbackServer> server;
  std::thread serving;

  SellingBesideBackOffice() {
    signal(SIGPIPE, SIG_IGN);
    registerOperations(rpc, services);
    // The program's pools, as the application sets them up.
    server = std::make_unique<LoopbackServer>(commands, rpc, secret, std::span<const Asset>{});
    server->setHashingOperations(hashingOperationNames());
    server->setTillOperations(tillOperationNames());
    server->bind(0);
    serving = std::thread([this] { server->run(); });
  }
  ~SellingBesideBackOffice() override {
    server->stop();
    serving.join();
  }

  // The operation's status and answer, as the screens' client gets them.
  std::pair<int, json> post(const std::string& operation, const json& args,
                            const std::string& token) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(std::chrono::seconds(30));
    const httplib::Headers headers = {{"x-quorvel-key", secret}, {"x-session", token}};
    auto reply = client.Post("/rpc/" + operation, headers, args.dump(), "application/json");
    if (!reply) return {0, nullptr};
    return {reply->status, json::parse(reply->body)};
  }
};

TEST_F(SellingBesideBackOffice, TheTillSellsWhileLongBackOfficeReadsRun) {
  const rows::Product bread = product("Pain", {.price = 1500, .vatRateBp = 0});
  customer("Samir Haddad");
  registers.open(owner, {});
  db.execute(insert(rows::SyncStateEntry{kDeviceIdentityKey,
                                         json{{"organizationId", owner.organizationId},
                                              {"storeId", owner.storeId},
                                              {"deviceId", owner.deviceId}}
                                             .dump(),
                                         0}));
  const std::string manager = sessions.open(owner);
  const std::string till = sessions.open(cashier);

  testing::holdReads(*seeded.temp.db, longReads);
  std::vector<std::future<std::pair<int, json>>> backOffice;
  backOffice.push_back(std::async(std::launch::async, [&] {
    return post("stockView/overview", {{"filter", {{"search", "pain"}}}}, manager);
  }));
  backOffice.push_back(std::async(std::launch::async, [&] {
    return post("customers/search", {{"filter", {{"term", "haddad"}}}}, manager);
  }));
  ASSERT_TRUE(longReads.waitUntilHeld(2));
  // More than the back office's threads: later ones queue for a thread, earlier ones for a
  // read connection.
  for (int i = 0; i < 10; ++i) {
    backOffice.push_back(std::async(
        std::launch::async, [&] { return post("stockView/summary", json::object(), manager); }));
  }

  const json cart = {{"saleId", "0190f000-0000-7000-8000-00000000abcd"},
                     {"lines", {{{"productId", bread.id}, {"quantity", 2000}}}},
                     {"tenders", {{{"method", "CASH"}, {"amount", 5000}}}}};
  const auto [listed, users] = post("auth/listDeviceUsers", nullptr, till);
  const auto [found, byCode] = post("products/findByCode", {{"code", bread.sku}}, till);
  const auto [scanned, scan] = post("checkout/scan", {{"code", bread.sku}, {"cart", cart}}, till);
  const auto [quoted, quote] = post("checkout/quote", cart, till);
  const auto [sold, sale] = post("checkout/checkout", cart, till);
  // Ordering, not timing: every one of those answered while the long reads were still held.
  int stillRunning = 0;
  for (auto& request : backOffice) {
    stillRunning += request.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
  }
  longReads.release();

  EXPECT_EQ(stillRunning, static_cast<int>(backOffice.size()));
  ASSERT_EQ(listed, 200) << users;
  EXPECT_EQ(found, 200) << byCode;
  EXPECT_EQ(byCode.value("name", ""), "Pain");
  ASSERT_EQ(scanned, 200) << scan;
  EXPECT_EQ(scan.at("quote").at("total"), 4500);  // one more loaf
  ASSERT_EQ(quoted, 200) << quote;
  EXPECT_EQ(quote.at("total"), 3000);
  ASSERT_EQ(sold, 200) << sale;
  EXPECT_EQ(sale.at("receiptNumber"), "ALG1-POS1-000001");
  // The back office gets its answers once its reads end.
  for (auto& request : backOffice) EXPECT_EQ(request.get().first, 200);
  EXPECT_EQ(count("SELECT count(*) FROM sales"), 1);
}

}  // namespace
}  // namespace quorvel
