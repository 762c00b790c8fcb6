/*
 * Splits a sale's tenders into what each pays towards the amount due and the change, which comes
 * out of cash alone. Every refusal is thrown before the settlement is built, so no partial result
 * escapes.
 */
#include "core/payment_settlement.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

Settlement settlePayments(Money totalDue, const std::vector<Tender>& tenders) {
  assertMoney(totalDue, "totalDue");
  // A priced cart never totals below zero; a negative amount due would turn into change.
  if (totalDue < 0) throw std::invalid_argument("totalDue must not be negative");
  if (tenders.empty() && totalDue > 0) {
    throw DomainError(ErrorCode::InsufficientPayment, "No payment provided");
  }
  for (const Tender& tender : tenders) {
    assertMoney(tender.amount);
    if (tender.amount <= 0)
      throw DomainError(ErrorCode::Validation, "Payment amounts must be positive");
  }

  Money nonCash = 0;
  Money cash = 0;
  bool anyCash = false;
  for (const Tender& tender : tenders) {
    if (tender.method == PaymentMethod::Cash) {
      // Both operands are already within the safe range, so the sum cannot overflow before it is
      // checked.
      cash = assertMoney(cash + tender.amount, "cash tendered");
      anyCash = true;
    } else {
      nonCash = assertMoney(nonCash + tender.amount, "non-cash tendered");
    }
  }
  if (nonCash > totalDue) {
    throw DomainError(ErrorCode::OverpaymentNonCash,
                      "Card or credit payments cannot exceed the amount due");
  }
  const Money cashDue = totalDue - nonCash;
  if (cash < cashDue) {
    throw DomainError(ErrorCode::InsufficientPayment, "Payment does not cover the total",
                      {{"missing", cashDue - cash}});
  }

  Settlement settlement;
  settlement.change = cash - cashDue;
  for (const Tender& tender : tenders) {
    if (tender.method == PaymentMethod::Cash) continue;
    settlement.payments.push_back({tender.method, tender.amount, tender.amount, 0});
  }
  if (anyCash) {
    // Cash tenders merge into one last entry: with 10000 due, 6000 by card and 5000 in cash, it
    // holds 4000, 5000 and 1000 change. Testing anyCash keeps the entry even when cards cover
    // everything and all cash goes back.
    settlement.payments.push_back({PaymentMethod::Cash, cashDue, cash, settlement.change});
    settlement.cashIn = cashDue;
  }
  return settlement;
}

}  // namespace quorvel
