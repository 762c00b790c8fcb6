/*
 * Keeps sign-ins in a mutex-guarded map from a token's digest to its session and last use. Opening
 * returns the plain token and stores just its digest, so a lost token cannot be read back.
 * Resolving hashes the presented token, checks its idle time and returns a copy of the session.
 */
#include "host/bridge/session_store.hpp"

#include <openssl/sha.h>

#include "core/domain_error.hpp"
#include "host/util/random_secret.hpp"

namespace quorvel {
namespace {

// The result is 32 raw bytes, not hex text, and may contain NULs.
std::string digestOf(const std::string& token) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

DomainError expired() {
  return DomainError(ErrorCode::Unauthenticated, kSessionExpiredMessage);
}

}  // namespace

SessionStore::SessionStore(Clock clock, std::int64_t idleMs)
    : clock_(std::move(clock)), idleMs_(idleMs) {}

std::string SessionStore::open(Session session) {
  std::string token = makeSecret();
  std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  dropExpired(now);
  entries_[digestOf(token)] = Entry{std::move(session), now};
  return token;
}

Session SessionStore::resolve(const std::optional<std::string>& token) {
  if (!token || token->empty()) throw expired();
  std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  auto it = entries_.find(digestOf(*token));
  if (it == entries_.end()) throw expired();
  if (now - it->second.lastUsed > idleMs_) {
    entries_.erase(it);
    throw expired();
  }
  it->second.lastUsed = now;
  return it->second.session;
}

void SessionStore::close(const std::string& token) {
  std::lock_guard lock(mutex_);
  entries_.erase(digestOf(token));
}

std::size_t SessionStore::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

// Takes no lock itself: the caller must already hold mutex_, which is not recursive.
void SessionStore::dropExpired(std::int64_t now) {
  std::erase_if(entries_, [&](const auto& item) { return now - item.second.lastUsed > idleMs_; });
}

}  // namespace quorvel
