// Test support: a migrated temporary database holding one business with one store and one
// device, and the session of a user acting there.
#pragma once

#include "core/session.hpp"
#include "host/testing/temp_database.hpp"
#include "store/database.hpp"
#include "store/migration_runner.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"

namespace quorvel::testing {

struct SeededDatabase {
  TempDatabase temp;
  Database db{*temp.db};
  Session session{"org-1", "store-1", "device-1", "user-1", "Samira", "OWNER", {}};

  SeededDatabase() {
    migrate(*temp.db);
    rows::Organization org;
    org.id = session.organizationId;
    org.name = "Épicerie du Centre";
    rows::Store store;
    store.id = session.storeId;
    store.organizationId = org.id;
    store.code = "ALG1";
    store.name = "Centre";
    rows::Device device;
    device.id = session.deviceId;
    device.organizationId = org.id;
    device.storeId = store.id;
    device.code = "POS1";
    device.number = 1;
    device.name = "Caisse 1";
    db.executeBatch({insert(org), insert(store), insert(device)});
  }

  std::int64_t count(const std::string& sql) {
    return db.scalar<std::int64_t>({sql, {}, Method::Get}).value();
  }
};

}  // namespace quorvel::testing
