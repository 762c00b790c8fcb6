// Table definitions in C++: a record struct names its table (kTable) and lists its columns in
// column order (columns()), each bound to a field. Records read from rows and bind by position.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "store/value_codec.hpp"

namespace quorvel {

// One column of table record R: its name and the field that holds it.
template <typename R, typename T>
struct Column {
  using Record = R;
  using Type = T;
  std::string_view name;
  T R::*field;
};

template <typename R, typename T>
constexpr Column<R, T> column(std::string_view name, T R::*field) {
  return {name, field};
}

// A table record: a struct with `static constexpr std::string_view kTable` and
// `static constexpr auto columns()` answering a tuple of Column.
//   struct Brand {
//     static constexpr std::string_view kTable = "brands";
//     std::string id;
//     std::string name;
//     static constexpr auto columns() {
//       return std::tuple{column("id", &Brand::id), column("name", &Brand::name)};
//     }
//   };
template <typename R>
concept TableRecord = requires {
  { R::kTable } -> std::convertible_to<std::string_view>;
  R::columns();
};

template <TableRecord R>
constexpr std::size_t columnCount() {
  return std::tuple_size_v<decltype(R::columns())>;
}

// The column name of a field; std::invalid_argument when the field is not a column.
template <TableRecord R, typename T>
std::string_view columnName(T R::*field) {
  std::string_view found;
  std::apply(
      [&](const auto&... col) {
        (
            [&] {
              if constexpr (std::is_same_v<typename std::decay_t<decltype(col)>::Type, T>) {
                if (col.field == field) found = col.name;
              }
            }(),
            ...);
      },
      R::columns());
  if (found.empty()) {
    throw std::invalid_argument("field is not a column of " + std::string(R::kTable));
  }
  return found;
}

// Every column name in column order.
template <TableRecord R>
std::vector<std::string_view> columnNames() {
  std::vector<std::string_view> names;
  std::apply([&](const auto&... col) { (names.push_back(col.name), ...); }, R::columns());
  return names;
}

// The bound values of every column of a record, in column order.
template <TableRecord R>
std::vector<Value> recordValues(const R& record) {
  std::vector<Value> values;
  values.reserve(columnCount<R>());
  std::apply(
      [&](const auto&... col) {
        (values.push_back(
             Codec<typename std::decay_t<decltype(col)>::Type>::bind(record.*(col.field))),
         ...);
      },
      R::columns());
  return values;
}

// A record from a row holding every column in column order (as select<R>() selects them).
template <TableRecord R>
R recordFromRow(const Row& row) {
  if (row.size() != columnCount<R>()) {
    throw std::invalid_argument(std::string(R::kTable) + ": row has " + std::to_string(row.size()) +
                                " columns, record has " + std::to_string(columnCount<R>()));
  }
  R record{};
  std::size_t i = 0;
  std::apply(
      [&](const auto&... col) {
        ((record.*(col.field) =
              Codec<typename std::decay_t<decltype(col)>::Type>::read(row[i++], col.name)),
         ...);
      },
      R::columns());
  return record;
}

}  // namespace quorvel
