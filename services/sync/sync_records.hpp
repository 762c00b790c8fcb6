// The records of cloud sync as the screens see them: the link and join requests, the status
// (never the device token), the result of a cycle, conflicts, and the cloud sign-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/record_fields.hpp"
#include "services/identity/identity_records.hpp"

namespace quorvel {

// fields() pairs each member with its written name, here and in the records below. A member left
// out of that list is invisible to code that walks it, so a new member needs an entry there as
// well.
struct SyncFailure {
  static constexpr std::string_view kName = "SyncFailure";
  // A fixed word that code can compare, such as OFFLINE when the service can't be reached.
  std::string code;
  std::string message;
  bool operator==(const SyncFailure&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("code", &SyncFailure::code), field("message", &SyncFailure::message)};
  }
};

// The optional times tell "not yet" from a real moment. After a first cycle that fails,
// lastAttemptAt and lastError are set while lastSyncAt stays empty.
struct SyncStatus {
  static constexpr std::string_view kName = "SyncStatus";
  bool linked = false;
  std::optional<std::string> serverUrl;
  std::optional<std::int64_t> linkedAt;
  // Moves only when a cycle succeeds; a failed one shows in lastAttemptAt.
  std::optional<std::int64_t> lastSyncAt;
  std::optional<std::int64_t> lastAttemptAt;
  // Emptied again by the next cycle that succeeds.
  std::optional<SyncFailure> lastError;
  std::int64_t pending = 0;    // change-log entries waiting to be sent
  std::int64_t conflicts = 0;  // conflict records of the last 7 days
  static constexpr auto fields() {
    return std::tuple{field("linked", &SyncStatus::linked),
                      field("serverUrl", &SyncStatus::serverUrl),
                      field("linkedAt", &SyncStatus::linkedAt),
                      field("lastSyncAt", &SyncStatus::lastSyncAt),
                      field("lastAttemptAt", &SyncStatus::lastAttemptAt),
                      field("lastError", &SyncStatus::lastError),
                      field("pending", &SyncStatus::pending),
                      field("conflicts", &SyncStatus::conflicts)};
  }
};

// The counts of one cycle. Callers that ask for a sync while one is running share its result, and
// the equality below lets a test compare what they got.
struct SyncResult {
  static constexpr std::string_view kName = "SyncResult";
  std::int64_t pushed = 0;
  std::int64_t pulled = 0;
  // Rows that were sent but refused because the service held a newer version. A row stamped
  // 1'800'000'000'000 sent against 1'850'000'000'000 adds one here.
  std::int64_t rejected = 0;
  std::int64_t conflicts = 0;
  bool operator==(const SyncResult&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("pushed", &SyncResult::pushed), field("pulled", &SyncResult::pulled),
                      field("rejected", &SyncResult::rejected),
                      field("conflicts", &SyncResult::conflicts)};
  }
};

// Keeps both versions of a row that changed in two places, so the one that lost can still be read
// after the merge.
struct ConflictEntry {
  static constexpr std::string_view kName = "ConflictEntry";
  std::string id;
  std::string entityType;
  std::string entityId;
  // Both sides are free JSON because the columns depend on entityType.
  nlohmann::json local;
  nlohmann::json remote;
  std::optional<std::string> resolution;  // KEEP_LOCAL, KEEP_REMOTE, MERGED; none while OPEN
  std::string status;                     // OPEN or RESOLVED
  std::int64_t createdAt = 0;
  static constexpr auto fields() {
    return std::tuple{field("id", &ConflictEntry::id),
                      field("entityType", &ConflictEntry::entityType),
                      field("entityId", &ConflictEntry::entityId),
                      field("local", &ConflictEntry::local),
                      field("remote", &ConflictEntry::remote),
                      field("resolution", &ConflictEntry::resolution),
                      field("status", &ConflictEntry::status),
                      field("createdAt", &ConflictEntry::createdAt)};
  }
};

struct RecentConflictsRequest {
  static constexpr std::string_view kName = "RecentConflictsRequest";
  // Optional, so that an absent limit can be told from an explicit 0.
  std::optional<std::int64_t> limit;  // 50 when absent
  static constexpr auto fields() {
    return std::tuple{field("limit", &RecentConflictsRequest::limit)};
  }
};

// Callers fill this and the other requests by position in braces. The members share one type, so
// changing their order still compiles but puts values in the wrong place.
struct LinkRequest {
  static constexpr std::string_view kName = "LinkRequest";
  std::string serverUrl;
  // Checked with the password against the till's own users before any request is sent. Outer
  // spaces and letter case don't matter.
  std::string email;
  // Listed in fields(), so anything that writes this record through that list writes the password
  // too.
  std::string password;
  std::string organizationName;
  std::string deviceName;
  static constexpr auto fields() {
    return std::tuple{field("serverUrl", &LinkRequest::serverUrl),
                      field("email", &LinkRequest::email),
                      field("password", &LinkRequest::password),
                      field("organizationName", &LinkRequest::organizationName),
                      field("deviceName", &LinkRequest::deviceName)};
  }
};

// What the service answered to the registration, its device token taken out.
struct LinkResult {
  static constexpr std::string_view kName = "LinkResult";
  std::string serverUrl;
  std::int64_t linkedAt = 0;
  // Written out whole, so the token has to be removed before the answer is stored here; no later
  // step filters it.
  nlohmann::json response;
  static constexpr auto fields() {
    return std::tuple{field("serverUrl", &LinkResult::serverUrl),
                      field("linkedAt", &LinkResult::linkedAt),
                      field("response", &LinkResult::response)};
  }
};

// Follows a cloud sign-in: loginToken, organizationId and storeId come from a CloudLoginResult, so
// no email or password is needed again.
struct JoinRequest {
  static constexpr std::string_view kName = "JoinRequest";
  std::string serverUrl;
  std::string loginToken;
  std::string organizationId;
  std::string storeId;
  std::string deviceName;
  std::optional<std::string> deviceType;  // "POS" when absent
  static constexpr auto fields() {
    return std::tuple{field("serverUrl", &JoinRequest::serverUrl),
                      field("loginToken", &JoinRequest::loginToken),
                      field("organizationId", &JoinRequest::organizationId),
                      field("storeId", &JoinRequest::storeId),
                      field("deviceName", &JoinRequest::deviceName),
                      field("deviceType", &JoinRequest::deviceType)};
  }
};

// Returned once the rows are in place. The identity carries the same deviceId that the device
// stores under device.identity.
struct JoinResult {
  static constexpr std::string_view kName = "JoinResult";
  DeviceIdentity identity;
  // The total over all pages, equal to the last number given to the progress callback.
  std::int64_t rows = 0;
  static constexpr auto fields() {
    return std::tuple{field("identity", &JoinResult::identity), field("rows", &JoinResult::rows)};
  }
};

// Used on a device that may hold no users yet, so unlike a link request there is nothing local to
// check it against.
struct CloudLoginRequest {
  static constexpr std::string_view kName = "CloudLoginRequest";
  std::string serverUrl;
  std::string email;
  std::string password;
  static constexpr auto fields() {
    return std::tuple{field("serverUrl", &CloudLoginRequest::serverUrl),
                      field("email", &CloudLoginRequest::email),
                      field("password", &CloudLoginRequest::password)};
  }
};

// Only the id goes back to the service, as JoinRequest::storeId.
struct CloudStoreChoice {
  static constexpr std::string_view kName = "CloudStoreChoice";
  std::string id;
  std::string name;
  std::string code;
  static constexpr auto fields() {
    return std::tuple{field("id", &CloudStoreChoice::id), field("name", &CloudStoreChoice::name),
                      field("code", &CloudStoreChoice::code)};
  }
};

// One business the signed-in owner can join. A join names one organization and one store, so
// storeId should be taken from the stores of the chosen entry.
struct CloudOrganizationChoice {
  static constexpr std::string_view kName = "CloudOrganizationChoice";
  std::string id;
  std::string name;
  std::int64_t devices = 0;
  std::vector<CloudStoreChoice> stores;
  static constexpr auto fields() {
    return std::tuple{field("id", &CloudOrganizationChoice::id),
                      field("name", &CloudOrganizationChoice::name),
                      field("devices", &CloudOrganizationChoice::devices),
                      field("stores", &CloudOrganizationChoice::stores)};
  }
};

// The first of two steps: the caller picks an organization and a store from here, then passes the
// token on in a JoinRequest.
struct CloudLoginResult {
  static constexpr std::string_view kName = "CloudLoginResult";
  std::string loginToken;  // serves the join that follows; short-lived on the service
  std::vector<CloudOrganizationChoice> organizations;
  static constexpr auto fields() {
    return std::tuple{field("loginToken", &CloudLoginResult::loginToken),
                      field("organizations", &CloudLoginResult::organizations)};
  }
};

}  // namespace quorvel
