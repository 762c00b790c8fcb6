/*
 * Turns a role and a user's stored overrides into one permission set, which can and assertCan then
 * look up in the session. Override strings are checked against PERMISSIONS when
 * parsePermissionList reads them; resolvePermissions takes what it is given.
 */
#include "core/permissions.hpp"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

namespace {

// What a manager may not do: the people, the stores and the cloud link of the business.
constexpr std::array<std::string_view, 3> OWNER_ONLY = {"user.manage", "store.manage",
                                                        "subscription.manage"};

// Lists what is allowed, while the manager's set lists what is denied: a name added to PERMISSIONS
// reaches owners and managers at once, but cashiers only when added here.
constexpr std::array<std::string_view, 12> CASHIER_PERMISSIONS = {
    "pos.sell",       "pos.sell_on_credit", "customer.view",  "customer.payment",
    "sale.view_own",  "sale.reprint",       "return.create",  "register.open",
    "register.close", "product.view",       "inventory.view", "inventory.count",
};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

PermissionSet roleSet(std::string_view role) {
  PermissionSet set;
  if (role == "OWNER") {
    set.insert(PERMISSIONS.begin(), PERMISSIONS.end());
  } else if (role == "MANAGER") {
    for (const auto permission : PERMISSIONS) {
      if (!contains(OWNER_ONLY, permission)) set.emplace(permission);
    }
  } else if (role == "CASHIER") {
    set.insert(CASHIER_PERMISSIONS.begin(), CASHIER_PERMISSIONS.end());
  } else {
    // An unknown role is an error rather than an empty set, and the match is exact, so "owner"
    // ends up here.
    throw std::invalid_argument("Unknown role: " + std::string(role));
  }
  return set;
}

}  // namespace

bool isPermission(std::string_view permission) {
  return contains(PERMISSIONS, permission);
}

bool isRole(std::string_view role) {
  return contains(ROLES, role);
}

PermissionSet resolvePermissions(std::string_view role, const PermissionOverrides& overrides) {
  PermissionSet set = roleSet(role);
  set.insert(overrides.grant.begin(), overrides.grant.end());
  // Erasing a permission the set lacks does nothing, so a revoke need not match the role.
  for (const auto& permission : overrides.revoke) set.erase(permission);
  return set;
}

std::vector<std::string> parsePermissionList(std::string_view jsonText) {
  // Without exceptions, invalid text gives a discarded value, which is no array and so takes the
  // empty-list return below.
  const auto parsed = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  std::vector<std::string> permissions;
  if (!parsed.is_array()) return permissions;
  for (const auto& element : parsed) {
    // The type test must come first, as get_ref throws on an element that is not a string.
    if (element.is_string() && isPermission(element.get_ref<const std::string&>())) {
      permissions.push_back(element.get<std::string>());
    }
  }
  return permissions;
}

bool can(const Session& session, std::string_view permission) {
  return session.permissions.find(permission) != session.permissions.end();
}

void assertCan(const Session& session, std::string_view permission) {
  if (can(session, permission)) return;
  throw DomainError(ErrorCode::Forbidden, "Missing permission: " + std::string(permission),
                    {{"permission", permission}});
}

}  // namespace quorvel
