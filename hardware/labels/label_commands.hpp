// Label printer command text for a batch of label jobs, in the printer's language (ZPL, TSPL,
// EPL), with the text encoding the printer expects its bytes in.
#pragma once

#include <string>
#include <vector>

#include "hardware/labels/label_job.hpp"
#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

// UTF-8 for ZPL (^CI28); Windows-1252 for TSPL and EPL (CODEPAGE 1252), which the sender
// applies with encodeCp1252.
enum class LabelTextEncoding { Utf8, Cp1252 };

struct LabelCommands {
  std::string text;
  LabelTextEncoding encoding = LabelTextEncoding::Utf8;
};

// The commands for every job in order. Raises the geometry's DomainError for an impossible label
// size, the encoder's for a code the symbology cannot carry, copiesOf's for too many copies;
// std::invalid_argument "DRIVER labels are printed with DriverLabelPrinter" for that language.
LabelCommands renderLabels(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings);

// One language each; same failures as renderLabels.
std::string renderZpl(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings);
std::string renderTspl(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings);
std::string renderEpl(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings);

}  // namespace quorvel
