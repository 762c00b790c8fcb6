// The query builder: conditions over record fields and SELECT, INSERT (with upsert), UPDATE
// and DELETE statements of one table, produced as Stmt with positional parameters.
//   auto q = select<rows::Product>()
//                .where(inOrg<rows::Product>(session) && eq(&rows::Product::sku, sku))
//                .orderBy(&rows::Product::name);
//   std::optional<rows::Product> p = db.get(q);
//   runAtomic(db, {insert(line), update<rows::Product>()
//                                    .set(&rows::Product::active, false)
//                                    .where(eq(&rows::Product::id, id))});
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "store/sql.hpp"
#include "store/table.hpp"

namespace quorvel {

// ---- Column expressions and conditions ----------------------------------------------------

// The column of a field, qualified with its table: "products"."sku".
template <TableRecord R, typename T>
Sql col(T R::*field) {
  return Sql(quoteIdentifier(R::kTable) + "." + quoteIdentifier(columnName(field)));
}

// The value an upsert tried to insert into the field's column: excluded."quantity".
template <TableRecord R, typename T>
Sql excluded(T R::*field) {
  return Sql("excluded." + quoteIdentifier(columnName(field)));
}

namespace detail {
template <TableRecord R, typename T, typename V>
Sql compare(T R::*field, std::string_view op, const V& value) {
  Sql out = col(field);
  Value bound = toValue(value);
  out.append(" ").append(op).append(" ?");
  out.params.push_back(std::move(bound));
  return out;
}
}  // namespace detail

// field = value; a null value (std::nullopt, an empty optional) gives field IS NULL.
template <TableRecord R, typename T, typename V>
Sql eq(T R::*field, const V& value) {
  Value bound = toValue(value);
  if (std::holds_alternative<std::monostate>(bound)) return col(field).append(" IS NULL");
  return detail::compare(field, "=", value);
}
// field <> value; a null value gives field IS NOT NULL.
template <TableRecord R, typename T, typename V>
Sql ne(T R::*field, const V& value) {
  Value bound = toValue(value);
  if (std::holds_alternative<std::monostate>(bound)) return col(field).append(" IS NOT NULL");
  return detail::compare(field, "<>", value);
}
template <TableRecord R, typename T, typename V>
Sql lt(T R::*field, const V& value) {
  return detail::compare(field, "<", value);
}
template <TableRecord R, typename T, typename V>
Sql le(T R::*field, const V& value) {
  return detail::compare(field, "<=", value);
}
template <TableRecord R, typename T, typename V>
Sql gt(T R::*field, const V& value) {
  return detail::compare(field, ">", value);
}
template <TableRecord R, typename T, typename V>
Sql ge(T R::*field, const V& value) {
  return detail::compare(field, ">=", value);
}
// field LIKE pattern; the caller escapes % and _ in user text when they must match literally.
template <TableRecord R, typename T, typename V>
Sql like(T R::*field, const V& pattern) {
  return detail::compare(field, "LIKE", pattern);
}
template <TableRecord R, typename T>
Sql isNull(T R::*field) {
  return col(field).append(" IS NULL");
}
template <TableRecord R, typename T>
Sql isNotNull(T R::*field) {
  return col(field).append(" IS NOT NULL");
}
// field IN (?, ?, ...); an empty list matches nothing.
template <TableRecord R, typename T, typename V>
Sql in(T R::*field, const std::vector<V>& values) {
  if (values.empty()) return Sql("0");
  Sql out = col(field);
  out.append(" IN (");
  for (std::size_t i = 0; i < values.size(); ++i) {
    out.append(i ? ", ?" : "?");
    out.params.push_back(toValue(values[i]));
  }
  return out.append(")");
}

enum class Order { Asc, Desc };

// ---- SELECT -------------------------------------------------------------------------------

// Every column of R in column order, so rows map back to records by position.
template <TableRecord R>
class Select {
 public:
  // Conditions given in several calls all apply.
  Select& where(const Sql& condition) {
    where_ = where_ ? (*where_ && condition) : condition;
    return *this;
  }
  template <typename T>
  Select& orderBy(T R::*field, Order order = Order::Asc) {
    return orderBy(col(field), order);
  }
  Select& orderBy(const Sql& expression, Order order = Order::Asc) {
    order_.push_back(expression);
    order_.back().append(order == Order::Asc ? " ASC" : " DESC");
    return *this;
  }
  Select& limit(std::int64_t n) {
    limit_ = n;
    return *this;
  }
  Select& offset(std::int64_t n) {
    offset_ = n;
    return *this;
  }

  // Every matching row (method all).
  Stmt stmt() const { return build(limit_).stmt(Method::All); }
  // The first-row lookup: LIMIT 1, method get.
  Stmt firstStmt() const { return build(1).stmt(Method::Get); }
  operator Stmt() const { return stmt(); }

 private:
  Sql build(std::optional<std::int64_t> limit) const {
    Sql out("SELECT ");
    bool first = true;
    for (auto name : columnNames<R>()) {
      out.append(first ? "" : ", ").append(quoteIdentifier(name));
      first = false;
    }
    out.append(" FROM ").append(quoteIdentifier(R::kTable));
    if (where_) out.append(" WHERE ").append(*where_);
    for (std::size_t i = 0; i < order_.size(); ++i) {
      out.append(i ? ", " : " ORDER BY ").append(order_[i]);
    }
    // Built in place: gcc 12 at -O3 takes a variant moved out of a temporary for uninitialised.
    if (limit) {
      out.append(" LIMIT ?");
      out.params.emplace_back(std::in_place_type<std::int64_t>, *limit);
    }
    if (offset_) {
      if (!limit) out.append(" LIMIT -1");
      out.append(" OFFSET ?");
      out.params.emplace_back(std::in_place_type<std::int64_t>, *offset_);
    }
    return out;
  }

  std::optional<Sql> where_;
  std::vector<Sql> order_;
  std::optional<std::int64_t> limit_;
  std::optional<std::int64_t> offset_;
};

template <TableRecord R>
Select<R> select() {
  return {};
}

// ---- INSERT and upsert --------------------------------------------------------------------

// Inserts every column of the record; a column may instead take an SQL expression evaluated
// inside the batch (a counter value, a document number). Optionally an upsert.
template <TableRecord R>
class Insert {
 public:
  explicit Insert(const R& record) : values_(recordValues(record)) {
    for (auto name : columnNames<R>()) names_.push_back(name);
    computed_.resize(names_.size());
  }

  // The field's column takes the value of the expression instead of the record's field.
  template <typename T>
  Insert& computed(T R::*field, Sql expression) {
    computed_[indexOf(columnName(field))] = std::move(expression);
    return *this;
  }

  // ON CONFLICT (target...) DO NOTHING, until set() adds an update.
  template <typename... T>
  Insert& onConflict(T R::*... target) {
    conflict_ = std::vector<std::string_view>{columnName(target)...};
    return *this;
  }
  // In an upsert: on conflict, set the field's column to the expression (which may use
  // col(), excluded() and parameters).
  template <typename T>
  Insert& set(T R::*field, Sql expression) {
    if (!conflict_) throw std::invalid_argument("Insert::set needs onConflict first");
    updates_.emplace_back(columnName(field), std::move(expression));
    return *this;
  }

  // RETURNING the fields' columns; the statement then reads rows (method all).
  template <typename... T>
  Insert& returning(T R::*... fields) {
    returning_ = std::vector<std::string_view>{columnName(fields)...};
    return *this;
  }

  Stmt stmt() const {
    Sql out("INSERT INTO " + quoteIdentifier(R::kTable) + " (");
    for (std::size_t i = 0; i < names_.size(); ++i) {
      out.append(i ? ", " : "").append(quoteIdentifier(names_[i]));
    }
    out.append(") VALUES (");
    for (std::size_t i = 0; i < names_.size(); ++i) {
      out.append(i ? ", " : "");
      if (computed_[i]) {
        out.append(*computed_[i]);
      } else {
        out.append("?");
        out.params.push_back(values_[i]);
      }
    }
    out.append(")");
    if (conflict_) {
      out.append(" ON CONFLICT (");
      for (std::size_t i = 0; i < conflict_->size(); ++i) {
        out.append(i ? ", " : "").append(quoteIdentifier((*conflict_)[i]));
      }
      out.append(")");
      if (updates_.empty()) {
        out.append(" DO NOTHING");
      } else {
        for (std::size_t i = 0; i < updates_.size(); ++i) {
          out.append(i ? ", " : " DO UPDATE SET ")
              .append(quoteIdentifier(updates_[i].first))
              .append(" = ")
              .append(updates_[i].second);
        }
      }
    }
    if (!returning_) return out.stmt(Method::Run);
    for (std::size_t i = 0; i < returning_->size(); ++i) {
      out.append(i ? ", " : " RETURNING ").append(quoteIdentifier((*returning_)[i]));
    }
    return out.stmt(Method::All);
  }
  operator Stmt() const { return stmt(); }

 private:
  std::size_t indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return i;
    }
    throw std::invalid_argument("no column " + std::string(name));
  }

  std::vector<std::string_view> names_;
  std::vector<Value> values_;
  std::vector<std::optional<Sql>> computed_;
  std::optional<std::vector<std::string_view>> conflict_;
  std::vector<std::pair<std::string_view, Sql>> updates_;
  std::optional<std::vector<std::string_view>> returning_;
};

template <TableRecord R>
Insert<R> insert(const R& record) {
  return Insert<R>(record);
}

// The most parameters one statement may carry (the engine's default variable limit).
inline constexpr std::size_t kMaxStatementParams = 32766;

// The records inserted with multi-row INSERTs, in order: one statement for any list that fits
// the parameter limit, more only for very long lists. An empty list gives no statement.
template <TableRecord R>
std::vector<Stmt> insertAll(const std::vector<R>& records) {
  std::vector<Stmt> out;
  const std::vector<std::string_view> names = columnNames<R>();
  const std::size_t perStatement = std::max<std::size_t>(1, kMaxStatementParams / names.size());
  std::string head = "INSERT INTO " + quoteIdentifier(R::kTable) + " (";
  std::string tuple = "(";
  for (std::size_t i = 0; i < names.size(); ++i) {
    head += i ? ", " : "";
    head += quoteIdentifier(names[i]);
    tuple += i ? ", ?" : "?";
  }
  head += ") VALUES ";
  tuple += ")";
  for (std::size_t start = 0; start < records.size(); start += perStatement) {
    const std::size_t end = std::min(records.size(), start + perStatement);
    Stmt stmt{head, {}, Method::Run};
    for (std::size_t i = start; i < end; ++i) {
      if (i > start) stmt.sql += ", ";
      stmt.sql += tuple;
      for (Value& v : recordValues(records[i])) stmt.params.push_back(std::move(v));
    }
    out.push_back(std::move(stmt));
  }
  return out;
}

// ---- UPDATE and DELETE --------------------------------------------------------------------

// Statements that change rows need a condition; allRows() says so when every row is meant.
template <TableRecord R>
class Update {
 public:
  // SET column = value (converted as the field's type: booleans 1/0, optionals null).
  template <typename T, typename V>
  Update& set(T R::*field, const V& value) {
    Sql assignment("?");
    if constexpr (std::is_same_v<V, Sql>) {
      assignment = value;
    } else {
      assignment.params.push_back(Codec<T>::bind(T(value)));
    }
    sets_.emplace_back(columnName(field), std::move(assignment));
    return *this;
  }
  Update& where(const Sql& condition) {
    where_ = where_ ? (*where_ && condition) : condition;
    return *this;
  }
  Update& allRows() {
    allRows_ = true;
    return *this;
  }

  Stmt stmt() const {
    if (sets_.empty())
      throw std::invalid_argument("update of " + std::string(R::kTable) + " sets nothing");
    if (!where_ && !allRows_) {
      throw std::invalid_argument("update of " + std::string(R::kTable) + " without a condition");
    }
    Sql out("UPDATE " + quoteIdentifier(R::kTable) + " SET ");
    for (std::size_t i = 0; i < sets_.size(); ++i) {
      out.append(i ? ", " : "").append(quoteIdentifier(sets_[i].first)).append(" = ");
      out.append(sets_[i].second);
    }
    if (where_) out.append(" WHERE ").append(*where_);
    return out.stmt(Method::Run);
  }
  operator Stmt() const { return stmt(); }

 private:
  std::vector<std::pair<std::string_view, Sql>> sets_;
  std::optional<Sql> where_;
  bool allRows_ = false;
};

template <TableRecord R>
Update<R> update() {
  return {};
}

template <TableRecord R>
class Delete {
 public:
  Delete& where(const Sql& condition) {
    where_ = where_ ? (*where_ && condition) : condition;
    return *this;
  }
  Delete& allRows() {
    allRows_ = true;
    return *this;
  }
  Stmt stmt() const {
    if (!where_ && !allRows_) {
      throw std::invalid_argument("delete from " + std::string(R::kTable) + " without a condition");
    }
    Sql out("DELETE FROM " + quoteIdentifier(R::kTable));
    if (where_) out.append(" WHERE ").append(*where_);
    return out.stmt(Method::Run);
  }
  operator Stmt() const { return stmt(); }

 private:
  std::optional<Sql> where_;
  bool allRows_ = false;
};

template <TableRecord R>
Delete<R> deleteFrom() {
  return {};
}

}  // namespace quorvel
