/*
 * Counts sign-in failures per identifier in one map and turns every fifth into a timed lock. Each
 * public method takes the mutex for its whole body, while makeRoom runs under the lock
 * recordFailure already holds, since a std::mutex must not be locked twice by one thread. Time
 * comes in from the caller.
 */
#include "services/identity/sign_in_lockout.hpp"

namespace quorvel {

std::optional<std::int64_t> SignInLockout::lockedUntil(const std::string& identifier,
                                                       std::int64_t now) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(identifier);
  // A lock ending exactly at now is over: one set at 1000000 holds up to 1059999.
  if (it == records_.end() || it->second.until <= now) return std::nullopt;
  return it->second.until;
}

void SignInLockout::recordFailure(const std::string& identifier, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // Only an unknown identifier adds a record, so a known one never causes an eviction.
  if (!records_.contains(identifier) && records_.size() >= kMaxTrackedIdentifiers) makeRoom(now);
  Record& record = records_[identifier];
  record.lastFailure = now;
  record.count += 1;
  if (record.count >= kMaxSignInFailures) {
    record.until = now + kSignInLockMs;
    record.count = 0;
  }
}

void SignInLockout::forget(const std::string& identifier) {
  std::lock_guard lock(mutex_);
  records_.erase(identifier);
}

std::size_t SignInLockout::size() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

void SignInLockout::makeRoom(std::int64_t now) {
  std::erase_if(records_, [now](const auto& entry) {
    return entry.second.count == 0 && entry.second.until <= now;
  });
  if (records_.size() < kMaxTrackedIdentifiers) return;
  // Oldest unlocked first; when every identifier is locked, the lock ending soonest.
  auto victim = records_.begin();
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    bool itLocked = it->second.until > now, victimLocked = victim->second.until > now;
    // An unlocked record beats a locked one as victim; between equals, the earlier lock end or
    // older failure loses.
    if (itLocked != victimLocked
            ? !itLocked
            : (itLocked ? it->second.until < victim->second.until
                        : it->second.lastFailure < victim->second.lastFailure)) {
      victim = it;
    }
  }
  records_.erase(victim);
}

}  // namespace quorvel
