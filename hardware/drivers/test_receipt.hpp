// The test receipt both receipt drivers print: accents, the euro sign, digits and capitals,
// a total and a barcode, so one page shows whether text, code page and cutter work.
#pragma once

#include <string>

#include "core/time_zone.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

// printerName goes on the header line; the date is now in fr-DZ format in the zone.
ReceiptDocument testReceiptDocument(const std::string& printerName, Instant now,
                                    std::string_view zone);

}  // namespace quorvel
