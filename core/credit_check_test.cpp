/*
 * Checks the credit left under a limit and the decision built on it, on both sides of the
 * boundary: with 8000 owed and a limit of 10000, 2000 more passes and 2001 is refused.
 */
#include "core/credit_check.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

TEST(CreditAvailable, IsTheLimitLessTheBalanceNeverBelowZero) {
  EXPECT_EQ(creditAvailable(8000, 10000), 2000);
  EXPECT_EQ(creditAvailable(12000, 10000), 0);
  EXPECT_EQ(creditAvailable(0, 0), 0);
  EXPECT_EQ(creditAvailable(-500, 1000), 1500);  // money owed to the customer adds to it
  EXPECT_EQ(creditAvailable(90000, std::nullopt), std::nullopt);
}

TEST(AssertCreditAllowed, AllowsWithinTheLimit) {
  EXPECT_NO_THROW(assertCreditAllowed("Amina", 8000, 10000, 2000));
  EXPECT_NO_THROW(assertCreditAllowed("Amina", 8000, std::nullopt, 1000000000));
  // An amount of 0 returns before the rule for a zero limit, whatever is already owed.
  EXPECT_NO_THROW(assertCreditAllowed("Amina", 50000, 0, 0));  // nothing on credit
  // A negative amount passes even though the balance is far above the limit.
  EXPECT_NO_THROW(assertCreditAllowed("Amina", 50000, 10, -5));
}

TEST(AssertCreditAllowed, RefusesWithTheCustomerNamed) {
  struct Case {
    std::string name;
    Money balance;
    std::optional<Money> limit;
    Money amount;
    std::string code;
    std::string message;
    // Compared as a whole object, so a missing or additional key fails the case.
    nlohmann::json details;
  };
  const std::vector<Case> cases = {
      {"one over the limit",
       8000,
       10000,
       2001,
       "CREDIT_LIMIT_EXCEEDED",
       "Credit limit exceeded for Amina",
       {{"customerName", "Amina"}, {"balance", 8000}, {"limit", 10000}, {"available", 2000}}},
      {"already above the limit",
       12000,
       10000,
       1,
       "CREDIT_LIMIT_EXCEEDED",
       "Credit limit exceeded for Amina",
       {{"customerName", "Amina"}, {"balance", 12000}, {"limit", 10000}, {"available", 0}}},
      {"no credit at all",
       0,
       0,
       1,
       "CREDIT_NOT_ALLOWED",
       "Amina cannot buy on credit",
       {{"customerName", "Amina"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      assertCreditAllowed("Amina", c.balance, c.limit, c.amount);
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "allowed";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.details(), c.details);
    }
  }
  // Values beyond the Money range raise std::range_error rather than a DomainError; the amount of
  // 1 is valid, so the balance and then the limit cause it.
  EXPECT_THROW(assertCreditAllowed("A", MAX_SAFE_INTEGER + 1, 10, 1), std::range_error);
  EXPECT_THROW(assertCreditAllowed("A", 0, MAX_SAFE_INTEGER + 1, 1), std::range_error);
}

}  // namespace
}  // namespace quorvel
