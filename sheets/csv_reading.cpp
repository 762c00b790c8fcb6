/*
 * Turns CSV text into rows of fields in one pass over the bytes. The separator is chosen once from
 * the first line; after that the quoted state decides whether a separator or line break ends a
 * field or is plain text. endRow closes its last field through endField, so the cell limit covers
 * every field. Blank rows are dropped.
 */
#include "sheets/csv_reading.hpp"

#include <algorithm>

#include "core/domain_error.hpp"
#include "core/text_trim.hpp"

namespace quorvel {
namespace {

// A tie goes to the comma. For example, "a;b;c,5" has two semicolons against one comma and gives
// ';'.
char separatorOf(std::string_view text) {
  const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
  const auto semicolons = std::count(firstLine.begin(), firstLine.end(), ';');
  const auto commas = std::count(firstLine.begin(), firstLine.end(), ',');
  return semicolons > commas ? ';' : ',';
}

bool isBlank(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& field) {
    if (field.find_first_not_of(" \t") == std::string::npos) return true;
    return trimmed(field).empty();
  });
}

}  // namespace

std::vector<std::vector<std::string>> parseCsv(std::string_view text, const ReadLimits& limits) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const char separator = separatorOf(text);

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t fields = 0;
  std::size_t line = 1;
  std::size_t quoteLine = 0;
  bool quoted = false;
  // Counts before storing, so cells of blank rows use up the limit too.
  const auto endField = [&] {
    if (++fields > limits.maxCells) {
      throw DomainError(ErrorCode::Validation, "The CSV file is too large to read: more than " +
                                                   std::to_string(limits.maxCells) + " cells");
    }
    row.push_back(std::move(field));
    field.clear();
  };
  const auto endRow = [&] {
    endField();
    if (!isBlank(row)) rows.push_back(std::move(row));
    row.clear();
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Skips the '\r' of a CRLF so the pair counts once: inside quotes its '\n' is counted on the
    // next pass, outside them below, where it is stepped over.
    if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
      quoteLine = line;
    } else if (c == separator) {
      endField();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        ++line;
      }
      endRow();
    } else {
      field += c;
    }
  }
  if (quoted) {
    throw DomainError(ErrorCode::Validation, "The CSV file has a quote opened on line " +
                                                 std::to_string(quoteLine) +
                                                 " that is never closed");
  }
  // Keeps a last row that has no line break after it.
  if (!field.empty() || !row.empty()) endRow();
  return rows;
}

}  // namespace quorvel
