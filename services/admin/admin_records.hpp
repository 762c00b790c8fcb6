// Records of business administration: the changes to the organization, the store and a user
// account (absent keeps, null clears), and the user and store items the settings screen lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/permission.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

// Changes to the business details. A text given blank clears it.
struct OrganizationPatch {
  std::optional<std::string> name{};
  std::optional<std::optional<std::string>> legalName{};
  std::optional<std::optional<std::string>> taxId{};
  std::optional<std::optional<std::string>> tradeRegister{};
  std::optional<bool> pricesIncludeTax{};

  static constexpr std::string_view kName = "OrganizationPatch";
  static constexpr auto fields() {
    using R = OrganizationPatch;
    return std::tuple{field("name", &R::name), field("legalName", &R::legalName),
                      field("taxId", &R::taxId), field("tradeRegister", &R::tradeRegister),
                      field("pricesIncludeTax", &R::pricesIncludeTax)};
  }
};

// Changes to the session's store. A text given blank clears it.
struct StorePatch {
  std::optional<std::string> name{};
  std::optional<std::optional<std::string>> address{};
  std::optional<std::optional<std::string>> phone{};
  std::optional<std::optional<std::string>> receiptHeader{};
  std::optional<std::optional<std::string>> receiptFooter{};
  std::optional<bool> allowNegativeStock{};
  std::optional<bool> requireOpenRegister{};

  static constexpr std::string_view kName = "StorePatch";
  static constexpr auto fields() {
    using R = StorePatch;
    return std::tuple{field("name", &R::name),
                      field("address", &R::address),
                      field("phone", &R::phone),
                      field("receiptHeader", &R::receiptHeader),
                      field("receiptFooter", &R::receiptFooter),
                      field("allowNegativeStock", &R::allowNegativeStock),
                      field("requireOpenRegister", &R::requireOpenRegister)};
  }
};

// Changes to a user account. A password or PIN is written only as its hash; an empty PIN
// removes the PIN. grants and revokes replace the user's lists; storeIds replaces the stores
// the user is restricted to (empty: every store). A new password or PIN of one's own account
// needs currentPassword, so an unattended session cannot take the account over.
struct UserPatch {
  std::optional<std::string> name{};
  std::optional<std::string> email{};
  std::optional<std::string> role{};
  std::optional<bool> active{};
  std::optional<std::string> password{};
  std::optional<std::string> pin{};
  std::optional<std::vector<Permission>> grants{};
  std::optional<std::vector<Permission>> revokes{};
  std::optional<std::vector<std::string>> storeIds{};
  std::optional<std::string> currentPassword{};

  static constexpr std::string_view kName = "UserPatch";
  static constexpr auto fields() {
    using R = UserPatch;
    return std::tuple{
        field("name", &R::name),         field("email", &R::email),
        field("role", &R::role),         field("active", &R::active),
        field("password", &R::password), field("pin", &R::pin),
        field("grants", &R::grants),     field("revokes", &R::revokes),
        field("storeIds", &R::storeIds), field("currentPassword", &R::currentPassword)};
  }
};

struct UpdateUserRequest {
  std::string userId;
  UserPatch changes;

  static constexpr std::string_view kName = "UpdateUserRequest";
  static constexpr auto fields() {
    return std::tuple{field("userId", &UpdateUserRequest::userId),
                      field("changes", &UpdateUserRequest::changes)};
  }
};

// A user as the users list shows it: never a hash.
struct UserItem {
  std::string id;
  std::string name;
  std::string email;
  std::string role;
  bool active = true;
  bool hasPin = false;
  std::vector<Permission> grants;
  std::vector<Permission> revokes;
  std::vector<std::string> storeIds;  // empty: every store

  bool operator==(const UserItem&) const = default;
  static constexpr std::string_view kName = "UserItem";
  static constexpr auto fields() {
    using R = UserItem;
    return std::tuple{field("id", &R::id),
                      field("name", &R::name),
                      field("email", &R::email),
                      field("role", &R::role),
                      field("active", &R::active),
                      field("hasPin", &R::hasPin),
                      field("grants", &R::grants),
                      field("revokes", &R::revokes),
                      field("storeIds", &R::storeIds)};
  }
};

struct NewStoreRequest {
  std::string code;
  std::string name;
  std::optional<std::string> address;
  std::optional<std::string> phone;

  static constexpr std::string_view kName = "NewStoreRequest";
  static constexpr auto fields() {
    using R = NewStoreRequest;
    return std::tuple{field("code", &R::code), field("name", &R::name),
                      field("address", &R::address), field("phone", &R::phone)};
  }
};

struct StoreItem {
  std::string id;
  std::string code;
  std::string name;
  std::optional<std::string> address;
  std::optional<std::string> phone;
  bool active = true;
  bool isCurrent = false;  // the session's store

  bool operator==(const StoreItem&) const = default;
  static constexpr std::string_view kName = "StoreItem";
  static constexpr auto fields() {
    using R = StoreItem;
    return std::tuple{field("id", &R::id),
                      field("code", &R::code),
                      field("name", &R::name),
                      field("address", &R::address),
                      field("phone", &R::phone),
                      field("active", &R::active),
                      field("isCurrent", &R::isCurrent)};
  }
};

// The password of the signed-in user, entered again before the recovery key is shown.
struct PasswordConfirmation {
  std::string password;

  static constexpr std::string_view kName = "PasswordConfirmation";
  static constexpr auto fields() {
    return std::tuple{field("password", &PasswordConfirmation::password)};
  }
};

}  // namespace quorvel
