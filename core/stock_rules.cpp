#include "core/stock_rules.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

struct TypeName {
  MovementType type;
  const char* name;
};

constexpr std::array<TypeName, 11> kTypeNames = {{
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

constexpr std::array<std::pair<StockStatus, const char*>, 4> kStatusNames = {{
    {StockStatus::Out, "OUT"},
    {StockStatus::Low, "LOW"},
    {StockStatus::Ok, "OK"},
    {StockStatus::Dormant, "DORMANT"},
}};

Qty magnitude(Qty q) {
  return q < 0 ? -q : q;
}

}  // namespace

const char* movementTypeName(MovementType type) {
  for (const auto& entry : kTypeNames) {
    if (entry.type == type) return entry.name;
  }
  throw std::invalid_argument("unknown movement type");
}

std::optional<MovementType> movementTypeFromName(std::string_view name) {
  for (const auto& entry : kTypeNames) {
    if (entry.name == name) return entry.type;
  }
  return std::nullopt;
}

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
      return -magnitude(quantity);
    case MovementType::Adjustment:
    case MovementType::Stocktake:
      return quantity;
  }
  throw std::invalid_argument("unknown movement type");
}

const char* stockStatusName(StockStatus status) {
  for (const auto& [value, name] : kStatusNames) {
    if (value == status) return name;
  }
  throw std::invalid_argument("unknown stock status");
}

std::optional<StockStatus> stockStatusFromName(std::string_view name) {
  for (const auto& [value, text] : kStatusNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

StockStatus stockStatus(Qty stock, Qty minimumStock) {
  if (stock <= 0) return StockStatus::Out;
  if (minimumStock > 0 && stock <= minimumStock) return StockStatus::Low;
  return StockStatus::Ok;
}

void assertStockAvailable(std::string_view productName, Qty onHand, Qty requested,
                          bool allowNegativeStock) {
  if (allowNegativeStock || requested <= onHand) return;
  throw DomainError(ErrorCode::InsufficientStock, "Insufficient stock for " + std::string(productName),
                    {{"productName", productName}, {"onHand", onHand}, {"requested", requested}});
}

}  // namespace quorvel
