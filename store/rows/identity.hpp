// Row records of the business, its stores, devices, users and settings.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/setting_scope.hpp"
#include "store/json_text.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Holds the rows that say who runs the business, where and on which devices, together with the
// settings kept for them. As in the catalogue, columns() ties column names to members, and generic
// code reads and writes rows through it. Most rows carry an organizationId, and UserStore joins a
// user to a store by their ids. The structs only hold values: flags, roles and permission lists
// take effect in the code that reads them.
struct Organization {
  static constexpr std::string_view kName = "Organization";
  static constexpr std::string_view kTable = "organizations";

  std::string id;
  std::string name;
  std::optional<std::string> legalName;
  std::optional<std::string> taxId;
  std::optional<std::string> tradeRegister;
  // Currency, time zone and language start with usable values, so a new row needs only the fields
  // that differ from them.
  std::string currency = "DZD";
  std::string timezone = "Africa/Algiers";
  std::string locale = "fr";
  bool pricesIncludeTax = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  // Takes in createdAt and updatedAt too, so a row saved again with a new time no longer equals
  // its earlier copy.
  bool operator==(const Organization&) const = default;
  // Keep the entries in table order, since rows are read back by position. Several neighbours are
  // texts, and the compiler would not notice two of them swapped.
  static constexpr auto columns() {
    return std::tuple{column("id", &Organization::id),
                      column("name", &Organization::name),
                      column("legal_name", &Organization::legalName),
                      column("tax_id", &Organization::taxId),
                      column("trade_register", &Organization::tradeRegister),
                      column("currency", &Organization::currency),
                      column("timezone", &Organization::timezone),
                      column("locale", &Organization::locale),
                      column("prices_include_tax", &Organization::pricesIncludeTax),
                      column("created_at", &Organization::createdAt),
                      column("updated_at", &Organization::updatedAt)};
  }
};

struct Store {
  static constexpr std::string_view kName = "Store";
  static constexpr std::string_view kTable = "stores";

  std::string id;
  std::string organizationId;
  std::string code;
  std::string name;
  std::optional<std::string> address;
  std::optional<std::string> phone;
  // The two flags start on their strict side: negative stock is not allowed and an open register
  // is required. A store is loosened only by setting them.
  bool allowNegativeStock = false;
  bool requireOpenRegister = true;
  // Absent differs from an empty text: the first is written as null, the second as "".
  std::optional<std::string> receiptHeader;
  std::optional<std::string> receiptFooter;
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Store&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Store::id),
                      column("organization_id", &Store::organizationId),
                      column("code", &Store::code),
                      column("name", &Store::name),
                      column("address", &Store::address),
                      column("phone", &Store::phone),
                      column("allow_negative_stock", &Store::allowNegativeStock),
                      column("require_open_register", &Store::requireOpenRegister),
                      column("receipt_header", &Store::receiptHeader),
                      column("receipt_footer", &Store::receiptFooter),
                      column("active", &Store::active),
                      column("created_at", &Store::createdAt),
                      column("updated_at", &Store::updatedAt)};
  }
};

struct Device {
  static constexpr std::string_view kName = "Device";
  static constexpr std::string_view kTable = "devices";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string code;
  // An integer beside the text code. The two are stored separately, and changing one does not
  // update the other.
  std::int64_t number = 0;
  std::string name;
  std::string deviceType = "POS";  // POS | BACKOFFICE
  // Optional, unlike the times below, so a device with no recorded time shows null and not time 0.
  std::optional<std::int64_t> lastSeenAt;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Device&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Device::id),
                      column("organization_id", &Device::organizationId),
                      column("store_id", &Device::storeId),
                      column("code", &Device::code),
                      column("number", &Device::number),
                      column("name", &Device::name),
                      column("device_type", &Device::deviceType),
                      column("last_seen_at", &Device::lastSeenAt),
                      column("created_at", &Device::createdAt),
                      column("updated_at", &Device::updatedAt)};
  }
};

// A named number kept for a device, starting at 0. The row has no id or organizationId of its own;
// its organization is found through the Device that deviceId names.
struct DeviceCounter {
  static constexpr std::string_view kTable = "device_counters";

  std::string deviceId;
  std::string name;
  std::int64_t value = 0;

  bool operator==(const DeviceCounter&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("device_id", &DeviceCounter::deviceId),
                      column("name", &DeviceCounter::name), column("value", &DeviceCounter::value)};
  }
};

struct User {
  static constexpr std::string_view kTable = "users";

  std::string id;
  std::string organizationId;
  std::string name;
  std::string email;
  // To recordJson this is a column like the others, so the JSON of a whole User includes it and
  // pinHash. An answer that should carry neither is built from a record that declares its own
  // fields.
  std::string passwordHash;
  std::optional<std::string> pinHash;
  // Has no initializer beyond the empty text, which is none of the listed roles, so the code that
  // creates a user must set it.
  std::string role;  // OWNER | MANAGER | CASHIER
  // Grants and revokes are two separate lists, both empty at first. The struct does not settle
  // what happens when one permission is in both; that is up to the code that combines them with
  // the role.
  JsonText permissionGrants = JsonText::emptyArray();
  JsonText permissionRevokes = JsonText::emptyArray();
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const User&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &User::id),
                      column("organization_id", &User::organizationId),
                      column("name", &User::name),
                      column("email", &User::email),
                      column("password_hash", &User::passwordHash),
                      column("pin_hash", &User::pinHash),
                      column("role", &User::role),
                      column("permission_grants", &User::permissionGrants),
                      column("permission_revokes", &User::permissionRevokes),
                      column("active", &User::active),
                      column("created_at", &User::createdAt),
                      column("updated_at", &User::updatedAt)};
  }
};

// Each row links one user to one store, so a user with three stores takes three rows. It has no id
// and no times, and its organization_id comes first, unlike the tables that open with an id.
struct UserStore {
  static constexpr std::string_view kTable = "user_stores";

  std::string organizationId;
  std::string userId;
  std::string storeId;

  bool operator==(const UserStore&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("organization_id", &UserStore::organizationId),
                      column("user_id", &UserStore::userId),
                      column("store_id", &UserStore::storeId)};
  }
};

struct Setting {
  static constexpr std::string_view kTable = "settings";

  std::string id;
  std::string organizationId;
  // A closed enum, unlike the OpenEnum members of Promotion; recordJson writes it by its name.
  SettingScope scope = SettingScope::Organization;
  // Not optional, so a setting without a narrower owner holds some text here, empty by default,
  // and never null.
  std::string scopeId;
  std::string key;
  // JSON kept as text. It has to be parsed before readStoredRecord can take it, since that
  // function expects a JSON value. No empty list is given as the start, unlike the permission
  // lists of User.
  JsonText value;
  std::int64_t updatedAt = 0;

  bool operator==(const Setting&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Setting::id),
                      column("organization_id", &Setting::organizationId),
                      column("scope", &Setting::scope),
                      column("scope_id", &Setting::scopeId),
                      column("key", &Setting::key),
                      column("value", &Setting::value),
                      column("updated_at", &Setting::updatedAt)};
  }
};

}  // namespace quorvel::rows
