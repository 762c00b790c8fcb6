// Session: the signed-in actor every guarded service operation takes first, with the
// permissions resolved from the user's role, grants and revokes at sign-in.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "core/permission.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

struct Session {
  std::string organizationId;
  std::string storeId;
  std::string deviceId;
  std::string userId;
  std::string userName;
  std::string role;  // "OWNER", "MANAGER" or "CASHIER", as in the users table
  PermissionSet permissions;

  static constexpr std::string_view kName = "Session";
  static constexpr auto fields() {
    return std::tuple{field("organizationId", &Session::organizationId),
                      field("storeId", &Session::storeId),
                      field("deviceId", &Session::deviceId),
                      field("userId", &Session::userId),
                      field("userName", &Session::userName),
                      field("role", &Session::role),
                      field("permissions", &Session::permissions)};
  }
};

}  // namespace quorvel
