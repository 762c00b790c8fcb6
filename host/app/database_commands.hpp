// Registers the database commands of the channel: db_execute, db_batch, db_backup and
// db_recovery_key, over the program's one HostDatabase.
#pragma once

#include <cstdint>
#include <functional>

#include "host/channel/command_table.hpp"
#include "host/database/host_database.hpp"

namespace quorvel {

// nowSeconds reads the current Unix time in whole seconds (names backups).
void registerDatabaseCommands(CommandTable& table, HostDatabase& db,
                              std::function<std::int64_t()> nowSeconds);

}  // namespace quorvel
