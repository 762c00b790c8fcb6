// The outbox's delivery state. Every read is scoped to one organization.
#include "services/sync/outbox_service.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "store/sql.hpp"

namespace quorvel {
namespace {

// Moves sync_queue rows through their delivery states; the state lives in the database, not in the
// object. claimBatch takes due rows to PROCESSING and counts the attempt, then the sender settles
// them by event id through markSynced or markFailed. markFailed stores a next attempt time
// computed by retryDelayMs, and claimBatch later compares it with the clock. Rows that failed too
// often wait until retry makes them PENDING again.
constexpr const char* kColumns =
    "id, event_id, organization_id, store_id, device_id, entity_type, entity_id, operation, "
    "payload, priority, status, attempts, last_attempt_at, next_attempt_at, error, created_at, "
    "synced_at";
constexpr std::size_t kErrorChars = 2000;

std::vector<rows::SyncQueueItem> read(Database& db, const Stmt& stmt) {
  std::vector<rows::SyncQueueItem> out;
  for (const Row& r : db.execute(stmt)) out.push_back(recordFromRow<rows::SyncQueueItem>(r));
  return out;
}

// The first n characters (code points) of a UTF-8 text.
std::string firstChars(const std::string& s, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // True for a byte that starts a character; UTF-8 continuation bytes have the form 10xxxxxx.
    // Cutting at the start of character n + 1 never splits one: for "é1" and n = 1 the result is
    // the two bytes of "é".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

std::function<double()> uniform() {
  // The engine sits behind a shared pointer because the lambda is not mutable, and so that copies
  // of the function continue one sequence instead of repeating it.
  return [engine = std::make_shared<std::mt19937_64>(std::random_device{}())] {
    return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
  };
}

}  // namespace

OutboxService::OutboxService(Database& db, Clock clock, std::function<double()> random)
    : db_(db), clock_(orSystemClock(std::move(clock))), random_(random ? random : uniform()) {}

OutboxStats OutboxService::stats(const std::string& organizationId) {
  OutboxStats out;
  Rows rows =
      db_.execute({"SELECT status, count(*), min(created_at) FROM sync_queue WHERE "
                   "organization_id = ? GROUP BY status",
                   {organizationId},
                   Method::All});
  // A status without rows has no group and keeps its default of 0; likewise oldestPendingAt stays
  // empty when nothing is PENDING.
  for (const Row& r : rows) {
    std::string status = std::get<std::string>(r[0]);
    std::int64_t n = std::get<std::int64_t>(r[1]);
    if (status == "PENDING") {
      out.pending = n;
      out.oldestPendingAt = std::get<std::int64_t>(r[2]);
    } else if (status == "PROCESSING") {
      out.processing = n;
    } else if (status == "FAILED") {
      out.failed = n;
    } else if (status == "NEEDS_ATTENTION") {
      out.needsAttention = n;
    } else if (status == "SYNCED") {
      out.synced = n;
    }
  }
  return out;
}

std::vector<rows::SyncQueueItem> OutboxService::list(const Session& session,
                                                     const std::vector<std::string>& statuses,
                                                     int limit) {
  assertCan(session, Permission::SyncManage);
  // An empty list would leave IN without values. The permission check comes first, so a refused
  // user gets the error even then.
  if (statuses.empty()) return {};
  std::vector<Value> params{session.organizationId};
  params.insert(params.end(), statuses.begin(), statuses.end());
  // SQLite reads a negative LIMIT as no limit; clamped, -1 yields no rows instead of all of them.
  params.emplace_back(std::int64_t{std::max(limit, 0)});
  return read(db_,
              {std::string("SELECT ") + kColumns +
                   " FROM sync_queue WHERE organization_id = ? AND status IN (" +
                   placeholderList(statuses.size()) + ") ORDER BY priority, created_at, id LIMIT ?",
               params, Method::All});
}

std::vector<rows::SyncQueueItem> OutboxService::claimBatch(const std::string& organizationId,
                                                           int limit, std::int64_t staleMs) {
  std::int64_t now = clock_();
  // Lower priority numbers come first, then older events, with the id settling ties. A FAILED row
  // without a next attempt time is due at once. With the default staleMs, a claim made at t can be
  // taken over from t + 300,000 ms.
  std::vector<rows::SyncQueueItem> claimed = read(
      db_, {std::string("SELECT ") + kColumns +
                " FROM sync_queue WHERE organization_id = ? AND (status = 'PENDING' OR (status "
                "= 'FAILED' AND (next_attempt_at IS NULL OR next_attempt_at <= ?)) OR (status = "
                "'PROCESSING' AND last_attempt_at <= ?)) ORDER BY priority, created_at, id LIMIT ?",
            {organizationId, now, now - staleMs, std::int64_t{std::max(limit, 0)}},
            Method::All});
  if (claimed.empty()) return {};
  std::vector<Value> ids;
  // The rows were read before the UPDATE, so the copies get the same changes by hand. The raised
  // attempts value is the count OutboxFailure expects.
  for (auto& item : claimed) {
    ids.emplace_back(item.id);
    item.status = "PROCESSING";
    item.lastAttemptAt = now;
    item.attempts += 1;
  }
  std::vector<Value> params{now};
  params.insert(params.end(), ids.begin(), ids.end());
  // The attempt is counted at the claim, so a sender that dies before reporting has still used one
  // up.
  db_.execute(
      {"UPDATE sync_queue SET status = 'PROCESSING', last_attempt_at = ?, attempts = "
       "attempts + 1 WHERE id IN (" +
           placeholderList(ids.size()) + ")",
       params, Method::Run});
  return claimed;
}

// Matches by event id alone, whatever the row's current status, and wipes the traces of earlier
// failures; attempts stays as it was.
void OutboxService::markSynced(const std::vector<std::string>& eventIds) {
  if (eventIds.empty()) return;
  std::vector<Value> params{clock_()};
  params.insert(params.end(), eventIds.begin(), eventIds.end());
  db_.execute(
      {"UPDATE sync_queue SET status = 'SYNCED', synced_at = ?, error = NULL, "
       "next_attempt_at = NULL WHERE event_id IN (" +
           placeholderList(eventIds.size()) + ")",
       params, Method::Run});
}

std::int64_t OutboxService::retryDelayMs(std::int64_t attempts, double r) {
  // The first attempt gives exponent 0, hence 5 s; counts below 1 are treated the same.
  std::int64_t exponent = std::max<std::int64_t>(0, attempts - 1);
  // Nine attempts give 5,000 * 2^8 = 1,280,000 ms; ten would give 2,560,000 and are capped at
  // 1,800,000. From exponent 20 the power is skipped, which also keeps the cast to int in range.
  double base = exponent >= 20
                    ? 1'800'000.0
                    : std::min(1'800'000.0, 5000.0 * std::ldexp(1.0, static_cast<int>(exponent)));
  // The factor runs from 0.8 to just under 1.2 and is applied after the cap, so a delay can exceed
  // 30 minutes, up to nearly 36.
  return std::llround(base * (0.8 + 0.4 * r));
}

void OutboxService::markFailed(const std::vector<OutboxFailure>& failures) {
  if (failures.empty()) return;
  std::int64_t now = clock_();
  std::vector<Stmt> batch;
  for (const OutboxFailure& f : failures) {
    std::string error = firstChars(f.error, kErrorChars);
    // claimBatch does not select NEEDS_ATTENTION, so the row rests until someone calls retry.
    if (f.attempts >= 10) {
      batch.push_back(
          {"UPDATE sync_queue SET status = 'NEEDS_ATTENTION', next_attempt_at = NULL, "
           "error = ? WHERE event_id = ?",
           {error, f.eventId},
           Method::Run});
    } else {
      // Each failure draws its own random number, so events that failed together do not all come
      // due together.
      batch.push_back(
          {"UPDATE sync_queue SET status = 'FAILED', next_attempt_at = ?, error = ? "
           "WHERE event_id = ?",
           {now + retryDelayMs(f.attempts, random_()), error, f.eventId},
           Method::Run});
    }
  }
  db_.executeBatch(batch);
}

// Since attempts is kept, an event that had reached 10 is claimed as number 11, and one more
// failure sends it straight back to NEEDS_ATTENTION. The old error text stays until the event is
// settled again.
void OutboxService::retry(const Session& session, const std::vector<std::string>& eventIds) {
  assertCan(session, Permission::SyncManage);
  if (eventIds.empty()) return;
  std::vector<Value> params{session.organizationId};
  params.insert(params.end(), eventIds.begin(), eventIds.end());
  db_.execute(
      {"UPDATE sync_queue SET status = 'PENDING', next_attempt_at = NULL WHERE "
       "organization_id = ? AND event_id IN (" +
           placeholderList(eventIds.size()) + ")",
       params, Method::Run});
}

}  // namespace quorvel
