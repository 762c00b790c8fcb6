/*
 * Chooses the renderer by the settings' language and pairs its text with the encoding its bytes
 * need. The driver language has no command text, so it leaves the switch and throws.
 */
#include "hardware/labels/label_commands.hpp"

#include <stdexcept>

namespace quorvel {

LabelCommands renderLabels(const std::vector<LabelJob>& jobs,
                           const LabelPrinterSettings& settings) {
  switch (settings.language) {
    case LabelLanguage::Zpl:
      return {renderZpl(jobs, settings), LabelTextEncoding::Utf8};
    case LabelLanguage::Tspl:
      return {renderTspl(jobs, settings), LabelTextEncoding::Cp1252};
    case LabelLanguage::Epl:
      return {renderEpl(jobs, settings), LabelTextEncoding::Cp1252};
    case LabelLanguage::Driver:
      break;
  }
  throw std::invalid_argument("DRIVER labels are printed with DriverLabelPrinter");
}

}  // namespace quorvel
