/*
 * Turns a role name plus a user's own grants and revokes into a set of permissions, and answers
 * checks against the set held by a session. Stored override lists come in through
 * parsePermissionList and go out through permissionListText, both using the wire names. The checks
 * read only the session's set, so changed overrides count once a newly resolved set is put in the
 * session.
 */
#include "core/permissions.hpp"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

namespace {

// What a manager may not do: the people, the stores and the cloud link of the business.
constexpr std::array<Permission, 3> OWNER_ONLY = {Permission::UserManage, Permission::StoreManage,
                                                  Permission::SubscriptionManage};

// Listed by name, so a permission added to the enum stays out of this role until it is added here,
// while the manager receives it unless OWNER_ONLY names it.
constexpr std::array<Permission, 12> CASHIER_PERMISSIONS = {
    Permission::PosSell,         Permission::PosSellOnCredit, Permission::CustomerView,
    Permission::CustomerPayment, Permission::SaleViewOwn,     Permission::SaleReprint,
    Permission::ReturnCreate,    Permission::RegisterOpen,    Permission::RegisterClose,
    Permission::ProductView,     Permission::InventoryView,   Permission::InventoryCount,
};

template <typename T, std::size_t N>
bool contains(const std::array<T, N>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Needs a branch for each entry of ROLES: a role that isRole accepts but that has no branch here
// ends in the throw.
PermissionSet roleSet(std::string_view role) {
  PermissionSet set;
  if (role == "OWNER") {
    set.insert(PERMISSIONS.begin(), PERMISSIONS.end());
  } else if (role == "MANAGER") {
    for (const Permission permission : PERMISSIONS) {
      if (!contains(OWNER_ONLY, permission)) set.insert(permission);
    }
  } else if (role == "CASHIER") {
    set.insert(CASHIER_PERMISSIONS.begin(), CASHIER_PERMISSIONS.end());
  } else {
    throw std::invalid_argument("Unknown role: " + std::string(role));
  }
  return set;
}

}  // namespace

bool isRole(std::string_view role) {
  return contains(ROLES, role);
}

PermissionSet resolvePermissions(std::string_view role, const PermissionOverrides& overrides) {
  PermissionSet set = roleSet(role);
  set.insert(overrides.grant.begin(), overrides.grant.end());
  for (const Permission permission : overrides.revoke) set.erase(permission);
  return set;
}

std::vector<Permission> parsePermissionList(std::string_view jsonText) {
  const auto parsed = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  std::vector<Permission> permissions;
  // Unparsable text comes back as a discarded value, which is not an array, so this one test
  // covers both cases.
  if (!parsed.is_array()) return permissions;
  for (const auto& element : parsed) {
    if (!element.is_string()) continue;
    // get_ref throws on an element that is not a string, hence the check above.
    if (const auto permission = enumFromName<Permission>(element.get_ref<const std::string&>())) {
      permissions.push_back(*permission);
    }
  }
  return permissions;
}

std::string permissionListText(const std::vector<Permission>& permissions) {
  // Starts as an array so that an empty list is stored as [] and not as null.
  nlohmann::json names = nlohmann::json::array();
  std::vector<Permission> seen;
  for (Permission p : permissions) {
    if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
    seen.push_back(p);
    names.push_back(std::string(enumName(p)));
  }
  return names.dump();
}

bool can(const Session& session, Permission permission) {
  return session.permissions.contains(permission);
}

void assertCan(const Session& session, Permission permission) {
  if (can(session, permission)) return;
  const std::string name(enumName(permission));
  throw DomainError(ErrorCode::Forbidden, "Missing permission: " + name, {{"permission", name}});
}

}  // namespace quorvel
