/*
 * Lists the stores of the session's organization and adds new ones. Creation cleans the request,
 * looks for the code among that organization's stores, then writes the store row, an audit entry
 * and an outbox event in one runAtomic call. A taken code can surface at the lookup or at the
 * insert, and both lead to the same Duplicate error.
 */
#include "services/admin/store_admin_service.hpp"

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/admin/optional_text.hpp"
#include "services/identity/device_codes.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/record_json.hpp"
#include "store/rows/identity.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

// Whether the store is the session's own is computed here, not read from the row. The values are
// positional, so their order must follow StoreItem's.
StoreItem itemOf(const rows::Store& row, const Session& session) {
  return {
      row.id, row.code, row.name, row.address, row.phone, row.active, row.id == session.storeId};
}

DomainError duplicateCode() {
  return DomainError(ErrorCode::Duplicate, "A store with this code already exists",
                     {{"field", "code"}});
}

}  // namespace

// The database is held by reference and must outlive the service.
StoreAdminService::StoreAdminService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

// Asks for no permission and returns inactive stores too, with their flag.
std::vector<StoreItem> StoreAdminService::list(const Session& session) {
  std::vector<StoreItem> out;
  for (const rows::Store& row :
       db_.all(select<rows::Store>()
                   .where(eq(&rows::Store::organizationId, session.organizationId))
                   .orderBy(&rows::Store::code))) {
    out.push_back(itemOf(row, session));
  }
  return out;
}

StoreItem StoreAdminService::create(const Session& session, const NewStoreRequest& request) {
  assertCan(session, Permission::StoreManage);
  // Cleaned before the checks, so a name of blanks counts as missing and the lookup compares the
  // code in the form that is stored.
  const std::string code = normalizeCode(request.code);
  const std::string name = trimmed(request.name);
  if (code.empty() || name.empty()) {
    throw DomainError(ErrorCode::Validation, "Store code and name are required");
  }
  if (db_.get(
          select<rows::Store>().where(eq(&rows::Store::organizationId, session.organizationId) &&
                                      eq(&rows::Store::code, code)))) {
    throw duplicateCode();
  }

  // One clock reading serves the id, both timestamps, the audit entry and the outbox event, so
  // they agree.
  const std::int64_t now = clock_();
  rows::Store row;
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.code = code;
  row.name = name;
  row.address = textOrNone(request.address);
  row.phone = textOrNone(request.phone);
  row.createdAt = row.updatedAt = now;
  try {
    runAtomic(db_, {insert(row),
                    auditEntry(actorOf(session), {.action = "STORE_CREATED",
                                                  .entityType = "store",
                                                  .entityId = row.id,
                                                  .newValue = recordJson(row),
                                                  .now = now}),
                    outboxEvent(session, {.entityType = "store",
                                          .entityId = row.id,
                                          .operation = OutboxOperation::Create,
                                          .payload = recordJson(row),
                                          .now = now})});
  } catch (const std::exception& e) {
    // The same code created at the same moment by another request.
    if (isUniqueViolation(e)) throw duplicateCode();
    // Other failures reach the caller as they were thrown.
    throw;
  }
  return itemOf(row, session);
}

}  // namespace quorvel
