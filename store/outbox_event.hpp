// The outbox record of a change that other devices need: one sync_queue row written in the
// same batch as the change, sent to the cloud in priority order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/session.hpp"
#include "store/sql.hpp"
#include "store/statement.hpp"

namespace quorvel {

enum class OutboxOperation { Create, Update, Delete };

// "CREATE", "UPDATE" or "DELETE".
const char* outboxOperationName(OutboxOperation operation);

// The send priority of an entity type (lower is sent first): sale 1, stock_movement and
// transfer 2, return 3, ... catalogue and settings 8. std::invalid_argument for a type that
// has no priority, since every type put in the outbox must have one.
int outboxPriority(std::string_view entityType);

struct OutboxInput {
  std::string entityType;  // lower case, from the priority table
  std::string entityId;
  OutboxOperation operation = OutboxOperation::Create;
  // The JSON value, or an SQL expression evaluated inside the batch (see jsonSet) when the
  // payload must carry a number assigned by that batch.
  std::variant<nlohmann::json, Sql> payload;
  std::int64_t now = 0;  // the operation's clock value, epoch milliseconds
};

// The INSERT of one PENDING outbox record for the session's organization, store and device,
// with a new id and a separately made event id, both time-ordered from now.
Stmt outboxEvent(const Session& session, const OutboxInput& input);

// json_set over a JSON document (sent as a parameter), setting each path to the value of an
// SQL expression, e.g. "$.sale.receiptNumber" to a documentNumberSql expression.
Sql jsonSet(const nlohmann::json& document, const std::vector<std::pair<std::string, Sql>>& paths);

}  // namespace quorvel
