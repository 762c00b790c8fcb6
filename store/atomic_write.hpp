// The atomic write: every service write is one batch handed to runAtomic, carrying its audit
// and outbox records; actorOf names who acts in the audit record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// Who acts, as the audit trail records it; store, device and user are null when there is none.
struct Actor {
  std::string organizationId;
  std::optional<std::string> storeId;
  std::optional<std::string> deviceId;
  std::optional<std::string> userId;
};

// The organization, store, device and user of the session.
Actor actorOf(const Session& session);

// Runs the statements as one batch (one round trip, all or nothing); an empty list runs
// nothing at all. A failure propagates unchanged, so a caller can test isUniqueViolation.
void runAtomic(Database& db, const std::vector<Stmt>& statements);

}  // namespace quorvel
