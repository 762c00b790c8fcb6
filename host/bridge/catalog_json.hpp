// The catalogue's records as the screens send and receive them: products with their stock,
// stock movements, the stock card and the stock view in JSON under their field names.
#pragma once

#include <nlohmann/json.hpp>

#include "services/catalog/product_records.hpp"
#include "services/catalog/stock_card_service.hpp"
#include "services/catalog/stock_view_service.hpp"

namespace quorvel {

// Every product field and "stock".
nlohmann::json productWithStockJson(const ProductWithStock& product);
nlohmann::json stockDriftJson(const StockDrift& drift);
// {product, opening, closing, totals: {in, out}, movements: [{at, type, quantity, balance,
// unitCost, document, note, user}]}
nlohmann::json stockCardJson(const StockCard& card);
// {stores, rows, total}; each row with its position's fields flattened and status by name.
nlohmann::json stockViewPageJson(const StockViewPage& page);
// {totals, byCategory}
nlohmann::json stockSummaryJson(const StockSummary& summary);

}  // namespace quorvel
