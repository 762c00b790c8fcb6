// Restarting into a prepared update, and going back when it does not start. The running
// program ends as usual (database closed, lock released) and replaces itself, with exec, by a
// watchdog run of the same program file: the watchdog starts the new version with the
// original arguments and waits for it to reach its listening address. Only then does it switch
// ROOT/current to it; a new version that exits or stays silent is stopped and the previous one
// (the watchdog's own program file, still ROOT/current) starts again. A kill at any moment
// therefore leaves ROOT/current on a version that has started.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/updates/installation.hpp"

namespace quorvel {

inline constexpr const char* kFinishUpdateFlag = "--finish-update";
inline constexpr const char* kReadyFdVariable = "QUORVEL_READY_FD";

// Asks the running program to end and restart into the version (from any thread): noted,
// then SIGTERM to the process, which both running modes take as the order to stop.
void requestRestartInto(const std::string& version);
std::optional<std::string> requestedRestart();

// exec of this program file as the watchdog: {program, --finish-update, version, --, args...}.
// Throws std::system_error when exec fails.
[[noreturn]] void restartInto(const std::string& version, const std::vector<std::string>& args);

// Tells a watchdog waiting on this run that it listens (the address line); nothing when no
// watchdog started it.
void announceListening(const std::string& url);

// The watchdog: answers the exit status of the new version once it has started and ended;
// goes back to the previous version (exec, never returns) when it does not start in time.
// args: what follows "--finish-update" on the command line (version, "--", the arguments);
// self: the previous version's program file (this one).
int finishUpdate(const std::vector<std::string>& args,
                 const std::filesystem::path& self = runningProgram(),
                 std::chrono::milliseconds startLimit = std::chrono::seconds(90));

}  // namespace quorvel
