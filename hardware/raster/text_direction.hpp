// The reading direction of a receipt: "ltr" for French and English, "rtl" for Arabic; it decides
// which edge lines start from and where amounts go.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

enum class TextDirection { Ltr, Rtl };

template <>
struct EnumNames<TextDirection> {
  static constexpr std::string_view kName = "TextDirection";
  static constexpr std::array<std::pair<TextDirection, std::string_view>, 2> kValues = {{
      {TextDirection::Ltr, "ltr"},
      {TextDirection::Rtl, "rtl"},
  }};
};

}  // namespace quorvel
