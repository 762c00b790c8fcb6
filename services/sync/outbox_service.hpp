// OutboxService: the device's journal of business events (sync_queue) and their delivery
// state: counts per status, the list for the screens, and the claim, failure and retry steps
// of an event-by-event sender.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "services/clock.hpp"
#include "store/database.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {

struct OutboxStats {
  static constexpr std::string_view kName = "OutboxStats";
  std::int64_t pending = 0;
  std::int64_t processing = 0;
  std::int64_t failed = 0;
  std::int64_t needsAttention = 0;
  std::int64_t synced = 0;
  std::optional<std::int64_t> oldestPendingAt;
  bool operator==(const OutboxStats&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("pending", &OutboxStats::pending),
                      field("processing", &OutboxStats::processing),
                      field("failed", &OutboxStats::failed),
                      field("needsAttention", &OutboxStats::needsAttention),
                      field("synced", &OutboxStats::synced),
                      field("oldestPendingAt", &OutboxStats::oldestPendingAt)};
  }
};

struct OutboxFailure {
  std::string eventId;
  std::int64_t attempts = 0;  // the count after the claim
  std::string error;
};

class OutboxService {
 public:
  // random gives r in [0, 1) for the spread of retry delays; uniform when none is given.
  explicit OutboxService(Database& db, Clock clock = {}, std::function<double()> random = {});

  OutboxStats stats(const std::string& organizationId);

  // sync.manage. The organization's events in those statuses, by priority then age.
  std::vector<rows::SyncQueueItem> list(const Session& session,
                                        const std::vector<std::string>& statuses, int limit = 100);

  // Takes up to limit due events (PENDING; FAILED whose next attempt is due; PROCESSING
  // claimed more than staleMs ago) and marks them PROCESSING. Select and update are two
  // statements: two senders claiming at once may take the same events.
  std::vector<rows::SyncQueueItem> claimBatch(const std::string& organizationId, int limit = 100,
                                              std::int64_t staleMs = 300'000);

  void markSynced(const std::vector<std::string>& eventIds);

  // FAILED with the next attempt after 5 s doubling up to 30 min (each spread by +-20 %), or
  // NEEDS_ATTENTION from the 10th attempt; the error cut to 2,000 characters.
  void markFailed(const std::vector<OutboxFailure>& failures);

  // sync.manage. The events go back to PENDING (attempts kept).
  void retry(const Session& session, const std::vector<std::string>& eventIds);

  // The delay before the next attempt after that many attempts, for r in [0, 1).
  static std::int64_t retryDelayMs(std::int64_t attempts, double r);

 private:
  Database& db_;
  Clock clock_;
  std::function<double()> random_;
};

}  // namespace quorvel
