/*
 * Runs a register session from opening to closing and keeps its cash as movement rows, from which
 * registerSummary works out what the drawer should hold. Each write by the service is a batch that
 * also carries an audit entry and an outbox event. A manual movement or a closing first reads the
 * open session, then tests its status again inside the batch, because another request may close it
 * between the two. The free functions let other operations find the open session and add movements
 * to their own batches under the same guard.
 */
#include "services/register/register_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/conditional_insert.hpp"
#include "store/keyset.hpp"
#include "store/outbox_event.hpp"
#include "store/record_json.hpp"
#include "store/tenant_filter.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

using rows::CashMovement;
using rows::RegisterSession;

// Written to and compared with the status column. stillOpen spells the same OPEN inside its SQL
// text, so the two must change together.
constexpr const char* kOpen = "OPEN";
constexpr const char* kClosed = "CLOSED";

bool nonNegativeAmount(Money amount) {
  return amount >= 0 && isSafeInteger(amount);
}

// True inside the batch while the register session is still open.
Sql stillOpen(const Session& session, const std::string& registerSessionId) {
  // The database tests the status when the statement runs, not from an earlier read. The bound
  // values follow the order of the placeholders, so code that joins this fragment to other SQL
  // must keep its own values in step.
  return Sql(
      "EXISTS (SELECT 1 FROM \"register_sessions\" WHERE \"id\" = ? AND \"organization_id\" = ? "
      "AND \"store_id\" = ? AND \"status\" = 'OPEN')",
      {registerSessionId, session.organizationId, session.storeId});
}

// Repeats the names listed in RegisterSummary::fields. A sum added to the struct must be added
// here too, or the closing's outbox payload will lack it.
nlohmann::json summaryJson(const RegisterSummary& s) {
  return {{"opening", s.opening}, {"cashSales", s.cashSales}, {"refunds", s.refunds},
          {"cashIn", s.cashIn},   {"cashOut", s.cashOut},     {"expected", s.expected}};
}

}  // namespace

// ---- Free functions ------------------------------------------------------------------------

std::optional<RegisterSession> openRegisterSession(Database& db, const Session& session) {
  return db.get(select<RegisterSession>().where(inStore<RegisterSession>(session) &&
                                                eq(&RegisterSession::deviceId, session.deviceId) &&
                                                eq(&RegisterSession::status, kOpen)));
}

RegisterSession requireOpenRegister(Database& db, const Session& session, const char* message) {
  auto open = openRegisterSession(db, session);
  if (!open) throw DomainError(ErrorCode::RegisterNotOpen, message);
  return std::move(*open);
}

// The one moment passed as at feeds both the id and createdAt, so the two agree. Nothing is
// checked here: the amount is stored as given, and the type alone tells registerSummary whether to
// add or subtract it.
CashMovement cashMovementRow(const Session& session, std::string_view registerSessionId,
                             CashMovementType type, Money amount, std::optional<std::string> reason,
                             std::int64_t at, std::optional<CashMovementReference> reference) {
  CashMovement row;
  row.id = uuidv7(at);
  row.organizationId = session.organizationId;
  row.storeId = session.storeId;
  row.deviceId = session.deviceId;
  row.sessionId = std::string(registerSessionId);
  row.type = type;
  row.amount = amount;
  if (reference) {
    row.referenceType = std::move(reference->type);
    row.referenceId = std::move(reference->id);
  }
  row.reason = std::move(reason);
  row.userId = session.userId;
  row.createdAt = at;
  return row;
}

Stmt insertWhileOpen(const Session& session, const CashMovement& movement) {
  // The CASE has no ELSE, so a closed session gives NULL. The three values of stillOpen are bound
  // before the id after THEN, in the order the text is built.
  Sql sessionId("CASE WHEN ");
  sessionId.append(stillOpen(session, movement.sessionId))
      .append(Sql(" THEN ? END", {movement.sessionId}));
  return insert(movement).computed(&CashMovement::sessionId, sessionId);
}

// Recognises the failure by the table and column in the message, which is how SQLite words a
// broken NOT NULL. Renaming either one would break the match. Domain errors are ruled out first,
// since their text does not come from the database.
bool registerClosedMeanwhile(const std::exception& error) {
  return !isDomainError(error) &&
         std::string_view(error.what()).find("cash_movements.session_id") != std::string_view::npos;
}

namespace {

// The sum of one type of the session's movements.
struct MovementSum {
  static constexpr std::string_view kName = "MovementSum";
  std::string type;
  Money sum = 0;
  static constexpr auto fields() {
    return std::tuple{field("type", &MovementSum::type), field("sum", &MovementSum::sum)};
  }
};

}  // namespace

// Reads the movements and not the session row: the opening figure comes from the Opening movement,
// and an open and a closed session are summed the same way.
RegisterSummary registerSummary(Database& db, const Session& session,
                                std::string_view registerSessionId) {
  // One grouped pass over the session's movements (a covering index keeps it off the table).
  const auto sums = db.records<MovementSum>(
      Stmt{"SELECT \"type\", SUM(\"amount\") AS sum FROM \"cash_movements\" WHERE \"session_id\" "
           "= ? AND \"organization_id\" = ? AND \"store_id\" = ? GROUP BY \"type\"",
           {std::string(registerSessionId), session.organizationId, session.storeId},
           Method::All});
  RegisterSummary summary;
  // GROUP BY gives one row per type, so plain assignment is enough, and a type without movements
  // keeps its zero.
  for (const MovementSum& row : sums) {
    const auto type = enumFromName<CashMovementType>(row.type);
    const Money sum = row.sum;
    if (!type) continue;  // a type this version does not know moves no cash it can account for
    switch (*type) {
      case CashMovementType::Opening:
        summary.opening = sum;
        break;
      case CashMovementType::Sale:
        summary.cashSales = sum;
        break;
      case CashMovementType::Refund:
        summary.refunds = sum;
        break;
      case CashMovementType::CashIn:
        summary.cashIn = sum;
        break;
      case CashMovementType::CashOut:
        summary.cashOut = sum;
        break;
    }
  }
  // With opening 10000, cash sales 5000, cash in 2000, refunds 1000 and cash out 3000, expected is
  // 10000 + 5000 + 2000 - 1000 - 3000 = 13000.
  summary.expected =
      summary.opening + summary.cashSales + summary.cashIn - summary.refunds - summary.cashOut;
  return summary;
}

// ---- RegisterService -----------------------------------------------------------------------

RegisterService::RegisterService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

std::optional<RegisterSession> RegisterService::getOpenSession(const Session& session) {
  return openRegisterSession(db_, session);
}

RegisterSession RegisterService::requireOpen(const Session& session) {
  return requireOpenRegister(db_, session);
}

// Writes the session row and its Opening movement in one atomic batch, so neither is left without
// the other. The movement is written even for a float of zero, and registerSummary later takes the
// float from it, not from openingFloat.
RegisterSession RegisterService::open(const Session& session, const OpenRegisterRequest& request) {
  assertCan(session, Permission::RegisterOpen);
  if (!nonNegativeAmount(request.openingFloat)) {
    throw DomainError(ErrorCode::Validation, "Opening cash must be zero or more");
  }

  const std::int64_t now = clock_();
  RegisterSession row;
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.storeId = session.storeId;
  row.deviceId = session.deviceId;
  row.status = kOpen;
  row.openedBy = session.userId;
  row.openedAt = now;
  row.openingFloat = request.openingFloat;
  const CashMovement opening = cashMovementRow(session, row.id, CashMovementType::Opening,
                                               request.openingFloat, std::nullopt, now);

  // A second open session of the device is refused by the partial unique index on device_id,
  // inside the batch, so two openings racing each other cannot both succeed.
  try {
    runAtomic(
        db_, {insert(row), insert(opening),
              auditEntry(actorOf(session),
                         {.action = "REGISTER_OPENED",
                          .entityType = "register_session",
                          .entityId = row.id,
                          .newValue = nlohmann::json{{"openingFloat", row.openingFloat}},
                          .now = now}),
              outboxEvent(session, {.entityType = "register_session",
                                    .entityId = row.id,
                                    .operation = OutboxOperation::Create,
                                    .payload = nlohmann::json{{"session", recordJson(row)},
                                                              {"movements", {recordJson(opening)}}},
                                    .now = now})});
  } catch (const std::exception& e) {
    // Only a unique violation is turned into RegisterAlreadyOpen. A domain error or any other
    // failure passes through unchanged, so that it is not mistaken for an open register.
    if (isDomainError(e) || !isUniqueViolation(e)) throw;
    throw DomainError(ErrorCode::RegisterAlreadyOpen, "The register is already open");
  }
  return row;
}

void RegisterService::cashMovement(const Session& session, const CashMovementRequest& request) {
  assertCan(session, Permission::RegisterCashMovement);
  // Unlike the opening float, zero is refused. Cash taken out is also given as a positive amount,
  // because registerSummary subtracts it by its type; a negative one would raise the expected
  // cash.
  if (request.amount <= 0 || !isSafeInteger(request.amount)) {
    throw DomainError(ErrorCode::Validation, "Amount must be positive");
  }
  // The trimmed text is both tested and stored, so a reason of spaces alone is refused.
  std::string reason = trimmed(request.reason);
  if (reason.empty()) throw DomainError(ErrorCode::Validation, "A reason is required");
  const RegisterSession open = requireOpen(session);

  const std::int64_t now = clock_();
  const bool in = request.type == ManualCashMovement::CashIn;
  const CashMovement movement =
      cashMovementRow(session, open.id, in ? CashMovementType::CashIn : CashMovementType::CashOut,
                      request.amount, reason, now);
  // The movement enters the session only while it is still open, and its records follow only
  // when it did: cash recorded after a closing would be missing from the counted drawer.
  Stmt insertMovement = insertIf(insert(movement), stillOpen(session, open.id));
  // RETURNING makes the insert hand back its id, so an empty first result means that the guard
  // held the movement back.
  insertMovement.sql += " RETURNING \"id\"";
  insertMovement.method = Method::All;
  // The guarded insert must stay first: the records after it depend on its change, and the check
  // below reads the first result.
  const std::vector<Rows> results = db_.executeBatch(
      {insertMovement,
       insertAfterOneChange(
           auditEntry(actorOf(session),
                      {.action = in ? "CASH_IN" : "CASH_OUT",
                       .entityType = "register_session",
                       .entityId = open.id,
                       .newValue = nlohmann::json{{"amount", request.amount}, {"reason", reason}},
                       .now = now})),
       insertAfterOneChange(outboxEvent(session, {.entityType = "cash_movement",
                                                  .entityId = movement.id,
                                                  .operation = OutboxOperation::Create,
                                                  .payload = recordJson(movement),
                                                  .now = now}))});
  if (results.empty() || results.front().empty()) {
    throw DomainError(ErrorCode::RegisterNotOpen, "The register is not open");
  }
}

RegisterSummary RegisterService::summary(const Session& session,
                                         const RegisterSessionRequest& request) {
  return registerSummary(db_, session, request.registerSessionId);
}

RegisterReport RegisterService::report(const Session& session,
                                       const RegisterSessionRequest& request) {
  return registerReport(db_, session, request.registerSessionId);
}

CloseRegisterResult RegisterService::close(const Session& session,
                                           const CloseRegisterRequest& request) {
  assertCan(session, Permission::RegisterClose);
  if (!nonNegativeAmount(request.countedCash)) {
    throw DomainError(ErrorCode::Validation, "Counted cash must be zero or more");
  }
  const RegisterSession open = requireOpen(session);
  const RegisterSummary summary = registerSummary(db_, session, open.id);
  // With 13000 expected and 12500 counted the difference is -500; a count of 13200 gives 200, a
  // surplus. No size of difference stops the closing.
  const Money difference = request.countedCash - summary.expected;

  const std::int64_t now = clock_();
  // This copy feeds the update, the outbox payload and the result, so the three agree without
  // reading the row again.
  RegisterSession closed = open;
  closed.status = kClosed;
  closed.closedBy = session.userId;
  closed.closedAt = now;
  closed.expectedCash = summary.expected;
  closed.countedCash = request.countedCash;
  closed.difference = difference;
  // A note that is blank once trimmed is dropped, and the field keeps what the open row held.
  if (request.note) {
    std::string note = trimmed(*request.note);
    if (!note.empty()) closed.note = std::move(note);
  }

  // The row changes only while it is still open. The audit and outbox records follow only
  // when it did, so a closing that lost a race writes nothing and is told so.
  Stmt closeRow =
      update<RegisterSession>()
          .set(&RegisterSession::status, std::string(kClosed))
          .set(&RegisterSession::closedBy, closed.closedBy)
          .set(&RegisterSession::closedAt, closed.closedAt)
          .set(&RegisterSession::expectedCash, closed.expectedCash)
          .set(&RegisterSession::countedCash, closed.countedCash)
          .set(&RegisterSession::difference, closed.difference)
          .set(&RegisterSession::note, closed.note)
          .where(inStore<RegisterSession>(session) && eq(&RegisterSession::id, open.id) &&
                 eq(&RegisterSession::status, kOpen))
          .stmt();
  // The returned id tells whether the update took effect: once another closing has changed the
  // status, the WHERE no longer matches and no row comes back.
  closeRow.sql += " RETURNING \"id\"";
  closeRow.method = Method::All;

  const std::vector<Stmt> batch = {
      closeRow,
      insertAfterOneChange(
          auditEntry(actorOf(session), {.action = "REGISTER_CLOSED",
                                        .entityType = "register_session",
                                        .entityId = open.id,
                                        .newValue = nlohmann::json{{"expected", summary.expected},
                                                                   {"counted", request.countedCash},
                                                                   {"difference", difference}},
                                        .now = now})),
      insertAfterOneChange(
          outboxEvent(session, {.entityType = "register_session",
                                .entityId = open.id,
                                .operation = OutboxOperation::Update,
                                .payload = nlohmann::json{{"session", recordJson(closed)},
                                                          {"summary", summaryJson(summary)}},
                                .now = now})),
  };
  const std::vector<Rows> results = db_.executeBatch(batch);
  if (results.empty() || results.front().empty()) {
    throw DomainError(ErrorCode::RegisterNotOpen, "The register is not open");
  }
  return {closed, summary, difference};
}

std::vector<CashMovement> RegisterService::movements(const Session& session,
                                                     const RegisterMovementsRequest& request) {
  std::string sessionId;
  if (request.registerSessionId) {
    // A given id is not looked up first. The store filter below makes an unknown id, or one of
    // another store, yield an empty list.
    sessionId = *request.registerSessionId;
  } else {
    auto open = openRegisterSession(db_, session);
    if (!open) return {};
    sessionId = open->id;
  }
  // Movements made in the same instant share createdAt, so rowid settles their order.
  return db_.all(
      select<CashMovement>()
          .where(inStore<CashMovement>(session) && eq(&CashMovement::sessionId, sessionId))
          .orderBy(&CashMovement::createdAt)
          .orderBy(Sql("rowid")));
}

ListPage<RegisterSession> RegisterService::history(const Session& session,
                                                   const RegisterHistoryRequest& request) {
  // Two devices can open at the same instant, so openedAt alone does not fix an order. The id
  // breaks the tie; without it a page boundary between equal times could skip or repeat a session.
  static const ListOrder<RegisterSession> newest("openedAt desc",
                                                 {listKey(&RegisterSession::openedAt, Order::Desc),
                                                  listKey(&RegisterSession::id, Order::Desc)});
  assertCan(session, Permission::ReportView);
  const std::int64_t limit = pageLimit(request.limit, kRegisterHistoryLimits);
  // page and finish take the same order and limit, since one shapes the query and the other its
  // rows.
  const KeysetPage page = newest.page(request.after, limit);
  return newest.finish(
      db_.all(page.on(select<RegisterSession>().where(inStore<RegisterSession>(session)))), limit);
}

}  // namespace quorvel
