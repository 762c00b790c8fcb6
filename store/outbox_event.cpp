// Outbox priorities and the outbox record.
#include "store/outbox_event.hpp"

#include <array>
#include <stdexcept>

#include "core/uuid.hpp"
#include "store/query.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

// Builds the sync_queue insert that accompanies a change. The entity type is looked up in a fixed
// table for its send priority, and the payload is either finished JSON or an SQL expression.
// jsonSet makes such an expression, which lets a number assigned in the batch reach the payload.
struct Priority {
  std::string_view entityType;
  int priority;
};

// Money first: sales, then stock, returns, customer money, the register, purchasing,
// partners, and the catalogue and settings last.
constexpr std::array<Priority, 23> kPriorities = {{
    {"sale", 1},
    {"stock_movement", 2},
    {"transfer", 2},
    {"return", 3},
    {"customer_payment", 4},
    {"loyalty", 4},
    {"register_session", 5},
    {"cash_movement", 5},
    {"purchase", 6},
    {"supplier_payment", 6},
    {"stock_count", 6},
    {"supplier_return", 6},
    {"customer", 7},
    {"supplier", 7},
    {"product", 8},
    {"category", 8},
    {"user", 8},
    {"settings", 8},
    {"store", 8},
    {"organization", 8},
    {"product_family", 8},
    {"promotion", 8},
    {"device", 8},
}};

}  // namespace

const char* outboxOperationName(OutboxOperation operation) {
  switch (operation) {
    case OutboxOperation::Create:
      return "CREATE";
    case OutboxOperation::Update:
      return "UPDATE";
    case OutboxOperation::Delete:
      return "DELETE";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  throw std::invalid_argument("unknown outbox operation");
}

int outboxPriority(std::string_view entityType) {
  for (const auto& p : kPriorities) {
    // The match is exact, so "Sale" is not found and throws.
    if (p.entityType == entityType) return p.priority;
  }
  throw std::invalid_argument("no outbox priority for entity type " + std::string(entityType));
}

Stmt outboxEvent(const Session& session, const OutboxInput& input) {
  rows::SyncQueueItem item;
  item.id = uuidv7(input.now);
  item.eventId = uuidv7(input.now);
  item.organizationId = session.organizationId;
  item.storeId = session.storeId;
  item.deviceId = session.deviceId;
  item.entityType = input.entityType;
  item.entityId = input.entityId;
  item.operation = outboxOperationName(input.operation);
  // Throws for an unknown type, so no statement is returned for the batch.
  item.priority = outboxPriority(input.entityType);
  item.status = "PENDING";
  item.createdAt = input.now;
  if (const auto* json = std::get_if<nlohmann::json>(&input.payload)) {
    item.payload = JsonText::of(*json);
    return insert(item);
  }
  // The expression takes the place of the payload column's value, and the database evaluates it
  // when the insert runs.
  return insert(item).computed(&rows::SyncQueueItem::payload, std::get<Sql>(input.payload));
}

Sql jsonSet(const nlohmann::json& document, const std::vector<std::pair<std::string, Sql>>& paths) {
  Sql out("json_set(?", {document.dump()});
  for (const auto& [path, expression] : paths) {
    // The path is pushed between the two appends so that the parameters keep the order of the
    // question marks. One path gives json_set(?, ?, expression), with the document first, then the
    // path, then the expression's own parameters.
    out.append(", ?, ");
    out.params.push_back(path);
    out.append(expression);
  }
  return out.append(")");
}

}  // namespace quorvel
