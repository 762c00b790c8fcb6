// Checking received wire rows: nothing from the wire reaches SQL as a name unless it is one
// of the synchronized tables' own names.
#include "services/sync/received_rows.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace quorvel {
namespace {

// Turns JSON rows into ReceivedRow values, or into a reason for refusing them. parse makes the
// checks and throws Refusal at the first one that fails; readReceivedRow catches it and fills a
// RefusedRow, so a Refusal never reaches its caller. readReceivedRows repeats this over a list,
// and one bad row does not stop the rows after it. wireValue goes the other way, from a statement
// value to JSON.
struct Refusal {
  std::string reason;
};

std::optional<Value> scalarValue(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return Value{};
    case nlohmann::json::value_t::boolean:
      return Value{std::int64_t{v.get<bool>() ? 1 : 0}};
    case nlohmann::json::value_t::number_integer:
      return Value{v.get<std::int64_t>()};
    case nlohmann::json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      // Statement integers are signed: 9223372036854775807 still fits, while 9223372036854775808
      // is refused rather than turned negative by the cast below.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return Value{static_cast<std::int64_t>(u)};
    }
    case nlohmann::json::value_t::number_float: {
      double d = v.get<double>();
      if (!std::isfinite(d)) return std::nullopt;
      return Value{d};
    }
    case nlohmann::json::value_t::string:
      return Value{v.get<std::string>()};
    default:
      return std::nullopt;
  }
}

// Gives "" for a non-object, a missing member or a member that is not text, so a refusal can be
// described whatever shape the row had.
std::string textOf(const nlohmann::json& object, const char* member) {
  if (!object.is_object()) return {};
  auto it = object.find(member);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

ReceivedRow parse(const nlohmann::json& row, const std::string& organizationId) {
  if (!row.is_object()) throw Refusal{"not a wire row"};
  auto t = row.find("t");
  if (t == row.end() || !t->is_string()) throw Refusal{"no table name"};
  const SyncedTable* table = findSyncedTable(t->get<std::string>());
  if (!table) throw Refusal{"not a synchronized table"};
  auto pk = row.find("pk");
  if (pk == row.end() || !pk->is_string() || pk->get<std::string>().empty()) {
    throw Refusal{"no row key"};
  }
  ReceivedRow out;
  out.table = table;
  out.pk = pk->get<std::string>();
  std::vector<std::string> keys = out.keyValues();
  // "a|b" fits a table with two key columns and is refused for a table with one; "a|" still counts
  // as two parts. Later code indexes keyColumns by key part and relies on this equality.
  if (keys.size() != table->keyColumns.size()) throw Refusal{"the row key has the wrong form"};

  // A deletion carries only its key, so columns, values and data stay empty and the business is
  // not compared here; the DELETE built for it has the business in its WHERE instead.
  if (auto x = row.find("x"); x != row.end() && x->is_boolean() && x->get<bool>()) {
    out.deleted = true;
    return out;
  }
  auto d = row.find("d");
  if (d == row.end() || !d->is_object()) throw Refusal{"neither row data nor a deletion"};
  // Walking the table's list rather than the object gives the table's order. A column the row
  // lacks is left out, not bound as null, so an upsert leaves the local value as it is.
  for (std::string_view column : table->columns) {
    auto it = d->find(std::string(column));
    if (it == d->end()) continue;
    auto value = scalarValue(*it);
    if (!value) throw Refusal{"column " + std::string(column) + " holds no scalar value"};
    out.columns.emplace_back(column);
    out.values.push_back(std::move(*value));
  }
  // Matched columns are counted once each, so a larger object must hold a name the table lacks.
  // The loop only finds that name for the reason.
  if (out.columns.size() != d->size()) {
    for (auto it = d->begin(); it != d->end(); ++it) {
      if (!table->hasColumn(it.key())) throw Refusal{"unknown column " + it.key()};
    }
  }
  // Key columns must be present and be text: a number 5 does not match the key "5". The change log
  // is searched by pk while the insert uses the columns, so both must name the same row.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Value* v = out.value(table->keyColumns[i]);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    if (!s || *s != keys[i]) throw Refusal{"the row key is not the row's own"};
  }
  const Value* org = out.value(table->name == "organizations" ? "id" : "organization_id");
  const auto* orgText = org ? std::get_if<std::string>(org) : nullptr;
  if (!orgText || *orgText != organizationId) throw Refusal{"a row of another business"};
  out.data = *d;
  return out;
}

}  // namespace

// The pointer leads into values and holds while that vector is unchanged. A column received as
// null gives a pointer to an empty Value, unlike a missing column, which gives nullptr.
const Value* ReceivedRow::value(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == column) return &values[i];
  }
  return nullptr;
}

std::vector<std::string> ReceivedRow::keyValues() const {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    auto bar = pk.find('|', start);
    // At the last part bar is npos, and substr cuts the oversized length at the end of the text.
    // An empty pk gives one empty part.
    parts.push_back(pk.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

std::optional<ReceivedRow> readReceivedRow(const nlohmann::json& row,
                                           const std::string& organizationId, RefusedRow* refusal) {
  try {
    return parse(row, organizationId);
  } catch (const Refusal& r) {
    if (refusal) {
      const nlohmann::json empty;
      const nlohmann::json& d = row.is_object() && row.contains("d") ? row["d"] : empty;
      std::string org = textOf(d, "organization_id");
      if (org.empty()) org = textOf(d, "id");
      *refusal = {textOf(row, "t"), textOf(row, "pk"), org, r.reason, row};
    }
    return std::nullopt;
  }
}

ReadRows readReceivedRows(const nlohmann::json& rows, const std::string& organizationId) {
  // Without a list there are no rows to refuse one by one, so the whole call fails. An empty list
  // is fine and gives two empty results.
  if (!rows.is_array()) throw std::invalid_argument("received rows are not a list");
  ReadRows out;
  out.rows.reserve(rows.size());
  for (const nlohmann::json& row : rows) {
    RefusedRow refusal;
    if (auto read = readReceivedRow(row, organizationId, &refusal)) {
      out.rows.push_back(std::move(*read));
    } else {
      out.refused.push_back(std::move(refusal));
    }
  }
  return out;
}

nlohmann::json wireValue(const Value& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, Blob>) {
          // scalarValue produces no blob from JSON, so there is no wire form that could be read
          // back.
          throw std::invalid_argument("a synchronized column holds a blob");
        } else {
          return v;
        }
      },
      value);
}

}  // namespace quorvel
