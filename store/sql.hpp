// Sql: a piece of SQL text with the values of its positional '?' placeholders, the unit the
// query builder composes (conditions, computed column values, whole statements).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/statement.hpp"

namespace quorvel {

struct Sql {
  std::string text;
  std::vector<Value> params;

  Sql() = default;
  explicit Sql(std::string sqlText, std::vector<Value> values = {})
      : text(std::move(sqlText)), params(std::move(values)) {}

  // Appends text and parameters of another piece.
  Sql& append(const Sql& other);
  Sql& append(std::string_view sqlText);

  // The statement this piece forms on its own.
  Stmt stmt(Method method) const { return Stmt{text, params, method}; }
};

// Both conditions, each in parentheses: "(a) AND (b)".
Sql operator&&(const Sql& a, const Sql& b);
// Either condition: "(a) OR (b)".
Sql operator||(const Sql& a, const Sql& b);
// The negated condition: "NOT (a)".
Sql operator!(const Sql& a);

// "?, ?, ..." with n placeholders, for an IN list or a row of values.
std::string placeholderList(std::size_t n);

// An identifier in double quotes (embedded quotes doubled), for names that come from code.
std::string quoteIdentifier(std::string_view name);

}  // namespace quorvel
