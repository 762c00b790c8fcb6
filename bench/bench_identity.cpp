// Speed of signing in through the real channel: a PIN sign-in end to end over loopback HTTP
// (scrypt N 16384, r 8, p 1 plus the audit batch), how long app/info takes to answer while
// sign-ins are hashing on another channel thread, and while 50 clients sign in and search.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/app/application.hpp"
#include "host/testing/temp_database.hpp"
#include "services/catalog/product_service.hpp"
#include "services/identity/testing/identity_fixture.hpp"
#include "store/migration_runner.hpp"

namespace {

using nlohmann::json;
using namespace quorvel;

// The program over a temporary database, set up with one business, serving on loopback.
class RunningProgram {
 public:
  RunningProgram() {
    migrate(*temp_.db);
    app_ = std::make_unique<Application>(std::move(temp_.db));
    port_ = app_->server().bind(0);
    std::string url = app_->server().startUrl();
    secret_ = url.substr(url.find("?k=") + 3);
    thread_ = std::thread([this] { app_->server().run(); });
    // Wait until the listener answers.
    for (int i = 0; i < 200 && !answers(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    const auto& request = testing::IdentityFixture::request();
    json setup = {{"business", {{"name", request.business.name}}},
                  {"store", {{"name", request.store.name}, {"code", request.store.code}}},
                  {"device", {{"name", request.device.name}, {"code", request.device.code}}},
                  {"owner",
                   {{"name", request.owner.name},
                    {"email", request.owner.email},
                    {"password", request.owner.password},
                    {"pin", *request.owner.pin}}}};
    rpc("setup/createBusiness", setup);
    userId_ = rpc("auth/listDeviceUsers", json::object()).at(0).at("id");
  }

  ~RunningProgram() {
    app_->server().stop();
    thread_.join();
  }

  // One bridge call on a connection of its own; throws unless it answers 200.
  json rpc(const std::string& name, const json& args) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers = {{"x-quorvel-key", secret_}};
    auto res = client.Post("/rpc/" + name, headers, args.dump(), "application/json");
    if (!res || res->status != 200) {
      throw std::runtime_error(name + " failed: " + (res ? res->body : "no answer"));
    }
    return json::parse(res->body);
  }

  const std::string& userId() const { return userId_; }
  Application& app() { return *app_; }

 private:
  bool answers() {
    try {
      rpc("app/info", json::object());
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  testing::TempDatabase temp_;
  std::unique_ptr<Application> app_;
  int port_ = 0;
  std::string secret_;
  std::thread thread_;
  std::string userId_;
};

RunningProgram& program() {
  static RunningProgram running;
  return running;
}

void BM_LoginWithPin(benchmark::State& state) {
  RunningProgram& p = program();
  const json args = {{"userId", p.userId()}, {"pin", testing::kOwnerPin}};
  for (auto _ : state) {
    json signedIn = p.rpc("auth/loginWithPin", args);
    benchmark::DoNotOptimize(signedIn);
  }
}
BENCHMARK(BM_LoginWithPin)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Round trips of one operation, idle (range 0) or while another client signs in without
// pause (range 1). max_ms is the slowest answer seen, p99_ms the 99th percentile.
void measureAnswers(benchmark::State& state, const std::string& operation) {
  RunningProgram& p = program();
  const bool signingIn = state.range(0) == 1;
  std::atomic<bool> stop{false};
  std::atomic<int> signIns{0};
  std::thread background;
  if (signingIn) {
    background = std::thread([&] {
      const json args = {{"userId", p.userId()}, {"pin", testing::kOwnerPin}};
      while (!stop) {
        p.rpc("auth/loginWithPin", args);
        ++signIns;
      }
    });
    while (signIns == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(p.rpc(operation, json::object()));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  stop = true;
  if (background.joinable()) background.join();
  std::sort(ms.begin(), ms.end());
  state.counters["max_ms"] = ms.back();
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["sign_ins"] = signIns.load();
}

// The channel stays free while a sign-in hashes on one of its threads: must answer within 20 ms.
void BM_AppInfo(benchmark::State& state) {
  measureAnswers(state, "app/info");
}
BENCHMARK(BM_AppInfo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// A database read while a sign-in hashes: hashing holds no database lock.
void BM_IsInitialized(benchmark::State& state) {
  measureAnswers(state, "setup/isInitialized");
}
BENCHMARK(BM_IsInitialized)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(2.0);

// A light request's answer times while 50 clients work at once, each on its own keep-alive
// connection: 25 sign in with a password without pause (scrypt on the hashing pool), 25 search
// a catalogue of 500 products. p50_ms and p99_ms are app/info's; errors counts requests of any
// client that failed to connect, were reset or answered anything but 200 (must stay 0).
void BM_AppInfoUnder50Clients(benchmark::State& state) {
  RunningProgram& p = program();
  const auto& owner = testing::IdentityFixture::request().owner;
  const json credentials = {{"email", owner.email}, {"password", owner.password}};
  const std::string token = p.rpc("auth/login", credentials).at("token");
  static bool seeded = false;
  if (!seeded) {
    Database db(p.app().database());
    ProductService products(db);
    Session session = p.app().sessions().resolve(token);
    for (int i = 0; i < 500; ++i) {
      ProductInput in;
      in.name = (i % 2 ? "Eau minerale " : "Biscuits ") + std::to_string(i);
      in.purchasePrice = 5000;
      in.sellingPrice = 8000;
      in.vatRateBp = 1900;
      products.create(session, in);
    }
    seeded = true;
  }
  const std::string secret =
      p.app().server().startUrl().substr(p.app().server().startUrl().find("?k=") + 3);
  const int port = p.app().server().port();
  std::atomic<bool> stop{false};
  std::atomic<int> errors{0}, signIns{0}, searches{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 50; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_default_headers({{"x-quorvel-key", secret}, {"x-session", token}});
      const bool signingIn = i % 2 == 0;
      const std::string path = signingIn ? "/rpc/auth/login" : "/rpc/products/search";
      const std::string body =
          signingIn ? credentials.dump() : json{{"term", "eau " + std::to_string(i)}}.dump();
      while (!stop) {
        auto res = c.Post(path, body, "application/json");
        if (!res || res->status != 200) {
          ++errors;
        } else {
          ++(signingIn ? signIns : searches);
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  httplib::Client light("127.0.0.1", port);
  light.set_keep_alive(true);
  light.set_default_headers({{"x-quorvel-key", secret}});
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto res = light.Post("/rpc/app/info", "{}", "application/json");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    if (!res || res->status != 200) ++errors;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  for (auto& t : clients) t.join();
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["errors"] = errors.load();
  state.counters["sign_ins"] = signIns.load();
  state.counters["searches"] = searches.load();
}
BENCHMARK(BM_AppInfoUnder50Clients)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);

}  // namespace
