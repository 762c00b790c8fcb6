// Never lost, never doubled, never diverging: three tills of one business sell, edit products
// and customers with clocks minutes apart while the cloud service is killed and restarted,
// push answers are lost after the service stored them and pull pages come twice. Once the
// faults stop and a few cycles run, every till holds the same rows, each sale once, unique
// receipt numbers and stock equal to the sum of its movements. Each seed prints its counts.
// QUORVEL_SOAK_SEEDS=N runs N longer seeds (make soak).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>

#include "services/sync/testing/sync_fixture.hpp"

namespace quorvel {
namespace {

using testing::CloudProcess;
using testing::isPull;
using testing::isPush;
using testing::JoiningTill;
using testing::LinkedTill;

struct Faults {
  std::mt19937_64* random = nullptr;
  bool on = true;
  int dropped = 0;
  int doubled = 0;
  bool chance(double p) { return on && std::uniform_real_distribution<>(0, 1)(*random) < p; }
};

// One till: its database, engine and the services a cashier uses there.
struct Till {
  Database* db;
  SyncEngine* engine;
  testing::Wire* wire;
  Session owner;
  std::unique_ptr<ProductService> products;
  std::unique_ptr<CheckoutService> checkout;
  std::string previousPage;
};

// The rows where two snapshots differ, at most a few, as readable lines.
std::string differences(const testing::Snapshot& a, const testing::Snapshot& b) {
  std::string out;
  int shown = 0;
  for (const auto& [table, rows] : a) {
    const auto& other = b.at(table);
    for (const auto& [key, row] : rows) {
      auto it = other.find(key);
      if (it == other.end() || it->second != row) {
        if (++shown > 5) return out + "...\n";
        out += table + " " + key + ":\n  " + row + "\n  " +
               (it == other.end() ? "(missing)" : it->second) + "\n";
      }
    }
    for (const auto& [key, row] : other) {
      if (!rows.count(key)) {
        if (++shown > 5) return out + "...\n";
        out += table + " " + key + ": (missing)\n  " + row + "\n";
      }
    }
  }
  return out;
}

void addFaults(Till& till, Faults& faults) {
  till.wire->onAnswer([&till, &faults](const CloudRequest& r, CloudResponse& res) {
    if (isPush(r) && res.status == 200 && faults.chance(0.3)) {
      ++faults.dropped;
      throw offline("answer lost after the service stored the push");
    }
    if (isPull(r) && res.status == 200) {
      nlohmann::json page = nlohmann::json::parse(res.body);
      nlohmann::json rows = page["rows"];
      if (!till.previousPage.empty() && faults.chance(0.5)) {
        ++faults.doubled;
        for (auto& row : nlohmann::json::parse(till.previousPage)) page["rows"].push_back(row);
        res.body = page.dump();
      }
      till.previousPage = rows.dump();
    }
  });
}

Session joinedOwner(const LinkedTill& first, const DeviceIdentity& id) {
  Session s = first.owner;
  s.deviceId = id.deviceId;
  s.storeId = id.storeId;
  return s;
}

void runSeed(std::uint64_t seed, int steps) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  Faults faults{&random};
  CloudProcess cloud;

  LinkedTill first;
  first.setStore(false, true);
  std::vector<rows::Product> catalogue;
  for (int i = 0; i < 4; ++i) catalogue.push_back(first.product("Article " + std::to_string(i)));
  first.link(cloud.url());
  first.engine.sync();
  JoiningTill second, third;
  second.nowMs = first.nowMs - 3 * 60'000;  // three minutes slow
  third.nowMs = first.nowMs + 2 * 60'000;   // two minutes fast
  DeviceIdentity id2 = second.join(cloud.url()).identity;
  DeviceIdentity id3 = third.join(cloud.url()).identity;

  std::vector<Till> tills;
  tills.reserve(3);
  tills.push_back({&first.db, &first.engine, &first.wire, first.owner, nullptr, nullptr, ""});
  tills.push_back(
      {&second.db, &second.engine, &second.wire, joinedOwner(first, id2), nullptr, nullptr, ""});
  tills.push_back(
      {&third.db, &third.engine, &third.wire, joinedOwner(first, id3), nullptr, nullptr, ""});
  Clock clocks[] = {first.clock, second.clock, third.clock};
  for (std::size_t i = 0; i < tills.size(); ++i) {
    tills[i].products = std::make_unique<ProductService>(*tills[i].db, clocks[i]);
    tills[i].checkout = std::make_unique<CheckoutService>(*tills[i].db, clocks[i]);
    addFaults(tills[i], faults);
  }

  int sales = 0, edits = 0, customers = 0, kills = 0, failedCycles = 0;
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int step = 0; step < steps; ++step) {
    Till& till = tills[static_cast<std::size_t>(pick(3))];
    switch (pick(8)) {
      case 0:
      case 1: {
        const rows::Product& p = catalogue[static_cast<std::size_t>(pick(4))];
        CheckoutRequest cart;
        cart.lines = {{.productId = p.id, .quantity = 1000 * (1 + pick(3))}};
        cart.tenders = {{PaymentMethod::Cash, 10'000'000}};
        till.checkout->checkout(till.owner, cart);
        ++sales;
        break;
      }
      case 2: {
        ProductPatch patch;
        patch.name = "Article " + std::to_string(pick(4)) + " v" + std::to_string(step);
        till.products->update(till.owner, catalogue[static_cast<std::size_t>(pick(4))].id, patch);
        ++edits;
        break;
      }
      case 3: {
        std::string id = uuidv7(1'750'000'000'000 + step);
        till.db->execute(
            {"INSERT INTO customers (id, organization_id, name, created_at, "
             "updated_at) VALUES (?, 'org-1', ?, 1, 1)",
             {id, "Client " + std::to_string(step)},
             Method::Run});
        ++customers;
        break;
      }
      case 4:
        // Killed in the middle of whatever it does; back at the next such step.
        if (cloud.running()) {
          cloud.stop(SIGKILL);
          ++kills;
        } else {
          cloud.start();
        }
        break;
      default:
        try {
          till.engine->sync();
        } catch (const CloudError&) {
          ++failedCycles;
        }
    }
  }

  faults.on = false;
  cloud.start();
  for (int round = 0; round < 3; ++round) {
    for (Till& till : tills) till.engine->sync();
  }
  // The service's view: a fourth device that joins now receives exactly what the service holds.
  JoiningTill view;
  view.join(cloud.url());
  for (Till& till : tills) till.engine->sync();  // the view's own device record

  auto reference = testing::snapshot(first.db);
  for (Database* db : {&second.db, &third.db, &view.db}) {
    EXPECT_EQ(differences(reference, testing::snapshot(*db)), "");
  }
  for (Database* db : {&first.db, &second.db, &third.db, &view.db}) {
    auto n = [&](const char* sql) { return db->scalar<std::int64_t>({sql, {}, Method::Get}); };
    EXPECT_EQ(n("SELECT count(*) FROM sales"), sales);
    EXPECT_EQ(n("SELECT count(DISTINCT receipt_number) FROM sales"), sales);
    EXPECT_EQ(n("SELECT count(*) FROM stock_levels l WHERE quantity <> (SELECT "
                "coalesce(sum(quantity), 0) FROM stock_movements m WHERE m.store_id = l.store_id "
                "AND m.product_id = l.product_id)"),
              0);
    EXPECT_EQ(n("SELECT count(*) FROM sync_conflicts WHERE status = 'OPEN'"), 0);
  }
  std::int64_t conflicts = 0;
  for (Database* db : {&first.db, &second.db, &third.db}) {
    conflicts += db->scalar<std::int64_t>({"SELECT count(*) FROM sync_conflicts", {}, Method::Get})
                     .value_or(0);
  }
  std::cout << "convergence seed " << seed << ": " << steps << " steps, " << sales << " sales, "
            << edits << " product edits, " << customers << " customers; faults: " << kills
            << " cloud kills, " << faults.dropped << " push answers lost, " << faults.doubled
            << " pull pages doubled, " << failedCycles << " failed cycles; " << conflicts
            << " conflict records\n";
}

TEST(Convergence, ThreeTillsAgreeAfterFaults) {
  const char* soak = std::getenv("QUORVEL_SOAK_SEEDS");
  if (soak) {
    int n = std::atoi(soak);
    std::uint64_t base = std::random_device{}();
    for (int i = 0; i < n; ++i) runSeed(base + static_cast<std::uint64_t>(i), 600);
    return;
  }
  for (std::uint64_t seed : {11u, 23u, 42u}) runSeed(seed, 150);
}

}  // namespace
}  // namespace quorvel
