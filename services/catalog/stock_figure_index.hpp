// StockFigureIndex: what the stock view weighs for every store and product (level, cost,
// prices, minimum, last sale, quantity sold in the selling window), held in compact arrays in
// memory and kept current from the database's row-change notices, so that store-wide pages and
// totals cost one pass over the arrays while writers pay nothing beyond the notice itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/stock_position.hpp"
#include "services/catalog/background_build.hpp"
#include "services/catalog/stock_totals.hpp"
#include "store/database.hpp"

namespace quorvel {

// Which products a read keeps: the active ones with stock management of the organization, of
// the categories keepCategory accepts (every category when unset; called once per category id,
// with nullopt for products without one).
struct FigureFilter {
  std::string_view organizationId;
  std::string_view storeId;
  std::int64_t now = 0;
  std::function<bool(const std::optional<std::string>&)> keepCategory = {};
};

// The order of a page: by name (bytes, then product id), or by a figure with equal figures in
// name order whichever the direction.
enum class FigureOrder { Name, Stock, Value, Cover, LastSale };

// A place in an order: the figure it sorts by (unused by name; a missing cover is infinite),
// the product's name and its id. The product itself need not exist any more.
struct FigurePosition {
  double key = 0;
  std::string name;
  std::string productId;
};

struct FigurePageQuery {
  FigureOrder order = FigureOrder::Name;
  bool descending = false;
  std::optional<StockStatus> status;
  // The page holds the rows that come after this place, wherever the rows now stand.
  std::optional<FigurePosition> after;
  std::int64_t limit = 100;
};

struct FigurePage {
  std::vector<std::int64_t> rowids;  // products' row ids, in the page's order
  std::int64_t total = 0;            // rows the filter and status keep, over all pages
};

// Sums of one category (nullopt: products without one), pinned to the largest safe amount.
struct FigureCategorySums {
  std::optional<std::string> categoryId;
  std::int64_t items = 0;
  Qty units = 0;
  Money value = 0;
};

struct FigureSums {
  StockTotals totals;
  std::vector<FigureCategorySums> byCategory;
};

class StockFigureIndex {
 public:
  // Watches the products, stock levels, sales and sale lines of db from now on. Nothing is
  // read until a build.
  explicit StockFigureIndex(Database& db);
  ~StockFigureIndex();
  StockFigureIndex(const StockFigureIndex&) = delete;
  StockFigureIndex& operator=(const StockFigureIndex&) = delete;

  // False when the driver cannot report row changes: the figures would go stale.
  bool usable() const { return usable_; }
  bool ready() const { return ready_.load(); }

  // Reads everything and answers from then on (rethrows what the read throws).
  void buildNow();
  // One build on a thread of its own unless one runs already or the figures are current;
  // reads answer nothing until it ends. A failed build lets the next call try again.
  void buildInBackground();

  // A page of the kept products, or nothing when the figures are not ready.
  std::optional<FigurePage> page(const FigureFilter& filter, const FigurePageQuery& query);
  // Totals and sums by category id over the kept products, or nothing when not ready.
  std::optional<FigureSums> sums(const FigureFilter& filter);

  // Bytes held by the arrays, for the benchmarks' report.
  std::size_t memoryBytes() const;

  // Called by a build once products, levels and sales are read and before the sale lines are:
  // lets a test write while a build runs.
  void afterProductsReadForTest(std::function<void()> step) {
    afterProductsRead_ = std::move(step);
  }

 private:
  struct Figures;
  struct Pending;

  void build();
  // Folds the rows changed since the last read into figures_ (mutex_ held). False when a
  // change cannot be followed row by row: the figures must be built again.
  bool applyPending();
  // mutex_ held; nullptr when not ready (a rebuild is then started).
  Figures* current();
  // current(), or nullptr with the lock released and a build started.
  Figures* currentOrBuild(std::unique_lock<std::mutex>& lock);
  // Where a name and product id fall in the name order: the first rank at or past them and
  // the first rank past them (mutex_ held; reads the ids of namesakes only).
  std::pair<std::int64_t, std::int64_t> nameRanks(const Figures& f, std::string_view name,
                                                  std::string_view productId);

  Database& db_;
  bool usable_ = false;
  std::vector<std::shared_ptr<void>> watches_;
  std::unique_ptr<Pending> pending_;

  mutable std::mutex mutex_;
  std::unique_ptr<Figures> figures_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> stopping_{false};

  BackgroundBuild build_;
  std::function<void()> afterProductsRead_;
};

}  // namespace quorvel
