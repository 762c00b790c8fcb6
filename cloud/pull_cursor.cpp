// Cursor texts: decimal numbers and separators only, so a cursor never needs escaping in a
// query string.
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

// "1-2-3" as its numbers, or nothing when a part is not a number.
std::optional<std::vector<std::int64_t>> numbers(std::string_view text) {
  std::vector<std::int64_t> out;
  while (true) {
    std::size_t dash = text.find('-');
    auto n = number(text.substr(0, dash));
    if (!n) return std::nullopt;
    out.push_back(*n);
    if (dash == std::string_view::npos) return out;
    text = text.substr(dash + 1);
  }
}

void appendPosition(std::string& out, ChangePosition p) {
  out += std::to_string(p.tx);
  out += '-';
  out += std::to_string(p.seq);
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
      appendPosition(out, after);
      return out;
    }
    case Phase::Changes: {
      std::string out;
      appendPosition(out, after);
      return out;
    }
  }
  return "0";
}

std::optional<PullCursor> parsePullCursor(std::string_view text) {
  if (text.empty() || text == "0") return PullCursor::start();
  const bool walk = text.front() == 'w';
  auto parts = numbers(walk ? text.substr(1) : text);
  if (!parts) return std::nullopt;
  if (!walk) {
    if (parts->size() != 2) return std::nullopt;
    return PullCursor::changes({(*parts)[0], (*parts)[1]});
  }
  if (parts->size() != 4) return std::nullopt;
  const std::int64_t highWater = (*parts)[0], rank = (*parts)[1];
  const ChangePosition after{(*parts)[2], (*parts)[3]};
  // The walk only ever passes rows first stored below its high water.
  if (rank > static_cast<std::int64_t>(syncedTables().size()) || after.tx >= highWater) {
    return std::nullopt;
  }
  return PullCursor::walk(highWater, static_cast<std::size_t>(rank), after);
}

}  // namespace quorvel::cloud
