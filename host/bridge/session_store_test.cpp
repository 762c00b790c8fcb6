// The host's sessions: tokens, refusal of forged and closed ones, idle expiry.
#include "host/bridge/session_store.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// Filled by position, so the order must follow the members of Session. The one permission,
// PosSell, is what the first test reads back.
Session cashier() {
  return {"org-1", "store-1", "device-1", "user-1", "Amine", "CASHIER", {Permission::PosSell}};
}

// Checks both code and message, so that all kinds of refused token look alike to the caller. An
// exception of another type is not caught here and fails the test by itself.
void expectRefused(SessionStore& store, const std::optional<std::string>& token) {
  try {
    store.resolve(token);
    // ADD_FAILURE records the failure without throwing, so the catch below is not entered.
    ADD_FAILURE() << "token accepted";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.code(), "UNAUTHENTICATED");
    EXPECT_EQ(e.message(), "Session expired; sign in again");
  }
}

// The store's clock reads now through this at every call, so a test moves time by adding to now.
// The idle limit stays at its default.
struct SessionStoreTest : ::testing::Test {
  std::int64_t now = 1000;
  SessionStore store{[this] { return now; }};
};

TEST_F(SessionStoreTest, ATokenResolvesToItsSession) {
  std::string token = store.open(cashier());
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::string other =
      store.open(Session{"org-1", "store-1", "device-1", "user-2", "Samira", "OWNER", {}});
  EXPECT_NE(token, other);
  EXPECT_EQ(store.resolve(token).userId, "user-1");
  EXPECT_EQ(store.resolve(token).permissions, PermissionSet{Permission::PosSell});
  EXPECT_EQ(store.resolve(other).role, "OWNER");
}

TEST_F(SessionStoreTest, ForgedAndClosedTokensAreRefused) {
  std::string token = store.open(cashier());
  // Changes one character to a different hex digit, so length and alphabet stay valid and only the
  // lookup can refuse it.
  std::string altered = token;
  altered[10] = altered[10] == 'a' ? 'b' : 'a';
  for (const std::optional<std::string>& forged :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(altered), std::optional<std::string>(token + "0"),
        std::optional<std::string>(std::string(64, '0'))}) {
    SCOPED_TRACE(forged.value_or("<none>"));
    expectRefused(store, forged);
  }
  store.close(token);
  expectRefused(store, token);
  // Zero shows that close removed the entry and that the refused lookups added none.
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(SessionStoreTest, FifteenIdleMinutesEndATokenAndEveryUseRestartsThem) {
  std::string token = store.open(cashier());
  now += kSessionIdleMs;  // exactly fifteen minutes: still alive
  EXPECT_EQ(store.resolve(token).userId, "user-1");
  // The resolve above restarted the idle time at 901000, so this use at 1800999 is 899999 ms later
  // and still within the limit.
  now += kSessionIdleMs - 1;
  EXPECT_EQ(store.resolve(token).userId, "user-1");
  // One millisecond over: 900001 ms since the last use, against a limit of 900000.
  now += kSessionIdleMs + 1;
  expectRefused(store, token);
  expectRefused(store, token);  // and it stays dead
}

TEST_F(SessionStoreTest, ExpiredSessionsAreDroppedWhenANewOneOpens) {
  store.open(cashier());
  store.open(cashier());
  // Both earlier sessions are now 900001 ms idle, and the next open drops them before size is
  // read.
  now += kSessionIdleMs + 1;
  std::string fresh = store.open(cashier());
  EXPECT_EQ(store.size(), 1u);
  EXPECT_EQ(store.resolve(fresh).userId, "user-1");
}

}  // namespace
}  // namespace quorvel
