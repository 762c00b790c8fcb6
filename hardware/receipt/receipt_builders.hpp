// Receipt documents of a sale and of a return, in the receipt language: labels, amounts in the
// language's number locale, dates in the organization's time zone.
#pragma once

#include "hardware/receipt/receipt_document.hpp"
#include "hardware/receipt/receipt_inputs.hpp"
#include "hardware/receipt/receipt_labels.hpp"

namespace quorvel {

enum class Reprint { No, Yes };

// The header: the trading name (the legal name when there is no other), then the legal name
// when it differs, the store's name when it differs from the organization's, address, phone,
// tax id, trade register and header text.
ReceiptHeader receiptHeader(const ReceiptBusiness& business, ReceiptLanguage language);

ReceiptDocument saleReceiptDocument(const SaleReceiptInput& sale, ReceiptLanguage language,
                                    Reprint reprint);

ReceiptDocument returnReceiptDocument(const ReturnReceiptInput& ret, ReceiptLanguage language,
                                      Reprint reprint);

}  // namespace quorvel
