/*
 * Turns typed quantities into signed ledger quantities and judges a stock against its minimum or
 * against a request. The exported functions keep no state and need no order of calls; refusals
 * leave as exceptions.
 */
#include "core/stock_rules.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

Qty magnitude(Qty q) {
  return q < 0 ? -q : q;
}

}  // namespace

Qty movementDelta(MovementType type, Qty quantity) {
  assertQty(quantity);
  switch (type) {
    case MovementType::InitialStock:
    case MovementType::Purchase:
    case MovementType::Return:
    case MovementType::TransferIn:
      return magnitude(quantity);
    case MovementType::Sale:
    case MovementType::TransferOut:
    case MovementType::Damage:
    case MovementType::Loss:
    case MovementType::SupplierReturn:
      // Taking the magnitude first keeps a sale typed as -2000 at -2000; plain negation would make
      // it 2000 and add stock.
      return -magnitude(quantity);
    case MovementType::Adjustment:
    case MovementType::Stocktake:
      return quantity;
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  throw std::invalid_argument("unknown movement type");
}

// Names are string literals, so the view's data ends with its terminator.
const char* stockStatusName(StockStatus status) {
  return enumName(status).data();
}

std::optional<StockStatus> stockStatusFromName(std::string_view name) {
  return enumFromName<StockStatus>(name);
}

StockStatus stockStatus(Qty stock, Qty minimumStock) {
  // Tested before the minimum, so -1000 against a minimum of 5000 is OUT, not LOW.
  if (stock <= 0) return StockStatus::Out;
  if (minimumStock > 0 && stock <= minimumStock) return StockStatus::Low;
  return StockStatus::Ok;
}

void assertStockAvailable(std::string_view productName, Qty onHand, Qty requested,
                          bool allowNegativeStock) {
  if (allowNegativeStock || requested <= onHand) return;
  throw DomainError(ErrorCode::InsufficientStock,
                    "Insufficient stock for " + std::string(productName),
                    {{"productName", productName}, {"onHand", onHand}, {"requested", requested}});
}

}  // namespace quorvel
