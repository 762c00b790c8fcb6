// The fixed codes of DomainError: what the screens translate. One enum, exported to TypeScript.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

// Ties each failure code to the text that represents it outside C++. A DomainError stores the enum
// value, and its code() finds the text through enumName, which searches the table below. A new
// value therefore needs a table entry too: without one the code still compiles, but code() throws
// std::invalid_argument.
enum class ErrorCode {
  Forbidden,
  NotFound,
  Validation,
  EmptyCart,
  InsufficientPayment,
  OverpaymentNonCash,
  InsufficientStock,
  RegisterNotOpen,
  RegisterAlreadyOpen,
  ReturnExceedsSold,
  InvalidCredentials,
  Duplicate,
  TenantMismatch,
  InvalidState,
  CreditNotAllowed,
  CreditLimitExceeded,
  // The host's own: a session token that is unknown, expired or signed out.
  Unauthenticated,
};

template <>
struct EnumNames<ErrorCode> {
  // Used by enumName in its message when a value has no entry.
  static constexpr std::string_view kName = "ErrorCode";
  // The size must grow with the entries. Too small does not compile; too large fills the rest with
  // Forbidden and an empty name, which enumFromName would then match.
  static constexpr std::array<std::pair<ErrorCode, std::string_view>, 17> kValues = {{
      {ErrorCode::Forbidden, "FORBIDDEN"},
      {ErrorCode::NotFound, "NOT_FOUND"},
      {ErrorCode::Validation, "VALIDATION"},
      {ErrorCode::EmptyCart, "EMPTY_CART"},
      {ErrorCode::InsufficientPayment, "INSUFFICIENT_PAYMENT"},
      {ErrorCode::OverpaymentNonCash, "OVERPAYMENT_NON_CASH"},
      {ErrorCode::InsufficientStock, "INSUFFICIENT_STOCK"},
      {ErrorCode::RegisterNotOpen, "REGISTER_NOT_OPEN"},
      {ErrorCode::RegisterAlreadyOpen, "REGISTER_ALREADY_OPEN"},
      {ErrorCode::ReturnExceedsSold, "RETURN_EXCEEDS_SOLD"},
      {ErrorCode::InvalidCredentials, "INVALID_CREDENTIALS"},
      {ErrorCode::Duplicate, "DUPLICATE"},
      {ErrorCode::TenantMismatch, "TENANT_MISMATCH"},
      {ErrorCode::InvalidState, "INVALID_STATE"},
      {ErrorCode::CreditNotAllowed, "CREDIT_NOT_ALLOWED"},
      {ErrorCode::CreditLimitExceeded, "CREDIT_LIMIT_EXCEEDED"},
      {ErrorCode::Unauthenticated, "UNAUTHENTICATED"},
  }};
};

}  // namespace quorvel
