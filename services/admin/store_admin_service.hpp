// StoreAdminService: the stores of the business, listed for everyone and created by those who
// manage stores, each creation one batch with its audit and outbox records.
#pragma once

#include <vector>

#include "core/session.hpp"
#include "services/admin/admin_records.hpp"
#include "services/clock.hpp"
#include "store/database.hpp"

namespace quorvel {

class StoreAdminService {
 public:
  explicit StoreAdminService(Database& db, Clock clock = {});

  // Every store of the business by code; the session's own is marked current.
  std::vector<StoreItem> list(const Session& session);
  // store.manage. The code normalized (" oran 2" -> "ORAN2"); VALIDATION "Store code and
  // name are required"; DUPLICATE "A store with this code already exists". Audited
  // STORE_CREATED.
  StoreItem create(const Session& session, const NewStoreRequest& request);

 private:
  Database& db_;
  Clock clock_;
};

}  // namespace quorvel
