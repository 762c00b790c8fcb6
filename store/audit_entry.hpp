// The audit record of a change: one audit_logs row written in the same batch as the change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/atomic_write.hpp"
#include "store/statement.hpp"

namespace quorvel {

struct AuditInput {
  std::string action;      // upper case, e.g. "SALE_COMPLETED"
  std::string entityType;  // lower case, e.g. "sale"
  std::optional<std::string> entityId = std::nullopt;
  std::optional<nlohmann::json> oldValue = std::nullopt;  // stored as JSON text; absent stays null
  std::optional<nlohmann::json> newValue = std::nullopt;
  std::int64_t now = 0;  // the operation's clock value, epoch milliseconds
};

// The INSERT of one audit record with a new time-ordered id made from now.
//   auditEntry(actorOf(session), {.action = "REGISTER_OPENED", .entityType = "register_session",
//                                 .entityId = id, .newValue = body, .now = now})
Stmt auditEntry(const Actor& actor, const AuditInput& input);

}  // namespace quorvel
