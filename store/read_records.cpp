// Matching a result's column names to a record's fields, and the errors of a query that
// disagrees with its record.
#include "store/read_records.hpp"

namespace quorvel {
namespace {

// Joins the names with commas for an error message, and gives "none" for an empty list so that the
// message does not end in a blank.
std::string listed(const ColumnNames& columns) {
  std::string out;
  for (const std::string& c : columns) {
    out += out.empty() ? "" : ", ";
    out += c;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

// Walks the field and keeps in at the next unread character of the column. For receiptNumber and
// receipt_number, the first seven letters match one to one, then N takes the two characters "_n"
// and at moves from 7 to 9.
bool columnNamesField(std::string_view column, std::string_view field) {
  if (column == field) return true;
  // Each capital of the field stands for an underscore and its small letter in the column.
  std::size_t at = 0;
  for (char c : field) {
    if (c >= 'A' && c <= 'Z') {
      // The length is tested first, since a capital reads two characters and the column may end
      // before them.
      if (at + 1 >= column.size() || column[at] != '_' || column[at + 1] != c - 'A' + 'a') {
        return false;
      }
      at += 2;
    } else {
      if (at >= column.size() || column[at] != c) return false;
      ++at;
    }
  }
  // Characters left over in the column mean another name: receipt_number_x is not receiptNumber.
  return at == column.size();
}

namespace detail {

// The first loop gives each field a column of its own, and the second refuses a column left over.
// A normal return therefore means a one-to-one match, with as many columns as fields.
std::vector<std::size_t> columnPositions(std::string_view record,
                                         const std::vector<std::string_view>& fields,
                                         const ColumnNames& columns) {
  std::vector<std::size_t> at(fields.size());
  std::vector<bool> taken(columns.size(), false);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    // A query selects its columns in the record's order more often than not.
    std::size_t found = columns.size();
    // The column at the field's own position is tried first, which spares the search when the
    // orders agree. It may not exist if the result is narrower than the record, or may already
    // have gone to an earlier field.
    if (f < columns.size() && !taken[f] && columnNamesField(columns[f], fields[f])) {
      found = f;
    } else {
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!taken[c] && columnNamesField(columns[c], fields[f])) {
          found = c;
          break;
        }
      }
    }
    // columns.size() is no valid position, so it serves as the mark for "not found".
    if (found == columns.size()) {
      throw std::invalid_argument(std::string(record) + ": no result column for field " +
                                  std::string(fields[f]) + " (columns: " + listed(columns) + ")");
    }
    taken[found] = true;
    at[f] = found;
  }
  // A repeated name ends here as well: with two id columns the single id field takes one, and the
  // other stays untaken.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (!taken[c]) {
      throw std::invalid_argument(std::string(record) + ": result column " + columns[c] +
                                  " is no field of the record");
    }
  }
  return at;
}

// Returns a reference into rows, so a caller that outlives the rows must copy the pointer, as
// RecordReader does.
const std::shared_ptr<const ColumnNames>& columnNamesOf(const Rows& rows, std::string_view record) {
  if (!rows.columns) {
    throw std::invalid_argument(std::string(record) + ": the result came without its column names");
  }
  return rows.columns;
}

void rowWidthMismatch(std::string_view record, std::size_t row, std::size_t columns) {
  throw std::invalid_argument(std::string(record) + ": a result row of " + std::to_string(row) +
                              " values under " + std::to_string(columns) + " column names");
}

// The width is taken from the names and not from a row, so a wrong query is refused even when it
// finds no rows.
const std::string& onlyColumn(const Rows& rows) {
  const ColumnNames& columns = *columnNamesOf(rows, "a single value");
  if (columns.size() != 1) {
    throw std::invalid_argument("a single value was read from a result of " +
                                std::to_string(columns.size()) + " columns");
  }
  return columns.front();
}

void wrongValue(std::string_view record, const std::invalid_argument& refusal) {
  throw std::invalid_argument(std::string(record) + ": " + refusal.what());
}

}  // namespace detail
}  // namespace quorvel
