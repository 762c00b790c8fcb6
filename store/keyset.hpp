// Keyset pages for the query builder. A list's order is a few sort keys, the last one the row
// id so that every row has one place; one page is the rows after a cursor in that order
// (never an offset: a page costs what the first does, and rows written meanwhile shift
// nothing), read one row beyond the limit so the page knows whether another follows.
//   const ListOrder<SaleListEntry> kNewest{
//       "newest", {listKey(Sql("s.\"created_at\""), &SaleListEntry::createdAt, Order::Desc),
//                  listKey(Sql("s.\"id\""), &SaleListEntry::id, Order::Desc)}};
//   KeysetPage page = kNewest.page(request.after, limit);
//   query.append(" AND ").append(page.condition()).append(page.orderByAndLimit());
//   return kNewest.finish(rowsRead, limit);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/list_page.hpp"
#include "store/list_cursor.hpp"
#include "store/query.hpp"

namespace quorvel {

// One key of an order in SQL: an expression that is never null, and its direction.
struct SqlKey {
  Sql expression;
  Order order = Order::Asc;
};

// The rows that come after the position (one value per key) in the order of the keys:
// k1 > v1, or k1 = v1 and k2 > v2, ... ("<" for a descending key), led by k1 >= v1 (or <=)
// so that an index on the first key answers a range.
Sql keysetAfter(const std::vector<SqlKey>& keys, const std::vector<Value>& position);

// "k1 ASC, k2 DESC, ...".
Sql keysetOrderBy(const std::vector<SqlKey>& keys);

// What one page adds to its query.
struct KeysetPage {
  std::optional<Sql> after;   // the rows after the cursor; none from the first row
  std::vector<SqlKey> order;  // the list's keys
  std::int64_t fetch = 1;     // the page's limit and one row more

  // after, or "1" from the first row, for a query written as text.
  Sql condition() const { return after ? *after : Sql("1"); }
  // " ORDER BY ... LIMIT ?", for a query written as text.
  Sql orderByAndLimit() const;
  // The same on a select of the query builder.
  template <TableRecord R>
  Select<R> on(Select<R> query) const {
    if (after) query.where(*after);
    for (const SqlKey& key : order) query.orderBy(key.expression, key.order);
    return query.limit(fetch);
  }
};

// One key of a list's order: its SQL expression and the member of the row that holds it.
template <typename Row>
struct ListKey {
  SqlKey sql;
  KeyKind kind = KeyKind::Text;
  std::function<Value(const Row&)> valueOf;
};

template <typename T>
constexpr KeyKind keyKindOf() {
  if constexpr (std::is_same_v<T, std::int64_t>) {
    return KeyKind::Integer;
  } else if constexpr (std::is_same_v<T, double>) {
    return KeyKind::Real;
  } else {
    static_assert(std::is_same_v<T, std::string>, "a sort key is a whole number, real or text");
    return KeyKind::Text;
  }
}

// A key read by an expression of the query into a member of the row:
//   listKey(Sql("s.\"created_at\""), &SaleListEntry::createdAt, Order::Desc)
template <typename Row, typename T>
ListKey<Row> listKey(Sql expression, T Row::*member, Order order = Order::Asc) {
  return {SqlKey{std::move(expression), order}, keyKindOf<T>(),
          [member](const Row& row) { return Value(row.*member); }};
}

// A column of a table record read into the record: listKey(&RegisterSession::openedAt).
template <TableRecord Row, typename T>
ListKey<Row> listKey(T Row::*member, Order order = Order::Asc) {
  return listKey(col(member), member, order);
}

// A list's order: its name in cursors (a cursor of another order is refused) and its keys.
template <typename Row>
class ListOrder {
 public:
  ListOrder(std::string name, std::vector<ListKey<Row>> keys)
      : name_(std::move(name)), keys_(std::move(keys)) {
    if (keys_.empty()) throw std::invalid_argument("a list's order needs a key");
    for (const auto& key : keys_) {
      kinds_.push_back(key.kind);
      sql_.push_back(key.sql);
    }
  }

  // The page after the cursor (the next of the page before; VALIDATION "Invalid list
  // position" for anything else), limit rows at most.
  KeysetPage page(const std::optional<std::string>& after, std::int64_t limit) const {
    KeysetPage out{std::nullopt, sql_, limit + 1};
    if (after) out.after = keysetAfter(sql_, decodeCursor(name_, kinds_, *after));
    return out;
  }

  // The answer from the rows read with page(): the first limit rows, and the next cursor when
  // the read found one more.
  ListPage<Row> finish(std::vector<Row> rows, std::int64_t limit) const {
    ListPage<Row> out;
    if (static_cast<std::int64_t>(rows.size()) > limit) {
      rows.resize(static_cast<std::size_t>(limit));
      out.next = cursorOf(rows.back());
    }
    out.rows = std::move(rows);
    return out;
  }

  // "k1 ASC, k2 DESC, ..." of the order's keys, for a query that sorts the page again.
  Sql orderBy() const { return keysetOrderBy(sql_); }

  // The cursor naming the row's place in this order.
  std::string cursorOf(const Row& row) const {
    std::vector<Value> position;
    for (const auto& key : keys_) position.push_back(key.valueOf(row));
    return encodeCursor(name_, position);
  }

 private:
  std::string name_;
  std::vector<ListKey<Row>> keys_;
  std::vector<KeyKind> kinds_;
  std::vector<SqlKey> sql_;
};

}  // namespace quorvel
