// The host's signed-in sessions: a sign-in answers an opaque random token and the host keeps
// the Session behind it; every operation that acts for a user resolves its token here, so
// nothing a screen sends can name a user, role or permission.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/session.hpp"

namespace quorvel {

// A token unused for longer than this (15 minutes) is dead.
inline constexpr std::int64_t kSessionIdleMs = 15 * 60 * 1000;

// The message of every refused token (missing, unknown, signed out or idle).
inline constexpr const char* kSessionExpiredMessage = "Session expired; sign in again";

// Milliseconds of a clock that never goes back (idle time must not follow wall-clock changes).
inline std::int64_t steadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class SessionStore {
 public:
  using Clock = std::function<std::int64_t()>;

  explicit SessionStore(Clock clock = steadyNowMs, std::int64_t idleMs = kSessionIdleMs);

  // Keeps the session and answers its new token: 256 random bits as 64 hex digits.
  std::string open(Session session);

  // The session behind the token, counting this as a use (the idle time starts again).
  // DomainError UNAUTHENTICATED "Session expired; sign in again" for a missing, unknown,
  // closed or idle-expired token.
  Session resolve(const std::optional<std::string>& token);

  // Ends the token; later uses are refused. Unknown tokens are ignored.
  void close(const std::string& token);

  // Live sessions (expired ones may linger until the next open()).
  std::size_t size() const;

 private:
  struct Entry {
    Session session;
    std::int64_t lastUsed = 0;
  };
  void dropExpired(std::int64_t now);

  Clock clock_;
  std::int64_t idleMs_;
  mutable std::mutex mutex_;
  // Keyed by the token's SHA-256, so a lookup's timing tells nothing about stored tokens.
  std::map<std::string, Entry> entries_;
};

}  // namespace quorvel
