// Result rows read into records by column name: a record declares its fields once (fields(),
// or a table record's columns()), and each field takes the result column of its name.
//   struct SoldLine {
//     static constexpr std::string_view kName = "SoldLine";
//     std::string productId;
//     Qty sold = 0;
//     static constexpr auto fields() {
//       return std::tuple{field("productId", &SoldLine::productId), field("sold",
//       &SoldLine::sold)};
//     }
//   };
//   db.records<SoldLine>(Stmt{"SELECT product_id, sum(quantity) AS sold FROM ...", ...});
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/record_fields.hpp"
#include "store/statement.hpp"
#include "store/table.hpp"
#include "store/value_codec.hpp"

namespace quorvel {

template <typename R>
concept DeclaresFields = requires {
  R::fields();
};

// A record rows read into: fields() (core/record_fields.hpp, spreads written inline) or a table
// record's columns(). It names itself in errors with kName, else kTable.
template <typename R>
concept ReadableRecord = DeclaresFields<R> || TableRecord<R>;

// True when a result column names a field: the field's own name, or that name in snake case,
// the way tables name their columns ("receipt_number" names receiptNumber).
bool columnNamesField(std::string_view column, std::string_view field);

namespace detail {

template <typename R>
constexpr std::string_view recordName() {
  if constexpr (requires { R::kName; }) {
    return R::kName;
  } else {
    return R::kTable;
  }
}

// Calls visit(name, access) for every field of Sub, reached from the record being read through
// at (Root& -> Sub&); a spread's fields come in its place, in declaration order.
template <typename Root, typename Sub, typename At, typename Visit>
void eachReadFieldIn(const At& at, Visit& visit);

template <typename Root, typename Sub, typename T, typename At, typename Visit>
void eachReadDeclaration(const Field<Sub, T>& f, const At& at, Visit& visit) {
  visit(f.name, [at, m = f.member](Root& r) -> T& { return at(r).*m; });
}
template <typename Root, typename Sub, typename T, typename At, typename Visit>
void eachReadDeclaration(const Column<Sub, T>& c, const At& at, Visit& visit) {
  visit(c.name, [at, m = c.field](Root& r) -> T& { return at(r).*m; });
}
template <typename Root, typename Sub, typename T, typename At, typename Visit>
void eachReadDeclaration(const Spread<Sub, T>& s, const At& at, Visit& visit) {
  eachReadFieldIn<Root, T>([at, m = s.member](Root& r) -> T& { return at(r).*m; }, visit);
}

template <typename Root, typename Sub, typename At, typename Visit>
void eachReadFieldIn(const At& at, Visit& visit) {
  const auto declarations = [] {
    if constexpr (DeclaresFields<Sub>) {
      return Sub::fields();
    } else {
      return Sub::columns();
    }
  }();
  std::apply([&](const auto&... d) { (eachReadDeclaration<Root, Sub>(d, at, visit), ...); },
             declarations);
}

template <typename R, typename Visit>
void eachReadField(Visit&& visit) {
  eachReadFieldIn<R, R>([](R& r) -> R& { return r; }, visit);
}

// The field names of R in declaration order, spreads flattened; worked out once per record.
template <typename R>
const std::vector<std::string_view>& readFieldNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    eachReadField<R>([&](std::string_view name, const auto&) { out.push_back(name); });
    return out;
  }();
  return names;
}

// The column of each field, by position in columns. Throws std::invalid_argument naming the
// record and the field no column names, or the column no field takes (a second column of one
// name among them).
std::vector<std::size_t> columnPositions(std::string_view record,
                                         const std::vector<std::string_view>& fields,
                                         const ColumnNames& columns);

// The column names of a result; std::invalid_argument when the driver gave none.
const std::shared_ptr<const ColumnNames>& columnNamesOf(const Rows& rows, std::string_view record);

[[noreturn]] void rowWidthMismatch(std::string_view record, std::size_t row, std::size_t columns);
// The codec's refusal of a stored value, with the record named before it.
[[noreturn]] void wrongValue(std::string_view record, const std::invalid_argument& refusal);

}  // namespace detail

// Reads the rows of one result into R: matches fields to columns once, when made, so that each
// row costs what reading it by position would.
template <ReadableRecord R>
class RecordReader {
 public:
  explicit RecordReader(const Rows& rows)
      : columns_(detail::columnNamesOf(rows, detail::recordName<R>())),
        at_(detail::columnPositions(detail::recordName<R>(), detail::readFieldNames<R>(),
                                    *columns_)) {}

  R read(const Row& row) const {
    const ColumnNames& names = *columns_;
    if (row.size() != names.size()) {
      detail::rowWidthMismatch(detail::recordName<R>(), row.size(), names.size());
    }
    R record{};
    std::size_t i = 0;
    try {
      detail::eachReadField<R>([&](std::string_view, const auto& access) {
        auto& member = access(record);
        const std::size_t column = at_[i++];
        member = Codec<std::decay_t<decltype(member)>>::read(row[column], names[column]);
      });
    } catch (const std::invalid_argument& e) {
      detail::wrongValue(detail::recordName<R>(), e);
    }
    return record;
  }

 private:
  std::shared_ptr<const ColumnNames> columns_;
  std::vector<std::size_t> at_;
};

// Every row of the result as R.
template <ReadableRecord R>
std::vector<R> readRecords(const Rows& rows) {
  const RecordReader<R> reader(rows);
  std::vector<R> out;
  out.reserve(rows.size());
  for (const Row& row : rows) out.push_back(reader.read(row));
  return out;
}

// The first row of the result as R, or nothing when there is none. The columns are checked
// against R's fields even then, so a query that disagrees with its record fails on every read.
template <ReadableRecord R>
std::optional<R> readFirstRecord(const Rows& rows) {
  const RecordReader<R> reader(rows);
  if (rows.empty()) return std::nullopt;
  return reader.read(rows.front());
}

namespace detail {
// The name of a one-column result's column; std::invalid_argument for any other width.
const std::string& onlyColumn(const Rows& rows);
}  // namespace detail

// The value of a one-column result's first row (a count, a sum, a RETURNING value), or nothing
// when there is no row; std::invalid_argument when the result has another number of columns.
template <typename T>
std::optional<T> readScalar(const Rows& rows) {
  const std::string& column = detail::onlyColumn(rows);
  if (rows.empty()) return std::nullopt;
  if (rows.front().size() != 1) detail::rowWidthMismatch("a single value", rows.front().size(), 1);
  return Codec<T>::read(rows.front().front(), column);
}

// Every row's value of a one-column result (a list of ids), in row order.
template <typename T>
std::vector<T> readScalars(const Rows& rows) {
  const std::string& column = detail::onlyColumn(rows);
  std::vector<T> out;
  out.reserve(rows.size());
  for (const Row& row : rows) {
    if (row.size() != 1) detail::rowWidthMismatch("a single value", row.size(), 1);
    out.push_back(Codec<T>::read(row.front(), column));
  }
  return out;
}

}  // namespace quorvel
