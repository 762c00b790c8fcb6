// Splitting of the embedded migration files into statements.
#include "store/migrations.hpp"

#include "store/migrations_data.hpp"

namespace quorvel {
namespace {

// Turns the embedded migration texts into lists of statements. The splitter reads line by line and
// gathers text until a line that trims to the break marker, so semicolons inside trigger bodies do
// not matter.
std::string_view trimmed(std::string_view s) {
  const char* space = " \t\r\n";
  auto begin = s.find_first_not_of(space);
  if (begin == std::string_view::npos) return {};
  auto end = s.find_last_not_of(space);
  return s.substr(begin, end - begin + 1);
}

}  // namespace

std::vector<std::string> splitStatements(std::string_view sql) {
  std::vector<std::string> statements;
  std::string current;
  auto flush = [&] {
    if (auto s = trimmed(current); !s.empty()) statements.emplace_back(s);
    current.clear();
  };
  while (!sql.empty()) {
    auto eol = sql.find('\n');
    std::string_view line = sql.substr(0, eol);
    // Without a newline the line is the whole remainder, and emptying sql ends the loop.
    sql = eol == std::string_view::npos ? std::string_view{} : sql.substr(eol + 1);
    if (trimmed(line) == kStatementBreak) {
      flush();
    } else {
      current.append(line).append("\n");
    }
  }
  // The last statement needs no break line after it, so what remains is stored here.
  flush();
  return statements;
}

const std::vector<Migration>& schemaMigrations() {
  // Built on the first call only; later calls return the same list.
  static const std::vector<Migration> migrations = [] {
    std::vector<Migration> list;
    for (const auto& source : migrationSources()) {
      list.push_back({source.tag, splitStatements(source.sql)});
    }
    return list;
  }();
  return migrations;
}

}  // namespace quorvel
