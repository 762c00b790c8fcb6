// The sign-in lockout: consecutive failures per identifier (normalized e-mail or user id),
// five of which lock the identifier for a minute. Kept in memory for the run only, for a
// bounded number of identifiers (anyone may try any text, and each would stay otherwise).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quorvel {

inline constexpr int kMaxSignInFailures = 5;
inline constexpr std::int64_t kSignInLockMs = 60000;
// Identifiers remembered at once. When full, a new one first drops every record whose lock
// has ended with no failure since, then the least recently failed identifier that is not
// locked now (a current lock is the last thing given up).
inline constexpr std::size_t kMaxTrackedIdentifiers = 1024;

class SignInLockout {
 public:
  // The end of the identifier's lock when it lies after now, else nothing.
  std::optional<std::int64_t> lockedUntil(const std::string& identifier, std::int64_t now) const;

  // Counts one more failure; the fifth sets the lock to now + 60 s and starts the count again.
  void recordFailure(const std::string& identifier, std::int64_t now);

  // A successful sign-in forgets every failure of the identifier.
  void forget(const std::string& identifier);

  // Identifiers remembered now.
  std::size_t size() const;

 private:
  struct Record {
    int count = 0;
    std::int64_t until = 0;        // end of the lock, 0 when never locked
    std::int64_t lastFailure = 0;  // when the latest failure was counted
  };
  // Makes room for one more identifier (caller holds the mutex).
  void makeRoom(std::int64_t now);
  // Sign-in requests arrive on several channel threads.
  mutable std::mutex mutex_;
  std::map<std::string, Record, std::less<>> records_;
};

}  // namespace quorvel
