// The fixed permission list, the roles' permission sets and the checks every guarded service
// operation starts with (assertCan raises FORBIDDEN naming the missing permission).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.hpp"

namespace quorvel {

// Every permission, in its fixed order.
inline constexpr std::array<std::string_view, 33> PERMISSIONS = {
    "pos.sell",
    "pos.sell_on_credit",
    "customer.view",
    "pos.discount",
    "pos.price_override",
    "sale.view_own",
    "sale.view_all",
    "sale.reprint",
    "return.create",
    "return.override",
    "register.open",
    "register.close",
    "register.cash_movement",
    "product.view",
    "product.manage",
    "inventory.view",
    "inventory.adjust",
    "inventory.count",
    "customer.manage",
    "supplier.manage",
    "purchase.manage",
    "transfer.manage",
    "customer.payment",
    "report.view",
    "report.financial",
    "user.manage",
    "store.manage",
    "settings.manage",
    "hardware.manage",
    "audit.view",
    "sync.manage",
    "data.export",
    "subscription.manage",
};

// The values of the users table's role column.
inline constexpr std::array<std::string_view, 3> ROLES = {"OWNER", "MANAGER", "CASHIER"};

bool isPermission(std::string_view permission);
bool isRole(std::string_view role);

// A user's own changes to the role's set, as stored with the user.
struct PermissionOverrides {
  std::vector<std::string> grant;
  std::vector<std::string> revoke;
};

// The role's permission set plus every granted string minus every revoked one (revokes come
// last, so a string in both lists is absent). Throws std::invalid_argument for an unknown role.
PermissionSet resolvePermissions(std::string_view role, const PermissionOverrides& overrides = {});

// Reads a stored grant or revoke list (JSON text): the elements that are strings naming a
// permission, in order. Text that is not valid JSON or not an array gives an empty list.
//   parsePermissionList(R"(["pos.discount", "no.such", 3])") == {"pos.discount"}
std::vector<std::string> parsePermissionList(std::string_view jsonText);

// True when the session holds the permission.
bool can(const Session& session, std::string_view permission);

// Returns when the session holds the permission; otherwise throws DomainError FORBIDDEN,
// "Missing permission: <permission>", details {"permission": <permission>}.
void assertCan(const Session& session, std::string_view permission);

}  // namespace quorvel
