// Test support for setup and sign-in: a migrated temporary database, a clock the test moves,
// secret hashing that counts its derivations, and a valid setup request.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/secret_hash.hpp"
#include "host/testing/temp_database.hpp"
#include "services/clock.hpp"
#include "services/identity/identity_records.hpp"
#include "store/database.hpp"
#include "store/migration_runner.hpp"
#include "store/value_codec.hpp"

namespace quorvel::testing {

inline constexpr const char* kOwnerPassword = "s3cret-owner";
inline constexpr const char* kOwnerPin = "4821";

struct IdentityFixture {
  TempDatabase temp;
  Database db{*temp.db};
  std::int64_t nowMs = 1'750'000'000'000;
  Clock clock = [this] { return nowMs; };
  std::atomic<int> hashes{0};
  std::atomic<int> verifications{0};
  SecretHashing hashing{[this](std::string_view secret) {
                          ++hashes;
                          return hashSecret(secret);
                        },
                        [this](std::string_view secret, std::string_view stored) {
                          ++verifications;
                          return verifySecret(secret, stored);
                        }};

  IdentityFixture() { migrate(*temp.db); }

  // A business "Épicerie du Centre", store " alg-1 ", device "p01" named "Caisse 1", owner
  // Samira with the owner password and PIN.
  static SetupRequest request() {
    SetupRequest r;
    r.business.name = "  Épicerie du Centre ";
    r.store = {"Centre-ville", " alg-1 ", "12 rue Didouche Mourad", std::nullopt};
    r.device = {"Caisse 1", "p01"};
    r.owner = {"Samira Haddad", "  Samira@Example.DZ ", kOwnerPassword, std::string(kOwnerPin)};
    return r;
  }

  std::int64_t count(const std::string& sql) {
    return db.scalar<std::int64_t>({sql, {}, Method::Get}).value();
  }
};

}  // namespace quorvel::testing
