// Test support: a running cloud on one engine and the steps tills take against it (register
// a business, sign in, join, pull everything).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/testing/running_cloud.hpp"
#include "cloud/testing/wire_fixtures.hpp"

namespace quorvel::cloud::testing {

inline constexpr const char* kOwnerEmail = "owner@epicerie.dz";
inline constexpr const char* kOwnerPassword = "sel-et-poivre";

struct Pulled {
  std::vector<nlohmann::json> rows;
  std::string cursor;
  int requests = 0;
};

template <typename Engine>
class CloudTest : public ::testing::Test {
 protected:
  explicit CloudTest(ServiceLimits limits = {}, CloudService::Clock clock = {})
      : cloud(limits, std::move(clock)) {}

  RunningCloud<Engine> cloud;
  const CloudClient& client() const { return cloud.client; }

  // The device token of a till registering (or linking again) its business.
  std::string registerTill(const std::string& org, const std::string& deviceId,
                           const std::string& email = kOwnerEmail,
                           const std::string& password = kOwnerPassword) {
    Answer a = client().post("/v1/orgs/register", {{"organizationId", org},
                                                   {"organizationName", "Business " + org},
                                                   {"deviceId", deviceId},
                                                   {"deviceName", "Till " + deviceId},
                                                   {"email", email},
                                                   {"password", password}});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("deviceToken", "");
  }

  // A business registered by till-1 that has pushed its organization, store and device rows.
  std::string linkedBusiness(const std::string& org, const std::string& storeId = "st-1") {
    std::string token = registerTill(org, org + "-till-1");
    Answer a = client().push(token, {wireRow(organization(org)), wireRow(store(org, storeId)),
                                     wireRow(device(org, storeId, org + "-till-1", 1, "P01"))});
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return token;
  }

  // Every row after the cursor, following the pages to their end.
  Pulled pullAll(const std::string& token, std::string cursor = "0", int limit = 1000) {
    Pulled out;
    for (int i = 0; i < 1000; ++i) {
      Answer a = client().pull(token, cursor, limit);
      EXPECT_EQ(a.status, 200) << a.body.dump();
      if (a.status != 200) break;
      ++out.requests;
      for (const auto& row : a.body["rows"]) out.rows.push_back(row);
      cursor = a.body["cursor"].get<std::string>();
      if (!a.body["more"].get<bool>()) break;
    }
    out.cursor = cursor;
    return out;
  }
};

// The table and key of each row, in order.
inline std::vector<std::string> keysOf(const std::vector<nlohmann::json>& rows) {
  std::vector<std::string> keys;
  for (const auto& row : rows)
    keys.push_back(row["t"].get<std::string>() + ":" + row["pk"].get<std::string>());
  return keys;
}

inline bool inTableOrder(const std::vector<nlohmann::json>& rows) {
  std::size_t last = 0;
  for (const auto& row : rows) {
    std::size_t rank = syncedTableRank(row["t"].get<std::string>());
    if (rank < last) return false;
    last = rank;
  }
  return true;
}

}  // namespace quorvel::cloud::testing
