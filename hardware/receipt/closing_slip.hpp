// The closing slip of a register session, printed on the receipt printer: X while the session
// is open, Z once it is closed. Sales count and total, totals by tender, returns, and the
// drawer's cash expected, counted and the difference, in the receipt language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/money.hpp"
#include "core/time_zone.hpp"
#include "hardware/receipt/receipt_document.hpp"
#include "hardware/receipt/receipt_inputs.hpp"
#include "hardware/receipt/receipt_labels.hpp"

namespace quorvel {

struct ClosingSlipInput {
  ReceiptBusiness business;
  std::string currency = "DZD";
  std::string deviceCode;  // the session's till
  Instant openedAt = 0;
  std::optional<Instant> closedAt;  // none: the session is still open (an X slip)
  std::string openedBy;
  std::optional<std::string> closedBy;
  std::int64_t salesCount = 0;
  Money salesTotal = 0;
  Money cashTaken = 0;
  Money cardTotal = 0;
  Money creditTotal = 0;
  std::int64_t returnsCount = 0;
  Money returnsTotal = 0;
  Money opening = 0;
  Money cashSales = 0;
  Money cashIn = 0;
  Money cashOut = 0;
  Money refunds = 0;
  Money expected = 0;
  std::optional<Money> counted;  // with the difference, once closed
  std::optional<Money> difference;
};

ReceiptDocument closingSlipDocument(const ClosingSlipInput& slip, ReceiptLanguage language);

}  // namespace quorvel
