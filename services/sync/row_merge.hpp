// The statements that merge one received row into the local database: deletions unless a
// local change waits, stock movements counted once, stock levels' average cost only, and for
// every other table last writer wins by updated_at with each automatic decision recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/sync/received_rows.hpp"
#include "store/statement.hpp"

namespace quorvel {

// The statements for the row, to run inside a batch that carries "sync.applying"; now is the
// apply's clock value, makeId gives the ids of conflict records.
std::vector<Stmt> mergeStatements(const ReceivedRow& row, const std::string& organizationId,
                                  std::int64_t now, const std::string& conflictId);

// The batch frame of received rows: foreign keys checked at commit (a child may come before
// its parent inside the batch), and the flag that keeps the capture triggers quiet.
std::vector<Stmt> applyingBegin(std::int64_t now);
Stmt applyingEnd();

}  // namespace quorvel
