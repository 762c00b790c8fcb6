#include "services/identity/sign_in_lockout.hpp"

namespace quorvel {

std::optional<std::int64_t> SignInLockout::lockedUntil(const std::string& identifier,
                                                       std::int64_t now) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(identifier);
  if (it == records_.end() || it->second.until <= now) return std::nullopt;
  return it->second.until;
}

void SignInLockout::recordFailure(const std::string& identifier, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Record& record = records_[identifier];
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

}  // namespace quorvel
