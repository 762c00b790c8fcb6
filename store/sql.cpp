// Composition of SQL pieces.
#include "store/sql.hpp"

namespace quorvel {

// Builds larger conditions by adding text and parameters in the same order, so each '?' keeps its
// own value. The operators put parentheses around their operands, so an OR inside an AND keeps its
// meaning.
Sql& Sql::append(const Sql& other) {
  text += other.text;
  params.insert(params.end(), other.params.begin(), other.params.end());
  return *this;
}

// Adds no values, so a '?' in this text needs its parameter added separately.
Sql& Sql::append(std::string_view sqlText) {
  text += sqlText;
  return *this;
}

namespace {
Sql joined(const Sql& a, std::string_view op, const Sql& b) {
  Sql out("(");
  out.append(a).append(") ").append(op).append(" (").append(b).append(")");
  return out;
}
}  // namespace

Sql operator&&(const Sql& a, const Sql& b) {
  return joined(a, "AND", b);
}

Sql operator||(const Sql& a, const Sql& b) {
  return joined(a, "OR", b);
}

Sql operator!(const Sql& a) {
  Sql out("NOT (");
  out.append(a).append(")");
  return out;
}

std::string quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Returns an empty string for 0.
std::string placeholderList(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

}  // namespace quorvel
