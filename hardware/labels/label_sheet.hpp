// The label sheet a label printer with only a driver prints: one page of the label's size per
// copy of each job, with the name, the barcode and its digits, and the price and SKU, drawn
// with shaped text. Also one label as printer dots, for previews and scanner checks.
#pragma once

#include <string>
#include <vector>

#include "hardware/labels/label_job.hpp"
#include "hardware/labels/label_printer_settings.hpp"
#include "hardware/raster/bit_image.hpp"
#include "hardware/raster/raster_settings.hpp"

namespace quorvel {

// A PDF document (the bytes): a page of widthMm × heightMm per copy of each job, in order.
// Every label is laid out before anything is drawn, so one bad label fails the whole sheet with
// layoutLabel's DomainError (label size, a code the settings' symbology cannot carry, a symbol
// that does not fit); copiesOf's for too many copies.
std::string labelSheetPdf(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings,
                          const RasterSettings& fonts = {});

// One label as the printer's dots (dotsPerMm per millimetre); same failures as labelSheetPdf.
BitImage labelImage(const LabelJob& job, const LabelPrinterSettings& settings,
                    const RasterSettings& fonts = {});

}  // namespace quorvel
