// The batch every service write goes through, and the actor of a session.
#include "store/atomic_write.hpp"

namespace quorvel {

Actor actorOf(const Session& session) {
  return Actor{session.organizationId, session.storeId, session.deviceId, session.userId};
}

void runAtomic(Database& db, const std::vector<Stmt>& statements) {
  if (statements.empty()) return;
  db.executeBatch(statements);
}

}  // namespace quorvel
