// PrintedDocument: the documents a receipt printer prints, as recorded in
// receipt_prints.document_type for every print and reprint.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

enum class PrintedDocument { Sale, Return, RegisterClose };

template <>
struct EnumNames<PrintedDocument> {
  static constexpr std::string_view kName = "PrintedDocument";
  static constexpr std::array<std::pair<PrintedDocument, std::string_view>, 3> kValues = {{
      {PrintedDocument::Sale, "SALE"},
      {PrintedDocument::Return, "RETURN"},
      {PrintedDocument::RegisterClose, "REGISTER_CLOSE"},
  }};
};

}  // namespace quorvel
