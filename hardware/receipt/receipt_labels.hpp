// The fixed wording of receipts in the three receipt languages, and the number locale each
// language formats amounts, quantities and dates in.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

enum class ReceiptLanguage { Fr, En, Ar };

template <>
struct EnumNames<ReceiptLanguage> {
  static constexpr std::string_view kName = "ReceiptLanguage";
  static constexpr std::array<std::pair<ReceiptLanguage, std::string_view>, 3> kValues = {{
      {ReceiptLanguage::Fr, "fr"},
      {ReceiptLanguage::En, "en"},
      {ReceiptLanguage::Ar, "ar"},
  }};
};

struct ReceiptLabels {
  std::string_view receipt;
  std::string_view returnReceipt;
  std::string_view date;
  std::string_view cashier;
  std::string_view till;
  std::string_view subtotal;
  std::string_view discount;
  std::string_view tax;
  std::string_view total;
  std::string_view cash;
  std::string_view card;
  std::string_view credit;
  std::string_view customer;
  std::string_view loyaltyPoints;
  std::string_view loyaltyBalance;
  std::string_view tendered;
  std::string_view change;
  std::string_view refund;
  std::string_view originalReceipt;
  std::string_view reason;
  std::string_view taxId;
  std::string_view tradeRegister;
  std::string_view thanks;
  std::string_view vatRate;
  // Measured units as printed after a quantity ("0,5 kg").
  std::string_view kilogram;
  std::string_view litre;
  std::string_view metre;
};

// The unit printed after a quantity of a measured product; empty for pieces (and for a unit
// this version does not know, whose quantity then prints bare).
std::string_view receiptUnit(const ReceiptLabels& labels, std::string_view unit);

// The number label of every language.
inline constexpr std::string_view kNumberLabel = "N°";

const ReceiptLabels& receiptLabels(ReceiptLanguage language);

// "fr-DZ", "en-GB" or "ar-DZ".
std::string_view receiptLocale(ReceiptLanguage language);

}  // namespace quorvel
