// The pull cursor, opaque text to the tills (they store it and send it back unchanged):
//   "0"           from the beginning: every current row, table by table, parents first
//   "w<H>-<R>-<A>" inside that first download: rows that existed at change number H, table
//                 number R onwards, after the row first stored as change A
//   "<N>"         every change after change number N, by change number
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cloud {

struct PullCursor {
  enum class Phase { Start, Walk, Changes };
  Phase phase = Phase::Start;
  std::int64_t highWater = 0;  // Walk: the organization's last change number when it began
  std::size_t rank = 0;        // Walk: position of the table in the sending order
  std::int64_t after = 0;      // Walk: creation change number; Changes: change number

  static PullCursor start() { return {}; }
  static PullCursor walk(std::int64_t highWater, std::size_t rank, std::int64_t after) {
    return {Phase::Walk, highWater, rank, after};
  }
  static PullCursor changes(std::int64_t after) { return {Phase::Changes, 0, 0, after}; }

  std::string text() const;
  bool operator==(const PullCursor&) const = default;
};

// The cursor a till sent, or nothing when the text is not one of ours.
std::optional<PullCursor> parsePullCursor(std::string_view text);

}  // namespace quorvel::cloud
