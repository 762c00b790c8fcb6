// Taking goods back from a sale: the refund of each line within what is left of it, the last
// return of a line settling every rounding difference, and the batch that records it.
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/loyalty.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/catalog/movement_statements.hpp"
#include "services/identity/setup_service.hpp"
#include "services/loyalty/loyalty_service.hpp"
#include "services/register/register_service.hpp"
#include "services/sales/sale_reads.hpp"
#include "services/sales/sales_service.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/device_counters.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/record_json.hpp"
#include "store/stock_levels.hpp"

namespace quorvel {
namespace {

// What the return's insert answers.
struct AssignedReturn {
  static constexpr std::string_view kName = "AssignedReturn";
  std::string returnNumber;
  static constexpr auto fields() {
    return std::tuple{field("returnNumber", &AssignedReturn::returnNumber)};
  }
};

// Points the sale earned, and what its returns took back of them.
struct SalePoints {
  static constexpr std::string_view kName = "SalePoints";
  std::int64_t earned = 0;
  // Positive, although RETURN entries are stored as negative points: the query turns the sign of
  // their sum.
  std::int64_t takenBack = 0;
  static constexpr auto fields() {
    return std::tuple{field("earned", &SalePoints::earned),
                      field("takenBack", &SalePoints::takenBack)};
  }
};

// The increment, the sequence and the document number must all use this same key, or the number
// would not follow the counter.
constexpr const char* kReturnCounter = "return";
// A cashier takes back his own sales of the last day without a manager.
constexpr std::int64_t kReturnWindowMs = 86'400'000;

// One accepted line with its amounts worked out. sold points into the lines of the SaleDetail it
// was built from, so that detail must outlive it and its vector must not change meanwhile.
struct ReturnedLine {
  const SaleDetailLine* sold;
  Qty quantity;
  Money refund;
  Money tax;
  bool restock;
};

// Checks the request against what the detail says is left and prices each line. It touches no
// database, so createReturn can run it again on a fresh detail to get the right refusal after a
// lost race.
std::vector<ReturnedLine> returnedLines(const SaleDetail& detail, const ReturnRequest& request) {
  std::vector<ReturnedLine> out;
  std::set<std::string> seen;
  for (const ReturnLineRequest& asked : request.lines) {
    // Skipped before the duplicate check, so a zero line beside a real one for the same sale line
    // does no harm.
    if (asked.quantity <= 0) continue;
    // Each line is compared with the same remaining quantity: with 3 left, two requests of 2 would
    // both pass if the sale line could appear twice.
    if (!seen.insert(asked.saleLineId).second) {
      throw DomainError(ErrorCode::Validation, "Duplicate sale line in return request");
    }
    const SaleDetailLine* sold = nullptr;
    for (const SaleDetailLine& line : detail.lines) {
      if (line.line.id == asked.saleLineId) sold = &line;
    }
    if (!sold) {
      throw DomainError(ErrorCode::NotFound, "Sale line not found",
                        {{"saleLineId", asked.saleLineId}});
    }
    const Qty remaining = sold->line.quantity - sold->returnedQuantity;
    if (asked.quantity > remaining) {
      throw DomainError(ErrorCode::ReturnExceedsSold, "Cannot return more than was sold",
                        {{"saleLineId", asked.saleLineId}, {"remaining", remaining}});
    }
    ReturnedLine line{sold, asked.quantity, 0, 0, asked.restock.value_or(true)};
    // Three pieces sold for 1000 in all: returned one at a time, the first two give 333 each and
    // the last gives 1000 - 666 = 334, so the refunds add up to the line total. Tax is settled the
    // same way.
    if (asked.quantity == remaining) {
      line.refund = sold->line.total - sold->refunded;
      line.tax = sold->line.tax - sold->refundedTax;
    } else {
      line.refund = mulDivRound(sold->line.total, asked.quantity, sold->line.quantity);
      line.tax = mulDivRound(sold->line.tax, asked.quantity, sold->line.quantity);
    }
    out.push_back(line);
  }
  if (out.empty()) throw DomainError(ErrorCode::Validation, "Nothing to return");
  return out;
}

// True inside the batch while each line's quantity still fits what its returns left of it.
Sql stillReturnable(const std::vector<ReturnedLine>& lines) {
  // A true start value, so that each line only has to add its own condition with "and".
  Sql all("1");
  for (const ReturnedLine& l : lines) {
    all = all && Sql("(SELECT \"quantity\" FROM \"sale_lines\" WHERE \"id\" = ?) - (SELECT "
                     "COALESCE(SUM(\"quantity\"), 0) FROM \"return_lines\" WHERE "
                     "\"sale_line_id\" = ?) >= ?",
                     {l.sold->line.id, l.sold->line.id, l.quantity});
  }
  return all;
}

// Points earned by the sale that the refund takes back: in proportion to the amount refunded
// at today's rate, never more than the sale earned less what earlier returns took.
std::int64_t pointsToTakeBack(Database& db, const Session& session, const rows::Sale& sale,
                              Money totalRefund) {
  // The sums have no GROUP BY, so the query answers one row even for a sale without entries, and
  // COALESCE turns its nulls into 0; that is why value() can be taken directly.
  const SalePoints points =
      db.firstRecord<SalePoints>(
            Stmt{"SELECT COALESCE(SUM(CASE WHEN \"kind\" = 'EARN' THEN \"points\" END), 0) AS "
                 "earned, COALESCE(-SUM(CASE WHEN \"kind\" = 'RETURN' THEN \"points\" END), 0) AS "
                 "taken_back FROM \"loyalty_entries\" WHERE \"organization_id\" = ? AND "
                 "\"sale_id\" = ?",
                 {session.organizationId, sale.id},
                 Method::Get})
          .value();
  const std::int64_t earned = points.earned;
  const std::int64_t takenBack = points.takenBack;
  LoyaltySettings settings = loyaltyConfig(db, session);
  settings.enabled = true;  // points earned while the programme ran are taken back all the same
  // A sale that earned 100 points and already gave back 60 loses at most 40 more, even if the
  // refund is worth 50 at today's rate. The outer max keeps the result from going below zero.
  return std::max<std::int64_t>(0,
                                std::min(earned - takenBack, pointsEarned(totalRefund, settings)));
}

}  // namespace

ReturnResult SalesService::createReturn(const Session& session, const ReturnRequest& request) {
  return createReturn(session, request, false);
}

// Reads and checks first, then builds the rows in memory, and writes them all in one batch at the
// end. retried allows a single second attempt, so the call to itself cannot go on without end.
ReturnResult SalesService::createReturn(const Session& session, const ReturnRequest& request,
                                        bool retried) {
  assertCan(session, Permission::ReturnCreate);
  const std::string reason = trimmed(request.reason);
  if (reason.empty()) throw DomainError(ErrorCode::Validation, "A return reason is required");
  // One instant serves the age check and the rows written, so they all carry the same time.
  const std::int64_t now = clock_();
  const SaleDetail detail =
      saleDetailOf(writer_, session, readVisibleSale(writer_, session, request.saleId));
  const rows::Sale& sale = detail.sale;
  // A sale exactly 86'400'000 ms (24 hours) old still passes; one millisecond more needs the
  // override.
  if (!can(session, Permission::ReturnOverride) &&
      (sale.cashierId != session.userId || now - sale.createdAt > kReturnWindowMs)) {
    throw DomainError(ErrorCode::Forbidden, "A manager must approve this return",
                      {{"permission", "return.override"}});
  }
  const std::vector<ReturnedLine> lines = returnedLines(detail, request);
  Money totalRefund = 0;
  Money totalTax = 0;
  for (const ReturnedLine& l : lines) {
    totalRefund += l.refund;
    totalTax += l.tax;
  }

  const StoreContext context = loadStoreContext(writer_, session);
  // May be empty. The return is then saved without a register session, and a cash refund, where
  // the store lets it through, writes no cash movement.
  const auto openRegister = openRegisterSession(writer_, session);
  if (request.refundMethod == PaymentMethod::Credit && !sale.customerId) {
    throw DomainError(ErrorCode::Validation,
                      "Only a sale with a customer can be refunded to the customer account");
  }
  if (request.refundMethod == PaymentMethod::Cash && context.store.requireOpenRegister &&
      !openRegister) {
    throw DomainError(ErrorCode::RegisterNotOpen, "Open the register to refund cash");
  }

  // The id is made here because the lines, movements and points entry refer to it before anything
  // is stored. The sequence and number stay unset until the batch works them out.
  rows::Return ret;
  ret.id = uuidv7(now);
  ret.organizationId = session.organizationId;
  ret.storeId = session.storeId;
  ret.deviceId = session.deviceId;
  ret.saleId = sale.id;
  if (openRegister) ret.registerSessionId = openRegister->id;
  ret.userId = session.userId;
  ret.reason = reason;
  ret.refundMethod = request.refundMethod;
  ret.totalRefund = totalRefund;
  ret.totalTax = totalTax;
  ret.createdAt = now;

  std::optional<rows::LoyaltyEntry> reversal;
  if (sale.customerId && totalRefund > 0) {
    const std::int64_t points = pointsToTakeBack(writer_, session, sale, totalRefund);
    if (points > 0) {
      // Stored as negative points of kind Return with the sale's id, which is what
      // pointsToTakeBack adds up when the next return of this sale comes.
      reversal = loyaltyEntryRow(session, *sale.customerId, LoyaltyEntryKind::Return, -points, now,
                                 {.saleId = sale.id, .returnId = ret.id});
    }
  }

  std::vector<rows::ReturnLine> returnLines;
  std::vector<rows::StockMovement> movements;
  for (const ReturnedLine& l : lines) {
    rows::ReturnLine row;
    row.id = uuidv7(now);
    row.organizationId = session.organizationId;
    row.returnId = ret.id;
    row.saleLineId = l.sold->line.id;
    row.productId = l.sold->line.productId;
    row.quantity = l.quantity;
    row.refund = l.refund;
    row.tax = l.tax;
    row.restocked = l.restock;
    // Added whether or not the goods are restocked: the refund and the quantity used up count
    // either way, only the stock movement is left out.
    returnLines.push_back(std::move(row));
    // Goods come back into the store where they are handed over, whether the product tracks
    // stock or not.
    if (l.restock) {
      movements.push_back(movementRow(
          session, l.sold->line.productId, MovementType::Return, l.quantity, l.sold->line.unitCost,
          {.referenceType = "return", .referenceId = ret.id, .note = reason}, now));
    }
  }
  std::optional<rows::CashMovement> cash;
  if (request.refundMethod == PaymentMethod::Cash && openRegister && totalRefund > 0) {
    cash = cashMovementRow(session, openRegister->id, CashMovementType::Refund, totalRefund, reason,
                           now, CashMovementReference{"return", ret.id});
  }

  // An SQL expression, not a value: the database works it out inside the batch, once for the
  // return row and again for the outbox payload.
  const Sql returnSeq = counterValue(session.deviceId, kReturnCounter);
  // Another return of the same lines may commit between the reads above and this batch: the
  // sequence is null (and the batch refused) unless every line still fits what is left.
  Sql guardedSeq("CASE WHEN ");
  // A CASE without ELSE gives null when the condition fails, and the catch below knows that
  // refusal by the column name returns.return_seq.
  guardedSeq.append(stillReturnable(lines)).append(" THEN ").append(returnSeq).append(" END");
  const Sql returnNumber = documentNumberSql("R", context.store.code, context.device.code,
                                             session.deviceId, kReturnCounter);
  // Comes first, since the sequence and number in the later statements read the counter after it
  // has moved.
  std::vector<Stmt> batch{incrementCounter(session.deviceId, kReturnCounter)};
  if (reversal) batch.push_back(insert(*reversal));
  // Taken just before the return is added: its position is 2 with a points reversal and 1 without,
  // and the assigned number is read from that result.
  const std::size_t returnIndex = batch.size();
  batch.push_back(insert(ret)
                      .computed(&rows::Return::returnSeq, guardedSeq)
                      .computed(&rows::Return::returnNumber, returnNumber)
                      .returning(&rows::Return::returnNumber));
  // Must follow the return's own insert, whose guard sums the stored return lines. Were these in
  // first, a full return of 3000 would count itself, find 0 left and be refused.
  for (Stmt& s : insertAll(returnLines)) batch.push_back(std::move(s));
  for (const rows::StockMovement& m : movements) {
    // The movement and the stock level change by the same quantity in the same batch, so the
    // history and the level stay in step.
    batch.push_back(insert(m));
    batch.push_back(applyStockDelta(session, m.productId, m.quantity, now));
  }
  if (cash) batch.push_back(insertWhileOpen(session, *cash));
  batch.push_back(auditEntry(actorOf(session),
                             {.action = "RETURN_CREATED",
                              .entityType = "return",
                              .entityId = ret.id,
                              .newValue = nlohmann::json{{"saleId", sale.id},
                                                         {"receiptNumber", sale.receiptNumber},
                                                         {"totalRefund", totalRefund},
                                                         {"reason", reason}},
                              .now = now}));
  const nlohmann::json payload = {{"return", recordJson(ret)},
                                  {"lines", recordsJson(returnLines)},
                                  {"movements", recordsJson(movements)},
                                  {"cashMovement", cash ? recordJson(*cash) : nlohmann::json()}};
  // ret still lacks its sequence and number, so jsonSet puts the SQL expressions into the payload
  // and the event carries the same values as the row.
  batch.push_back(
      outboxEvent(session, {.entityType = "return",
                            .entityId = ret.id,
                            .operation = OutboxOperation::Create,
                            .payload = jsonSet(payload, {{"$.return.returnSeq", returnSeq},
                                                         {"$.return.returnNumber", returnNumber}}),
                            .now = now}));
  std::vector<Rows> results;
  try {
    results = writer_.executeBatch(batch);
  } catch (const std::exception& e) {
    // The register closed meanwhile: what the store requires now decides, as for a late request.
    if (registerClosedMeanwhile(e) && !retried) return createReturn(session, request, true);
    // Only a failure that names the guarded sequence goes on to the fresh check below; all others
    // leave unchanged.
    if (isDomainError(e) ||
        std::string_view(e.what()).find("returns.return_seq") == std::string_view::npos) {
      throw;
    }
    // Lost the race: what is left now decides, with the message a late request gets.
    returnedLines(saleDetailOf(writer_, session, sale), request);
    // Reached when the fresh reading finds that the quantities fit after all; the caller then gets
    // the batch's own error.
    throw;
  }
  return {
      .returnId = ret.id,
      .returnNumber = readFirstRecord<AssignedReturn>(results.at(returnIndex)).value().returnNumber,
      .totalRefund = totalRefund};
}

}  // namespace quorvel
