// Registers the database commands of the channel: db_backup for a signed-in owner or manager,
// and, for tests and developer tools only, the raw statement commands. The recovery key is not
// a command: admin/showRecoveryKey answers it after the password is entered again.
#pragma once

#include <cstdint>
#include <functional>

#include "core/permission.hpp"
#include "host/bridge/session_store.hpp"
#include "host/channel/command_table.hpp"
#include "host/database/host_database.hpp"

namespace quorvel {

// The permission a session needs for db_backup: owners and managers have it, cashiers do not.
inline constexpr Permission kDatabaseCommandPermission = Permission::SettingsManage;

// db_backup. It resolves the caller's x-session token (UNAUTHENTICATED
// when missing or dead) and requires kDatabaseCommandPermission (FORBIDDEN otherwise).
// nowSeconds reads the current Unix time in whole seconds (names backups).
void registerDatabaseCommands(CommandTable& table, HostDatabase& db, SessionStore& sessions,
                              std::function<std::int64_t()> nowSeconds);

// db_execute and db_batch: any SQL, no session. Never registered on the program's channel (a
// page script could rewrite roles, delete the audit trail or export the database in the clear);
// only tests and tools that own the database outright serve them.
void registerStatementCommands(CommandTable& table, HostDatabase& db);

}  // namespace quorvel
