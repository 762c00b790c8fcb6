/*
 * Reads and writes loyalty settings and points for the session's organization. No running total is
 * kept: a balance is summed from the entries on each read, so a correction is one more entry, and
 * nothing here updates or deletes one. The free functions check no permission, while the
 * LoyaltyService methods other than getSettings check the session before they read or write.
 * adjust builds its row with loyaltyEntryRow and writes it with an audit entry and an outbox event
 * in one batch.
 */
#include "services/loyalty/loyalty_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/settings/setting_store.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/record_codec.hpp"
#include "store/record_json.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

using rows::Customer;
using rows::LoyaltyEntry;

LoyaltySettings loyaltyConfig(Database& db, const Session& session) {
  return storedRecord(db, session, SettingScope::Organization, kLoyaltySettingKey, DEFAULT_LOYALTY);
}

std::int64_t loyaltyBalance(Database& db, std::string_view organizationId,
                            std::string_view customerId) {
  // SUM over no rows is NULL in SQL, so COALESCE turns a customer without entries into 0. Entries
  // of 12, -100 and 150 give 62.
  return db
      .scalar<std::int64_t>(Stmt{"SELECT COALESCE(SUM(\"points\"), 0) FROM \"loyalty_entries\" "
                                 "WHERE \"organization_id\" = ? AND \"customer_id\" = ?",
                                 {std::string(organizationId), std::string(customerId)},
                                 Method::Get})
      .value_or(0);
}

LoyaltyEntry loyaltyEntryRow(const Session& session, std::string_view customerId,
                             LoyaltyEntryKind kind, std::int64_t points, std::int64_t at,
                             LoyaltyEntrySource source) {
  LoyaltyEntry entry;
  // A version 7 UUID carries its time in milliseconds, so building it from at keeps the id in step
  // with createdAt below.
  entry.id = uuidv7(at);
  entry.organizationId = session.organizationId;
  entry.storeId = session.storeId;
  entry.customerId = std::string(customerId);
  entry.kind = kind;
  entry.points = points;
  // The source is taken by value so its strings can be moved out. An adjustment passes only a
  // note, which leaves both ids empty.
  entry.saleId = std::move(source.saleId);
  entry.returnId = std::move(source.returnId);
  entry.note = std::move(source.note);
  entry.userId = session.userId;
  entry.createdAt = at;
  return entry;
}

LoyaltyService::LoyaltyService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

LoyaltySettings LoyaltyService::getSettings(const Session& session) {
  return loyaltyConfig(db_, session);
}

void LoyaltyService::saveSettings(const Session& session, const LoyaltySettings& settings) {
  // Both checks throw before writeSetting runs, so a refused save leaves the stored record as it
  // was.
  assertCan(session, Permission::SettingsManage);
  assertValidLoyaltySettings(settings);
  writeSetting(db_, session, SettingScope::Organization, kLoyaltySettingKey, writeJson(settings),
               clock_());
}

LoyaltyBalance LoyaltyService::balance(const Session& session, const CustomerIdRequest& request) {
  assertCan(session, Permission::CustomerView);
  return {request.customerId, loyaltyBalance(db_, session.organizationId, request.customerId)};
}

std::vector<LoyaltyEntry> LoyaltyService::history(const Session& session,
                                                  const LoyaltyHistoryRequest& request) {
  assertCan(session, Permission::CustomerView);
  // A limit out of range is refused, not clamped: 0 throws just as a value over the maximum does.
  if (request.limit < 1 || request.limit > kMaxLoyaltyHistory) {
    throw DomainError(ErrorCode::Validation, "Limit must be between 1 and 1000");
  }
  // Entries can share a millisecond, and createdAt alone would leave their order open; the rowid
  // puts the later insert first.
  return db_.all(
      select<LoyaltyEntry>()
          .where(inOrg<LoyaltyEntry>(session) && eq(&LoyaltyEntry::customerId, request.customerId))
          .orderBy(&LoyaltyEntry::createdAt, Order::Desc)
          .orderBy(Sql("rowid"), Order::Desc)
          .limit(request.limit));
}

void LoyaltyService::adjust(const Session& session, const LoyaltyAdjustRequest& request) {
  assertCan(session, Permission::CustomerManage);
  // The range check covers this entry's points only. The resulting balance is not computed here,
  // so no rule stops it from going negative.
  if (request.points == 0 || !isSafeInteger(request.points)) {
    throw DomainError(ErrorCode::Validation, "Points must be a whole number");
  }
  // Trimmed before the test, so a reason of blanks counts as missing and the note is stored
  // without outer spaces.
  std::string reason = trimmed(request.reason);
  if (reason.empty()) throw DomainError(ErrorCode::Validation, "A reason is required");
  // The lookup is bound to the session's organization, so another business's customer gets the
  // same error as an unknown id.
  if (!db_.get(select<Customer>().where(inOrg<Customer>(session) &&
                                        eq(&Customer::id, request.customerId)))) {
    throw DomainError(ErrorCode::NotFound, "Customer not found");
  }

  // One clock reading serves the entry, the audit entry and the outbox event, so their times
  // agree.
  const std::int64_t now = clock_();
  const LoyaltyEntry entry = loyaltyEntryRow(session, request.customerId, LoyaltyEntryKind::Adjust,
                                             request.points, now, {.note = reason});
  // The three go in as one batch, so that a change of points does not stand without its audit
  // entry and event.
  runAtomic(db_, {insert(entry),
                  auditEntry(actorOf(session), {.action = "LOYALTY_ADJUSTED",
                                                .entityType = "customer",
                                                .entityId = request.customerId,
                                                .newValue = nlohmann::json{{"points", entry.points},
                                                                           {"note", reason}},
                                                .now = now}),
                  outboxEvent(session, {.entityType = "loyalty",
                                        .entityId = entry.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = recordJson(entry),
                                        .now = now})});
}

}  // namespace quorvel
