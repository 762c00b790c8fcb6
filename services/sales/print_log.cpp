/*
 * Stores a print attempt with its tenant, store, device and user taken from the session, not from
 * the request. The statements are collected first and run atomically, so a reprint is never kept
 * without its audit entry.
 */
#include "services/sales/print_log.hpp"

#include <algorithm>
#include <cctype>

#include "core/uuid.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/query.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

void recordPrint(Database& db, const Session& session, const PrintRecordRequest& request,
                 std::int64_t now) {
  const std::string type(enumName(request.documentType));
  rows::ReceiptPrint row;
  // The id, createdAt and the audit entry share the caller's time, so the records of one attempt
  // agree.
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.storeId = session.storeId;
  row.deviceId = session.deviceId;
  row.documentType = type;
  row.documentId = request.documentId;
  row.status = request.ok ? "PRINTED" : "FAILED";
  row.isReprint = request.isReprint;
  row.printerName = request.printerName;
  row.error = request.error;
  row.userId = session.userId;
  row.createdAt = now;

  std::vector<Stmt> batch{insert(row)};
  // The outcome is not looked at, so a failed reprint is audited too.
  if (request.isReprint) {
    std::string entity = type;
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(entity.begin(), entity.end(), entity.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    batch.push_back(auditEntry(actorOf(session), {.action = "RECEIPT_REPRINTED",
                                                  .entityType = entity,
                                                  .entityId = request.documentId,
                                                  .now = now}));
  }
  runAtomic(db, batch);
}

}  // namespace quorvel
