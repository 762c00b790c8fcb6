// The daily closing report as a receipt document in the receipt language: the day's takings,
// returns and net, VAT by rate, tenders and refunds, the drawers' cash, and each cashier.
#pragma once

#include "core/time_zone.hpp"
#include "hardware/receipt/receipt_document.hpp"
#include "hardware/receipt/receipt_inputs.hpp"
#include "hardware/receipt/receipt_labels.hpp"
#include "services/closing/closing_records.hpp"

namespace quorvel {

// printedAt: when the slip is printed, shown in the business's zone.
ReceiptDocument dayClosingDocument(const DayClosing& closing, const ReceiptBusiness& business,
                                   ReceiptLanguage language, Instant printedAt);

}  // namespace quorvel
