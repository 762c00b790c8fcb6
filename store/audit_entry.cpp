// Building the audit record.
#include "store/audit_entry.hpp"

#include "core/uuid.hpp"
#include "store/query.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {
// Keeps an absent value apart from a JSON null: only the absent one leaves the column null.
std::optional<JsonText> jsonOf(const std::optional<nlohmann::json>& value) {
  if (!value) return std::nullopt;
  return JsonText::of(*value);
}
}  // namespace

// Only builds the statement; the row is written when the caller runs it. The id and createdAt come
// from the same now, so their times agree.
Stmt auditEntry(const Actor& actor, const AuditInput& input) {
  rows::AuditLog entry;
  entry.id = uuidv7(input.now);
  entry.organizationId = actor.organizationId;
  entry.storeId = actor.storeId;
  entry.userId = actor.userId;
  entry.deviceId = actor.deviceId;
  entry.action = input.action;
  entry.entityType = input.entityType;
  entry.entityId = input.entityId;
  entry.oldValue = jsonOf(input.oldValue);
  entry.newValue = jsonOf(input.newValue);
  entry.createdAt = input.now;
  return insert(entry);
}

}  // namespace quorvel
