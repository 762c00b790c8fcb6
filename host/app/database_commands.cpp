// Database commands: argument reading, the caller's session and permission, then the
// HostDatabase call.
#include "host/app/database_commands.hpp"

#include "core/permissions.hpp"
#include "host/channel/json_values.hpp"
#include "host/database/backups.hpp"

namespace quorvel {
namespace {

// A token without a live session already ends in resolve, so assertCan compares permissions of a
// real session and a missing sign-in is never reported as a missing permission.
void assertMayUseDatabaseCommands(SessionStore& sessions, const CommandCaller& caller) {
  assertCan(sessions.resolve(caller.sessionToken), kDatabaseCommandPermission);
}

}  // namespace

// The handler keeps references to db and sessions, so both must be alive whenever the command can
// be called; nowSeconds is copied into it and read once per backup.
void registerDatabaseCommands(CommandTable& table, HostDatabase& db, SessionStore& sessions,
                              std::function<std::int64_t()> nowSeconds) {
  table.addJson("db_backup",
                [&db, &sessions, nowSeconds](const CommandArgs& args, const CommandCaller& caller) {
                  std::string label = args.text("label");
                  // Has to stand before makeBackup: a refused caller must not leave a copy behind.
                  assertMayUseDatabaseCommands(sessions, caller);
                  return nlohmann::json(makeBackup(db, label, nowSeconds()).string());
                });
}

void registerStatementCommands(CommandTable& table, HostDatabase& db) {
  table.addJson("db_execute", [&db](const CommandArgs& args, const CommandCaller&) {
    return rowsToJson(db.execute(args.stmt("stmt")));
  });
  table.addJson("db_batch", [&db](const CommandArgs& args, const CommandCaller&) {
    auto results = db.executeBatch(args.stmts("stmts"));
    // Starts as an array so that a batch without results answers [] rather than null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& rows : results) out.push_back(rowsToJson(rows));
    return out;
  });
}

}  // namespace quorvel
