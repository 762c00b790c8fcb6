/*
 * Derives a payment status from two amounts and converts it to and from its stored name.
 */
#include "core/payment_status.hpp"

#include <stdexcept>

namespace quorvel {

const char* paymentStatusName(PaymentStatus status) {
  switch (status) {
    case PaymentStatus::Paid:
      return "PAID";
    case PaymentStatus::Unpaid:
      return "UNPAID";
    case PaymentStatus::Partial:
      return "PARTIAL";
  }
  throw std::invalid_argument("unknown payment status");
}

std::optional<PaymentStatus> paymentStatusFromName(std::string_view name) {
  if (name == "PAID") return PaymentStatus::Paid;
  if (name == "UNPAID") return PaymentStatus::Unpaid;
  if (name == "PARTIAL") return PaymentStatus::Partial;
  return std::nullopt;
}

PaymentStatus paymentStatus(Money total, Money paid) {
  // Has to come first: with the next test alone, 5000 due and 0 paid would end up as Partial. A
  // negative paid amount counts as nothing paid.
  if (paid <= 0) return total <= 0 ? PaymentStatus::Paid : PaymentStatus::Unpaid;
  if (paid >= total) return PaymentStatus::Paid;
  return PaymentStatus::Partial;
}

}  // namespace quorvel
