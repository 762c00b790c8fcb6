#include "services/catalog/product_queries.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/barcode.hpp"
#include "core/scan_normalization.hpp"
#include "core/text_length.hpp"
#include "store/query.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {
namespace {

// The trigram index can only answer patterns of at least three characters.
constexpr std::size_t kTrigram = 3;
// The index's work and memory grow with every trigram of its pattern (a piece of a million
// characters costs it gigabytes), so it is asked for the longest few pieces only, each by its
// beginning: a product holding the whole piece holds its beginning too, and the LIKE test on
// the product's own text decides.
constexpr std::size_t kIndexedPieces = 3;
constexpr std::size_t kIndexedCharacters = 16;

// The piece is not escaped, which relies on searchPieces having dropped '%' and '_'.
std::string containsPattern(const std::string& piece) {
  return "%" + piece + "%";
}

// A row of selectProductsWithStock.
struct ProductStockRow {
  static constexpr std::string_view kName = "ProductStockRow";
  rows::Product product;
  Qty stock = 0;
  static constexpr auto fields() {
    return std::tuple{spread(&ProductStockRow::product), field("stock", &ProductStockRow::stock)};
  }
};

// A row of the products by row id.
struct RowidProductStockRow {
  static constexpr std::string_view kName = "RowidProductStockRow";
  std::int64_t rowid = 0;
  ProductStockRow product;
  static constexpr auto fields() {
    return std::tuple{field("rowid", &RowidProductStockRow::rowid),
                      spread(&RowidProductStockRow::product)};
  }
};

ProductWithStock withStatus(ProductStockRow row) {
  ProductWithStock out;
  out.product = std::move(row.product);
  out.stock = row.stock;
  out.stockStatus = stockStatus(out.stock, out.product.minimumStock);
  return out;
}

}  // namespace

Sql selectProductsWithStock(std::string_view storeId, std::string_view from) {
  Sql out("SELECT ");
  bool first = true;
  for (auto name : columnNames<rows::Product>()) {
    out.append(first ? "p." : ", p.").append(quoteIdentifier(name));
    first = false;
  }
  out.append(", coalesce(l.\"quantity\", 0) AS stock FROM ").append(from);
  out.append(" LEFT JOIN \"stock_levels\" l ON l.\"store_id\" = ? AND l.\"product_id\" = p.\"id\"");
  // Built in place: gcc 12 at -O3 takes a variant moved out of a temporary for uninitialised.
  out.params.emplace_back(std::in_place_type<std::string>, storeId);
  return out;
}

std::optional<ProductWithStock> findProductByCode(Database& db, const Session& session,
                                                  std::string_view code) {
  const std::string normalized = normalizeScan(code);
  if (normalized.empty()) return std::nullopt;
  auto row = db.firstRecord<ProductStockRow>(
      productByCodeStmt(session, barcodeLookupKeys(normalized), normalized));
  if (!row) return std::nullopt;
  return withStatus(std::move(*row));
}

std::optional<ProductWithStock> findProductById(Database& db, const Session& session,
                                                std::string_view productId) {
  auto row = db.firstRecord<ProductStockRow>(productByIdStmt(session, productId));
  if (!row) return std::nullopt;
  return withStatus(std::move(*row));
}

std::vector<ProductWithStock> productsWithStock(const Rows& rows) {
  const RecordReader<ProductStockRow> reader(rows);
  std::vector<ProductWithStock> out;
  out.reserve(rows.size());
  for (const Row& row : rows) out.push_back(withStatus(reader.read(row)));
  return out;
}

std::vector<std::string> searchPieces(std::string_view term) {
  std::string normalized = normalizeSearch(term);
  std::vector<std::string> pieces;
  std::set<std::string, std::less<>> seen;
  std::string piece;
  // A piece typed twice asks nothing more: each is tested once.
  auto flush = [&] {
    if (!piece.empty() && seen.insert(piece).second) pieces.push_back(std::move(piece));
    piece.clear();
  };
  for (char c : normalized) {
    if (c == ' ') {
      flush();
    } else if (c != '%' && c != '_') {
      piece.push_back(c);
    }
  }
  flush();
  return pieces;
}

ProductTextMatch matchSearchText(const std::vector<std::string>& pieces) {
  ProductTextMatch out{"products p", Sql("1")};
  std::vector<std::pair<std::size_t, std::string_view>> longest;
  for (const auto& piece : pieces) {
    if (const std::size_t n = characterCount(piece); n >= kTrigram) longest.emplace_back(n, piece);
  }
  std::stable_sort(longest.begin(), longest.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (longest.size() > kIndexedPieces) longest.resize(kIndexedPieces);
  Sql indexed;
  for (const auto& [n, piece] : longest) {
    if (!indexed.text.empty()) indexed.append(" AND ");
    const std::string probe(leadingCharacters(piece, kIndexedCharacters));
    indexed.append(Sql("f.\"search_text\" LIKE ?", {containsPattern(probe)}));
  }
  Sql condition;
  for (const auto& piece : pieces) {
    if (!condition.text.empty()) condition.append(" AND ");
    condition.append(Sql("p.\"search_text\" LIKE ?", {containsPattern(piece)}));
  }
  if (!indexed.text.empty()) {
    // CROSS JOIN keeps the index as the outer loop whatever the planner would guess.
    out.from = "\"products_search\" f CROSS JOIN \"products\" p ON p.rowid = f.rowid";
    condition = indexed.append(" AND ").append(condition);
  }
  if (!condition.text.empty()) out.condition = condition;
  return out;
}

Stmt productByIdStmt(const Session& session, std::string_view productId) {
  Sql sql = selectProductsWithStock(session.storeId);
  sql.append(Sql(" WHERE p.\"organization_id\" = ? AND p.\"id\" = ?",
                 {session.organizationId, std::string(productId)}));
  return sql.stmt(Method::Get);
}

Stmt productByCodeStmt(const Session& session, const std::vector<std::string>& barcodeKeys,
                       std::string_view code) {
  // Each branch is its own index lookup; an OR over both columns would read the whole
  // organization instead.
  Sql sql = selectProductsWithStock(session.storeId);
  sql.append(" WHERE p.rowid = (SELECT rowid FROM \"products\" WHERE \"organization_id\" = ?");
  sql.params.push_back(session.organizationId);
  sql.append(" AND \"active\" = 1 AND \"barcode\" IN (");
  // An empty key list leaves IN (), which SQLite accepts and which matches nothing, so only the
  // SKU can match.
  for (std::size_t i = 0; i < barcodeKeys.size(); ++i) {
    sql.append(i ? ", ?" : "?");
    sql.params.push_back(barcodeKeys[i]);
  }
  // LIMIT 1 covers the whole UNION ALL, not just the SKU branch, so the subquery yields a single
  // row id.
  sql.append(Sql(
      ") UNION ALL SELECT rowid FROM \"products\" WHERE \"organization_id\" = ? AND \"active\" = 1 "
      "AND \"sku\" = ? LIMIT 1)",
      {session.organizationId, std::string(code)}));
  return sql.stmt(Method::Get);
}

std::vector<std::pair<std::int64_t, ProductWithStock>> productsByRowid(
    Database& db, const Session& session, const std::vector<std::int64_t>& rowids) {
  Sql sql = selectProductsWithStock(session.storeId);
  sql.text.replace(0, 7, "SELECT p.rowid AS \"rowid\", ");
  // The row ids lead; the unary + keeps the planner off the organization's indexes, which
  // would read every product of the business to find these few.
  sql.append(" WHERE p.rowid IN (");
  for (std::size_t i = 0; i < rowids.size(); ++i) {
    sql.append(i ? ", ?" : "?");
    sql.params.emplace_back(rowids[i]);  // in place: GCC 12 misreads a moved temporary
  }
  sql.append(") AND +p.\"organization_id\" = ?");
  sql.params.push_back(session.organizationId);
  std::vector<std::pair<std::int64_t, ProductWithStock>> out;
  for (RowidProductStockRow& row : db.records<RowidProductStockRow>(sql.stmt(Method::All))) {
    out.emplace_back(row.rowid, withStatus(std::move(row.product)));
  }
  return out;
}

void checkSearchLimit(std::int64_t limit) {
  // Both ends are allowed: 1 and 1000 pass, 0 and 1001 throw.
  if (limit < 1 || limit > kMaxListLimit) {
    throw std::invalid_argument("search limit must be between 1 and " +
                                std::to_string(kMaxListLimit));
  }
}

Stmt productSearchStmt(const Session& session, std::string_view term,
                       const SearchOptions& options) {
  // Checked before any SQL is built, so a bad limit throws whatever the term is.
  checkSearchLimit(options.limit);
  ProductTextMatch match = matchSearchText(searchPieces(term));
  Sql sql = selectProductsWithStock(session.storeId, match.from);
  sql.append(Sql(" WHERE p.\"organization_id\" = ?", {session.organizationId}));
  if (!options.includeArchived) sql.append(" AND p.\"active\" = 1");
  if (options.categoryId) {
    sql.append(Sql(" AND p.\"category_id\" = ?", {*options.categoryId}));
  }
  // The condition joins its tests with AND alone, so it needs no parentheses here. Its parameters
  // follow those of the organization and category, as their placeholders do.
  sql.append(" AND ").append(match.condition);
  // Name order in byte order; the row id settles equal names the way the name index does.
  sql.append(Sql(" ORDER BY p.\"name\", p.rowid LIMIT ?", {options.limit}));
  return sql.stmt(Method::All);
}

}  // namespace quorvel
