// Inserts that take effect only when a condition holds inside the batch, so the audit and
// outbox records of a change are written only when the change itself happened.
#pragma once

#include "store/sql.hpp"
#include "store/statement.hpp"

namespace quorvel {

// The INSERT ... VALUES (...) statement turned into INSERT ... SELECT ... WHERE condition: the
// same row, inserted only when the condition holds when the statement runs. Throws
// std::invalid_argument for a statement that is not a plain INSERT ... VALUES (...).
//   insertIf(auditEntry(...), Sql("changes() = 1"))
Stmt insertIf(const Stmt& insertValues, const Sql& condition);

// The row inserted only when the statement just before it in the batch changed exactly one
// row (changes() counts direct changes only, never those made by triggers). Chained after a
// guarded UPDATE, each record follows only when the one before it was written.
Stmt insertAfterOneChange(const Stmt& insertValues);

}  // namespace quorvel
