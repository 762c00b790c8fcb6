/*
 * Runs before and after account states through assertAccountChange and checks whether each change
 * is allowed or refused with the expected code and message. The states come from one helper that
 * resolves permissions from a role and its overrides, so a case spells out only what differs from
 * the plain role. Separate tests check the permission named in a refused grant and the conditions
 * under which an account administers the business.
 */
#include "core/account_rules.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"

namespace quorvel {
namespace {

using enum Permission;

// Overrides list grants first and revokes second: {{UserManage}, {}} adds user.manage to the role,
// {{}, {UserManage}} takes it away. The active flag plays no part in resolving permissions, so an
// inactive owner still carries the owner's set.
AccountState account(const std::string& role, PermissionOverrides overrides = {},
                     bool active = true) {
  return {role, active, resolvePermissions(role, overrides)};
}

struct ChangeCase {
  const char* what;
  AccountState actor;
  bool own;
  AccountState before;
  AccountState after;
  std::optional<ErrorCode> refused;  // none: allowed
  const char* message = "";
};

TEST(AccountRules, WhoMayChangeWhat) {
  const AccountState owner = account("OWNER");
  // A manager who was given user administration, the only non-owner who reaches these rules.
  const AccountState manager = account("MANAGER", {{UserManage}, {}});
  // The last case grants nothing by name: moving from CASHIER to MANAGER brings permissions the
  // acting cashier lacks, and that alone gets the change refused.
  const std::vector<ChangeCase> cases = {
      {"owner promotes a manager to owner", owner, false, account("MANAGER"), account("OWNER"),
       std::nullopt},
      {"owner deactivates a cashier", owner, false, account("CASHIER"),
       account("CASHIER", {}, false), std::nullopt},
      {"own name change keeps everything", owner, true, owner, owner, std::nullopt},
      {"own deactivation", owner, true, owner, account("OWNER", {}, false), ErrorCode::Validation,
       "You cannot deactivate or change the role of your own account"},
      {"own demotion", owner, true, owner, account("MANAGER"), ErrorCode::Validation,
       "You cannot deactivate or change the role of your own account"},
      {"own user.manage revoked", owner, true, owner, account("OWNER", {{}, {UserManage}}),
       ErrorCode::Validation, "You cannot remove your own permission to manage users"},
      {"own other revoke is fine", owner, true, owner, account("OWNER", {{}, {PosDiscount}}),
       std::nullopt},
      {"manager renames an owner", manager, false, owner, owner, ErrorCode::Forbidden,
       "Only an owner can change an owner account"},
      {"manager promotes a cashier to owner", manager, false, account("CASHIER"), owner,
       ErrorCode::Forbidden, "Only an owner can change an owner account"},
      {"manager grants a permission held", manager, false, account("CASHIER"),
       account("CASHIER", {{PosDiscount}, {}}), std::nullopt},
      {"manager grants store.manage, not held", manager, false, account("CASHIER"),
       account("CASHIER", {{StoreManage}, {}}), ErrorCode::Forbidden,
       "You cannot grant a permission you do not hold"},
      {"manager lifts a revoke of a permission not held", manager, false,
       account("MANAGER", {{UserManage}, {SubscriptionManage}}),
       account("MANAGER", {{UserManage, SubscriptionManage}, {}}), ErrorCode::Forbidden,
       "You cannot grant a permission you do not hold"},
      {"manager revokes what they lack anyway", manager, false, account("CASHIER", {{}, {}}),
       account("CASHIER", {{}, {ReturnCreate}}), std::nullopt},
      {"cashier given user.manage cannot make a manager", account("CASHIER", {{UserManage}, {}}),
       false, account("CASHIER"), account("MANAGER"), ErrorCode::Forbidden,
       "You cannot grant a permission you do not hold"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      assertAccountChange(c.actor, c.own, c.before, c.after);
      // Reached only when nothing was thrown, so a case that expects a refusal fails here.
      EXPECT_FALSE(c.refused) << "allowed";
    } catch (const DomainError& e) {
      // ASSERT leaves the test on an unexpected refusal, which keeps the next line from
      // dereferencing an empty optional.
      ASSERT_TRUE(c.refused) << e.what();
      EXPECT_EQ(e.errorCode(), *c.refused);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(AccountRules, TheRefusedGrantIsNamed) {
  try {
    // The grant adds a single permission, so the one reported in the details can only be that one.
    assertAccountChange(account("MANAGER", {{UserManage}, {}}), false, account("CASHIER"),
                        account("CASHIER", {{SubscriptionManage}, {}}));
    FAIL() << "allowed";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.details().at("permission"), "subscription.manage");
  }
}

TEST(AccountRules, OnlyAnActiveOwnerWithUserManageAdministers) {
  EXPECT_TRUE(administersBusiness(account("OWNER")));
  EXPECT_FALSE(administersBusiness(account("OWNER", {}, false)));
  EXPECT_FALSE(administersBusiness(account("OWNER", {{}, {UserManage}})));
  EXPECT_FALSE(administersBusiness(account("MANAGER", {{UserManage}, {}})));
}

}  // namespace
}  // namespace quorvel
