// Records of business setup and sign-in: the device identity, the store context, the setup
// request, device users and a new user account.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"

#include "core/session.hpp"
#include "store/rows/identity.hpp"

namespace quorvel {

// The three identifiers that pin this device to its business; stored as the sync_state row
// "device.identity". A device without it is not set up.
struct DeviceIdentity {
  std::string organizationId;
  std::string storeId;
  std::string deviceId;

  bool operator==(const DeviceIdentity&) const = default;

  static constexpr std::string_view kName = "DeviceIdentity";
  static constexpr auto fields() {
    return std::tuple{field("organizationId", &DeviceIdentity::organizationId),
                      field("storeId", &DeviceIdentity::storeId),
                      field("deviceId", &DeviceIdentity::deviceId)};
  }
};

// The tenant identifiers of a signed-in session.
inline DeviceIdentity identityOf(const Session& session) {
  return {session.organizationId, session.storeId, session.deviceId};
}

// The organization, store and device rows of the current session, read together.
struct StoreContext {
  rows::Organization organization;
  rows::Store store;
  rows::Device device;

  static constexpr std::string_view kName = "StoreContext";
  static constexpr auto fields() {
    return std::tuple{field("organization", &StoreContext::organization),
                      field("store", &StoreContext::store), field("device", &StoreContext::device)};
  }
};

// What creates a new business on this device. Absent optional values take the column
// defaults (DZD, Africa/Algiers, fr, prices include tax).
struct SetupRequest {
  struct Business {
    std::string name;
    std::optional<std::string> legalName;
    std::optional<std::string> taxId;
    std::optional<std::string> tradeRegister;
    std::optional<std::string> currency;
    std::optional<std::string> timezone;
    std::optional<std::string> locale;
    std::optional<bool> pricesIncludeTax;

    static constexpr std::string_view kName = "SetupBusiness";
    static constexpr auto fields() {
      return std::tuple{field("name", &Business::name),
                        field("legalName", &Business::legalName),
                        field("taxId", &Business::taxId),
                        field("tradeRegister", &Business::tradeRegister),
                        field("currency", &Business::currency),
                        field("timezone", &Business::timezone),
                        field("locale", &Business::locale),
                        field("pricesIncludeTax", &Business::pricesIncludeTax)};
    }
  };
  struct Store {
    std::string name;
    std::string code;  // normalized by setup
    std::optional<std::string> address;
    std::optional<std::string> phone;

    static constexpr std::string_view kName = "SetupStore";
    static constexpr auto fields() {
      return std::tuple{optionalField("name", &Store::name), field("code", &Store::code),
                        field("address", &Store::address), field("phone", &Store::phone)};
    }
  };
  struct Device {
    std::string name;  // blank: the device code is used
    std::string code;  // normalized by setup

    static constexpr std::string_view kName = "SetupDevice";
    static constexpr auto fields() {
      return std::tuple{optionalField("name", &Device::name), field("code", &Device::code)};
    }
  };
  struct Owner {
    std::string name;
    std::string email;
    std::string password;
    std::optional<std::string> pin;  // empty or absent: no PIN

    static constexpr std::string_view kName = "SetupOwner";
    static constexpr auto fields() {
      return std::tuple{field("name", &Owner::name), field("email", &Owner::email),
                        field("password", &Owner::password), field("pin", &Owner::pin)};
    }
  };

  Business business;
  Store store;
  Device device;
  Owner owner;

  static constexpr std::string_view kName = "SetupRequest";
  static constexpr auto fields() {
    return std::tuple{field("business", &SetupRequest::business),
                      field("store", &SetupRequest::store), field("device", &SetupRequest::device),
                      field("owner", &SetupRequest::owner)};
  }
};

// A user who may sign in on this device.
struct DeviceUser {
  std::string id;
  std::string name;
  std::string role;
  bool hasPin = false;

  bool operator==(const DeviceUser&) const = default;

  static constexpr std::string_view kName = "DeviceUser";
  static constexpr auto fields() {
    return std::tuple{field("id", &DeviceUser::id), field("name", &DeviceUser::name),
                      field("role", &DeviceUser::role), field("hasPin", &DeviceUser::hasPin)};
  }
};

// A user account to create. No storeIds: the user may work in every store.
struct NewUser {
  std::string name;
  std::string email;
  std::string password;
  std::optional<std::string> pin;  // given but empty is refused
  std::string role;
  std::optional<std::vector<std::string>> storeIds;
  // Changes to the role's permission set; only permissions the creator holds may be gained.
  std::optional<std::vector<Permission>> grants{};
  std::optional<std::vector<Permission>> revokes{};

  static constexpr std::string_view kName = "NewUser";
  static constexpr auto fields() {
    return std::tuple{field("name", &NewUser::name),         field("email", &NewUser::email),
                      field("password", &NewUser::password), field("pin", &NewUser::pin),
                      field("role", &NewUser::role),         field("storeIds", &NewUser::storeIds),
                      field("grants", &NewUser::grants),     field("revokes", &NewUser::revokes)};
  }
};

// A PIN change. One's own PIN changes only with proof that the account's user is at the till:
// the current PIN, or the password (the only proof of a user who has no PIN yet); the PIN is
// checked when both are given. Someone with user.manage setting another user's PIN gives none.
struct SetPinRequest {
  std::string userId;
  std::string pin;
  std::optional<std::string> currentPin;
  std::optional<std::string> currentPassword;

  static constexpr std::string_view kName = "SetPinRequest";
  static constexpr auto fields() {
    using R = SetPinRequest;
    return std::tuple{field("userId", &R::userId), field("pin", &R::pin),
                      field("currentPin", &R::currentPin),
                      field("currentPassword", &R::currentPassword)};
  }
};

}  // namespace quorvel
