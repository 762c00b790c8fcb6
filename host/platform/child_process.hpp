// Starting other programs of the desktop without a shell: the program and its arguments go to
// posix_spawnp as they are, so no character of an argument is ever read as shell syntax.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Runs the program to its end and answers what it wrote to its standard output, or nothing
// when it cannot be started or does not exit with 0.
//   programOutput({"xdg-user-dir", "DOCUMENTS"})  // "/home/amina/Documents\n"
std::optional<std::string> programOutput(const std::vector<std::string>& argv);

// Starts the program and returns at once; a thread of its own waits for its end, so it never
// stays a zombie. Throws std::system_error with the system's text when it cannot be started.
void startProgram(const std::vector<std::string>& argv);

}  // namespace quorvel
