/*
 * Checks the path from role and overrides to a session's permission set, the filtering of stored
 * lists, and the error raised when a permission is missing. The last test covers isDomainError on
 * its own.
 */
#include "core/permissions.hpp"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// Written out again instead of shared with the code under test, so that a change to the cashier's
// role has to be made in both places.
const PermissionSet CASHIER_SET = {
    "pos.sell",       "pos.sell_on_credit", "customer.view",  "customer.payment",
    "sale.view_own",  "sale.reprint",       "return.create",  "register.open",
    "register.close", "product.view",       "inventory.view", "inventory.count",
};

// The array's length is part of its type, so a name listed twice shows only as fewer than 33
// distinct entries. The positions checked below guard the order.
TEST(Permissions, FixedListWithoutDuplicates) {
  const std::set<std::string_view> distinct(PERMISSIONS.begin(), PERMISSIONS.end());
  EXPECT_EQ(distinct.size(), 33u);
  EXPECT_EQ(PERMISSIONS.front(), "pos.sell");
  EXPECT_EQ(PERMISSIONS[12], "register.cash_movement");
  EXPECT_EQ(PERMISSIONS.back(), "subscription.manage");
}

TEST(ResolvePermissions, RoleSets) {
  const PermissionSet owner = resolvePermissions("OWNER");
  EXPECT_EQ(owner, PermissionSet(PERMISSIONS.begin(), PERMISSIONS.end()));

  const PermissionSet manager = resolvePermissions("MANAGER");
  // 33 permissions less the three reserved for the owner.
  EXPECT_EQ(manager.size(), 30u);
  for (const char* denied : {"user.manage", "store.manage", "subscription.manage"}) {
    SCOPED_TRACE(denied);
    EXPECT_FALSE(manager.contains(denied));
  }
  for (const char* allowed : {"settings.manage", "hardware.manage", "sync.manage", "pos.discount",
                              "report.financial", "audit.view"}) {
    SCOPED_TRACE(allowed);
    EXPECT_TRUE(manager.contains(allowed));
  }

  EXPECT_EQ(resolvePermissions("CASHIER"), CASHIER_SET);
  for (const char* role : {"", "owner", "ADMIN"}) {
    SCOPED_TRACE(role);
    EXPECT_THROW(resolvePermissions(role), std::invalid_argument);
  }
}

TEST(ResolvePermissions, GrantsThenRevokes) {
  PermissionSet expected = CASHIER_SET;
  expected.insert("pos.discount");
  expected.erase("return.create");
  // The first inner braces are the grants, the second the revokes.
  EXPECT_EQ(resolvePermissions("CASHIER", {{"pos.discount"}, {"return.create"}}), expected);

  // A string in both lists is absent, whether or not the role had it.
  const PermissionSet both =
      resolvePermissions("CASHIER", {{"pos.discount", "pos.sell"}, {"pos.discount", "pos.sell"}});
  EXPECT_FALSE(both.contains("pos.discount"));
  EXPECT_FALSE(both.contains("pos.sell"));
  // Only pos.sell came from the role, so one permission is lost: 12 - 1 = 11.
  EXPECT_EQ(both.size(), CASHIER_SET.size() - 1);
}

TEST(ParsePermissionList, KeepsOnlyKnownPermissionStrings) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  // Names nested in an inner array or object are skipped, not searched for. An unclosed array
  // gives nothing, even though its first name is readable, and names match exactly, without
  // trimming or case folding.
  const std::vector<Case> cases = {
      {R"(["pos.discount", "not.a.permission"])", {"pos.discount"}},
      {R"(["sale.view_all", 3, null, ["pos.sell"], {"p": "pos.sell"}, "audit.view"])",
       {"sale.view_all", "audit.view"}},
      {R"([])", {}},
      {R"({"grant": ["pos.discount"]})", {}},
      {R"("pos.discount")", {}},
      {R"(["pos.discount")", {}},
      {"not json", {}},
      {"", {}},
      {"null", {}},
      {R"([" pos.discount", "POS.DISCOUNT"])", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsePermissionList(c.text), c.expected);
  }
}

TEST(AssertCan, ForbiddenNamesTheMissingPermission) {
  Session session;
  session.role = "CASHIER";
  session.permissions = resolvePermissions("CASHIER");
  EXPECT_TRUE(can(session, "pos.sell"));
  EXPECT_FALSE(can(session, "pos.discount"));
  EXPECT_NO_THROW(assertCan(session, "pos.sell"));
  // Caught by hand because the code, message and details are all inspected; FAIL covers the case
  // where nothing is thrown.
  try {
    assertCan(session, "pos.discount");
    FAIL() << "expected a domain error";
  } catch (const DomainError& e) {
    EXPECT_TRUE(isDomainError(e));
    EXPECT_EQ(e.code(), "FORBIDDEN");
    EXPECT_EQ(e.message(), "Missing permission: pos.discount");
    EXPECT_EQ(e.details(), nlohmann::json({{"permission", "pos.discount"}}));
  }
  // A default session holds no permissions, so a check before they are filled in refuses.
  EXPECT_FALSE(can(Session{}, "pos.sell"));
}

TEST(IsDomainError, TellsDomainErrorsFromOtherErrors) {
  const DomainError plain(ErrorCode::NotFound, "Product not found");
  EXPECT_TRUE(isDomainError(plain));
  // Without a details argument the details are JSON null, not an empty object.
  EXPECT_TRUE(plain.details().is_null());
  EXPECT_FALSE(isDomainError(std::range_error("division by zero")));
}

}  // namespace
}  // namespace quorvel
