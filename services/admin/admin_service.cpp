// Each operation reads, checks with DomainErrors, then writes one batch. A change that takes
// away an owner's standing carries its rule into the batch as well, so two owners removing each
// other at the same moment cannot both succeed.
#include "services/admin/admin_service.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "core/account_rules.hpp"
#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "services/admin/optional_text.hpp"
#include "services/identity/text_rules.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/conditional_insert.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/record_json.hpp"
#include "store/rows/identity.hpp"
#include "store/text_normalization.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

using rows::User;
using rows::UserStore;

// Both the lookup before the batch and the unique violation raised inside it end in this error, so
// a caller gets the same answer whichever of the two notices the clash.
DomainError duplicateEmail() {
  return DomainError(ErrorCode::Duplicate, "A user with this email already exists",
                     {{"field", "email"}});
}

// Thrown from two places in updateUser: the check before the batch, and the second look after it
// when the batch found its condition no longer true.
DomainError noAdministratorLeft() {
  return DomainError(ErrorCode::Validation,
                     "The business must keep an active owner who manages users");
}

// Keeps the first occurrence of each entry and the order given: [A, B, A] becomes [A, B]. The
// stored text then holds each permission once.
std::vector<Permission> withoutRepeats(const std::vector<Permission>& list) {
  std::vector<Permission> out;
  for (Permission p : list) {
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  return out;
}

// Builds the state from loose values, so updateUser can judge an account as it would be after the
// change, before any row holds it.
AccountState accountOf(const std::string& role, bool active, const std::vector<Permission>& grants,
                       const std::vector<Permission>& revokes) {
  return {role, active, resolvePermissions(role, {grants, revokes})};
}

// The row keeps both lists as JSON text, which is parsed first; stored and proposed accounts then
// resolve their permissions in the same way and can be compared.
AccountState accountOf(const User& user) {
  return accountOf(user.role, user.active, parsePermissionList(user.permissionGrants.text),
                   parsePermissionList(user.permissionRevokes.text));
}

// What the audit log keeps of a user: the row without its secrets, with its stores.
nlohmann::json auditView(const User& user, const std::vector<std::string>& storeIds) {
  // recordJson gives the row with its hashes, so they are removed by column name. A new secret
  // column on User needs its own erase here, or it would end up in the audit log.
  nlohmann::json view = recordJson(user);
  view.erase("passwordHash");
  view.erase("pinHash");
  // The stores are rows of another table and no part of the user row, so they are added by hand.
  view["storeIds"] = storeIds;
  return view;
}

// True while another user than `excludedId` is an active owner who has not had user.manage
// revoked: the condition an owner's loss of standing needs, evaluated where it is placed.
Sql anotherAdministrator(const std::string& organizationId, const std::string& excludedId) {
  // Text that is not a JSON array counts as an empty list, so a damaged value means that nothing
  // is revoked. The alias keeps the inner users apart from the outer table when this stands inside
  // an UPDATE of users. The parameters follow the order of the question marks: business first,
  // then the excluded user.
  return Sql(
      "EXISTS (SELECT 1 FROM users AS other WHERE other.organization_id = ? AND other.id <> ? "
      "AND other.role = 'OWNER' AND other.active = 1 AND NOT EXISTS (SELECT 1 FROM json_each("
      "CASE WHEN json_valid(other.permission_revokes) AND json_type(other.permission_revokes) "
      "= 'array' THEN other.permission_revokes ELSE '[]' END) WHERE value = 'user.manage'))",
      {organizationId, excludedId});
}

}  // namespace

// The database and the authentication service are held by reference and must outlive this object.
// The clock and the hashing are its own, which lets a test pass a fixed time and a cheap hash.
AdminService::AdminService(Database& db, AuthService& auth, Clock clock, SecretHashing hashing)
    : db_(db), auth_(auth), clock_(orSystemClock(std::move(clock))), hashing_(std::move(hashing)) {}

// The patch is laid over a copy of the stored row, and that copy feeds the update, the audit entry
// and the outbox event, so the three agree. A field absent from the patch is written back as it
// was read.
void AdminService::updateOrganization(const Session& session, const OrganizationPatch& changes) {
  assertCan(session, Permission::SettingsManage);
  // The business comes from the session and the request names none, so no other one can be
  // reached.
  const auto old = db_.get(
      select<rows::Organization>().where(eq(&rows::Organization::id, session.organizationId)));
  if (!old) throw DomainError(ErrorCode::NotFound, "Organization not found");
  rows::Organization row = *old;
  if (changes.name) {
    // Trimmed before the test, so a name of spaces alone is refused like an empty one.
    row.name = trimmed(*changes.name);
    if (row.name.empty()) {
      throw DomainError(ErrorCode::Validation, "Business name is required", {{"field", "name"}});
    }
  }
  // The outer optional says whether the field was sent, the inner one what it becomes. Absent
  // skips the line; null or blank stores no value; "SARL Centre" is stored as text.
  if (changes.legalName) row.legalName = textOrNone(*changes.legalName);
  if (changes.taxId) row.taxId = textOrNone(*changes.taxId);
  if (changes.tradeRegister) row.tradeRegister = textOrNone(*changes.tradeRegister);
  if (changes.pricesIncludeTax) row.pricesIncludeTax = *changes.pricesIncludeTax;
  // One reading of the clock serves the row, the audit entry and the event, so all three carry the
  // same instant.
  const std::int64_t now = clock_();
  row.updatedAt = now;

  using O = rows::Organization;
  // The event carries the whole new row, not only the changed fields as in updateUser.
  runAtomic(db_, {update<O>()
                      .set(&O::name, row.name)
                      .set(&O::legalName, row.legalName)
                      .set(&O::taxId, row.taxId)
                      .set(&O::tradeRegister, row.tradeRegister)
                      .set(&O::pricesIncludeTax, row.pricesIncludeTax)
                      .set(&O::updatedAt, now)
                      .where(eq(&O::id, row.id)),
                  auditEntry(actorOf(session), {.action = "ORGANIZATION_UPDATED",
                                                .entityType = "organization",
                                                .entityId = row.id,
                                                .oldValue = recordJson(*old),
                                                .newValue = recordJson(row),
                                                .now = now}),
                  outboxEvent(session, {.entityType = "organization",
                                        .entityId = row.id,
                                        .operation = OutboxOperation::Update,
                                        .payload = recordJson(row),
                                        .now = now})});
}

// Works like updateOrganization: merge the patch into a copy, then write the copy with its two
// records.
void AdminService::updateStore(const Session& session, const StorePatch& changes) {
  assertCan(session, Permission::SettingsManage);
  using S = rows::Store;
  // The store id comes from the session as well, so another store of the same business cannot be
  // edited from here.
  const auto old = db_.get(select<S>().where(eq(&S::organizationId, session.organizationId) &&
                                             eq(&S::id, session.storeId)));
  if (!old) throw DomainError(ErrorCode::NotFound, "Store not found");
  S row = *old;
  if (changes.name) {
    row.name = trimmed(*changes.name);
    if (row.name.empty()) {
      throw DomainError(ErrorCode::Validation, "Store name is required", {{"field", "name"}});
    }
  }
  // As with the business texts, absent keeps, and null or blank clears.
  if (changes.address) row.address = textOrNone(*changes.address);
  if (changes.phone) row.phone = textOrNone(*changes.phone);
  if (changes.receiptHeader) row.receiptHeader = textOrNone(*changes.receiptHeader);
  if (changes.receiptFooter) row.receiptFooter = textOrNone(*changes.receiptFooter);
  if (changes.allowNegativeStock) row.allowNegativeStock = *changes.allowNegativeStock;
  if (changes.requireOpenRegister) row.requireOpenRegister = *changes.requireOpenRegister;
  const std::int64_t now = clock_();
  row.updatedAt = now;

  runAtomic(db_, {update<S>()
                      .set(&S::name, row.name)
                      .set(&S::address, row.address)
                      .set(&S::phone, row.phone)
                      .set(&S::receiptHeader, row.receiptHeader)
                      .set(&S::receiptFooter, row.receiptFooter)
                      .set(&S::allowNegativeStock, row.allowNegativeStock)
                      .set(&S::requireOpenRegister, row.requireOpenRegister)
                      .set(&S::updatedAt, now)
                      .where(eq(&S::organizationId, row.organizationId) && eq(&S::id, row.id)),
                  auditEntry(actorOf(session), {.action = "STORE_UPDATED",
                                                .entityType = "store",
                                                .entityId = row.id,
                                                .oldValue = recordJson(*old),
                                                .newValue = recordJson(row),
                                                .now = now}),
                  outboxEvent(session, {.entityType = "store",
                                        .entityId = row.id,
                                        .operation = OutboxOperation::Update,
                                        .payload = recordJson(row),
                                        .now = now})});
}

// Two queries joined in memory: the store restrictions are grouped by user first, so no further
// query is needed for each user.
std::vector<UserItem> AdminService::listUsers(const Session& session) {
  assertCan(session, Permission::UserManage);
  std::map<std::string, std::vector<std::string>> storesOf;
  for (const UserStore& row :
       db_.all(select<UserStore>().where(eq(&UserStore::organizationId, session.organizationId)))) {
    storesOf[row.userId].push_back(row.storeId);
  }
  std::vector<UserItem> out;
  for (const User& user : db_.all(select<User>()
                                      .where(eq(&User::organizationId, session.organizationId))
                                      .orderBy(&User::name))) {
    // Only the presence of a PIN hash leaves this method. Indexing storesOf creates an empty list
    // for a user without rows, which stands for every store. The values are positional and must
    // follow the field order of UserItem.
    out.push_back({user.id, user.name, user.email, user.role, user.active, user.pinHash.has_value(),
                   parsePermissionList(user.permissionGrants.text),
                   parsePermissionList(user.permissionRevokes.text), storesOf[user.id]});
  }
  return out;
}

// Runs in stages: read target and actor, judge the change, check each value, hash, build the
// statements, run them under one condition, and look again if that condition mattered. Everything
// that can refuse by rule comes before the hashing, apart from the races settled at the end.
void AdminService::updateUser(const Session& session, const UpdateUserRequest& request) {
  assertCan(session, Permission::UserManage);
  const UserPatch& c = request.changes;
  // Bound to the session's business, so an id from another business reads as not found.
  const auto readUser = [&](const std::string& id) {
    return db_.get(select<User>().where(eq(&User::organizationId, session.organizationId) &&
                                        eq(&User::id, id)));
  };
  const auto target = readUser(request.userId);
  if (!target) throw DomainError(ErrorCode::NotFound, "User not found");

  // The actor as stored now: rights taken away since the sign-in are gone here too.
  const auto actorRow = readUser(session.userId);
  // A missing row is treated like a deactivated one.
  if (!actorRow || !actorRow->active) {
    throw DomainError(ErrorCode::Forbidden, "Your account is no longer active");
  }
  AccountState actor = accountOf(*actorRow);
  // What remains is held both by the session and by the stored account. With {A, B} in the session
  // and {B, C} stored, only B counts: a lost right is gone at once, and a right gained since does
  // not widen this session.
  std::erase_if(actor.permissions, [&](Permission p) { return !session.permissions.contains(p); });
  Session current = session;
  current.permissions = actor.permissions;
  // The first check trusted the session. An actor whose user.manage was revoked after signing in
  // passes that one and stops here.
  assertCan(current, Permission::UserManage);

  // Must come before the states are built, because the permissions are resolved from the role.
  if (c.role && !isRole(*c.role)) {
    throw DomainError(ErrorCode::Validation, "Role must be OWNER, MANAGER or CASHIER",
                      {{"field", "role"}});
  }
  const bool own = target->id == session.userId;
  // A list that was not sent falls back to the stored one, so the state after the change describes
  // the whole account and not just the patch.
  const std::vector<Permission> grants =
      c.grants ? withoutRepeats(*c.grants) : parsePermissionList(target->permissionGrants.text);
  const std::vector<Permission> revokes =
      c.revokes ? withoutRepeats(*c.revokes) : parsePermissionList(target->permissionRevokes.text);
  const AccountState before = accountOf(*target);
  const AccountState after =
      accountOf(c.role.value_or(target->role), c.active.value_or(target->active), grants, revokes);
  // Judges the two full states, so a right gained through a new role is seen just like one gained
  // through a grant.
  assertAccountChange(actor, own, before, after);

  if (c.password) assertPasswordLength(*c.password);
  // An empty PIN is a removal and has no shape to check.
  if (c.pin && !c.pin->empty()) assertPinShape(*c.pin);
  std::optional<std::string> name;
  if (c.name) {
    name = trimmed(*c.name);
    if (name->empty()) {
      throw DomainError(ErrorCode::Validation, "Name is required", {{"field", "name"}});
    }
  }
  std::optional<std::string> email;
  if (c.email && emailIdentifier(*c.email) != target->email) {
    email = normalizeEmail(*c.email);
    if (db_.get(select<User>().where(eq(&User::organizationId, session.organizationId) &&
                                     eq(&User::email, *email)))) {
      throw duplicateEmail();
    }
  }

  // Needed for the audit entry, which shows the stores before the change even when they stay the
  // same.
  std::vector<std::string> oldStores;
  for (const UserStore& row :
       db_.all(select<UserStore>().where(eq(&UserStore::organizationId, session.organizationId) &&
                                         eq(&UserStore::userId, target->id)))) {
    oldStores.push_back(row.storeId);
  }
  std::optional<std::vector<std::string>> stores;
  if (c.storeIds) {
    // From here an empty list means "no restriction", while an unset one means "leave the stores
    // alone".
    stores.emplace();
    for (const std::string& id : *c.storeIds) {
      // Repeats must go before the count below: [A, A] would ask for two stores and find one row.
      if (std::find(stores->begin(), stores->end(), id) == stores->end()) stores->push_back(id);
    }
    // The ids are distinct, so equal counts prove that each one exists in this business. An empty
    // list has nothing to look up.
    if (!stores->empty() && db_.all(select<rows::Store>().where(
                                        eq(&rows::Store::organizationId, session.organizationId) &&
                                        in(&rows::Store::id, *stores)))
                                    .size() != stores->size()) {
      throw DomainError(ErrorCode::Validation, "Unknown store", {{"field", "storeIds"}});
    }
    // Signing in here would no longer be possible, and nobody else may be there to undo it.
    if (own && !stores->empty() &&
        std::find(stores->begin(), stores->end(), session.storeId) == stores->end()) {
      throw DomainError(ErrorCode::Validation, "You cannot shut your own account out of this store",
                        {{"field", "storeIds"}});
    }
  }

  // Only a step from administering to not administering needs the extra rule; deactivating a
  // cashier does not.
  const bool losesStanding = administersBusiness(before) && !administersBusiness(after);
  // The same condition is asked as a query now and placed into the batch later, so the two cannot
  // drift apart.
  const Sql standing = anotherAdministrator(session.organizationId, target->id);
  if (losesStanding &&
      db_.scalar<std::int64_t>(Stmt{"SELECT " + standing.text, standing.params, Method::Get})
              .value_or(0) == 0) {
    throw noAdministratorLeft();
  }

  // Last of the checks, so that a request refused for another reason counts no failure.
  if (own && (c.password || c.pin)) {
    // An empty PIN counts too: removing one's own PIN also takes the current password.
    if (!c.currentPassword) {
      throw DomainError(ErrorCode::Validation, "Enter your current password",
                        {{"field", "currentPassword"}});
    }
    auth_.confirmPassword(session, *c.currentPassword);
  }

  // The secrets are hashed last, once nothing can refuse the change any more.
  const std::int64_t now = clock_();
  std::optional<std::string> passwordHash;
  if (c.password) passwordHash = hashing_.hash(*c.password);
  // Unset leaves the column alone, set but empty writes NULL, and a value writes the new hash.
  std::optional<std::optional<std::string>> pinHash;
  if (c.pin) {
    pinHash = c.pin->empty() ? std::optional<std::string>() : hashing_.hash(*c.pin);
  }

  // Three views of the change grow side by side: change holds the columns to update, row the full
  // result for the audit entry, and written the changed fields for the outbox. A new field has to
  // be added to all three.
  User row = *target;
  nlohmann::json written = {{"id", row.id}, {"updatedAt", now}};
  Update<User> change = update<User>();
  change.set(&User::updatedAt, now);
  row.updatedAt = now;
  if (name) {
    change.set(&User::name, *name);
    row.name = written["name"] = *name;
  }
  if (email) {
    change.set(&User::email, *email);
    row.email = written["email"] = *email;
  }
  if (c.role) {
    change.set(&User::role, *c.role);
    row.role = written["role"] = *c.role;
  }
  if (c.active) {
    change.set(&User::active, *c.active);
    row.active = *c.active;
    written["active"] = *c.active;
  }
  if (c.grants) {
    row.permissionGrants = JsonText(permissionListText(grants));
    change.set(&User::permissionGrants, row.permissionGrants);
    // The payload carries the list as the column's JSON text, a string and not an array.
    written["permissionGrants"] = row.permissionGrants.text;
  }
  if (c.revokes) {
    row.permissionRevokes = JsonText(permissionListText(revokes));
    change.set(&User::permissionRevokes, row.permissionRevokes);
    written["permissionRevokes"] = row.permissionRevokes.text;
  }
  // row keeps the old hash, which does no harm because auditView drops it.
  if (passwordHash) {
    change.set(&User::passwordHash, *passwordHash);
    written["passwordHash"] = *passwordHash;
  }
  if (pinHash) {
    change.set(&User::pinHash, *pinHash);
    // An explicit null tells the receiver that the PIN was removed; a missing key would mean it
    // did not change.
    written["pinHash"] = *pinHash ? nlohmann::json(**pinHash) : nlohmann::json(nullptr);
  }
  if (stores) written["storeIds"] = *stores;

  // The first match wins. A role sent again unchanged falls through, so with a new password it
  // becomes USER_PASSWORD_RESET. A new PIN alone stays USER_UPDATED.
  std::string action = "USER_UPDATED";
  if (c.role && *c.role != target->role) {
    action = "USER_ROLE_CHANGED";
  } else if (c.active && !*c.active) {
    action = "USER_DEACTIVATED";
  } else if (c.password) {
    action = "USER_PASSWORD_RESET";
  } else if (before.permissions != after.permissions) {
    action = "USER_PERMISSIONS_CHANGED";
  }

  // Without a loss of standing the condition is always true.
  const Sql guard = losesStanding ? standing : Sql("1");
  // An UPDATE that matches no row is no error, so each statement carries the condition itself;
  // otherwise the audit entry and the event would be written for a change that did not happen. The
  // condition leaves out the target, so the first statement's change to that row cannot alter the
  // answer for those after it.
  std::vector<Stmt> batch = {
      change.where(eq(&User::organizationId, session.organizationId) && eq(&User::id, target->id) &&
                   guard),
      insertIf(auditEntry(actorOf(session), {.action = action,
                                             .entityType = "user",
                                             .entityId = target->id,
                                             .oldValue = auditView(*target, oldStores),
                                             .newValue = auditView(row, stores.value_or(oldStores)),
                                             .now = now}),
               guard),
      insertIf(outboxEvent(session, {.entityType = "user",
                                     .entityId = target->id,
                                     .operation = OutboxOperation::Update,
                                     .payload = written,
                                     .now = now}),
               guard)};
  if (stores) {
    // The delete goes before the inserts, or it would take the new rows with it. With an empty
    // list it runs alone and lifts the restriction.
    batch.push_back(
        deleteFrom<UserStore>().where(eq(&UserStore::organizationId, session.organizationId) &&
                                      eq(&UserStore::userId, target->id) && guard));
    for (const std::string& storeId : *stores) {
      batch.push_back(
          insertIf(insert(UserStore{session.organizationId, target->id, storeId}), guard));
    }
  }
  try {
    runAtomic(db_, batch);
  } catch (const std::exception& e) {
    // The same e-mail taken at the same moment by another request.
    if (isUniqueViolation(e) &&
        std::string_view(e.what()).find("email") != std::string_view::npos) {
      // The message is searched for the column, so a violation of another unique key is passed on
      // as it is.
      throw duplicateEmail();
    }
    throw;
  }
  // Another change made the last administrator this one between the check and the batch:
  // the batch wrote nothing.
  if (losesStanding) {
    // A batch whose condition failed ends without an error, so the stored row is the only sign: if
    // the target still administers the business, the change was not made.
    const auto stored = readUser(target->id);
    if (stored && administersBusiness(accountOf(*stored))) throw noAdministratorLeft();
  }
}

void AdminService::authorizeRecoveryKey(const Session& session,
                                        const PasswordConfirmation& confirmation) {
  assertCan(session, Permission::SettingsManage);
  // Comes before the audit record, so a failed attempt is not logged as a key shown.
  auth_.confirmPassword(session, confirmation.password);
  // Nothing is returned: coming back without an exception is the permission. If this record cannot
  // be written, the exception keeps the key hidden. No outbox event is written.
  runAtomic(db_, {auditEntry(actorOf(session), {.action = "RECOVERY_KEY_SHOWN",
                                                .entityType = "device",
                                                .entityId = session.deviceId,
                                                .now = clock_()})});
}

}  // namespace quorvel
