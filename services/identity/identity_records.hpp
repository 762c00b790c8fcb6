// Records of business setup and sign-in: the device identity, the store context, the setup
// request, device users and a new user account.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
  };
  struct Store {
    std::string name;
    std::string code;  // normalized by setup
    std::optional<std::string> address;
    std::optional<std::string> phone;
  };
  struct Device {
    std::string name;  // blank: the device code is used
    std::string code;  // normalized by setup
  };
  struct Owner {
    std::string name;
    std::string email;
    std::string password;
    std::optional<std::string> pin;  // empty or absent: no PIN
  };

  Business business;
  Store store;
  Device device;
  Owner owner;
};

// A user who may sign in on this device.
struct DeviceUser {
  std::string id;
  std::string name;
  std::string role;
  bool hasPin = false;

  bool operator==(const DeviceUser&) const = default;
};

// A user account to create. No storeIds: the user may work in every store.
struct NewUser {
  std::string name;
  std::string email;
  std::string password;
  std::optional<std::string> pin;  // given but empty is refused
  std::string role;
  std::optional<std::vector<std::string>> storeIds;
};

}  // namespace quorvel
