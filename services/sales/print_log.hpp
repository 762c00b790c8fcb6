// The record of a print attempt: one receipt_prints row (PRINTED or FAILED), and for a reprint
// the audit record RECEIPT_REPRINTED, in one batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "services/sales/sales_records.hpp"
#include "store/database.hpp"

namespace quorvel {

// The statements of one print record, for a batch that writes more beside it; the caller
// knows the document exists.
std::vector<Stmt> printRecordStatements(const Session& session, const PrintRecordRequest& request,
                                        std::int64_t now);

// How many times the document printed successfully in the session's organization (the sales
// screen's print count).
std::int64_t successfulPrints(Database& db, const Session& session, PrintedDocument type,
                              const std::string& documentId);

// Whether the document was already printed successfully in the session's organization: any
// print after that is a copy, whatever the screen asks.
bool printedBefore(Database& db, const Session& session, PrintedDocument type,
                   const std::string& documentId);

// NOT_FOUND "Document not found" (writing nothing) when the document is no sale, return or
// register session of the session's organization.
void recordPrint(Database& db, const Session& session, const PrintRecordRequest& request,
                 std::int64_t now);

}  // namespace quorvel
