// What the cloud keeps, on either engine: businesses and their owner accounts, devices and
// their hashed tokens, sign-in tokens, and every synchronized row of every business under its
// organization, table and key with the position of its latest change, which pulls follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/pull_cursor.hpp"
#include "cloud/sql_engine.hpp"
#include "cloud/wire_rows.hpp"

namespace quorvel::cloud {

struct DeviceAccess {
  std::string deviceId;
  std::string organizationId;
  bool revoked = false;
};

struct OwnerAccount {
  std::string organizationId;
  std::string passwordHash;
};

struct StoreSummary {
  std::string id, name, code;
};

struct OrganizationSummary {
  std::string id, name;
  std::int64_t devices = 0;  // devices in use (not revoked)
  std::vector<StoreSummary> stores;
};

struct Registration {
  std::string organizationId, organizationName, deviceId, deviceName, email;
  // The owner's password hash when the business is new; nothing when the caller verified the
  // password of an existing owner account of this business.
  std::optional<std::string> newOwnerHash;
  std::string tokenDigest;
  std::int64_t now = 0;
};

enum class RegisterOutcome {
  Registered,
  // The business exists and the caller brought no verified owner: verify and ask again.
  OrganizationExists,
  DeviceRevoked,
  DeviceOfAnotherOrganization,
};

struct JoinRequest {
  std::string organizationId, storeId, deviceName, deviceType, tokenDigest;
  std::int64_t now = 0;
};

struct PushResult {
  std::int64_t accepted = 0;
  std::vector<std::string> rejected;  // wire row texts of the stored versions that won
};

struct PullPage {
  std::vector<std::string> rows;  // wire row texts, parents before children
  PullCursor cursor;
  bool more = false;  // the page was full: rows wait after its cursor
  // Other devices' changes were committed after the cursor, but a transaction older than them
  // was still running: they come with a later pull, once it has ended.
  bool waiting = false;
};

class CloudStore {
 public:
  explicit CloudStore(SqlEngine& engine) : engine_(engine) {}

  // Creates the tables when missing (any number of processes may start at once), and reads how
  // this database numbers its transactions: called once before anything else.
  void createSchema();

  bool organizationExists(const std::string& organizationId);
  std::optional<std::string> ownerPasswordHash(const std::string& organizationId,
                                               const std::string& email);
  std::vector<OwnerAccount> ownerAccounts(const std::string& email);
  RegisterOutcome registerDevice(const Registration& registration);

  void saveLoginToken(const std::string& digest, const std::string& email, std::int64_t expiresAt,
                      std::int64_t now);
  std::optional<std::string> loginTokenEmail(const std::string& digest, std::int64_t now);
  OrganizationSummary organizationSummary(const std::string& organizationId);
  bool storeExists(const std::string& organizationId, const std::string& storeId);
  // Registers a new device of the business and stores its `devices` row (number and code
  // unique in the business and the store), which the device then receives with the rest.
  // Answers the new device id.
  std::string joinDevice(const JoinRequest& request);

  std::optional<DeviceAccess> deviceByToken(const std::string& digest);
  // False when no such device exists.
  bool revokeDevice(const std::string& deviceId, std::int64_t now);

  // Stores the rows in one transaction, each at a new change position. A row older (by
  // updated_at) than the stored one is refused and the stored one answered; an unchanged row and
  // a stock movement already stored are taken without a new change; a stock movement is never
  // deleted. Pushes of one business run side by side except where they touch the same rows.
  PushResult push(const std::string& organizationId, const std::string& deviceId,
                  const std::vector<WireRow>& rows);

  // At most `limit` rows (and about `byteBudget` bytes) after the cursor, leaving out the
  // device's own versions; never a change that a transaction still running could precede.
  PullPage pull(const std::string& organizationId, const std::string& deviceId,
                const PullCursor& cursor, std::size_t limit, std::size_t byteBudget);

  // Rows stored for a business (deleted ones included), for tests and tools.
  std::int64_t storedRowCount(const std::string& organizationId);

 private:
  // One attempt in one transaction; nothing when another push stored one of the same new rows
  // meanwhile (the transaction is then undone).
  std::optional<PushResult> tryPush(const std::string& organizationId, const std::string& deviceId,
                                    const std::vector<WireRow>& rows);

  SqlEngine& engine_;
  std::int64_t txOffset_ = 0;
};

}  // namespace quorvel::cloud
