/*
 * Turns sort keys and a cursor's values into the SQL of one page. The condition, the sort and the
 * limit are built apart, each value bound as a parameter in the order of its placeholder.
 * Condition and sort must come from the same keys, or pages would skip or repeat rows.
 */
#include "store/keyset.hpp"

namespace quorvel {
namespace {

Sql compared(const SqlKey& key, std::string_view op, const Value& value) {
  Sql out("(");
  out.append(key.expression).append(" ").append(op).append(" ?)");
  out.params.push_back(value);
  return out;
}

}  // namespace

Sql keysetAfter(const std::vector<SqlKey>& keys, const std::vector<Value>& position) {
  if (keys.empty() || keys.size() != position.size()) {
    throw std::invalid_argument("a list position holds one value per key");
  }
  const auto past = [](const SqlKey& key) { return key.order == Order::Asc ? ">" : "<"; };
  Sql out = compared(keys[0], keys[0].order == Order::Asc ? ">=" : "<=", position[0]);
  out.append(" AND (");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out.append(" OR (");
    // Branch i ties all earlier keys to the position and moves past it on key i; the first branch
    // has no ties and needs no parentheses of its own.
    for (std::size_t j = 0; j < i; ++j) {
      out.append(compared(keys[j], "=", position[j])).append(" AND ");
    }
    out.append(compared(keys[i], past(keys[i]), position[i]));
    if (i > 0) out.append(")");
  }
  return out.append(")");
}

Sql keysetOrderBy(const std::vector<SqlKey>& keys) {
  Sql out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out.append(i ? ", " : "").append(keys[i].expression);
    out.append(keys[i].order == Order::Asc ? " ASC" : " DESC");
  }
  return out;
}

Sql KeysetPage::orderByAndLimit() const {
  Sql out(" ORDER BY ");
  out.append(keysetOrderBy(order)).append(" LIMIT ?");
  // The variant's type is named so that fetch is stored as a whole number.
  out.params.emplace_back(std::in_place_type<std::int64_t>, fetch);
  return out;
}

}  // namespace quorvel
