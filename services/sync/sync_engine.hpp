// SyncEngine: links this device to the cloud service or joins it to a business there, and
// runs the sync cycle: push the rows of the change log, pull the rows changed elsewhere and
// merge them (last writer wins by updated_at, each automatic decision a conflict record).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/secret_hash.hpp"
#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/sync/cloud_transport.hpp"
#include "services/sync/received_rows.hpp"
#include "services/sync/sync_records.hpp"
#include "store/database.hpp"

namespace quorvel {

struct SyncOptions {
  Clock clock = {};
  CloudTransport transport = {};  // the HTTPS client when none is given
  int pushBatch = 1000;           // change-log entries per push round
  int pullBatch = 1000;           // rows asked for per pull
  SecretHashing hashing = {};
};

class SyncEngine {
 public:
  SyncEngine(Database& db, std::string appVersion, SyncOptions options = {});

  // The link, the last cycle's outcome and the counts; never the device token.
  SyncStatus status();

  // Conflict records, newest first (limit 50 when absent).
  std::vector<ConflictEntry> recentConflicts(const RecentConflictsRequest& request);

  // subscription.manage. Registers the business with the service under this owner's account
  // and queues every row for upload. INVALID_CREDENTIALS "No owner of this business has this
  // e-mail" (details reason EMAIL, owners) or "Wrong password for this owner account" (reason
  // PASSWORD); the service's refusals as CloudError.
  LinkResult link(const Session& session, const LinkRequest& request);

  // subscription.manage. Forgets the link; change capture stops.
  void unlink(const Session& session);

  // One cycle; a call while one runs waits for that one's outcome instead of starting another.
  // NOT_LINKED when the device is not linked; any failure is also kept as the last error.
  SyncResult sync();

  // A new device joins a business: identity from the service, then every row of the business.
  // Resumes an interrupted join without asking the service again. progress gets the number of
  // rows received so far.
  JoinResult join(const JoinRequest& request,
                  const std::function<void(std::int64_t)>& progress = {});

  // Rows received by the join running now (or the last one).
  std::int64_t joinProgress() const { return joinReceived_.load(); }

 private:
  struct Link {
    std::string serverUrl;
    std::string deviceToken;
    std::int64_t linkedAt = 0;
  };

  SyncResult syncNow();
  std::optional<Link> readLink();
  std::string organizationId();
  void push(const Link& link, SyncResult& result);
  void pull(const Link& link, const std::string& organization, SyncResult& result,
            const std::function<void(std::int64_t)>& progress);
  // Applies rows as one batch with the extra statements, else one row at a time with the
  // refused ones set aside; answers how many were applied.
  void apply(const std::string& organization, const ReadRows& rows, const std::vector<Stmt>& extra);
  // Rows set aside only because their parent had not arrived: tried again.
  void retryMissingParents(const std::string& organization);
  void recordStatus(const std::function<void(nlohmann::json&)>& change);

  nlohmann::json call(const std::string& method, const std::string& url,
                      const std::optional<std::string>& token, const nlohmann::json& body);

  Database& db_;
  Database writer_;
  std::string appVersion_;
  Clock clock_;
  CloudTransport transport_;
  int pushBatch_;
  int pullBatch_;
  SecretHashing hashing_;

  std::mutex cycleLock_;
  std::optional<std::shared_future<SyncResult>> running_;
  std::atomic<std::int64_t> joinReceived_{0};
};

// The cloud sign-in of the join form: every business whose owner has this e-mail and
// password, and a short-lived token for the join.
CloudLoginResult cloudLogin(const CloudLoginRequest& request, const CloudTransport& transport = {});

}  // namespace quorvel
