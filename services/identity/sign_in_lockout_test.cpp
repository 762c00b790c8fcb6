// The lockout's memory: bounded however many identifiers are tried, and a current lock is the
// last thing it gives up.
#include "services/identity/sign_in_lockout.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SignInLockout, RemembersABoundedNumberOfIdentifiersAndKeepsCurrentLocks) {
  SignInLockout lockout;
  std::int64_t now = 1'000'000;
  for (int i = 0; i < kMaxSignInFailures; ++i) lockout.recordFailure("victim@example.dz", now);
  ASSERT_EQ(lockout.lockedUntil("victim@example.dz", now), now + kSignInLockMs);

  lockout.recordFailure("recent@example.dz", now + 5);

  // A flood of distinct identifiers, one failure each, failed before the recent one.
  for (int i = 0; i < 20000; ++i) lockout.recordFailure("guess-" + std::to_string(i), now + 1);
  EXPECT_LE(lockout.size(), kMaxTrackedIdentifiers);
  EXPECT_EQ(lockout.lockedUntil("victim@example.dz", now + 6), now + kSignInLockMs);
  // The recent identifier's count survived: four more failures lock it.
  for (int i = 0; i < kMaxSignInFailures - 1; ++i)
    lockout.recordFailure("recent@example.dz", now + 6);
  EXPECT_EQ(lockout.lockedUntil("recent@example.dz", now + 7), now + 6 + kSignInLockMs);

  // Once locks have ended, their records make room first.
  std::int64_t later = now + 10 * kSignInLockMs;
  lockout.recordFailure("fresh@example.dz", later);
  EXPECT_LE(lockout.size(), kMaxTrackedIdentifiers);
  EXPECT_EQ(lockout.lockedUntil("victim@example.dz", later), std::nullopt);
}

}  // namespace
}  // namespace quorvel
