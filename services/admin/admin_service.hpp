// AdminService: what setup created, kept up: the business details, this store's details and
// rules, and the user accounts (role, grants, stores, password and PIN resets, deactivation),
// each change one batch with its audit and outbox records. No secret or hash is ever audited
// or answered.
#pragma once

#include <string>
#include <vector>

#include "core/secret_hash.hpp"
#include "core/session.hpp"
#include "services/admin/admin_records.hpp"
#include "services/clock.hpp"
#include "services/identity/auth_service.hpp"
#include "store/database.hpp"

namespace quorvel {

class AdminService {
 public:
  AdminService(Database& db, AuthService& auth, Clock clock = {}, SecretHashing hashing = {});

  // settings.manage. NOT_FOUND "Organization not found"; VALIDATION "Business name is
  // required". Audited ORGANIZATION_UPDATED with the row before and after.
  void updateOrganization(const Session& session, const OrganizationPatch& changes);
  // settings.manage, the session's own store only. NOT_FOUND "Store not found"; VALIDATION
  // "Store name is required". Audited STORE_UPDATED.
  void updateStore(const Session& session, const StorePatch& changes);

  // user.manage: every user of the business, active or not, by name.
  std::vector<UserItem> listUsers(const Session& session);
  // user.manage. The account rules of core/account_rules.hpp, judged with the actor as the
  // database holds them now (a user deactivated or demoted since signing in has lost the
  // rights of then); an active owner who manages users always remains (VALIDATION "The
  // business must keep an active owner who manages users", also when two changes race).
  // A new password or PIN of one's own needs the current password (VALIDATION "Enter your
  // current password"; a wrong one as AuthService::confirmPassword). Audited as the first that
  // applies: USER_ROLE_CHANGED, USER_DEACTIVATED,
  // USER_PASSWORD_RESET, USER_PERMISSIONS_CHANGED, USER_UPDATED.
  void updateUser(const Session& session, const UpdateUserRequest& request);

  // settings.manage and the signed-in user's password entered again (INVALID_CREDENTIALS,
  // counted toward that e-mail's lockout); records RECOVERY_KEY_SHOWN. The caller shows the
  // key only after this returns.
  void authorizeRecoveryKey(const Session& session, const PasswordConfirmation& confirmation);

 private:
  Database& db_;
  AuthService& auth_;
  Clock clock_;
  SecretHashing hashing_;
};

}  // namespace quorvel
