// Sign-in attempts per owner e-mail address: five failures in a row lock the address for a
// minute, whatever the business or the device they come from. Kept in memory per process.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quorvel::cloud {

class SignInLimiter {
 public:
  static constexpr int kFailuresBeforeLock = 5;
  static constexpr std::int64_t kLockMs = 60000;

  // The end of the lock when the address is locked at `now`, else nothing.
  std::optional<std::int64_t> lockedUntil(const std::string& email, std::int64_t now);
  void failed(const std::string& email, std::int64_t now);
  void succeeded(const std::string& email);

 private:
  struct Record {
    int failures = 0;
    std::int64_t until = 0;
  };
  // Addresses tried and never signed in with stay; past this many, the unlocked ones go.
  static constexpr std::size_t kMaxRecords = 100000;

  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace quorvel::cloud
