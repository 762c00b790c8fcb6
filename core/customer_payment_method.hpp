// CustomerPaymentMethod: how a customer settles an account, as stored in
// customer_payments.method; cash also enters the open register.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

enum class CustomerPaymentMethod { Cash, Card, Transfer, Cheque };

template <>
struct EnumNames<CustomerPaymentMethod> {
  static constexpr std::string_view kName = "CustomerPaymentMethod";
  static constexpr std::array<std::pair<CustomerPaymentMethod, std::string_view>, 4> kValues = {{
      {CustomerPaymentMethod::Cash, "CASH"},
      {CustomerPaymentMethod::Card, "CARD"},
      {CustomerPaymentMethod::Transfer, "TRANSFER"},
      {CustomerPaymentMethod::Cheque, "CHEQUE"},
  }};
};

}  // namespace quorvel
