/*
 * Checks the permission list, the role sets with their overrides, the reading of stored lists and
 * the session checks. The cashier set is written out again here, so a change to that role has to
 * be made in both places. Static assertions hold the parameter types of can and assertCan at
 * compile time, before a test runs.
 */
#include "core/permissions.hpp"

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

using enum Permission;

const PermissionSet CASHIER_SET = {
    PosSell,      PosSellOnCredit, CustomerView,  CustomerPayment, SaleViewOwn,   SaleReprint,
    ReturnCreate, RegisterOpen,    RegisterClose, ProductView,     InventoryView, InventoryCount,
};

TEST(Permissions, FixedListWithoutDuplicates) {
  // Two permissions sharing a wire name would collapse into one entry and bring the count below
  // 33.
  std::set<std::string_view> distinct;
  for (const Permission p : PERMISSIONS) distinct.insert(enumName(p));
  EXPECT_EQ(distinct.size(), 33u);
  EXPECT_EQ(enumName(PERMISSIONS.front()), "pos.sell");
  EXPECT_EQ(enumName(PERMISSIONS[12]), "register.cash_movement");
  EXPECT_EQ(enumName(PERMISSIONS.back()), "subscription.manage");
  for (const Permission p : PERMISSIONS) {
    SCOPED_TRACE(std::string(enumName(p)));
    EXPECT_EQ(enumFromName<Permission>(enumName(p)), p);
  }
}

// Where a permission is expected only a Permission goes: a name, spelt right or not, does not
// compile, so a typo cannot silently forbid.
template <typename P>
concept TakenAsPermission = requires(const Session& session, P p) {
  assertCan(session, p);
  can(session, p);
};
// Without this positive case the refusals below would also hold if the concept could not be met at
// all.
static_assert(TakenAsPermission<Permission>);
static_assert(!TakenAsPermission<const char*>);
static_assert(!TakenAsPermission<std::string_view>);
static_assert(!TakenAsPermission<std::string>);
// A scoped enum has no implicit conversion from int, so a bare number is refused too.
static_assert(!TakenAsPermission<int>);

TEST(ResolvePermissions, RoleSets) {
  const PermissionSet owner = resolvePermissions("OWNER");
  EXPECT_EQ(owner, PermissionSet(PERMISSIONS.begin(), PERMISSIONS.end()));

  const PermissionSet manager = resolvePermissions("MANAGER");
  // 33 permissions less the 3 kept for the owner.
  EXPECT_EQ(manager.size(), 30u);
  for (const Permission denied : {UserManage, StoreManage, SubscriptionManage}) {
    SCOPED_TRACE(std::string(enumName(denied)));
    EXPECT_FALSE(manager.contains(denied));
  }
  for (const Permission allowed :
       {SettingsManage, HardwareManage, SyncManage, PosDiscount, ReportFinancial, AuditView}) {
    SCOPED_TRACE(std::string(enumName(allowed)));
    EXPECT_TRUE(manager.contains(allowed));
  }

  EXPECT_EQ(resolvePermissions("CASHIER"), CASHIER_SET);
  // Role names match exactly: empty text or a lower-case name is an error, not a role without
  // permissions.
  for (const char* role : {"", "owner", "ADMIN"}) {
    SCOPED_TRACE(role);
    EXPECT_THROW(resolvePermissions(role), std::invalid_argument);
  }
}

TEST(ResolvePermissions, GrantsThenRevokes) {
  PermissionSet expected = CASHIER_SET;
  expected.insert(PosDiscount);
  expected.erase(ReturnCreate);
  EXPECT_EQ(resolvePermissions("CASHIER", {{PosDiscount}, {ReturnCreate}}), expected);

  // A permission in both lists is absent, whether or not the role had it.
  const PermissionSet both =
      resolvePermissions("CASHIER", {{PosDiscount, PosSell}, {PosDiscount, PosSell}});
  EXPECT_FALSE(both.contains(PosDiscount));
  EXPECT_FALSE(both.contains(PosSell));
  // PosDiscount is added and taken away again; PosSell, which the role had, is lost: 12 - 1 = 11.
  EXPECT_EQ(both.size(), CASHIER_SET.size() - 1);
}

TEST(ParsePermissionList, KeepsOnlyKnownPermissionStrings) {
  struct Case {
    std::string text;
    std::vector<Permission> expected;
  };
  // Names inside a nested array or object are not looked for, and a missing closing bracket loses
  // the whole list, not just its tail. Matching neither trims spaces nor folds case.
  const std::vector<Case> cases = {
      {R"(["pos.discount", "not.a.permission"])", {PosDiscount}},
      {R"(["sale.view_all", 3, null, ["pos.sell"], {"p": "pos.sell"}, "audit.view"])",
       {SaleViewAll, AuditView}},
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
  EXPECT_TRUE(can(session, PosSell));
  EXPECT_FALSE(can(session, PosDiscount));
  EXPECT_NO_THROW(assertCan(session, PosSell));
  try {
    assertCan(session, PosDiscount);
    // Fatal, so the test ends here if nothing is thrown.
    FAIL() << "expected a domain error";
  } catch (const DomainError& e) {
    EXPECT_TRUE(isDomainError(e));
    EXPECT_EQ(e.code(), "FORBIDDEN");
    EXPECT_EQ(e.message(), "Missing permission: pos.discount");
    EXPECT_EQ(e.details(), nlohmann::json({{"permission", "pos.discount"}}));
  }
  // A session that has not been filled in is refused even PosSell, which each of the three roles
  // includes.
  EXPECT_FALSE(can(Session{}, PosSell));
}

TEST(IsDomainError, TellsDomainErrorsFromOtherErrors) {
  const DomainError plain(ErrorCode::NotFound, "Product not found");
  EXPECT_TRUE(isDomainError(plain));
  // An error built without details reports JSON null, not an empty object.
  EXPECT_TRUE(plain.details().is_null());
  EXPECT_FALSE(isDomainError(std::range_error("division by zero")));
}

}  // namespace
}  // namespace quorvel
