// CashMovementType: why cash entered or left a register's drawer, as stored in
// cash_movements.type; a session's summary adds the amounts up by type.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

// The amount of a movement is never negative: the type says which way it went.
enum class CashMovementType { Opening, Sale, Refund, CashIn, CashOut };

template <>
struct EnumNames<CashMovementType> {
  static constexpr std::string_view kName = "CashMovementType";
  static constexpr std::array<std::pair<CashMovementType, std::string_view>, 5> kValues = {{
      {CashMovementType::Opening, "OPENING"},
      {CashMovementType::Sale, "SALE"},
      {CashMovementType::Refund, "REFUND"},
      {CashMovementType::CashIn, "CASH_IN"},
      {CashMovementType::CashOut, "CASH_OUT"},
  }};
};

}  // namespace quorvel
