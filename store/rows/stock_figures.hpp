// Records of the stock figures the stock view reads: each store's sales window, each product's
// figures per store, and their totals (all kept by triggers, never written by services).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "store/table.hpp"

namespace quorvel::rows {

// Where each store's sales window started when its figures' sold quantities were last
// brought to it.
struct StockWindow {
  static constexpr std::string_view kTable = "stock_windows";

  std::string storeId;
  std::int64_t windowStart = 0;

  bool operator==(const StockWindow&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("store_id", &StockWindow::storeId),
                      column("window_start", &StockWindow::windowStart)};
  }
};

// A product's stock figures in one store, kept by triggers; the value, cover, status and
// sale-day columns the indexes order by are computed by the engine from these.
struct StockFigure {
  static constexpr std::string_view kTable = "stock_figures";

  std::string organizationId;
  std::string storeId;
  std::string productId;
  bool listed = false;  // active with stock management
  std::string name;
  std::optional<std::string> categoryId;
  std::int64_t purchasePrice = 0;
  std::int64_t sellingPrice = 0;
  std::int64_t minimumStock = 0;
  std::int64_t quantity = 0;
  std::int64_t averageCost = 0;
  std::optional<std::int64_t> lastSaleAt;
  std::int64_t soldWindow = 0;  // sold in the store since its window start

  bool operator==(const StockFigure&) const = default;
  static constexpr auto columns() {
    using F = StockFigure;
    return std::tuple{column("organization_id", &F::organizationId),
                      column("store_id", &F::storeId),
                      column("product_id", &F::productId),
                      column("listed", &F::listed),
                      column("name", &F::name),
                      column("category_id", &F::categoryId),
                      column("purchase_price", &F::purchasePrice),
                      column("selling_price", &F::sellingPrice),
                      column("minimum_stock", &F::minimumStock),
                      column("quantity", &F::quantity),
                      column("average_cost", &F::averageCost),
                      column("last_sale_at", &F::lastSaleAt),
                      column("sold_window", &F::soldWindow)};
  }
};

// The sums of a store's listed figures by category, base status and day of last sale.
struct StockTotal {
  static constexpr std::string_view kTable = "stock_totals";

  std::string storeId;
  std::string categoryKey;  // empty for none
  std::int64_t baseStatus = 0;
  std::int64_t saleDay = 0;
  std::int64_t items = 0;
  std::int64_t units = 0;
  std::int64_t value = 0;
  std::int64_t retailValue = 0;

  bool operator==(const StockTotal&) const = default;
  static constexpr auto columns() {
    using T = StockTotal;
    return std::tuple{column("store_id", &T::storeId),
                      column("category_key", &T::categoryKey),
                      column("base_status", &T::baseStatus),
                      column("sale_day", &T::saleDay),
                      column("items", &T::items),
                      column("units", &T::units),
                      column("value", &T::value),
                      column("retail_value", &T::retailValue)};
  }
};

}  // namespace quorvel::rows
