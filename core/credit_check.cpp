/*
 * Decides whether an amount may go on a customer's account, checking ranges first, then the cases
 * that need no limit check, then the limit itself. The refusal reports the remaining credit
 * through the same calculation callers can use.
 */
#include "core/credit_check.hpp"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

std::optional<Money> creditAvailable(Money balance, std::optional<Money> creditLimit) {
  if (!creditLimit) return std::nullopt;
  return std::max<Money>(0, *creditLimit - balance);
}

void assertCreditAllowed(std::string_view customerName, Money balance,
                         std::optional<Money> creditLimit, Money amount) {
  // Range checks come before the early return, so a bad balance or limit throws even when the
  // amount is 0.
  assertMoney(balance, "balance");
  assertMoney(amount);
  if (creditLimit) assertMoney(*creditLimit, "creditLimit");
  if (amount <= 0) return;
  const std::string name(customerName);
  // Tested before the general limit, which would otherwise report a limit of 0 as exceeded.
  if (creditLimit && *creditLimit == 0) {
    throw DomainError(ErrorCode::CreditNotAllowed, name + " cannot buy on credit",
                      {{"customerName", name}});
  }
  if (creditLimit && balance + amount > *creditLimit) {
    const Money limit = *creditLimit;
    throw DomainError(ErrorCode::CreditLimitExceeded, "Credit limit exceeded for " + name,
                      {{"customerName", name},
                       {"balance", balance},
                       {"limit", limit},
                       {"available", *creditAvailable(balance, limit)}});
  }
}

}  // namespace quorvel
