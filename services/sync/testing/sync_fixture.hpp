// Test support for cloud sync: tills over temporary databases that talk to the real cloud
// service program, a transport that counts and alters exchanges, and table snapshots.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/secret_hash.hpp"
#include "services/checkout/testing/selling_fixture.hpp"
#include "services/sync/cloud_error.hpp"
#include "services/sync/curl_transport.hpp"
#include "services/sync/sync_engine.hpp"
#include "services/sync/testing/cloud_process.hpp"
#include "store/migration_runner.hpp"
#include "store/synced_tables.hpp"

namespace quorvel::testing {

inline constexpr const char* kCloudPassword = "s3cret-owner";
inline constexpr const char* kOwnerEmail = "user-1@example.dz";

inline bool isPull(const CloudRequest& r) {
  return r.url.find("/v1/sync/pull") != std::string::npos;
}
inline bool isPush(const CloudRequest& r) {
  return r.url.find("/v1/sync/push") != std::string::npos;
}

// The real HTTPS client, with hooks that see every request before it is sent (and may do
// something meanwhile, as a cashier would) and may change its answer.
struct Wire {
  using Before = std::function<void(const CloudRequest&)>;
  using After = std::function<void(const CloudRequest&, CloudResponse&)>;
  CloudTransport real = curlTransport();
  std::atomic<int> requests{0};
  std::mutex lock;
  Before before;
  After after;

  CloudTransport transport() {
    return [this](const CloudRequest& request) {
      ++requests;
      Before first;
      After then;
      {
        std::lock_guard guard(lock);
        first = before;
        then = after;
      }
      if (first) first(request);
      CloudResponse response = real(request);
      if (then) then(request, response);
      return response;
    };
  }
  void onRequest(Before hook) {
    std::lock_guard guard(lock);
    before = std::move(hook);
  }
  void onAnswer(After hook) {
    std::lock_guard guard(lock);
    after = std::move(hook);
  }
  // Runs fn once, just before the next pull is sent: a local write between push and pull.
  void beforeNextPull(std::function<void()> fn) {
    auto once = std::make_shared<std::function<void()>>(std::move(fn));
    onRequest([once](const CloudRequest& r) {
      if (isPull(r) && *once) {
        auto f = std::move(*once);
        *once = nullptr;
        f();
      }
    });
  }
};

// The seeded business of the selling fixture, its owner with a password the service takes.
struct LinkedTill : SellingFixture {
  Wire wire;
  SyncEngine engine{db, "0.8.2", {.clock = clock, .transport = wire.transport()}};

  LinkedTill() {
    db.execute({"UPDATE users SET password_hash = ? WHERE id = ?",
                {hashSecret(kCloudPassword), owner.userId},
                Method::Run});
    // As business setup leaves it.
    db.execute({"INSERT INTO sync_state (key, value, updated_at) VALUES ('device.identity', ?, 0)",
                {nlohmann::json{{"organizationId", owner.organizationId},
                                {"storeId", owner.storeId},
                                {"deviceId", owner.deviceId}}
                     .dump()},
                Method::Run});
  }
  LinkResult link(const std::string& url) {
    return engine.link(owner, {url, kOwnerEmail, kCloudPassword, "Épicerie du Centre", "Caisse 1"});
  }
};

// A device that is not set up, joining the business of the till.
struct JoiningTill {
  TempDatabase temp;
  Database db{*temp.db};
  std::int64_t nowMs = 1'760'000'000'000;
  Clock clock = [this] { return nowMs++; };
  Wire wire;
  SyncEngine engine{db, "0.8.2", {.clock = clock, .transport = wire.transport()}};

  JoiningTill() { migrate(*temp.db); }

  JoinResult join(const std::string& url, const std::string& storeId = "store-1") {
    CloudLoginResult login = cloudLogin({url, kOwnerEmail, kCloudPassword});
    return engine.join(
        {url, login.loginToken, login.organizations.at(0).id, storeId, "Caisse 2", std::nullopt});
  }
  std::int64_t count(const std::string& sql) {
    return db.scalar<std::int64_t>({sql, {}, Method::Get}).value();
  }
};

// Every synchronized table's rows as text, keyed by table then row key; columns a device keeps
// for itself (none today) would be left out here.
using Snapshot = std::map<std::string, std::map<std::string, std::string>>;
inline Snapshot snapshot(Database& db) {
  Snapshot out;
  for (const SyncedTable& table : syncedTables()) {
    std::string key;
    for (std::size_t i = 0; i < table.keyColumns.size(); ++i) {
      key += (i ? " || '|' || " : "") + std::string(table.keyColumns[i]);
    }
    std::string cols;
    for (std::string_view c : table.columns) {
      if (table.name == "stock_levels" && c == "updated_at") continue;
      cols += (cols.empty() ? "'" : ", '") + std::string(c) + "', \"" + std::string(c) + "\"";
    }
    auto& rows = out[std::string(table.name)];
    for (const Row& r : db.execute({"SELECT " + key + ", json_object(" + cols + ") FROM \"" +
                                        std::string(table.name) + "\"",
                                    {},
                                    Method::All})) {
      rows[std::get<std::string>(r[0])] = std::get<std::string>(r[1]);
    }
  }
  return out;
}

}  // namespace quorvel::testing
