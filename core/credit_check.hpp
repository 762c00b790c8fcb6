// Customer credit: whether a customer may put more on account given the balance owed and the
// credit limit (0: no credit at all; none: no limit; positive: the most that may be owed).
#pragma once

#include <optional>
#include <string_view>

#include "core/money.hpp"

namespace quorvel {

// What the customer may still put on account: the limit less the balance, never below 0; none
// when there is no limit.
//   creditAvailable(8000, 10000) == 2000      creditAvailable(12000, 10000) == 0
std::optional<Money> creditAvailable(Money balance, std::optional<Money> creditLimit);

// Returns when the amount may go on credit: an amount <= 0 always may, a missing limit never
// stops it. Throws DomainError CREDIT_NOT_ALLOWED "<name> cannot buy on credit" {customerName}
// for a limit of 0, and CREDIT_LIMIT_EXCEEDED "Credit limit exceeded for <name>"
// {customerName, balance, limit, available} when balance + amount passes the limit.
void assertCreditAllowed(std::string_view customerName, Money balance,
                         std::optional<Money> creditLimit, Money amount);

}  // namespace quorvel
