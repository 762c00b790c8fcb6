// The statements of one stock movement of a product in the session's store: the ledger row,
// the level change right after it and the outbox record, for product creation, families,
// the import and manual movements to put in their own batches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.hpp"
#include "core/stock_rules.hpp"
#include "store/rows/catalog.hpp"
#include "store/rows/stock.hpp"
#include "store/statement.hpp"

namespace quorvel {

// Where a movement comes from: the document it belongs to and the note written with it.
struct MovementSource {
  std::optional<std::string> referenceType = std::nullopt;  // "sale", "return", "manual", ...
  std::optional<std::string> referenceId = std::nullopt;
  std::optional<std::string> note = std::nullopt;
};

// A movement row of the session's store, user and device, not written: the signed quantity
// movementDelta gives the type, a new id and createdAt from now.
//   movementRow(session, line.productId, MovementType::Sale, line.quantity, line.unitCost,
//               {.referenceType = "sale", .referenceId = saleId}, now)
rows::StockMovement movementRow(const Session& session, std::string_view productId,
                                MovementType type, Qty quantity, std::optional<Money> unitCost,
                                MovementSource source, std::int64_t now);

// The movement row: the signed quantity movementDelta gives the type, the product's purchase
// price as unit cost, reference type "manual", the session's user and device.
rows::StockMovement manualMovement(const Session& session, const rows::Product& product,
                                   MovementType type, Qty quantity,
                                   const std::optional<std::string>& note, std::int64_t now);

// Insert of the movement, applyStockDelta of its quantity, outbox record (stock_movement,
// CREATE, the row), in that order.
std::vector<Stmt> movementStatements(const Session& session, const rows::StockMovement& movement);

// Both at once, for callers that need nothing of the row.
//   auto stmts = movementStatements(session, product, MovementType::InitialStock, 12000, {}, now);
std::vector<Stmt> movementStatements(const Session& session, const rows::Product& product,
                                     MovementType type, Qty quantity,
                                     const std::optional<std::string>& note, std::int64_t now);

}  // namespace quorvel
