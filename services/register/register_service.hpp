// RegisterService: the cash drawer session of a device, from opening with a counted float to
// closing against a counted amount, with the manual cash in and out between; and the free
// functions checkout, returns and payments use inside their own batches.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/register/register_records.hpp"
#include "services/register/register_report.hpp"
#include "store/database.hpp"
#include "store/rows/selling.hpp"
#include "store/statement.hpp"

namespace quorvel {

// The OPEN register session of the session's organization, store and device, or nothing.
std::optional<rows::RegisterSession> openRegisterSession(Database& db, const Session& session);

// The open session, or REGISTER_NOT_OPEN with the caller's message ("The register is not
// open" by default; checkout and payments name what needs it).
rows::RegisterSession requireOpenRegister(Database& db, const Session& session,
                                          const char* message = "The register is not open");

// A cash movement row, not written: tenant, device and user from the session, a new id and
// createdAt from at, no reference when none is given. Callers put it into their own batch.
//   cashMovementRow(session, open.id, CashMovementType::Sale, kept, std::nullopt, now,
//                   CashMovementReference{"sale", saleId})
rows::CashMovement cashMovementRow(const Session& session, std::string_view registerSessionId,
                                   CashMovementType type, Money amount,
                                   std::optional<std::string> reason, std::int64_t at,
                                   std::optional<CashMovementReference> reference = std::nullopt);

// The insert of a cash movement written by another operation's batch (a sale, a refund). Its
// session id reads null, so the column's NOT NULL refuses the whole batch, unless the session
// is still open when the batch runs: cash must not enter a drawer that was counted meanwhile.
Stmt insertWhileOpen(const Session& session, const rows::CashMovement& movement);

// True for the failure of a batch whose insertWhileOpen found the session closed.
bool registerClosedMeanwhile(const std::exception& error);

// The sums of a session's movements by type and the expected cash; zeros for a session of
// another organization or store, or one without movements.
RegisterSummary registerSummary(Database& db, const Session& session,
                                std::string_view registerSessionId);

class RegisterService {
 public:
  explicit RegisterService(Database& db, Clock clock = {});

  // No permission: the device's open session, or nothing.
  std::optional<rows::RegisterSession> getOpenSession(const Session& session);
  // No permission: the open session or REGISTER_NOT_OPEN "The register is not open".
  rows::RegisterSession requireOpen(const Session& session);

  // register.open: opens the device's session with its OPENING movement.
  // VALIDATION "Opening cash must be zero or more"; REGISTER_ALREADY_OPEN "The register is
  // already open" when the device has an open session (also when another opening wins a race).
  rows::RegisterSession open(const Session& session, const OpenRegisterRequest& request);

  // register.cash_movement: cash put into or taken out of the open session's drawer.
  // VALIDATION "Amount must be positive" / "A reason is required"; REGISTER_NOT_OPEN. Taking
  // out more than the drawer should hold is allowed: the closing shows the difference.
  void cashMovement(const Session& session, const CashMovementRequest& request);

  // No permission: the session's summary (of the session's organization and store).
  RegisterSummary summary(const Session& session, const RegisterSessionRequest& request);

  // No permission: the closing figures of a session of the store (sales, tenders, returns and
  // the drawer); NOT_FOUND "Register session not found".
  RegisterReport report(const Session& session, const RegisterSessionRequest& request);

  // register.close: closes the open session against the counted cash.
  // VALIDATION "Counted cash must be zero or more"; REGISTER_NOT_OPEN when no session is open,
  // also when another closing of the same session got there first (nothing is written then).
  CloseRegisterResult close(const Session& session, const CloseRegisterRequest& request);

  // No permission: the movements of a session of the store (default: the open one; none when
  // the device has no open session), in the order they were made.
  std::vector<rows::CashMovement> movements(const Session& session,
                                            const RegisterMovementsRequest& request = {});

  // report.view: the store's sessions (every device), newest opening first, a page at a time.
  // VALIDATION "Limit must be between 1 and 500" / "Invalid list position".
  ListPage<rows::RegisterSession> history(const Session& session,
                                          const RegisterHistoryRequest& request = {});

 private:
  Database& db_;
  Clock clock_;
};

}  // namespace quorvel
