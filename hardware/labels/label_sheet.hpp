// The label sheet printed through the system print dialog when the label printer has only a
// driver: one page per label, laid out like the printer-language labels.
#pragma once

#include <string>
#include <vector>

#include "hardware/labels/label_job.hpp"
#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

// One HTML document (UTF-8): a section per copy of each job in order, each a page of the
// label's size with the name, the barcode as SVG and a footer with price and SKU. Raises the
// geometry's DomainError for an impossible label size and the encoder's for a code the
// settings' symbology cannot carry (the whole sheet fails).
std::string labelSheetHtml(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings);

}  // namespace quorvel
