// Clock: where a service takes the operation's `now` (epoch milliseconds, read once per
// operation). Services take one at construction; tests pass a fixed or stepping one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quorvel {

using Clock = std::function<std::int64_t()>;

// The system time in milliseconds since the Unix epoch.
inline std::int64_t systemNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The given clock, or the system time when none is given.
inline Clock orSystemClock(Clock clock) {
  return clock ? std::move(clock) : Clock(systemNowMs);
}

}  // namespace quorvel
