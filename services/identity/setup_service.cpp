// createBusiness reads as the operation: refuse a set-up device, validate, build the rows,
// hash the owner's secrets (no lock held), then one atomic batch.
#include "services/identity/setup_service.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/uuid.hpp"
#include "services/identity/device_codes.hpp"
#include "services/identity/setup_checks.hpp"
#include "services/identity/text_rules.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/record_codec.hpp"
#include "store/record_json.hpp"
#include "store/rows/sync.hpp"
#include "store/text_normalization.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

// Turns one setup request into the first rows of a business, commits them together, and later
// tells which business the device belongs to. The stored identity row links these steps:
// createBusiness writes it, getDeviceIdentity reads it back, and isInitialized asks only whether
// that read finds one. loadStoreContext takes the ids of such an identity and resolves them to
// full rows. Ids and the timestamp are fixed in memory before the batch is built, so rows, audit
// entry and outbox events can name each other without a read.
const std::vector<std::string> kInitialCounters = {"receipt", "return", "sku", "barcode"};

DomainError alreadySetUp() {
  return DomainError(ErrorCode::Duplicate, "This device is already set up");
}

}  // namespace

// The database is held by reference and must outlive the service.
SetupService::SetupService(Database& db, Clock clock, SecretHashing hashing)
    : db_(db), clock_(orSystemClock(std::move(clock))), hashing_(std::move(hashing)) {}

// A damaged identity record makes this throw instead of answering false, so such a device does not
// pass for a new one.
bool SetupService::isInitialized() {
  return getDeviceIdentity(db_).has_value();
}

DeviceIdentity SetupService::createBusiness(const SetupRequest& request) {
  if (isInitialized()) throw alreadySetUp();
  // One clock reading serves the whole setup: every row, the audit entry and the events carry the
  // same time.
  const std::int64_t now = clock_();

  // Runs before any hashing, so a refused request costs no key derivation and reaches no write.
  if (const std::vector<SetupProblem> problems = setupProblems(request); !problems.empty()) {
    const SetupProblem& first = problems.front();
    throw DomainError(ErrorCode::Validation, first.message, {{"field", first.fieldName}});
  }
  // The stored codes are the normalized ones: " alg-1 " becomes "ALG1", and "abcdefghij" is cut to
  // "ABCDEFGH".
  const std::string storeCode = normalizeCode(request.store.code);
  const std::string deviceCode = normalizeCode(request.device.code);
  const std::string businessName = trimmed(request.business.name);

  rows::Organization organization;
  organization.id = uuidv7(now);
  organization.name = businessName;
  organization.legalName = request.business.legalName;
  organization.taxId = request.business.taxId;
  organization.tradeRegister = request.business.tradeRegister;
  // An absent option must leave the row's own default alone, so each is copied only when present.
  if (request.business.currency) organization.currency = *request.business.currency;
  if (request.business.timezone) organization.timezone = *request.business.timezone;
  if (request.business.locale) organization.locale = *request.business.locale;
  if (request.business.pricesIncludeTax) {
    organization.pricesIncludeTax = *request.business.pricesIncludeTax;
  }
  organization.createdAt = organization.updatedAt = now;

  rows::Store store;
  store.id = uuidv7(now);
  store.organizationId = organization.id;
  store.code = storeCode;
  store.name = trimmed(request.store.name);
  store.address = request.store.address;
  store.phone = request.store.phone;
  store.createdAt = store.updatedAt = now;

  rows::Device device;
  device.id = uuidv7(now);
  device.organizationId = organization.id;
  device.storeId = store.id;
  device.code = deviceCode;
  device.number = 1;
  device.name = trimmed(request.device.name);
  // Tested after trimming, so a name made of spaces also falls back to the code.
  if (device.name.empty()) device.name = deviceCode;
  device.createdAt = device.updatedAt = now;

  rows::User owner;
  owner.id = uuidv7(now);
  owner.organizationId = organization.id;
  owner.name = trimmed(request.owner.name);
  owner.email = normalizeEmail(request.owner.email);
  owner.role = "OWNER";
  owner.createdAt = owner.updatedAt = now;
  owner.passwordHash = hashing_.hash(request.owner.password);
  // An empty PIN counts as no PIN: nothing is hashed and pinHash stays unset.
  if (request.owner.pin && !request.owner.pin->empty()) {
    owner.pinHash = hashing_.hash(*request.owner.pin);
  }

  const DeviceIdentity identity{organization.id, store.id, device.id};
  // Nobody is signed in yet, so the new owner is made the actor of the audit entry and the events.
  const Session actor{organization.id, store.id, device.id, owner.id, owner.name, owner.role, {}};

  // Parents go first: the store carries the organization's id, and the device carries both.
  std::vector<Stmt> batch = {insert(organization), insert(store), insert(device)};
  for (const std::string& name : kInitialCounters) {
    batch.push_back(insert(rows::DeviceCounter{device.id, name, 0}));
  }
  batch.push_back(insert(owner));
  // The key is a constant, so a database holds one identity. Being in the same batch, it appears
  // only together with the business it names.
  batch.push_back(
      insert(rows::SyncStateEntry{kDeviceIdentityKey, deviceIdentityJson(identity).dump(), now}));
  batch.push_back(
      auditEntry(actorOf(actor), {.action = "BUSINESS_CREATED",
                                  .entityType = "organization",
                                  .entityId = organization.id,
                                  .newValue = nlohmann::json{{"name", organization.name},
                                                             {"store", store.name},
                                                             {"device", device.code}},
                                  .now = now}));
  // Organization, store, device and owner each get an event with the full row as payload; the
  // counters and the identity row get none.
  batch.push_back(outboxEvent(actor, {.entityType = "organization",
                                      .entityId = organization.id,
                                      .payload = recordJson(organization),
                                      .now = now}));
  batch.push_back(outboxEvent(
      actor,
      {.entityType = "store", .entityId = store.id, .payload = recordJson(store), .now = now}));
  batch.push_back(outboxEvent(
      actor,
      {.entityType = "device", .entityId = device.id, .payload = recordJson(device), .now = now}));
  batch.push_back(outboxEvent(
      actor,
      {.entityType = "user", .entityId = owner.id, .payload = recordJson(owner), .now = now}));

  // Another setup may commit after the check at the top, for instance during hashing. A unique
  // violation alone does not prove that, so the identity is looked up again; other failures pass
  // on unchanged.
  try {
    runAtomic(db_, batch);
  } catch (const std::exception& e) {
    // Two set-ups racing on one device: the identity row is the one that collides.
    if (isUniqueViolation(e) && isInitialized()) throw alreadySetUp();
    throw;
  }
  return identity;
}

nlohmann::json deviceIdentityJson(const DeviceIdentity& identity) {
  return writeJson(identity);
}

std::optional<DeviceIdentity> getDeviceIdentity(Database& db) {
  auto entry = db.get(select<rows::SyncStateEntry>().where(
      eq(&rows::SyncStateEntry::key, std::string(kDeviceIdentityKey))));
  if (!entry) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so meets the same error as "[]".
  nlohmann::json value = nlohmann::json::parse(entry->value, nullptr, false);
  if (!value.is_object()) throw std::runtime_error("damaged device identity: not a JSON object");
  // Read strictly: an identity with a member missing would name no business at all. Every
  // member is text, so a member that fails is one that is not text.
  try {
    return readRecord<DeviceIdentity>(value);
  } catch (const RecordReadError& e) {
    throw std::runtime_error("damaged device identity: no text member " + e.path());
  }
}

// Store and device are matched on their parents' ids as well as their own, so an existing row
// under another parent counts as not found.
StoreContext loadStoreContext(Database& db, const DeviceIdentity& tenant) {
  auto organization = db.get(
      select<rows::Organization>().where(eq(&rows::Organization::id, tenant.organizationId)));
  auto store =
      db.get(select<rows::Store>().where(eq(&rows::Store::id, tenant.storeId) &&
                                         eq(&rows::Store::organizationId, tenant.organizationId)));
  auto device = db.get(select<rows::Device>().where(
      eq(&rows::Device::id, tenant.deviceId) && eq(&rows::Device::storeId, tenant.storeId) &&
      eq(&rows::Device::organizationId, tenant.organizationId)));
  if (!organization || !store || !device) {
    throw DomainError(ErrorCode::TenantMismatch, "Organization, store and device do not match");
  }
  return {std::move(*organization), std::move(*store), std::move(*device)};
}

}  // namespace quorvel
