// The lock counts failures in a row; it starts again from zero when set.
#include "cloud/sign_in_limiter.hpp"

#include <iterator>

namespace quorvel::cloud {

// Keeps one record per address under one mutex: failures count up, the fifth sets the end of a
// lock, and a success erases the record. failed() does not look at a running lock, so callers ask
// here first.
std::optional<std::int64_t> SignInLimiter::lockedUntil(const std::string& email, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(email);
  // The end is exclusive: a lock set at 1000 holds through 60999.
  if (it == records_.end() || it->second.until <= now) return std::nullopt;
  return it->second.until;
}

void SignInLimiter::failed(const std::string& email, std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (records_.size() >= kMaxRecords && !records_.contains(email)) {
    for (auto it = records_.begin(); it != records_.end();) {
      it = it->second.until <= now ? records_.erase(it) : std::next(it);
    }
  }
  Record& record = records_[email];
  if (++record.failures >= kFailuresBeforeLock) {
    record.failures = 0;
    record.until = now + kLockMs;
  }
}

void SignInLimiter::succeeded(const std::string& email) {
  std::lock_guard lock(mutex_);
  records_.erase(email);
}

}  // namespace quorvel::cloud
