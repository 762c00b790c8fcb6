// ProductService: the catalogue shared by every store of a business and the stock ledger of
// the signed-in store: lookups by scanned code, text search, creation with opening stock,
// updates, archiving, generated codes, categories, manual stock movements and the ledger check.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.hpp"
#include "services/catalog/product_records.hpp"
#include "services/catalog/product_text_index.hpp"
#include "services/catalog/search_turns.hpp"
#include "services/clock.hpp"
#include "store/database.hpp"
#include "store/rows/catalog.hpp"
#include "store/rows/stock.hpp"

namespace quorvel {

class ProductService {
 public:
  explicit ProductService(Database& db, Clock clock = {});
  ~ProductService();

  // ---- Reads (no permission; every product comes with its stock in the session's store) ----

  // The active product whose barcode is one of the lookup keys of the scanned code, or whose
  // SKU is the code itself; nothing for an empty code or no match.
  std::optional<ProductWithStock> findByCode(const Session& session, std::string_view code);
  // Products whose search text holds every word of the term, by name, at most options.limit.
  // A search that a newer one of the same device and user overtakes stops and answers nothing.
  std::vector<ProductWithStock> search(const Session& session, std::string_view term,
                                       const SearchOptions& options = {});
  // One page of the catalogue by name for the products screen (keyset, 200 rows by default,
  // 1000 at most). The first page of a search comes from the text index when it is ready.
  ProductListPage list(const Session& session, const ProductListRequest& request);
  // The product of the business with that id, archived or not.
  std::optional<ProductWithStock> get(const Session& session, std::string_view productId);

  // ---- Writes (product.manage) -------------------------------------------------------------

  // Creates the product (and its opening stock in the session's store) and answers the row.
  rows::Product create(const Session& session, const ProductInput& input);

  // What create writes, checked (validation, SKU, uniqueness) and not yet written, so that the
  // import can write many products in one batch. device answers the device number and
  // skuSequence the counter value a generated SKU takes; neither is called when not needed.
  struct PreparedProduct {
    rows::Product row;
    std::vector<Stmt> statements;
  };
  PreparedProduct prepareCreate(const Session& session, const ProductInput& input,
                                const std::function<std::int64_t()>& device,
                                const std::function<std::int64_t()>& skuSequence);
  // Writes a prepared product alone; DUPLICATE when a concurrent write took its SKU or barcode.
  void writePrepared(const Session& session, const PreparedProduct& product);
  // Applies the patch and answers the stored row; NOT_FOUND "Product not found".
  rows::Product update(const Session& session, std::string_view productId,
                       const ProductPatch& patch);
  // Archives (false) or restores (true) the product; NOT_FOUND "Product not found".
  void setActive(const Session& session, std::string_view productId, bool active);
  // A 13-digit in-store barcode no product of the business holds yet (only proposed).
  std::string nextInternalBarcode(const Session& session);

  // ---- Categories ----------------------------------------------------------------------------

  // Active categories of the business by sort order, then name.
  std::vector<rows::Category> listCategories(const Session& session);
  // product.manage; VALIDATION "Category name is required" for a blank name.
  rows::Category createCategory(const Session& session, std::string_view name,
                                const std::optional<std::string>& parentId = std::nullopt);

  // ---- Shared checks (also used by families and the import) ---------------------------------

  // The number of the session's device; NOT_FOUND "Device not registered".
  std::int64_t deviceNumber(const Session& session);
  // See validateProduct: name, amounts, VAT rate and unit.
  static void validate(const ProductInput& input);
  // DUPLICATE "SKU already in use" (field sku) or "Barcode already in use" (field barcode)
  // when another product of the business, archived ones included, holds the code.
  void assertUnique(const Session& session, std::string_view sku,
                    const std::optional<std::string>& barcode,
                    const std::optional<std::string>& excludeProductId = std::nullopt);

  // ---- Stock ledger ----------------------------------------------------------------------------

  // inventory.adjust: a manual movement and its level change in one batch, audited
  // STOCK_ADJUSTED. No availability check: it may take the stock below 0.
  void recordMovement(const Session& session, const MovementRequest& request);
  // The product's movements in the session's store, newest first, at most limit.
  std::vector<rows::StockMovement> movements(const Session& session, std::string_view productId,
                                             std::int64_t limit = 100);
  // inventory.view: the products whose level in the session's store differs from the sum of
  // their movements there.
  std::vector<StockDrift> verifyStock(const Session& session);

  // The in-memory search index: built on the first search in the background, or at once
  // here (tests and start-up that wants it ready).
  ProductTextIndex& textIndex() { return *textIndex_; }

 private:
  // forWrite reads where the write that follows goes (see Database::forWriting).
  rows::Product readProduct(const Session& session, std::string_view productId,
                            bool forWrite = false);
  // Runs the batch of a write that stores sku and barcode; when a concurrent write took one
  // of them first, the unique index refuses the batch and the caller gets DUPLICATE.
  void runProductWrite(const Session& session, const rows::Product& row,
                       const std::vector<Stmt>& statements);

  Database& db_;
  Clock clock_;
  // Answers searches once built; the query serves until then (and wherever it cannot be
  // kept current).
  std::unique_ptr<ProductTextIndex> textIndex_;
  // The latest search of each device and user: an older one still running stops.
  SearchTurns searchTurns_;
};

}  // namespace quorvel
