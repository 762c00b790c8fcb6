// StockViewService: the signed-in store's stock position, one page at a time (value at cost
// and retail, selling rate, days of cover, status, other stores' quantities), and the summary
// band over every managed product (totals by status and value by category).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enum_names.hpp"
#include "core/list_page.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "core/stock_position.hpp"
#include "services/catalog/stock_figure_index.hpp"
#include "services/catalog/stock_totals.hpp"
#include "services/clock.hpp"
#include "store/database.hpp"

namespace quorvel {

enum class StockViewSort { Name, Stock, Value, Cover, LastSale };

template <>
struct EnumNames<StockViewSort> {
  static constexpr std::string_view kName = "StockViewSort";
  static constexpr std::array<std::pair<StockViewSort, std::string_view>, 5> kValues = {{
      {StockViewSort::Name, "name"},
      {StockViewSort::Stock, "stock"},
      {StockViewSort::Value, "value"},
      {StockViewSort::Cover, "cover"},
      {StockViewSort::LastSale, "lastSale"},
  }};
};

// "name", "stock", "value", "cover", "lastSale".
const char* stockViewSortName(StockViewSort sort);
std::optional<StockViewSort> stockViewSortFromName(std::string_view name);

// The category name that stands for products without a category.
inline constexpr const char* kNoCategory = "\xE2\x80\x94";  // "—"

// Which rows: words of the search text (as product search), a category, a status.
struct StockViewFilter {
  std::string search = {};
  std::optional<std::string> category = std::nullopt;  // a byCategory name, or kNoCategory
  std::optional<StockStatus> status = std::nullopt;

  static constexpr std::string_view kName = "StockViewFilter";
  static constexpr auto fields() {
    using F = StockViewFilter;
    return std::tuple{searchText(optionalField("search", &F::search)),
                      searchText(field("category", &F::category)), field("status", &F::status)};
  }
};

// A page of the stock view: the filter, the order (by name unless asked; rows without cover
// sort as the largest, without sale as 0; equal keys fall in name order whichever the
// direction), after the cursor of the page before, 100 rows by default and 1000 at most. Once
// the figures are held in memory every order answers from them; until then (and with words to
// search) only the name order without a status filter reads no more than the page.
using StockViewQuery = ListRequest<StockViewFilter, SortOrder<StockViewSort>>;

struct StockViewStore {
  std::string id;
  std::string code;
  std::string name;
  bool current = false;  // the session's store
  bool operator==(const StockViewStore&) const = default;

  static constexpr std::string_view kName = "StockViewStore";
  static constexpr auto fields() {
    using S = StockViewStore;
    return std::tuple{field("id", &S::id), field("code", &S::code), field("name", &S::name),
                      field("current", &S::current)};
  }
};

struct StockViewRow {
  std::string productId;
  std::string name;
  std::string sku;
  std::optional<std::string> barcode;
  std::optional<std::string> categoryId;
  std::string categoryName;  // empty when none
  std::optional<std::string> familyId;
  std::string unit;
  Qty minimumStock = 0;
  Money sellingPrice = 0;
  std::optional<std::int64_t> lastSaleAt;
  Qty stock = 0;
  StockPosition position;              // unit cost, values, selling rate, cover, status
  std::map<std::string, Qty> byStore;  // store id -> quantity, every store with a level

  static constexpr std::string_view kName = "StockViewRow";
  static constexpr auto fields() {
    using R = StockViewRow;
    return std::tuple{field("productId", &R::productId),
                      field("name", &R::name),
                      field("sku", &R::sku),
                      field("barcode", &R::barcode),
                      field("categoryId", &R::categoryId),
                      field("categoryName", &R::categoryName),
                      field("familyId", &R::familyId),
                      field("unit", &R::unit),
                      field("minimumStock", &R::minimumStock),
                      field("sellingPrice", &R::sellingPrice),
                      field("lastSaleAt", &R::lastSaleAt),
                      field("stock", &R::stock),
                      spread(&R::position),
                      field("byStore", &R::byStore)};
  }
};

// The page's rows and the next cursor, with the active stores (by code) and the number of
// rows the filter keeps over all pages.
struct StockViewPage {
  ListPage<StockViewRow> list;
  std::vector<StockViewStore> stores;
  std::int64_t total = 0;

  static constexpr std::string_view kName = "StockViewPage";
  static constexpr auto fields() {
    using P = StockViewPage;
    return std::tuple{spread(&P::list), field("stores", &P::stores), field("total", &P::total)};
  }
};

// The cursor of a row in an order, as the next of a page ending at that row names it.
std::string stockViewCursor(const StockViewRow& row, const SortOrder<StockViewSort>& sort);

struct CategoryStock {
  std::string name;  // kNoCategory for products without one
  Money value = 0;
  Qty units = 0;
  std::int64_t items = 0;
  bool operator==(const CategoryStock&) const = default;

  static constexpr std::string_view kName = "CategoryStock";
  static constexpr auto fields() {
    using C = CategoryStock;
    return std::tuple{field("name", &C::name), field("value", &C::value), field("units", &C::units),
                      field("items", &C::items)};
  }
};

struct StockSummary {
  StockTotals totals;
  std::vector<CategoryStock> byCategory;  // by value, highest first

  static constexpr std::string_view kName = "StockSummary";
  static constexpr auto fields() {
    return std::tuple{field("totals", &StockSummary::totals),
                      field("byCategory", &StockSummary::byCategory)};
  }
};

class StockViewService {
 public:
  // keepFigures false reads every answer from the tables (the figures' reference in tests).
  explicit StockViewService(Database& db, Clock clock = {}, bool keepFigures = true);

  // inventory.view: a page of the active products with stock management. VALIDATION "Limit
  // must be between 1 and 1000" / "Invalid list position".
  StockViewPage overview(const Session& session, const StockViewQuery& query = {});
  // inventory.view: totals and value by category over all of them.
  StockSummary summary(const Session& session);

  // The figures held in memory, null when not kept; built in the background at start.
  StockFigureIndex* figures() { return figures_.get(); }

 private:
  Database& db_;
  Clock clock_;
  std::unique_ptr<StockFigureIndex> figures_;
};

}  // namespace quorvel
