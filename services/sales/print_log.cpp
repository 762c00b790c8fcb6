/*
 * Writes and counts print attempts of sales, returns and register closings. recordPrint checks
 * that the document exists, then runs the statements built by printRecordStatements as one atomic
 * batch. A failed attempt is stored too, but the count that printedBefore relies on includes
 * successful ones only. Lookups are limited to the session's organization.
 */
#include "services/sales/print_log.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/domain_error.hpp"
#include "core/uuid.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/query.hpp"
#include "store/rows/selling.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

// A document of another organization gives the same answer as a missing one.
template <typename Row>
bool inOrganization(Database& db, const Session& session, const std::string& id) {
  return db.get(select<Row>().where(inOrg<Row>(session) && eq(&Row::id, id))).has_value();
}

// Whether the printed document is one of the business's own: a print record (and a reprint's
// audit entry) names a real receipt or closing, never an id a screen made up.
bool documentExists(Database& db, const Session& session, PrintedDocument type,
                    const std::string& id) {
  switch (type) {
    case PrintedDocument::Sale:
      return inOrganization<rows::Sale>(db, session, id);
    case PrintedDocument::Return:
      return inOrganization<rows::Return>(db, session, id);
    case PrintedDocument::RegisterClose:
      return inOrganization<rows::RegisterSession>(db, session, id);
  }
  // Reached only by a value outside the enumerators above; a new document type needs its own case.
  throw std::invalid_argument("unknown printed document type");
}

}  // namespace

std::int64_t successfulPrints(Database& db, const Session& session, PrintedDocument type,
                              const std::string& documentId) {
  // count(*) yields one row even when nothing matches, so a document never printed gives 0, not an
  // empty result.
  return db
      .scalar<std::int64_t>(
          Stmt{"SELECT count(*) FROM \"receipt_prints\" WHERE \"organization_id\" = ? AND "
               "\"document_type\" = ? AND \"document_id\" = ? AND \"status\" = 'PRINTED'",
               {session.organizationId, std::string(enumName(type)), documentId},
               Method::Get})
      .value();
}

bool printedBefore(Database& db, const Session& session, PrintedDocument type,
                   const std::string& documentId) {
  return successfulPrints(db, session, type, documentId) > 0;
}

std::vector<Stmt> printRecordStatements(const Session& session, const PrintRecordRequest& request,
                                        std::int64_t now) {
  rows::ReceiptPrint row;
  // The id and createdAt come from the same instant.
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.storeId = session.storeId;
  row.deviceId = session.deviceId;
  row.documentType = request.documentType;
  row.documentId = request.documentId;
  row.status = request.ok ? "PRINTED" : "FAILED";
  row.isReprint = request.isReprint;
  row.printerName = request.printerName;
  row.error = request.error;
  row.userId = session.userId;
  row.createdAt = now;

  std::vector<Stmt> batch{insert(row)};
  // The audit entry follows the request's flag, not the outcome: a reprint that failed is audited
  // as well.
  if (request.isReprint) {
    std::string entity(enumName(request.documentType));
    // The audit entity type is the enum name in lower case. The unsigned char parameter matters,
    // because std::tolower is undefined for negative char values.
    std::transform(entity.begin(), entity.end(), entity.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    batch.push_back(auditEntry(actorOf(session), {.action = "RECEIPT_REPRINTED",
                                                  .entityType = entity,
                                                  .entityId = request.documentId,
                                                  .now = now}));
  }
  return batch;
}

void recordPrint(Database& db, const Session& session, const PrintRecordRequest& request,
                 std::int64_t now) {
  // Must precede the write, since printRecordStatements does no check of its own.
  if (!documentExists(db, session, request.documentType, request.documentId)) {
    throw DomainError(ErrorCode::NotFound, "Document not found",
                      {{"documentType", std::string(enumName(request.documentType))},
                       {"documentId", request.documentId}});
  }
  runAtomic(db, printRecordStatements(session, request, now));
}

}  // namespace quorvel
