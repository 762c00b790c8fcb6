// Cursor texts: decimal numbers only, so a cursor never needs escaping in a query string.
#include "cloud/pull_cursor.hpp"

#include <charconv>
#include <vector>

#include "store/synced_tables.hpp"

namespace quorvel::cloud {
namespace {

std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string PullCursor::text() const {
  switch (phase) {
    case Phase::Start:
      return "0";
    case Phase::Walk: {
      std::string out("w");
      out += std::to_string(highWater);
      out += '-';
      out += std::to_string(rank);
      out += '-';
      out += std::to_string(after);
      return out;
    }
    case Phase::Changes:
      return std::to_string(after);
  }
  return "0";
}

std::optional<PullCursor> parsePullCursor(std::string_view text) {
  if (text.empty()) return PullCursor::start();
  if (text.front() != 'w') {
    auto n = number(text);
    if (!n) return std::nullopt;
    return *n == 0 ? PullCursor::start() : PullCursor::changes(*n);
  }
  std::vector<std::string_view> parts;
  std::string_view rest = text.substr(1);
  while (true) {
    std::size_t dash = rest.find('-');
    parts.push_back(rest.substr(0, dash));
    if (dash == std::string_view::npos) break;
    rest = rest.substr(dash + 1);
  }
  if (parts.size() != 3) return std::nullopt;
  auto highWater = number(parts[0]), rank = number(parts[1]), after = number(parts[2]);
  if (!highWater || !rank || !after || *rank > static_cast<std::int64_t>(syncedTables().size()) ||
      *after > *highWater) {
    return std::nullopt;
  }
  return PullCursor::walk(*highWater, static_cast<std::size_t>(*rank), *after);
}

}  // namespace quorvel::cloud
