// The catalogue's read statements: products joined to their quantity on hand in one store,
// looked up by id or scanned code, and the text search over the products' search text, which
// goes through the trigram index so that a word finds its products without reading them all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/session.hpp"
#include "services/catalog/product_records.hpp"
#include "store/database.hpp"
#include "store/sql.hpp"

namespace quorvel {

// "SELECT p.<every product column>, coalesce(l.quantity, 0) AS stock FROM <from> LEFT JOIN
// stock_levels l ON ..." for the store; <from> names the products table p (and may join
// others before it). Its rows read back with productsWithStock.
Sql selectProductsWithStock(std::string_view storeId, std::string_view from = "products p");
// The products of a result of selectProductsWithStock, in row order.
std::vector<ProductWithStock> productsWithStock(const Rows& rows);

// The pieces of a search term: normalizeSearch of the term split on spaces, without '%' and
// '_' (they would be LIKE wildcards), empty and repeated pieces dropped.
std::vector<std::string> searchPieces(std::string_view term);

// The FROM clause (defining p) and the condition that select the products whose search text
// contains every piece. The longest pieces of three characters or more (by their first
// characters) are looked up in the trigram index first; every piece is then tested on the
// product's own search text with LIKE, so the index only narrows what is read and never
// changes the answer.
struct ProductTextMatch {
  std::string from;
  Sql condition;
};
ProductTextMatch matchSearchText(const std::vector<std::string>& pieces);

// The product of the organization with that id, archived or not (method get).
Stmt productByIdStmt(const Session& session, std::string_view productId);

// The first active product of the organization whose barcode is one of the keys, else whose
// SKU is the code (method get). Barcode matches come first.
Stmt productByCodeStmt(const Session& session, const std::vector<std::string>& barcodeKeys,
                       std::string_view code);

// The active product a scanned or typed code names (productByCodeStmt over the code's lookup
// keys); nothing for an empty code or no match. The till's lookups and its cart share it.
std::optional<ProductWithStock> findProductByCode(Database& db, const Session& session,
                                                  std::string_view code);

// The product of the organization with that id, archived or not, with its stock.
std::optional<ProductWithStock> findProductById(Database& db, const Session& session,
                                                std::string_view productId);

// Products of the organization with those row ids, in no particular order, each with its row id.
std::vector<std::pair<std::int64_t, ProductWithStock>> productsByRowid(
    Database& db, const Session& session, const std::vector<std::int64_t>& rowids);

// Rejects a page size outside 1 to kMaxListLimit (a programming error).
void checkSearchLimit(std::int64_t limit);

// Products of the organization matching the term and options, by name (method all).
Stmt productSearchStmt(const Session& session, std::string_view term, const SearchOptions& options);

}  // namespace quorvel
