// Payment status of a document (purchase, supplier return) from its total and what was paid.
#pragma once

#include <optional>
#include <string_view>

#include "core/money.hpp"

namespace quorvel {

enum class PaymentStatus { Paid, Unpaid, Partial };

// "PAID", "UNPAID" or "PARTIAL", as stored.
const char* paymentStatusName(PaymentStatus status);
std::optional<PaymentStatus> paymentStatusFromName(std::string_view name);

// Nothing paid: PAID when nothing is owed either, else UNPAID; paid at least the total: PAID;
// otherwise PARTIAL.
PaymentStatus paymentStatus(Money total, Money paid);

}  // namespace quorvel
