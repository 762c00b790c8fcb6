// The words of the exported workbooks: every sheet name, title word and column header in
// French, English and Arabic, and the locale each language writes dates with.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

enum class ExportLanguage { Fr, En, Ar };

template <>
struct EnumNames<ExportLanguage> {
  static constexpr std::string_view kName = "ExportLanguage";
  static constexpr std::array<std::pair<ExportLanguage, std::string_view>, 3> kValues = {{
      {ExportLanguage::Fr, "fr"},
      {ExportLanguage::En, "en"},
      {ExportLanguage::Ar, "ar"},
  }};
};

// The text of a label ("products", "sku", "profitNote", ...) in the language; throws
// std::invalid_argument for a label the table does not have (a programming error).
std::string_view exportLabel(ExportLanguage language, std::string_view label);

// "fr-DZ", "en-GB" or "ar-DZ".
std::string_view exportLocale(ExportLanguage language);

}  // namespace quorvel
