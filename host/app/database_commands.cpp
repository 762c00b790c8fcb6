// Database commands: argument reading, then the HostDatabase call.
#include "host/app/database_commands.hpp"

#include "host/channel/json_values.hpp"
#include "host/database/backups.hpp"

namespace quorvel {

void registerDatabaseCommands(CommandTable& table, HostDatabase& db,
                              std::function<std::int64_t()> nowSeconds) {
  table.addJson("db_execute", [&db](const CommandArgs& args) {
    return rowsToJson(db.execute(args.stmt("stmt")));
  });
  table.addJson("db_batch", [&db](const CommandArgs& args) {
    auto results = db.executeBatch(args.stmts("stmts"));
    nlohmann::json out = nlohmann::json::array();
    for (const auto& rows : results) out.push_back(rowsToJson(rows));
    return out;
  });
  table.addJson("db_backup", [&db, nowSeconds](const CommandArgs& args) {
    return nlohmann::json(makeBackup(db, args.text("label"), nowSeconds()).string());
  });
  table.addJson("db_recovery_key",
                [&db](const CommandArgs&) { return nlohmann::json(db.recoveryKey()); });
}

}  // namespace quorvel
