/*
 * Builds the row of a stock movement and the statements that record it, without running them. A
 * manual movement goes from manualMovement to movementRow and then to movementStatements; other
 * sources can enter at movementRow with their own reference. The caller has to run the returned
 * statements in one batch, or the ledger, the level and the outbox could disagree.
 */
#include "services/catalog/movement_statements.hpp"

#include <nlohmann/json.hpp>

#include "core/uuid.hpp"
#include "store/outbox_event.hpp"
#include "store/query.hpp"
#include "store/record_json.hpp"
#include "store/stock_levels.hpp"

namespace quorvel {

rows::StockMovement movementRow(const Session& session, std::string_view productId,
                                MovementType type, Qty quantity, std::optional<Money> unitCost,
                                MovementSource source, std::int64_t now) {
  rows::StockMovement movement;
  movement.id = uuidv7(now);
  movement.organizationId = session.organizationId;
  movement.storeId = session.storeId;
  movement.productId = std::string(productId);
  movement.type = type;
  // The sign is set here from the type, so callers pass the quantity as movementDelta expects it
  // and do not sign it themselves.
  movement.quantity = movementDelta(type, quantity);
  movement.unitCost = unitCost;
  movement.referenceType = std::move(source.referenceType);
  movement.referenceId = std::move(source.referenceId);
  movement.note = std::move(source.note);
  movement.userId = session.userId;
  movement.deviceId = session.deviceId;
  movement.createdAt = now;
  return movement;
}

rows::StockMovement manualMovement(const Session& session, const rows::Product& product,
                                   MovementType type, Qty quantity,
                                   const std::optional<std::string>& note, std::int64_t now) {
  return movementRow(session, product.id, type, quantity, product.purchasePrice,
                     {.referenceType = "manual", .note = note}, now);
}

// The quantity of the row is already signed and goes to the level as it is. Level change and
// outbox record take the time of the row, so all three agree.
std::vector<Stmt> movementStatements(const Session& session, const rows::StockMovement& movement) {
  return {insert(movement),
          applyStockDelta(session, movement.productId, movement.quantity, movement.createdAt),
          outboxEvent(session, {.entityType = "stock_movement",
                                .entityId = movement.id,
                                .operation = OutboxOperation::Create,
                                .payload = recordJson(movement),
                                .now = movement.createdAt})};
}

// Every call makes a movement with a new id, so calling it twice for one event records two
// movements.
std::vector<Stmt> movementStatements(const Session& session, const rows::Product& product,
                                     MovementType type, Qty quantity,
                                     const std::optional<std::string>& note, std::int64_t now) {
  return movementStatements(session, manualMovement(session, product, type, quantity, note, now));
}

}  // namespace quorvel
