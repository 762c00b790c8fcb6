// SetupService: creates a brand-new business on a device that is not set up (organization,
// first store, this device, owner, counters and device identity in one batch); and the free
// reads of the device identity and of the session's store context.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "core/secret_hash.hpp"
#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/identity/identity_records.hpp"
#include "store/database.hpp"

namespace quorvel {

inline constexpr const char* kDeviceIdentityKey = "device.identity";

class SetupService {
 public:
  explicit SetupService(Database& db, Clock clock = {}, SecretHashing hashing = {});

  // True when the device identity record exists.
  bool isInitialized();

  // Creates the business and answers its identity. Needs no session: it runs only on a
  // device that is not set up (DUPLICATE "This device is already set up" otherwise).
  // VALIDATION for a blank business name, empty codes, a short password or a bad e-mail.
  DeviceIdentity createBusiness(const SetupRequest& request);

 private:
  Database& db_;
  Clock clock_;
  SecretHashing hashing_;
};

// The identity as a JSON object {organizationId, storeId, deviceId}, as it is stored.
nlohmann::json deviceIdentityJson(const DeviceIdentity& identity);

// The stored device identity, or nothing on a device that is not set up.
std::optional<DeviceIdentity> getDeviceIdentity(Database& db);

// The organization, store and device of the tenant, read again on every call. TENANT_MISMATCH
// "Organization, store and device do not match" when any row is missing or belongs elsewhere.
StoreContext loadStoreContext(Database& db, const DeviceIdentity& tenant);
inline StoreContext loadStoreContext(Database& db, const Session& session) {
  return loadStoreContext(db, identityOf(session));
}

}  // namespace quorvel
