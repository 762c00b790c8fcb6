// The sync cycle. Push: the change log's rows in rounds, parents first. Pull: pages by cursor,
// each applied in one batch with the cursor it advances to. Every batch that applies received
// rows is marked "sync.applying" so change capture does not send them back.
#include "services/sync/sync_engine.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/identity/setup_service.hpp"
#include "services/sync/cloud_error.hpp"
#include "services/sync/curl_transport.hpp"
#include "services/sync/row_merge.hpp"
#include "services/sync/row_upload.hpp"
#include "store/json_depth.hpp"
#include "store/record_codec.hpp"
#include "store/sql.hpp"
#include "store/synced_tables.hpp"
#include "store/text_normalization.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

constexpr const char* kConfig = "cloud.config";
constexpr const char* kCursor = "cloud.cursor";
constexpr const char* kStatus = "cloud.status";
constexpr const char* kPending = "cloud.pendingIdentity";
// With the default batch of 1000 entries, 10,000 rounds cover 10 million log entries and 100,000
// pulls cover 100 million rows. Reaching either limit ends the loop without an error. What is left
// stays in the log, or beyond the saved cursor, for a later cycle.
constexpr int kPushRounds = 10'000;
constexpr int kPullRounds = 100'000;
constexpr std::size_t kMaxAnswerDepth = 64;
// Seven days in milliseconds, 604,800,000. The LL makes the product 64-bit before it is compared
// with clock values.
constexpr std::int64_t kRecentConflictsMs = 7LL * 24 * 3600 * 1000;
// Rows set aside for a missing parent, tried again per cycle.
constexpr int kRetriesPerCycle = 1000;

// Writes one key of sync_state, replacing an earlier value. The value must be JSON text, because
// readState parses it. The function returns the statement without running it, so that callers can
// put it in the same batch as the data it belongs to.
Stmt putState(const std::string& key, const std::string& value, std::int64_t now) {
  return {
      "INSERT INTO sync_state (\"key\", value, updated_at) VALUES (?, ?, ?) ON CONFLICT "
      "(\"key\") DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
      {key, value, now},
      Method::Run};
}

Stmt deleteState(const std::string& key) {
  return {"DELETE FROM sync_state WHERE \"key\" = ?", {key}, Method::Run};
}

// An absent key gives nullopt, while stored text that does not parse gives a discarded JSON value
// and no exception. Callers therefore test is_object, or go through cursorText, before they use
// the result.
std::optional<nlohmann::json> readState(Database& db, const std::string& key) {
  auto text = db.scalar<std::string>(
      {"SELECT value FROM sync_state WHERE \"key\" = ?", {key}, Method::Get});
  if (!text) return std::nullopt;
  return nlohmann::json::parse(*text, nullptr, false);
}

nlohmann::json emptyStatus() {
  return {{"lastSyncAt", nullptr}, {"lastAttemptAt", nullptr}, {"lastError", nullptr}};
}

std::int64_t count(Database& db, const std::string& sql, std::vector<Value> params = {}) {
  return db.scalar<std::int64_t>({sql, std::move(params), Method::Get}).value_or(0);
}

// A missing member, a string such as "5" and a fraction such as 5.0 all count as absent. push
// relies on this to tell an answer without a proper count from an accepted count of 0.
std::optional<std::int64_t> optInt(const nlohmann::json& j, const char* member) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(member);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

// Absent and wrongly typed members read as the empty string, so callers check required fields with
// empty().
std::string text(const nlohmann::json& j, const char* member) {
  if (!j.is_object()) return {};
  auto it = j.find(member);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

CloudError notLinked() {
  return CloudError("NOT_LINKED", "This device is not connected to the cloud");
}

CloudError badAnswer(const std::string& what) {
  return CloudError("INTERNAL", "The cloud's answer is not " + what);
}

// The cursor as it goes into the query: the stored JSON value's text.
std::string cursorText(const nlohmann::json& cursor) {
  if (cursor.is_string()) return cursor.get<std::string>();
  if (cursor.is_number_integer()) return std::to_string(cursor.get<std::int64_t>());
  return "0";
}

// At most 18 digits are accepted, so the largest value is 999,999,999,999,999,999, which fits in
// 64 bits and cannot make stoll throw. A sign, a letter or an empty string gives nullopt, and pull
// then skips its numeric comparison.
std::optional<std::int64_t> plainNumber(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoll(s);
}

// Escapes a cursor for use in a query string, so that characters such as & or + in it cannot
// change the query. For example "a+b" becomes "a%2Bb", since + is byte 0x2B.
std::string percentEncoded(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned because isalnum is undefined for negative values, and a
  // negative c would index outside hex.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Builds an OPEN conflict record for a row that could not be applied. The reason goes into
// local_value as {"error": message}. retryMissingParents finds its candidates by searching that
// text, so the shape and the message must stay searchable.
Stmt setAside(const RefusedRow& row, const std::string& message, std::int64_t now) {
  nlohmann::json remote = row.raw.is_object() && row.raw.contains("d") ? row.raw["d"] : row.raw;
  return {
      "INSERT INTO sync_conflicts (id, organization_id, entity_type, entity_id, local_value, "
      "remote_value, status, created_at) VALUES (?, ?, ?, ?, ?, ?, 'OPEN', ?)",
      {uuidv7(now), row.organizationId, row.table, row.pk,
       nlohmann::json{{"error", message}}.dump(), remote.dump(), now},
      Method::Run};
}

// Rebuilds the wire form of a parsed row, so that a failure while merging can be recorded like a
// row refused while reading. The reason is left empty here because apply passes the message to
// setAside separately.
RefusedRow refusedFrom(const ReceivedRow& row) {
  // A row of organizations is itself the business, so its own id takes the place of
  // organization_id. If the value is missing or is not text, the record gets an empty organization
  // id.
  const Value* org = row.value(row.table->name == "organizations" ? "id" : "organization_id");
  const auto* orgText = org ? std::get_if<std::string>(org) : nullptr;
  nlohmann::json raw = {{"t", row.table->name}, {"pk", row.pk}};
  if (row.deleted) {
    raw["x"] = true;
  } else {
    raw["d"] = row.data;
  }
  return {std::string(row.table->name), row.pk, orgText ? *orgText : "", "", raw};
}

// The body as JSON; one that is not JSON (or nests absurdly deep) counts as an empty object.
// A status outside 2xx becomes the cloud error the body names.
nlohmann::json answerOf(const CloudResponse& response) {
  nlohmann::json answer = nlohmann::json::object();
  // The depth is measured on the raw text before parsing, so a body nested more than 64 levels is
  // not parsed at all.
  if (jsonNestingDepth(response.body) <= kMaxAnswerDepth) {
    answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_discarded()) answer = nlohmann::json::object();
  }
  // The status is tested after the body has been read, because an error body may carry its own
  // code and message. A 502 with an HTML page has neither and becomes code INTERNAL with the
  // message "HTTP 502".
  if (response.status < 200 || response.status > 299) {
    std::string code = text(answer, "code");
    std::string error = text(answer, "error");
    throw CloudError(code.empty() ? "INTERNAL" : code,
                     error.empty() ? "HTTP " + std::to_string(response.status) : error);
  }
  return answer;
}

std::string lowerTrimmed(std::string_view s) {
  std::string out = trimmed(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Recognises SQLite's foreign key failure by its message text. The LIKE pattern in
// retryMissingParents looks for the same words, so the two must change together.
bool missingParent(const std::string& message) {
  return message.find("FOREIGN KEY constraint failed") != std::string::npos;
}

}  // namespace

SyncEngine::SyncEngine(Database& db, std::string appVersion, SyncOptions options)
    : db_(db),
      writer_(db.forWriting()),
      appVersion_(std::move(appVersion)),
      clock_(orSystemClock(std::move(options.clock))),
      transport_(options.transport ? std::move(options.transport) : curlTransport()),
      pushBatch_(options.pushBatch),
      pullBatch_(options.pullBatch),
      hashing_(std::move(options.hashing)) {
  // A batch size of 0 would make push read an empty page of the log and return with changes
  // unsent, and SQLite takes a negative LIMIT as no limit.
  if (pushBatch_ < 1 || pullBatch_ < 1) throw std::invalid_argument("sync batch sizes below 1");
}

// Sends one request and returns the parsed answer, or throws what answerOf makes of a status
// outside 2xx. The body is used for POST alone, so pull can pass an empty one. The token is absent
// for registering and joining, since those calls are what obtain it.
nlohmann::json SyncEngine::call(const std::string& method, const std::string& url,
                                const std::optional<std::string>& token,
                                const nlohmann::json& body) {
  CloudRequest req{method, url, {{"content-type", "application/json"}}, ""};
  if (token) req.headers.emplace_back("authorization", "Bearer " + *token);
  if (!appVersion_.empty()) req.headers.emplace_back("x-app-version", appVersion_);
  if (method == "POST") req.body = body.dump();
  return answerOf(transport_(req));
}

// The device counts as linked when both the address and the token are present. A missing linkedAt
// does not break the link and reads as 0.
std::optional<SyncEngine::Link> SyncEngine::readLink() {
  auto config = readState(db_, kConfig);
  if (!config || !config->is_object()) return std::nullopt;
  Link link{text(*config, "serverUrl"), text(*config, "deviceToken"),
            optInt(*config, "linkedAt").value_or(0)};
  if (link.serverUrl.empty() || link.deviceToken.empty()) return std::nullopt;
  return link;
}

std::string SyncEngine::organizationId() {
  if (auto identity = getDeviceIdentity(db_)) return identity->organizationId;
  throw CloudError("INTERNAL", "This device has no business to sync");
}

SyncStatus SyncEngine::status() {
  SyncStatus out;
  // This looks at the stored link alone, so a device whose join is still under way already shows
  // as linked, although syncNow refuses to run on it.
  if (auto link = readLink()) {
    out.linked = true;
    out.serverUrl = link->serverUrl;
    out.linkedAt = link->linkedAt;
  }
  if (auto status = readState(db_, kStatus); status && status->is_object()) {
    out.lastSyncAt = optInt(*status, "lastSyncAt");
    out.lastAttemptAt = optInt(*status, "lastAttemptAt");
    if (auto e = status->find("lastError"); e != status->end() && e->is_object()) {
      out.lastError = SyncFailure{text(*e, "code"), text(*e, "message")};
    }
  }
  // Counts log entries, not distinct rows: a row with two entries counts twice here, while push
  // sends it once per round.
  out.pending = count(db_, "SELECT count(*) FROM sync_changes");
  // The count goes by age and not by status, so conflicts already resolved are included for seven
  // days.
  out.conflicts = count(db_, "SELECT count(*) FROM sync_conflicts WHERE created_at >= ?",
                        {clock_() - kRecentConflictsMs});
  return out;
}

std::vector<ConflictEntry> SyncEngine::recentConflicts(const RecentConflictsRequest& request) {
  std::int64_t limit = request.limit.value_or(50);
  if (limit < 1 || limit > 1000) {
    throw DomainError(ErrorCode::Validation, "The limit must be between 1 and 1000",
                      {{"field", "limit"}});
  }
  // The id breaks ties between records created in the same millisecond, which keeps the order
  // stable from call to call.
  Rows rows = db_.execute(
      {"SELECT id, entity_type, entity_id, local_value, remote_value, resolution, status, "
       "created_at FROM sync_conflicts ORDER BY created_at DESC, id DESC LIMIT ?",
       {limit},
       Method::All});
  // Stored text that is not JSON is returned as a JSON string, so one odd record does not make the
  // whole list fail.
  auto parsed = [](const Value& v) {
    std::string s = Codec<std::string>::read(v, "value");
    nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
    return j.is_discarded() ? nlohmann::json(s) : j;
  };
  std::vector<ConflictEntry> out;
  for (const Row& r : rows) {
    ConflictEntry c;
    c.id = Codec<std::string>::read(r[0], "id");
    c.entityType = Codec<std::string>::read(r[1], "entity_type");
    c.entityId = Codec<std::string>::read(r[2], "entity_id");
    c.local = parsed(r[3]);
    c.remote = parsed(r[4]);
    c.resolution = Codec<std::optional<std::string>>::read(r[5], "resolution");
    c.status = Codec<std::string>::read(r[6], "status");
    c.createdAt = Codec<std::int64_t>::read(r[7], "created_at");
    out.push_back(std::move(c));
  }
  return out;
}

// Checks the permission, then the owner's e-mail and password against the local users, and only
// then contacts the service. A wrong password therefore fails here and is not sent out. Nothing is
// stored until the service has answered with a device token.
LinkResult SyncEngine::link(const Session& session, const LinkRequest& request) {
  assertCan(session, Permission::SubscriptionManage);
  std::string serverUrl = checkServerUrl(request.serverUrl);
  std::string email = normalizeEmail(request.email);
  Rows owners = db_.execute(
      {"SELECT email, password_hash FROM users WHERE organization_id = ? AND role = 'OWNER' AND "
       "active = 1 ORDER BY email",
       {session.organizationId},
       Method::All});
  std::vector<std::string> emails;
  std::optional<std::string> hash;
  for (const Row& r : owners) {
    std::string ownerEmail = Codec<std::string>::read(r[0], "email");
    emails.push_back(ownerEmail);
    if (lowerTrimmed(ownerEmail) == email) {
      hash = Codec<std::string>::read(r[1], "password_hash");
    }
  }
  if (!hash) {
    throw DomainError(ErrorCode::InvalidCredentials, "No owner of this business has this e-mail",
                      {{"reason", "EMAIL"}, {"owners", emails}});
  }
  if (!hashing_.verify(request.password, *hash)) {
    throw DomainError(ErrorCode::InvalidCredentials, "Wrong password for this owner account",
                      {{"reason", "PASSWORD"}});
  }
  nlohmann::json response = call("POST", serverUrl + "/v1/orgs/register", std::nullopt,
                                 {{"organizationId", session.organizationId},
                                  {"organizationName", request.organizationName},
                                  {"deviceId", session.deviceId},
                                  {"deviceName", request.deviceName},
                                  {"email", email},
                                  {"password", request.password}});
  std::string token = text(response, "deviceToken");
  if (token.empty()) throw badAnswer("a registration (no device token)");

  std::int64_t now = clock_();
  // Linking starts from a clean state: the cursor goes back to 0, so the next pull begins at the
  // start, and the old log is emptied before it is refilled. The delete must come before the
  // inserts below, or it would remove the entries they queue.
  std::vector<Stmt> batch = {
      putState(kConfig,
               nlohmann::json{{"serverUrl", serverUrl}, {"deviceToken", token}, {"linkedAt", now}}
                   .dump(),
               now),
      putState(kCursor, "0", now),
      putState(kStatus, emptyStatus().dump(), now),
      {"DELETE FROM sync_changes", {}, Method::Run},
  };
  // Adds one 'U' entry per existing row of each synced table, so the ordinary push uploads the
  // whole business with no separate path for a first upload.
  for (const SyncedTable& table : syncedTables()) {
    batch.push_back({"INSERT INTO sync_changes (tbl, pk, op) SELECT ?, " + rowKeySql(table) +
                         ", 'U' FROM " + quoteIdentifier(table.name),
                     {std::string(table.name)},
                     Method::Run});
  }
  db_.executeBatch(batch);
  // The rest of the answer goes back to the caller, so the token is taken out first. From here on
  // it lives in the stored configuration.
  response.erase("deviceToken");
  return {serverUrl, now, std::move(response)};
}

// Works locally without a call to the service. The change log and the conflict records stay as
// they are; a later link empties the log and fills it again.
void SyncEngine::unlink(const Session& session) {
  assertCan(session, Permission::SubscriptionManage);
  db_.executeBatch({deleteState(kConfig), deleteState(kCursor), deleteState(kStatus)});
}

// The first caller publishes a shared future under the lock and runs the cycle itself, outside the
// lock. Later callers copy that future and block in get(), so they receive the same result or the
// same exception.
SyncResult SyncEngine::sync() {
  std::shared_future<SyncResult> outcome;
  std::promise<SyncResult> mine;
  bool owner = false;
  {
    std::lock_guard lock(cycleLock_);
    if (running_) {
      outcome = *running_;
    } else {
      outcome = mine.get_future().share();
      running_ = outcome;
      owner = true;
    }
  }
  if (owner) {
    try {
      mine.set_value(syncNow());
    } catch (...) {
      mine.set_exception(std::current_exception());
    }
    // The outcome is set before running_ is cleared. A call arriving in between gets the finished
    // outcome at once, and the next call after the reset starts a new cycle.
    std::lock_guard lock(cycleLock_);
    running_.reset();
  }
  return outcome.get();
}

// The change is made on the stored value, so members it does not touch survive: a failed cycle
// updates lastError and keeps the earlier lastSyncAt.
void SyncEngine::recordStatus(const std::function<void(nlohmann::json&)>& change) {
  auto status = readState(db_, kStatus);
  nlohmann::json value = status && status->is_object() ? *status : emptyStatus();
  change(value);
  // Only while linked: an unlink during a cycle leaves nothing behind.
  db_.execute(
      {"UPDATE sync_state SET value = ?, updated_at = ? WHERE \"key\" = ? AND EXISTS "
       "(SELECT 1 FROM sync_state WHERE \"key\" = ?)",
       {value.dump(), clock_(), std::string(kStatus), std::string(kConfig)},
       Method::Run});
  // Covers the case where the status row does not exist yet. If the UPDATE above found a row, NOT
  // EXISTS turns this into a no-op, so at most one of the two statements writes.
  db_.execute(
      {"INSERT INTO sync_state (\"key\", value, updated_at) SELECT ?, ?, ? WHERE EXISTS "
       "(SELECT 1 FROM sync_state WHERE \"key\" = ?) AND NOT EXISTS (SELECT 1 FROM "
       "sync_state WHERE \"key\" = ?)",
       {std::string(kStatus), value.dump(), clock_(), std::string(kConfig), std::string(kStatus)},
       Method::Run});
}

// Runs push, pull and then the retry of waiting rows, in that order, so local changes go out first
// and parents fetched by this pull are in place for the retry. The not-linked check stands outside
// the try block, so it is not recorded as a failed cycle.
SyncResult SyncEngine::syncNow() {
  auto link = readLink();
  // A device still joining is not linked yet: its join is the one pulling.
  if (!link || !getDeviceIdentity(db_)) throw notLinked();
  std::int64_t start = clock_();
  SyncResult result;
  try {
    std::string organization = organizationId();
    std::int64_t conflictsBefore = count(db_, "SELECT count(*) FROM sync_conflicts");
    push(*link, result);
    pull(*link, organization, result, {});
    retryMissingParents(organization);
    // Queue entries are marked only when the log is empty, meaning no captured change is still
    // waiting. The limit on created_at leaves out entries made after the cycle began.
    if (count(db_, "SELECT count(*) FROM sync_changes") == 0) {
      db_.execute(
          {"UPDATE sync_queue SET status = 'SYNCED', synced_at = ?, error = NULL WHERE "
           "status <> 'SYNCED' AND created_at <= ?",
           {clock_(), start},
           Method::Run});
    }
    // The difference in the total is the number of records added by this cycle. Resolving a
    // waiting record changes its status but does not delete it, so it does not lower the figure.
    result.conflicts = count(db_, "SELECT count(*) FROM sync_conflicts") - conflictsBefore;
    std::int64_t now = clock_();
    recordStatus([&](nlohmann::json& s) {
      s["lastSyncAt"] = now;
      s["lastAttemptAt"] = start;
      s["lastError"] = nullptr;
    });
    return result;
  } catch (const std::exception& e) {
    // A failure that is not a CloudError becomes one with code INTERNAL, so the stored error and
    // the thrown one have the same code and message.
    const auto* cloud = dynamic_cast<const CloudError*>(&e);
    CloudError failure = cloud ? *cloud : CloudError("INTERNAL", e.what());
    try {
      recordStatus([&](nlohmann::json& s) {
        s["lastAttemptAt"] = start;
        s["lastError"] = {{"code", failure.code()}, {"message", failure.message()}};
      });
    } catch (const std::exception&) {
      // The database itself failed: the cycle's own failure is the one to pass on.
    }
    throw failure;
  }
}

// Each round takes the oldest entries, sends their rows and deletes the entries afterwards. With
// 2500 entries and batches of 1000 it sends three rounds, and a fourth read finds the log empty
// and returns. If a step throws, the entries of that round stay in the log and are sent again.
void SyncEngine::push(const Link& link, SyncResult& result) {
  for (int round = 0; round < kPushRounds; ++round) {
    Rows entries = db_.execute(
        {"SELECT seq, tbl, pk FROM sync_changes ORDER BY seq LIMIT ?", {pushBatch_}, Method::All});
    if (entries.empty()) return;
    std::int64_t lastSeq = 0;
    // An ordered map by table rank: walking it puts parent tables before their children, whatever
    // order the changes were made in.
    std::map<std::size_t, std::vector<std::string>> keysByTable;
    std::set<std::pair<std::string, std::string>> seen;
    for (const Row& r : entries) {
      lastSeq = std::max(lastSeq, Codec<std::int64_t>::read(r[0], "seq"));
      std::string tbl = Codec<std::string>::read(r[1], "tbl");
      std::string pk = Codec<std::string>::read(r[2], "pk");
      const SyncedTable* table = findSyncedTable(tbl);
      // Entries for unknown tables and repeats within the round are skipped, but lastSeq has
      // already moved past them, so they are deleted with the rest.
      if (!table || !seen.emplace(tbl, pk).second) continue;
      keysByTable[syncedTableRank(tbl)].push_back(pk);
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& [rank, keys] : keysByTable) {
      for (nlohmann::json& row : uploadRows(db_, syncedTables()[rank], keys)) {
        rows.push_back(std::move(row));
      }
    }
    // When the round yields no rows there is nothing to send, and the stand-alone count of 0 lets
    // the steps below still clear its entries.
    nlohmann::json answer = rows.empty() ? nlohmann::json{{"accepted", 0}}
                                         : call("POST", link.serverUrl + "/v1/sync/push",
                                                link.deviceToken, {{"rows", rows}});
    auto accepted = optInt(answer, "accepted");
    if (!accepted) throw badAnswer("a push answer");
    auto rejected = answer.find("rejected");
    if (rejected != answer.end() && !rejected->is_array()) throw badAnswer("a push answer");
    if (rejected != answer.end() && !rejected->empty()) {
      // The rejected member holds rows in the received format, which are merged like pulled ones.
      // This happens before the log entries are deleted, so a failure here leaves them to be
      // pushed again.
      apply(organizationId(), readReceivedRows(*rejected, organizationId()), {});
      result.rejected += static_cast<std::int64_t>(rejected->size());
    }
    // Deleting by seq rather than emptying the table keeps entries that were logged with a higher
    // seq while the request was under way.
    db_.execute({"DELETE FROM sync_changes WHERE seq <= ?", {lastSeq}, Method::Run});
    result.pushed += *accepted;
  }
}

// Fetches page after page from the stored cursor until the service reports no more. The cursor is
// saved with each page, so an interrupted pull resumes after the last page that was applied.
void SyncEngine::pull(const Link& link, const std::string& organization, SyncResult& result,
                      const std::function<void(std::int64_t)>& progress) {
  auto stored = readState(db_, kCursor);
  std::string cursor = stored ? cursorText(*stored) : "0";
  for (int round = 0; round < kPullRounds; ++round) {
    nlohmann::json page = call("GET",
                               link.serverUrl + "/v1/sync/pull?cursor=" + percentEncoded(cursor) +
                                   "&limit=" + std::to_string(pullBatch_),
                               link.deviceToken, {});
    auto rows = page.find("rows");
    auto next = page.find("cursor");
    if (rows == page.end() || !rows->is_array() || next == page.end() ||
        !(next->is_string() || next->is_number_integer())) {
      throw badAnswer("a pull page");
    }
    auto more = page.find("more");
    bool hasMore = more != page.end() && more->is_boolean() && more->get<bool>();
    std::string nextCursor = cursorText(*next);
    auto before = plainNumber(cursor);
    auto after = plainNumber(nextCursor);
    // The comparison is numeric because text order would put "10" before "9". When either cursor
    // is not a plain number the check is skipped.
    if (before && after && *after < *before) {
      throw CloudError("INTERNAL",
                       "The cloud's cursor went backwards (" + cursor + " to " + nextCursor + ")");
    }
    // An empty page with an unchanged cursor that still promises more would repeat the same
    // request until the round limit.
    if (hasMore && rows->empty() && nextCursor == cursor) {
      throw CloudError("INTERNAL", "The cloud's cursor does not advance");
    }
    // The new cursor travels as an extra statement behind the rows. Storing it earlier would skip
    // the page for good if applying it failed.
    apply(organization, readReceivedRows(*rows, organization),
          {putState(kCursor, nlohmann::json(nextCursor).dump(), clock_())});
    result.pulled += static_cast<std::int64_t>(rows->size());
    if (progress) progress(result.pulled);
    cursor = nextCursor;
    if (!hasMore) return;
  }
}

// Tries the whole set in one batch and falls back to one batch per row. If one row in 1000 fails,
// the other 999 are applied singly, the bad one becomes a conflict record, and the extra
// statements follow at the end. This relies on a failed batch leaving nothing behind.
void SyncEngine::apply(const std::string& organization, const ReadRows& read,
                       const std::vector<Stmt>& extra) {
  std::int64_t now = clock_();
  std::vector<Stmt> setAsideRows;
  for (const RefusedRow& refused : read.refused) {
    setAsideRows.push_back(setAside(refused, refused.reason, now));
  }
  std::vector<Stmt> batch = applyingBegin(now);
  for (const ReceivedRow& row : read.rows) {
    for (Stmt& s : mergeStatements(row, organization, now, uuidv7(now))) {
      batch.push_back(std::move(s));
    }
  }
  batch.push_back(applyingEnd());
  // The conflict records and the extra statements come after the end of the applying mark, which
  // needs to cover just the merged rows.
  batch.insert(batch.end(), setAsideRows.begin(), setAsideRows.end());
  batch.insert(batch.end(), extra.begin(), extra.end());
  try {
    writer_.executeBatch(batch);
    return;
  } catch (const std::exception&) {
    // Some row does not apply: each goes on its own, so one bad row never blocks the rest.
  }
  for (const ReceivedRow& row : read.rows) {
    std::vector<Stmt> single = applyingBegin(now);
    for (Stmt& s : mergeStatements(row, organization, now, uuidv7(now))) {
      single.push_back(std::move(s));
    }
    single.push_back(applyingEnd());
    try {
      writer_.executeBatch(single);
    } catch (const std::exception& e) {
      setAsideRows.push_back(setAside(refusedFrom(row), e.what(), now));
    }
  }
  // Holds the rows refused while reading as well as those that failed just now. If this last batch
  // throws, the cursor has not advanced and the page is requested again.
  std::vector<Stmt> tail = setAsideRows;
  tail.insert(tail.end(), extra.begin(), extra.end());
  if (!tail.empty()) writer_.executeBatch(tail);
}

void SyncEngine::retryMissingParents(const std::string& organization) {
  Rows waiting = db_.execute(
      {"SELECT id, entity_type, entity_id, local_value, remote_value FROM sync_conflicts WHERE "
       "status = 'OPEN' AND local_value LIKE '%FOREIGN KEY constraint failed%' ORDER BY "
       "created_at, id LIMIT ?",
       {kRetriesPerCycle},
       Method::All});
  struct Waiting {
    std::size_t rank;
    std::string id;
    nlohmann::json row;
  };
  std::vector<Waiting> rows;
  for (const Row& r : waiting) {
    std::string table = Codec<std::string>::read(r[1], "entity_type");
    if (!findSyncedTable(table)) continue;
    nlohmann::json data =
        nlohmann::json::parse(Codec<std::string>::read(r[4], "remote_value"), nullptr, false);
    nlohmann::json wire = {{"t", table}, {"pk", Codec<std::string>::read(r[2], "entity_id")}};
    if (data.is_object()) {
      wire["d"] = data;
    } else {
      wire["x"] = true;
    }
    rows.push_back({syncedTableRank(table), Codec<std::string>::read(r[0], "id"), wire});
  }
  // Parents go first, so a waiting parent and its waiting child can both succeed in this pass. The
  // stable sort keeps the oldest-first order within a table.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Waiting& a, const Waiting& b) { return a.rank < b.rank; });
  for (const Waiting& w : rows) {
    std::int64_t now = clock_();
    RefusedRow refusal;
    auto row = readReceivedRow(w.row, organization, &refusal);
    if (!row) continue;
    std::vector<Stmt> batch = applyingBegin(now);
    for (Stmt& s : mergeStatements(*row, organization, now, uuidv7(now))) {
      batch.push_back(std::move(s));
    }
    batch.push_back(applyingEnd());
    // Closing the record in the same batch as the merge means a row that fails again also keeps
    // its record OPEN. The status condition leaves a record alone if it was resolved in the
    // meantime.
    batch.push_back(
        {"UPDATE sync_conflicts SET status = 'RESOLVED', resolution = 'KEEP_REMOTE', "
         "resolved_by = 'auto', resolved_at = ? WHERE id = ? AND status = 'OPEN'",
         {now, w.id},
         Method::Run});
    try {
      writer_.executeBatch(batch);
    } catch (const std::exception& e) {
      // If the parent is still missing, the record is left as it is and qualifies for the next
      // retry. With another reason stored, it no longer matches the search above and is not picked
      // up again.
      if (!missingParent(e.what())) {
        // Now refused for another reason: it stays OPEN with that reason.
        db_.execute({"UPDATE sync_conflicts SET local_value = ? WHERE id = ?",
                     {nlohmann::json{{"error", std::string(e.what())}}.dump(), w.id},
                     Method::Run});
      }
    }
  }
}

// Obtains an identity and token, stores them as pending, pulls the rows and finally makes the
// identity the device's own. A resumed join uses the stored link and identity, so the login token
// is not needed a second time.
JoinResult SyncEngine::join(const JoinRequest& request,
                            const std::function<void(std::int64_t)>& progress) {
  if (getDeviceIdentity(db_)) {
    throw DomainError(ErrorCode::InvalidState, "This device is already set up");
  }
  std::string serverUrl = checkServerUrl(request.serverUrl);
  auto link = readLink();
  auto pending = readState(db_, kPending);
  DeviceIdentity identity;
  if (!link || !pending || !pending->is_object()) {
    nlohmann::json answer = call("POST", serverUrl + "/v1/devices/join", std::nullopt,
                                 {{"loginToken", request.loginToken},
                                  {"organizationId", request.organizationId},
                                  {"storeId", request.storeId},
                                  {"deviceName", request.deviceName},
                                  {"deviceType", request.deviceType.value_or("POS")}});
    std::string token = text(answer, "deviceToken");
    auto id = answer.find("identity");
    if (token.empty() || id == answer.end() || !id->is_object()) throw badAnswer("a join");
    identity = {text(*id, "organizationId"), text(*id, "storeId"), text(*id, "deviceId")};
    if (identity.organizationId.empty() || identity.storeId.empty() || identity.deviceId.empty()) {
      throw badAnswer("a join (incomplete identity)");
    }
    std::int64_t now = clock_();
    link = Link{serverUrl, token, now};
    db_.executeBatch(
        {putState(
             kConfig,
             nlohmann::json{{"serverUrl", serverUrl}, {"deviceToken", token}, {"linkedAt", now}}
                 .dump(),
             now),
         putState(kCursor, "0", now), putState(kPending, writeJson(identity).dump(), now),
         putState(kStatus, emptyStatus().dump(), now)});
  } else {
    identity = {text(*pending, "organizationId"), text(*pending, "storeId"),
                text(*pending, "deviceId")};
  }
  // The count starts again on each run. If a join stops after 3000 of 5000 rows, the resumed one
  // continues from the saved cursor and reports up to 2000.
  joinReceived_ = 0;
  SyncResult received;
  pull(*link, identity.organizationId, received, [&](std::int64_t rows) {
    joinReceived_ = rows;
    if (progress) progress(rows);
  });
  retryMissingParents(identity.organizationId);
  // Without its own devices row the device is not set up. The pending identity is still stored at
  // this point, so another join resumes instead of registering again.
  if (count(db_, "SELECT count(*) FROM devices WHERE id = ?", {identity.deviceId}) == 0) {
    throw CloudError("INTERNAL", "The device record was not received");
  }
  std::int64_t now = clock_();
  // Storing the identity is what lets syncNow run, so it waits until the rows are in. The log is
  // emptied in the same batch, since the rows of the business came from the service and need no
  // upload.
  db_.executeBatch({putState(kDeviceIdentityKey, writeJson(identity).dump(), now),
                    deleteState(kPending),
                    {"DELETE FROM sync_changes", {}, Method::Run}});
  recordStatus([&](nlohmann::json& s) {
    s["lastSyncAt"] = now;
    s["lastError"] = nullptr;
  });
  return {identity, received.pulled};
}

CloudLoginResult cloudLogin(const CloudLoginRequest& request, const CloudTransport& transport) {
  std::string serverUrl = checkServerUrl(request.serverUrl);
  CloudTransport send = transport ? transport : curlTransport();
  std::string email = normalizeEmail(request.email);
  CloudRequest req{"POST",
                   serverUrl + "/v1/auth/login",
                   {{"content-type", "application/json"}},
                   nlohmann::json{{"email", email}, {"password", request.password}}.dump()};
  nlohmann::json answer = answerOf(send(req));
  // Only reading the record is inside the try block. A refusal by the service is thrown by
  // answerOf above and reaches the caller with its own code.
  try {
    return readRecord<CloudLoginResult>(answer);
  } catch (const std::exception&) {
    throw badAnswer("a sign-in answer");
  }
}

}  // namespace quorvel
