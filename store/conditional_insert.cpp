/*
 * Rewrites the text of a finished INSERT so that its row is written only when a condition holds,
 * which can be tied to the statement before it in the batch.
 */
#include "store/conditional_insert.hpp"

#include <stdexcept>
#include <string_view>

namespace quorvel {

Stmt insertIf(const Stmt& insertValues, const Sql& condition) {
  constexpr std::string_view kValues = ") VALUES (";
  const std::string& sql = insertValues.sql;
  const auto at = sql.find(kValues);
  if (sql.rfind("INSERT INTO ", 0) != 0 || at == std::string::npos || sql.back() != ')' ||
      sql.find(kValues, at + 1) != std::string::npos ||
      sql.find(" ON CONFLICT ", at) != std::string::npos ||
      sql.find(" RETURNING ", at) != std::string::npos) {
    throw std::invalid_argument("insertIf needs a plain INSERT ... VALUES (...) statement");
  }
  // Everything after VALUES ( up to the closing parenthesis is the list of row values.
  const std::size_t valuesStart = at + kValues.size();
  Stmt out;
  // "INSERT INTO t (a, b) VALUES (?, ?)" with changes() = 1 becomes "INSERT INTO t (a, b) SELECT
  // ?, ? WHERE changes() = 1".
  out.sql = sql.substr(0, at + 1) + " SELECT " +
            sql.substr(valuesStart, sql.size() - 1 - valuesStart) + " WHERE " + condition.text;
  out.params = insertValues.params;
  // The condition's placeholders come after the row's in the text, so its parameters must too.
  out.params.insert(out.params.end(), condition.params.begin(), condition.params.end());
  out.method = insertValues.method;
  return out;
}

Stmt insertAfterOneChange(const Stmt& insertValues) {
  return insertIf(insertValues, Sql("changes() = 1"));
}

}  // namespace quorvel
