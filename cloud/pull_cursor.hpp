// The pull cursor, opaque text to the tills (they store it and send it back unchanged). A
// change's position is the number of the transaction that stored it and the row's place in it:
//   "0"                 from the beginning: every current row, table by table, parents first
//   "w<H>-<R>-<T>-<S>"  inside that first download: rows first stored by a transaction below H,
//                       table number R onwards, after the row first stored at position T-S
//   "<T>-<S>"           every change after position T-S, in position order
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cloud {

struct ChangePosition {
  std::int64_t tx = 0;   // the storing transaction's number
  std::int64_t seq = 0;  // the row's place among that transaction's rows, from 1
  auto operator<=>(const ChangePosition&) const = default;
};

struct PullCursor {
  enum class Phase { Start, Walk, Changes };
  Phase phase = Phase::Start;
  std::int64_t highWater = 0;  // Walk: every transaction below it had ended when it began
  std::size_t rank = 0;        // Walk: position of the table in the sending order
  ChangePosition after;        // Walk: where the row was first stored; Changes: its last change

  static PullCursor start() { return {}; }
  static PullCursor walk(std::int64_t highWater, std::size_t rank, ChangePosition after) {
    return {Phase::Walk, highWater, rank, after};
  }
  static PullCursor changes(ChangePosition after) { return {Phase::Changes, 0, 0, after}; }

  std::string text() const;
  bool operator==(const PullCursor&) const = default;
};

// The cursor a till sent, or nothing when the text is not one of ours.
std::optional<PullCursor> parsePullCursor(std::string_view text);

}  // namespace quorvel::cloud
