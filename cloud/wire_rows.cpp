// Checking pushed wire rows. Names from the wire are only ever compared with the names of the
// synchronized tables; what is kept afterwards is the table entry itself, never the wire text.
#include "cloud/wire_rows.hpp"

#include <cmath>
#include <limits>

#include "cloud/cloud_failure.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;

// A name from the wire as an error text shows it: quoted, and cut when long.
std::string shownName(std::string_view name) {
  constexpr std::size_t kShown = 64;
  std::string shown(name.substr(0, kShown));
  if (name.size() > kShown) shown += "...";
  // The cut counts bytes and may split a UTF-8 character; the replace handler then writes a
  // substitute character where a strict dump would throw. dump also adds the quotes and escapes
  // those inside the name.
  return json(shown).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Checks one row of a push. It holds only a view of the organization id, so the caller's text must
// outlive the reader.
class RowReader {
 public:
  RowReader(std::size_t index, std::string_view organizationId)
      : index_(index), organizationId_(organizationId) {}

  // Table and key are read first because readContent relies on both. An absent x counts as false;
  // a deleted row may carry a null d, and returns with content and updatedAt left empty.
  WireRow read(const json& item) const {
    if (!item.is_object()) fail("is not an object");
    WireRow row;
    row.table = tableOf(item);
    row.pk = keyOf(item);
    auto x = item.find("x");
    auto d = item.find("d");
    if (x != item.end() && !x->is_boolean()) fail("has an x that is not true or false");
    row.deleted = x != item.end() && x->get<bool>();
    if (row.deleted) {
      if (d != item.end() && !d->is_null()) fail("is deleted (x) and also has content (d)");
      return row;
    }
    if (d == item.end() || !d->is_object()) fail("has no content object (d)");
    readContent(*d, row);
    return row;
  }

 private:
  // Never returns, so the code after each check can use the iterator or pointer just tested. Rows
  // are counted from 0: the second row of a push is "Row 1".
  [[noreturn]] void fail(const std::string& what) const {
    throw badRequest("Row " + std::to_string(index_) + " " + what);
  }

  const SyncedTable* tableOf(const json& item) const {
    auto t = item.find("t");
    if (t == item.end() || !t->is_string()) fail("has no table name (t)");
    const SyncedTable* table = findSyncedTable(t->get_ref<const std::string&>());
    if (!table)
      fail("names a table that is not synchronized: " +
           shownName(t->get_ref<const std::string&>()));
    return table;
  }

  std::string keyOf(const json& item) const {
    auto pk = item.find("pk");
    if (pk == item.end() || !pk->is_string() || pk->get_ref<const std::string&>().empty()) {
      fail("has no key (pk)");
    }
    const auto& key = pk->get_ref<const std::string&>();
    // The length is in bytes; a key of exactly 200 passes and one of 201 is refused.
    if (key.size() > kMaxKeyLength) fail("has a key longer than " + std::to_string(kMaxKeyLength));
    return key;
  }

  void readContent(const json& d, WireRow& row) const {
    const SyncedTable& table = *row.table;
    // The library's default object keeps its members sorted by name, so the dump at the end does
    // not depend on the order in which the till sent them.
    json content = json::object();
    for (const auto& [column, value] : d.items()) {
      if (!table.hasColumn(column)) {
        fail("has a column that " + std::string(table.name) +
             " does not have: " + shownName(column));
      }
      if (value.is_boolean()) {
        content[column] = value.get<bool>() ? 1 : 0;
      } else if (value.is_number_unsigned() &&
                 value.get<std::uint64_t>() >
                     static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        fail("has a number out of range in " + shownName(column));
      } else if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        fail("has a number out of range in " + shownName(column));
      } else if (value.is_object() || value.is_array() || value.is_binary()) {
        fail("has a nested value in " + shownName(column) + " (JSON columns travel as text)");
      } else {
        // Text, null, integers and finite fractions pass unchanged. Column types are not compared
        // here; only the key, owner and updated_at columns are held to a type below.
        content[column] = value;
      }
    }

    std::vector<std::string> keyValues;
    for (std::string_view keyColumn : table.keyColumns) {
      auto it = content.find(keyColumn);
      if (it == content.end() || !it->is_string()) {
        fail("lacks its key column " + std::string(keyColumn));
      }
      // The values follow the order of table.keyColumns, not that of the wire: store_id "st-1" and
      // product_id "p-1" give "st-1|p-1" for stock_levels.
      keyValues.push_back(it->get<std::string>());
    }
    if (syncedRowKey(table, keyValues) != row.pk) fail("has a key (pk) that is not its row's key");

    // The business a row belongs to: the organizations row is the business itself.
    std::string_view ownerColumn = table.name == "organizations" ? "id" : "organization_id";
    auto owner = content.find(ownerColumn);
    if (owner == content.end() || !owner->is_string()) {
      fail("lacks " + std::string(ownerColumn));
    }
    if (owner->get_ref<const std::string&>() != organizationId_) {
      // The row is well formed but not the caller's, hence 403 and not the 400 of fail.
      throw CloudFailure(403, codes::kForbidden,
                         "Row " + std::to_string(index_) + " belongs to another organization");
    }

    if (table.hasUpdatedAt) {
      auto updated = content.find("updated_at");
      if (updated == content.end() || !updated->is_number_integer()) {
        fail("lacks an integer updated_at");
      }
      // Fits in int64, since the loop above has refused larger numbers. A fraction such as 7.0
      // does not count as an integer.
      row.updatedAt = updated->get<std::int64_t>();
    }
    row.content = content.dump();
  }

  std::size_t index_;
  std::string_view organizationId_;
};

}  // namespace

// All or nothing: the first bad row throws, and the rows read before it are dropped with it. An
// empty list gives an empty result.
std::vector<WireRow> readPushRows(const json& body, std::string_view organizationId,
                                  std::size_t maxRows) {
  if (!body.is_object()) throw badRequest("The body is not a JSON object");
  auto items = body.find("rows");
  if (items == body.end() || !items->is_array()) throw badRequest("The body has no rows list");
  // Counted before any row is read, so an oversized push costs no row checks. Exactly maxRows is
  // accepted.
  if (items->size() > maxRows) {
    throw CloudFailure(413, codes::kTooManyRows,
                       "A push carries at most " + std::to_string(maxRows) + " rows, this one " +
                           std::to_string(items->size()));
  }
  std::vector<WireRow> rows;
  rows.reserve(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    rows.push_back(RowReader(i, organizationId).read((*items)[i]));
  }
  return rows;
}

// The content is not parsed again, so it must already be a valid JSON object text, such as
// readPushRows produces. Only nullopt means deleted: the empty content of a deleted WireRow has to
// be turned into nullopt first, or nothing would follow "d".
std::string wireRowText(std::string_view table, std::string_view pk,
                        const std::optional<std::string>& content) {
  std::string out = "{\"t\":";
  out += json(table).dump();
  out += ",\"pk\":";
  out += json(pk).dump(-1, ' ', false, json::error_handler_t::replace);
  if (content) {
    out += ",\"d\":";
    out += *content;
  } else {
    out += ",\"x\":true";
  }
  out += '}';
  return out;
}

}  // namespace quorvel::cloud
