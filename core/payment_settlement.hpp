// Payment settlement: checks the tenders a customer hands over against the amount due and
// produces the payment records, the change and the cash that stays in the drawer.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enum_names.hpp"

#include "core/money.hpp"

namespace quorvel {

// CREDIT puts the amount on the customer's account.
enum class PaymentMethod { Cash, Card, Credit };

template <>
struct EnumNames<PaymentMethod> {
  static constexpr std::string_view kName = "PaymentMethod";
  static constexpr std::array<std::pair<PaymentMethod, std::string_view>, 3> kValues = {{
      {PaymentMethod::Cash, "CASH"},
      {PaymentMethod::Card, "CARD"},
      {PaymentMethod::Credit, "CREDIT"},
  }};
};

struct Tender {
  PaymentMethod method = PaymentMethod::Cash;
  Money amount = 0;  // handed over by that means; positive
};

struct Payment {
  PaymentMethod method = PaymentMethod::Cash;
  Money amount = 0;    // part of the amount due it settles
  Money tendered = 0;  // handed over
  Money change = 0;    // handed back on it
  bool operator==(const Payment&) const = default;
};

struct Settlement {
  std::vector<Payment> payments;  // card and credit tenders in order, then one merged cash row
  Money change = 0;
  Money cashIn = 0;  // cash part of the amount due; 0 when no cash was tendered
  bool operator==(const Settlement&) const = default;
};

// Settles totalDue with the tenders. Only cash may exceed what is due; change is given in cash.
//   settlePayments(1000, {{Card, 600}, {Cash, 500}})
//     == {{Card 600/600/0, Cash 400/500/100}, change 100, cashIn 400}
// Throws DomainError INSUFFICIENT_PAYMENT (details {missing} when tenders fall short),
// OVERPAYMENT_NON_CASH when card and credit exceed the amount due, VALIDATION for a tender of 0
// or less; std::range_error for values that are not amounts, std::invalid_argument for a
// negative amount due.
Settlement settlePayments(Money totalDue, const std::vector<Tender>& tenders);

}  // namespace quorvel
