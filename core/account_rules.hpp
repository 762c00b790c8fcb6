// The rules that keep user administration safe, over plain account states: who may turn an
// account into what. Whether another active owner remains is a question for the database.
#pragma once

#include <optional>
#include <string>

#include "core/permission.hpp"
#include "core/session.hpp"

namespace quorvel {

// What an account is allowed to do, as far as administration is concerned.
struct AccountState {
  std::string role;  // "OWNER", "MANAGER" or "CASHIER"
  bool active = true;
  PermissionSet permissions;  // resolved from the role, grants and revokes
};

// True for an active owner who holds user.manage: someone who can still repair every account.
// The business must always keep one.
bool administersBusiness(const AccountState& account);

// The first permission that the change gives the account (in `after`, not in `before`) and that
// the actor does not hold; none when every gain is the actor's own. A role change counts as
// well as a grant: whoever cannot grant report.view cannot make a manager either.
std::optional<Permission> firstUnheldGain(const PermissionSet& actorHolds,
                                          const PermissionSet& before, const PermissionSet& after);

// Refuses, with the DomainError of the first rule it breaks, a change of an existing account
// from `before` to `after` made by `actor` (whose role and permissions are as they are now):
//   own account deactivated or given another role: VALIDATION
//     "You cannot deactivate or change the role of your own account";
//   own user.manage removed: VALIDATION "You cannot remove your own permission to manage users";
//   an owner account before or after, actor not an owner: FORBIDDEN
//     "Only an owner can change an owner account";
//   a permission gained that the actor lacks: FORBIDDEN
//     "You cannot grant a permission you do not hold" (details {permission}).
void assertAccountChange(const AccountState& actor, bool ownAccount, const AccountState& before,
                         const AccountState& after);

}  // namespace quorvel
