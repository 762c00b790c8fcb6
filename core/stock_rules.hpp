// Stock rules shared by every writer and reader of the ledger: the movement types and the sign
// each gives a quantity, the stock status of a quantity against its minimum, and the check
// made before goods leave a store.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"
#include "core/money.hpp"

namespace quorvel {

// What caused a change of the quantity on hand; stored as its upper-case name.
enum class MovementType {
  InitialStock,
  Purchase,
  Sale,
  Return,
  Adjustment,
  TransferIn,
  TransferOut,
  Damage,
  Loss,
  Stocktake,
  SupplierReturn,
};

// "INITIAL_STOCK", "PURCHASE", ... as stored in stock_movements.type.
template <>
struct EnumNames<MovementType> {
  static constexpr std::string_view kName = "MovementType";
  static constexpr std::array<std::pair<MovementType, std::string_view>, 11> kValues = {{
      {MovementType::InitialStock, "INITIAL_STOCK"},
      {MovementType::Purchase, "PURCHASE"},
      {MovementType::Sale, "SALE"},
      {MovementType::Return, "RETURN"},
      {MovementType::Adjustment, "ADJUSTMENT"},
      {MovementType::TransferIn, "TRANSFER_IN"},
      {MovementType::TransferOut, "TRANSFER_OUT"},
      {MovementType::Damage, "DAMAGE"},
      {MovementType::Loss, "LOSS"},
      {MovementType::Stocktake, "STOCKTAKE"},
      {MovementType::SupplierReturn, "SUPPLIER_RETURN"},
  }};
};

// The signed quantity a movement stores: goods in (initial stock, purchase, customer return,
// transfer in) are positive and goods out (sale, transfer out, damage, loss, supplier return)
// negative whatever sign was typed; adjustments and stocktakes keep the sign they carry.
//   movementDelta(MovementType::Sale, 2000) == -2000
//   movementDelta(MovementType::Adjustment, -3000) == -3000
Qty movementDelta(MovementType type, Qty quantity);

// OUT, LOW and OK for products; the stock view adds DORMANT for goods that do not sell.
enum class StockStatus { Out, Low, Ok, Dormant };

// "OUT", "LOW", "OK" or "DORMANT" (the message keys are "stockStatus" + this name).
template <>
struct EnumNames<StockStatus> {
  static constexpr std::string_view kName = "StockStatus";
  static constexpr std::array<std::pair<StockStatus, std::string_view>, 4> kValues = {{
      {StockStatus::Out, "OUT"},
      {StockStatus::Low, "LOW"},
      {StockStatus::Ok, "OK"},
      {StockStatus::Dormant, "DORMANT"},
  }};
};

const char* stockStatusName(StockStatus status);
std::optional<StockStatus> stockStatusFromName(std::string_view name);

// OUT when the stock is 0 or less; else LOW when a minimum is set (above 0) and the stock is
// at or below it; else OK.
StockStatus stockStatus(Qty stock, Qty minimumStock);

// Returns when the goods may leave: negative stock is allowed, or the requested quantity is
// at most the quantity on hand. Otherwise DomainError INSUFFICIENT_STOCK "Insufficient stock
// for <name>" with details {productName, onHand, requested}.
void assertStockAvailable(std::string_view productName, Qty onHand, Qty requested,
                          bool allowNegativeStock);

}  // namespace quorvel
