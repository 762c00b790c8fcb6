/*
 * Decides whether one account may make a given change to an account, by comparing its state before
 * and after. assertAccountChange throws at the first broken rule: own account, then owner
 * accounts, then permissions gained, which firstUnheldGain finds.
 */
#include "core/account_rules.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

// An owner who is inactive or lacks UserManage does not count.
bool administersBusiness(const AccountState& account) {
  return account.active && account.role == "OWNER" &&
         account.permissions.contains(Permission::UserManage);
}

std::optional<Permission> firstUnheldGain(const PermissionSet& actorHolds,
                                          const PermissionSet& before, const PermissionSet& after) {
  for (Permission p : after) {
    // What the account held before may stay, even if the actor lacks it.
    if (!before.contains(p) && !actorHolds.contains(p)) return p;
  }
  return std::nullopt;
}

void assertAccountChange(const AccountState& actor, bool ownAccount, const AccountState& before,
                         const AccountState& after) {
  if (ownAccount) {
    if ((before.active && !after.active) || before.role != after.role) {
      throw DomainError(ErrorCode::Validation,
                        "You cannot deactivate or change the role of your own account");
    }
    if (before.permissions.contains(Permission::UserManage) &&
        !after.permissions.contains(Permission::UserManage)) {
      throw DomainError(ErrorCode::Validation,
                        "You cannot remove your own permission to manage users");
    }
  }
  // Testing both states covers promotion to owner as well as changes to an existing one.
  if ((before.role == "OWNER" || after.role == "OWNER") && actor.role != "OWNER") {
    throw DomainError(ErrorCode::Forbidden, "Only an owner can change an owner account");
  }
  // Applies to one's own account too, so nobody can add to their own permissions.
  if (auto gained = firstUnheldGain(actor.permissions, before.permissions, after.permissions)) {
    const std::string name(enumName(*gained));
    throw DomainError(ErrorCode::Forbidden, "You cannot grant a permission you do not hold",
                      {{"permission", name}});
  }
}

}  // namespace quorvel
