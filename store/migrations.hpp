// The schema migrations compiled into the program, each a tag with its statements in order.
// A migration file separates its statements with lines holding only kStatementBreak.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct Migration {
  std::string tag;                      // "0000_init"; tags sort in application order
  std::vector<std::string> statements;  // one SQL statement each, in order
};

inline constexpr std::string_view kStatementBreak = "-- statement-break";

// The statements of a migration file: the text between break lines, trimmed; empty pieces
// are dropped.
std::vector<std::string> splitStatements(std::string_view sql);

// Every migration of the program, in application order.
const std::vector<Migration>& schemaMigrations();

}  // namespace quorvel
