// The roles' permission sets and the checks every guarded service operation starts with
// (assertCan raises FORBIDDEN naming the missing permission). The list is core/permission.hpp.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/permission.hpp"
#include "core/session.hpp"

namespace quorvel {

// The values of the users table's role column.
inline constexpr std::array<std::string_view, 3> ROLES = {"OWNER", "MANAGER", "CASHIER"};

bool isRole(std::string_view role);

// A user's own changes to the role's set, as stored with the user.
struct PermissionOverrides {
  std::vector<Permission> grant;
  std::vector<Permission> revoke;
};

// The role's permission set plus every granted permission minus every revoked one (revokes
// come last, so a permission in both lists is absent). Throws std::invalid_argument for an
// unknown role.
PermissionSet resolvePermissions(std::string_view role, const PermissionOverrides& overrides = {});

// Reads a stored grant or revoke list (JSON text): the elements that are strings naming a
// permission, in order; any other element is skipped (a name a newer version added, say).
// Text that is not valid JSON or not an array gives an empty list.
//   parsePermissionList(R"(["pos.discount", "no.such", 3])") == {Permission::PosDiscount}
std::vector<Permission> parsePermissionList(std::string_view jsonText);

// The list as it is stored: a JSON array of the names, each once, in the given order.
//   permissionListText({Permission::PosDiscount}) == R"(["pos.discount"])"
std::string permissionListText(const std::vector<Permission>& permissions);

// True when the session holds the permission. Only a Permission is taken, never its name, so
// a misspelt permission fails the build instead of forbidding at run time.
bool can(const Session& session, Permission permission);

// Returns when the session holds the permission; otherwise throws DomainError FORBIDDEN,
// "Missing permission: <name>", details {"permission": <name>}.
//   assertCan(session, Permission::SaleReprint);  // "Missing permission: sale.reprint"
void assertCan(const Session& session, Permission permission);

}  // namespace quorvel
