// Sign-in reads first (identity, lock, user), then verifies the secret with no database lock
// held, then writes its audit entry in a batch of its own.
#include "services/identity/auth_service.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "core/account_rules.hpp"
#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/uuid.hpp"
#include "services/identity/setup_service.hpp"
#include "services/identity/text_rules.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/record_json.hpp"
#include "store/text_normalization.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {

// Carries one sign-in from login or loginWithPin, which look up the user and verify the secret, to
// finishSignIn, which settles the lockout, the audit entry and the session. credentialsGood may be
// true only when user is set, because finishSignIn dereferences user on the strength of it.
struct AuthService::Attempt {
  DeviceIdentity identity;
  // The key of both the user lookup and the failure count: the normalized e-mail for a password,
  // the user id for a PIN.
  std::string identifier;
  // Set whenever a row matched, even for an inactive user or one without a PIN, so its presence
  // alone does not mean the sign-in may succeed.
  std::optional<rows::User> user;
  bool credentialsGood = false;
  std::string action;  // LOGIN or LOGIN_PIN
  // The identifier as a failure's audit entry keeps it: never a secret typed by mistake.
  std::string auditIdentifier;
};

namespace {

// One answer for an unknown user, a wrong secret, an inactive account and a store the user may not
// work in, so the caller cannot tell which it was.
DomainError invalidCredentials() {
  return DomainError(ErrorCode::InvalidCredentials, "Invalid credentials");
}

DomainError duplicateEmail() {
  return DomainError(ErrorCode::Duplicate, "A user with this email already exists");
}

// The actor of a failed sign-in: the device is known but nobody has signed in, so the user is left
// empty.
Actor deviceActor(const DeviceIdentity& identity) {
  return {identity.organizationId, identity.storeId, identity.deviceId, std::nullopt};
}

// Verified against when there is no stored secret to verify (unknown e-mail, inactive user, no
// PIN), so that every refused sign-in costs one derivation, like a wrong password: the time
// of an answer must not tell which addresses or users exist. It matches no secret.
constexpr std::string_view kNoSecret =
    "scrypt$16384$8$1$00000000000000000000000000000000$"
    "0000000000000000000000000000000000000000000000000000000000000000";

// What the audit log keeps of a failed password sign-in's identifier: the address when the text
// has the shape of one, else a marker, because a password typed into the e-mail field must not
// be stored.
constexpr const char* kNotAnEmailMarker = "(not an e-mail address)";
// For a PIN sign-in, the id of a user of the business; anything else is a marker.
constexpr const char* kUnknownUserMarker = "(unknown user)";

}  // namespace

// Drops repeats in order of first appearance, then compares how many distinct ids were asked for
// with how many stores of the organization match. For {A, B, A} the list becomes {A, B}; if B
// belongs to another organization one row comes back, 1 differs from 2, and the whole request is
// refused.
std::vector<std::string> AuthService::storesOfOrganization(
    const Session& session, const std::optional<std::vector<std::string>>& storeIds) {
  std::vector<std::string> unique;
  for (const std::string& id : storeIds.value_or(std::vector<std::string>{})) {
    // Without this, a repeated id would count twice here but match one row, and a valid request
    // would fail the size comparison below.
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  }
  // No store named, or no list at all, leaves the user without access rows, which hasStoreAccess
  // reads as access to every store.
  if (unique.empty()) return unique;
  auto known = db_.all(select<rows::Store>().where(
      eq(&rows::Store::organizationId, session.organizationId) && in(&rows::Store::id, unique)));
  if (known.size() != unique.size()) {
    throw DomainError(ErrorCode::Validation, "Unknown store", {{"field", "storeIds"}});
  }
  return unique;
}

AuthService::AuthService(Database& db, Clock clock, SecretHashing hashing)
    : db_(db), clock_(orSystemClock(std::move(clock))), hashing_(std::move(hashing)) {}

DeviceIdentity AuthService::requireIdentity() {
  auto identity = getDeviceIdentity(db_);
  if (!identity) throw DomainError(ErrorCode::NotFound, "This device is not set up yet");
  return *identity;
}

// The sign-in and proof methods call this with signInMutex_ held and keep it until the failure is
// recorded or forgotten; otherwise several requests could pass the check together before the first
// failure counts.
void AuthService::assertNotLocked(const std::string& identifier) {
  if (auto until = lockout_.lockedUntil(identifier, clock_())) {
    throw DomainError(ErrorCode::InvalidCredentials, "Too many attempts. Try again in a minute.",
                      {{"lockedUntil", *until}});
  }
}

// Access rows restrict rather than grant: with rows for A and B, store C is refused, but with no
// rows C is allowed. Deleting a user's last row therefore widens access instead of ending it.
bool AuthService::hasStoreAccess(std::string_view userId, std::string_view storeId) {
  auto access = db_.all(select<rows::UserStore>().where(eq(&rows::UserStore::userId, userId)));
  return access.empty() || std::any_of(access.begin(), access.end(),
                                       [&](const auto& row) { return row.storeId == storeId; });
}

Session AuthService::login(std::string_view email, std::string_view password) {
  // Held until finishSignIn returns, so the lock check, the verification and the failure count
  // form one step. Sign-ins therefore queue behind each other's key derivation.
  std::lock_guard serial(signInMutex_);
  Attempt attempt{requireIdentity(), emailIdentifier(email), std::nullopt, false, "LOGIN", ""};
  // Comes before the lookup and the derivation: a locked identifier is refused without hashing,
  // without a new audit entry and without adding to its failures.
  assertNotLocked(attempt.identifier);
  attempt.user = db_.get(
      select<rows::User>().where(eq(&rows::User::organizationId, attempt.identity.organizationId) &&
                                 eq(&rows::User::email, attempt.identifier)));
  const bool usable = attempt.user && attempt.user->active;
  // Runs even when the user is not usable, against kNoSecret. Folding it into a short-circuited
  // condition would skip the derivation and make those refusals faster than a wrong password.
  const bool verified = hashing_.verify(password, usable ? attempt.user->passwordHash : kNoSecret);
  // Both are required: the result of verifying against kNoSecret must not count by itself.
  attempt.credentialsGood = usable && verified;
  attempt.auditIdentifier = normalizedEmailIfShaped(attempt.identifier).value_or(kNotAnEmailMarker);
  return finishSignIn(attempt);
}

Session AuthService::loginWithPin(std::string_view userId, std::string_view pin) {
  std::lock_guard serial(signInMutex_);
  Attempt attempt{requireIdentity(), std::string(userId), std::nullopt, false, "LOGIN_PIN", ""};
  assertNotLocked(attempt.identifier);
  attempt.user = db_.get(
      select<rows::User>().where(eq(&rows::User::organizationId, attempt.identity.organizationId) &&
                                 eq(&rows::User::id, attempt.identifier)));
  // A user without a PIN is handled like an unknown one, which also guards the dereference of
  // pinHash on the next line.
  const bool usable = attempt.user && attempt.user->active && attempt.user->pinHash;
  const bool verified = hashing_.verify(pin, usable ? *attempt.user->pinHash : kNoSecret);
  attempt.credentialsGood = usable && verified;
  // An inactive user, or one without a PIN, is still recorded by id, since the row was found in
  // this organization.
  attempt.auditIdentifier = attempt.user ? attempt.identifier : kUnknownUserMarker;
  return finishSignIn(attempt);
}

// Expects the caller to hold signInMutex_, and ends in exactly one audit entry on either path: the
// action with _FAILED appended, such as LOGIN_PIN_FAILED, or the plain action.
Session AuthService::finishSignIn(const Attempt& attempt) {
  const std::int64_t now = clock_();
  const DeviceIdentity& identity = attempt.identity;
  // The order matters: user may be empty when the credentials are bad, and the short circuit keeps
  // it from being dereferenced. A correct secret at a store the user may not work in counts as a
  // failure like any other.
  if (!attempt.credentialsGood || !hasStoreAccess(attempt.user->id, identity.storeId)) {
    // Counted before the audit write, so a write that throws does not lose the failure.
    lockout_.recordFailure(attempt.identifier, now);
    runAtomic(db_, {auditEntry(deviceActor(identity),
                               {.action = attempt.action + "_FAILED",
                                .entityType = "user",
                                .newValue = nlohmann::json{{"identifier", attempt.auditIdentifier}},
                                .now = now})});
    throw invalidCredentials();
  }
  lockout_.forget(attempt.identifier);

  const rows::User& user = *attempt.user;
  // The permissions are worked out here from the role plus the user's stored grants and revokes,
  // so the session holds them as they stood at sign-in.
  Session session{
      identity.organizationId,
      identity.storeId,
      identity.deviceId,
      user.id,
      user.name,
      user.role,
      resolvePermissions(user.role, {parsePermissionList(user.permissionGrants.text),
                                     parsePermissionList(user.permissionRevokes.text)})};
  // Written before the session is returned: if the entry cannot be stored, the exception leaves
  // the caller without a session.
  runAtomic(
      db_, {auditEntry(
               actorOf(session),
               {.action = attempt.action, .entityType = "user", .entityId = user.id, .now = now})});
  return session;
}

std::vector<DeviceUser> AuthService::listDeviceUsers() {
  const DeviceIdentity identity = requireIdentity();
  auto users = db_.all(select<rows::User>()
                           .where(eq(&rows::User::organizationId, identity.organizationId) &&
                                  eq(&rows::User::active, true))
                           .orderBy(&rows::User::name));
  // Every restriction of the organization at once: users listed with their stores.
  std::map<std::string, std::set<std::string>> storesOf;
  // One query for all users instead of a hasStoreAccess call per user; the two must keep the same
  // rule.
  for (const auto& row : db_.all(select<rows::UserStore>().where(
           eq(&rows::UserStore::organizationId, identity.organizationId)))) {
    storesOf[row.userId].insert(row.storeId);
  }
  std::vector<DeviceUser> out;
  for (const rows::User& user : users) {
    auto restricted = storesOf.find(user.id);
    // A user missing from the map has no restriction and stays listed; one with rows is skipped
    // unless this device's store is among them.
    if (restricted != storesOf.end() && !restricted->second.contains(identity.storeId)) continue;
    // The last member tells whether a PIN exists, without handing out its hash.
    out.push_back({user.id, user.name, user.role, user.pinHash.has_value()});
  }
  return out;
}

// Checks permission, role, gained permissions, secrets, stores and e-mail in turn, and hashes only
// once all have passed, since hashing is the slow part. The account, its store rows, the audit
// entry and the outbox event then go out in one batch.
std::string AuthService::createUser(const Session& session, const NewUser& request) {
  assertCan(session, Permission::UserManage);
  if (request.role == "OWNER" && session.role != "OWNER") {
    throw DomainError(ErrorCode::Forbidden, "Only an owner can create another owner");
  }
  if (!isRole(request.role)) {
    throw DomainError(ErrorCode::Validation, "Role must be OWNER, MANAGER or CASHIER",
                      {{"field", "role"}});
  }
  const std::vector<Permission> grants = request.grants.value_or(std::vector<Permission>{});
  const std::vector<Permission> revokes = request.revokes.value_or(std::vector<Permission>{});
  // Creating an account is granting it its whole permission set.
  if (auto gained = firstUnheldGain(session.permissions, {},
                                    resolvePermissions(request.role, {grants, revokes}))) {
    throw DomainError(ErrorCode::Forbidden, "You cannot grant a permission you do not hold",
                      {{"permission", std::string(enumName(*gained))}});
  }
  assertPasswordLength(request.password);
  if (request.pin) assertPinShape(*request.pin);
  const std::string email = normalizeEmail(request.email);
  const std::vector<std::string> storeIds = storesOfOrganization(session, request.storeIds);
  // Catches the ordinary duplicate before any hashing; a request that slips in after this read is
  // caught by the unique violation below.
  if (db_.get(select<rows::User>().where(eq(&rows::User::organizationId, session.organizationId) &&
                                         eq(&rows::User::email, email)))) {
    throw duplicateEmail();
  }

  const std::int64_t now = clock_();
  rows::User user;
  user.id = uuidv7(now);
  user.organizationId = session.organizationId;
  user.name = trimmed(request.name);
  user.email = email;
  user.role = request.role;
  user.createdAt = user.updatedAt = now;
  // The exceptions are stored as given, not the resolved set, because finishSignIn resolves them
  // against the role again at each sign-in.
  user.permissionGrants = JsonText(permissionListText(grants));
  user.permissionRevokes = JsonText(permissionListText(revokes));
  user.passwordHash = hashing_.hash(request.password);
  // An empty PIN is stored as none, so the user cannot sign in by PIN until one is set.
  if (request.pin && !request.pin->empty()) user.pinHash = hashing_.hash(*request.pin);

  std::vector<Stmt> batch = {insert(user)};
  for (const std::string& storeId : storeIds) {
    batch.push_back(insert(rows::UserStore{session.organizationId, user.id, storeId}));
  }
  batch.push_back(auditEntry(
      actorOf(session),
      {.action = "USER_CREATED",
       .entityType = "user",
       .entityId = user.id,
       .newValue = nlohmann::json{{"name", user.name}, {"email", user.email}, {"role", user.role}},
       .now = now}));
  nlohmann::json payload = recordJson(user);
  // The store rows get no outbox event of their own, so the user's event has to carry them.
  payload["storeIds"] = storeIds;
  batch.push_back(outboxEvent(session, {.entityType = "user",
                                        .entityId = user.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = std::move(payload),
                                        .now = now}));
  try {
    runAtomic(db_, batch);
  } catch (const std::exception& e) {
    // The same e-mail created at the same moment by another request.
    if (isUniqueViolation(e) &&
        std::string_view(e.what()).find("email") != std::string_view::npos) {
      // Reached only when the violation's text mentions email; any other failure, including a
      // different unique constraint, is rethrown unchanged.
      throw duplicateEmail();
    }
    throw;
  }
  return user.id;
}

void AuthService::assertProvesOwnSecret(const Session& session, const rows::User& user,
                                        const SetPinRequest& request) {
  // Giving no proof is a malformed request, not a wrong guess, so it is refused before the lockout
  // is touched. When both are given, the PIN alone is checked.
  if (!request.currentPin && !request.currentPassword) {
    throw DomainError(ErrorCode::Validation, "Enter the current PIN or the password",
                      {{"field", "currentPin"}});
  }
  std::lock_guard serial(signInMutex_);
  // The proof is a sign-in attempt by another door: it shares that sign-in's failure count, so
  // an unattended session is no faster a way to guess a PIN than the sign-in screen.
  const bool byPin = request.currentPin.has_value();
  // Must match the keys used by loginWithPin and login, or the failures would be counted apart
  // from those sign-ins.
  const std::string identifier = byPin ? user.id : emailIdentifier(user.email);
  assertNotLocked(identifier);
  // A user who has no PIN yet but offers one fails against kNoSecret; the password is the way to
  // set a first PIN.
  const bool verified =
      byPin ? hashing_.verify(*request.currentPin, user.pinHash ? *user.pinHash : kNoSecret)
            : hashing_.verify(*request.currentPassword, user.passwordHash);
  const std::int64_t now = clock_();
  if (!verified) {
    lockout_.recordFailure(identifier, now);
    runAtomic(db_, {auditEntry(actorOf(session), {.action = "USER_PIN_CHANGE_FAILED",
                                                  .entityType = "user",
                                                  .entityId = user.id,
                                                  .now = now})});
    throw invalidCredentials();
  }
  // A correct proof also clears failures left by earlier attempts at that same sign-in.
  lockout_.forget(identifier);
}

// One's own PIN needs a proof but no permission; another user's needs user.manage but no proof.
void AuthService::setPin(const Session& session, const SetPinRequest& request) {
  const bool own = request.userId == session.userId;
  if (!own) assertCan(session, Permission::UserManage);
  assertPinShape(request.pin);
  // Limited to the session's organization, so a user of another business is reported as not found.
  const auto user =
      db_.get(select<rows::User>().where(eq(&rows::User::organizationId, session.organizationId) &&
                                         eq(&rows::User::id, request.userId)));
  if (!user) throw DomainError(ErrorCode::NotFound, "User not found");
  // Whoever sets an owner's PIN can sign in as that owner.
  if (!own && user->role == "OWNER" && session.role != "OWNER") {
    throw DomainError(ErrorCode::Forbidden, "Only an owner can change an owner's PIN");
  }
  // Takes and releases signInMutex_ itself, so this method must not hold it when calling:
  // std::mutex is not recursive.
  if (own) assertProvesOwnSecret(session, *user, request);

  const std::int64_t now = clock_();
  const std::string pinHash = hashing_.hash(request.pin);
  // The new hash, its audit entry and the outbox event share one batch and one timestamp. The
  // event carries just the changed members, while the audit entry names the user and leaves the
  // hash out.
  runAtomic(db_, {update<rows::User>()
                      .set(&rows::User::pinHash, pinHash)
                      .set(&rows::User::updatedAt, now)
                      .where(eq(&rows::User::organizationId, session.organizationId) &&
                             eq(&rows::User::id, request.userId)),
                  auditEntry(actorOf(session), {.action = "USER_PIN_CHANGED",
                                                .entityType = "user",
                                                .entityId = request.userId,
                                                .now = now}),
                  outboxEvent(session, {.entityType = "user",
                                        .entityId = request.userId,
                                        .operation = OutboxOperation::Update,
                                        .payload = nlohmann::json{{"id", request.userId},
                                                                  {"pinHash", pinHash},
                                                                  {"updatedAt", now}},
                                        .now = now})});
}

void AuthService::confirmPassword(const Session& session, std::string_view password) {
  const auto user =
      db_.get(select<rows::User>().where(eq(&rows::User::organizationId, session.organizationId) &&
                                         eq(&rows::User::id, session.userId)));
  std::lock_guard serial(signInMutex_);
  // If the user's row is gone, failures are counted under the user id, so repeated tries still
  // lead to a lock.
  const std::string identifier = user ? emailIdentifier(user->email) : session.userId;
  assertNotLocked(identifier);
  const bool usable = user && user->active;
  const bool verified = hashing_.verify(password, usable ? user->passwordHash : kNoSecret);
  const std::int64_t now = clock_();
  // An account deactivated during the session is refused even with the right password, and that
  // refusal counts as a failure.
  if (!usable || !verified) {
    lockout_.recordFailure(identifier, now);
    runAtomic(db_, {auditEntry(actorOf(session), {.action = "PASSWORD_CONFIRM_FAILED",
                                                  .entityType = "user",
                                                  .entityId = session.userId,
                                                  .now = now})});
    throw invalidCredentials();
  }
  lockout_.forget(identifier);
}

// Writes the audit entry and nothing else: failure counts and the user's row stay as they are.
void AuthService::logout(const Session& session) {
  runAtomic(db_, {auditEntry(actorOf(session), {.action = "LOGOUT",
                                                .entityType = "user",
                                                .entityId = session.userId,
                                                .now = clock_()})});
}

}  // namespace quorvel
