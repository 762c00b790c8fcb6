// The records of a checkout: the cart as the till holds it (lines, customer, discounts, points,
// tenders), the result of recording it, and the priced cart the till shows before paying.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/error_code.hpp"
#include "core/money.hpp"
#include "core/payment_settlement.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

struct CheckoutLineRequest {
  static constexpr std::string_view kName = "CheckoutLineRequest";
  std::string productId{};
  Qty quantity = 0;
  std::optional<Money> unitPrice{};     // a price override; absent: the catalogue price
  std::optional<Money> lineDiscount{};  // off the whole line
  static constexpr auto fields() {
    using R = CheckoutLineRequest;
    return std::tuple{field("productId", &R::productId), amountField("quantity", &R::quantity),
                      amountField("unitPrice", &R::unitPrice),
                      amountField("lineDiscount", &R::lineDiscount)};
  }
};

struct TenderRequest {
  static constexpr std::string_view kName = "TenderRequest";
  PaymentMethod method = PaymentMethod::Cash;
  Money amount = 0;
  static constexpr auto fields() {
    return std::tuple{field("method", &TenderRequest::method),
                      amountField("amount", &TenderRequest::amount)};
  }
};

// The cart as the till holds it. Nothing of it is trusted but the choices: the host prices it
// again from the catalogue.
struct CheckoutRequest {
  static constexpr std::string_view kName = "CheckoutRequest";
  std::optional<std::string> saleId{};  // chosen by the till so that a retry finds the first sale
  std::optional<std::string> customerId{};
  std::vector<CheckoutLineRequest> lines{};
  std::optional<Money> cartDiscount{};
  std::optional<double> loyaltyPoints{};  // rounded down; negatives count as none
  std::vector<TenderRequest> tenders{};
  static constexpr auto fields() {
    using R = CheckoutRequest;
    return std::tuple{field("saleId", &R::saleId),
                      field("customerId", &R::customerId),
                      field("lines", &R::lines),
                      amountField("cartDiscount", &R::cartDiscount),
                      field("loyaltyPoints", &R::loyaltyPoints),
                      optionalField("tenders", &R::tenders)};
  }
};

struct CheckoutLoyalty {
  static constexpr std::string_view kName = "CheckoutLoyalty";
  std::int64_t earned = 0;
  std::int64_t redeemed = 0;
  std::int64_t balance = 0;  // before the sale, less redeemed, plus earned
  bool operator==(const CheckoutLoyalty&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("earned", &CheckoutLoyalty::earned),
                      field("redeemed", &CheckoutLoyalty::redeemed),
                      field("balance", &CheckoutLoyalty::balance)};
  }
};

struct CheckoutResult {
  static constexpr std::string_view kName = "CheckoutResult";
  std::string saleId{};
  std::string receiptNumber{};
  Money total = 0;
  Money change = 0;
  bool duplicate = false;  // recorded before under this saleId; nothing new was written
  std::optional<CheckoutLoyalty> loyalty{};
  static constexpr auto fields() {
    using R = CheckoutResult;
    return std::tuple{field("saleId", &R::saleId),       field("receiptNumber", &R::receiptNumber),
                      field("total", &R::total),         field("change", &R::change),
                      field("duplicate", &R::duplicate), field("loyalty", &R::loyalty)};
  }
};

// One line of the cart as it will be recorded: the effective price, the promotion that won it,
// and the amounts of the pricing rules.
struct QuotedLine {
  static constexpr std::string_view kName = "QuotedLine";
  std::string productId{};
  std::string productName{};
  Qty quantity = 0;
  Money unitPrice = 0;  // the effective price: the override, else the catalogue's
  std::int64_t vatRateBp = 0;
  Money gross = 0;
  Money discount = 0;  // line discount or promotion, plus the line's share of the cart discount
  Money tax = 0;
  Money total = 0;
  std::optional<std::string> promotionId{};
  std::optional<std::string> promotionName{};
  bool operator==(const QuotedLine&) const = default;
  static constexpr auto fields() {
    using R = QuotedLine;
    return std::tuple{field("productId", &R::productId),
                      field("productName", &R::productName),
                      field("quantity", &R::quantity),
                      field("unitPrice", &R::unitPrice),
                      field("vatRateBp", &R::vatRateBp),
                      field("gross", &R::gross),
                      field("discount", &R::discount),
                      field("tax", &R::tax),
                      field("total", &R::total),
                      field("promotionId", &R::promotionId),
                      field("promotionName", &R::promotionName)};
  }
};

// Why checkout would refuse the tenders as given: the code and message of its first failing
// payment check (a short or excessive payment, credit refused or beyond the limit).
struct PaymentRefusal {
  static constexpr std::string_view kName = "PaymentRefusal";
  ErrorCode code = ErrorCode::InsufficientPayment;
  std::string message{};
  bool operator==(const PaymentRefusal&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("code", &PaymentRefusal::code),
                      field("message", &PaymentRefusal::message)};
  }
};

// The tenders sent with the cart, settled against its total as checkout settles them.
struct TenderSettlement {
  static constexpr std::string_view kName = "TenderSettlement";
  Money change = 0;                         // handed back, in cash
  Money missing = 0;                        // still to pay when the tenders fall short
  Money onAccount = 0;                      // put on the customer's account
  std::optional<PaymentRefusal> refusal{};  // none: checkout takes these tenders
  bool operator==(const TenderSettlement&) const = default;
  static constexpr auto fields() {
    using R = TenderSettlement;
    return std::tuple{field("change", &R::change), field("missing", &R::missing),
                      field("onAccount", &R::onAccount), field("refusal", &R::refusal)};
  }
};

// The account of the sale's customer as it stands: what is owed, the limit, and what may still
// go on account (none: no limit).
struct CustomerCredit {
  static constexpr std::string_view kName = "CustomerCredit";
  Money balance = 0;
  std::optional<Money> limit{};
  std::optional<Money> available{};
  bool operator==(const CustomerCredit&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("balance", &CustomerCredit::balance),
                      field("limit", &CustomerCredit::limit),
                      field("available", &CustomerCredit::available)};
  }
};

// The figures that will be recorded if the cart is paid now.
struct CartQuote {
  static constexpr std::string_view kName = "CartQuote";
  std::vector<QuotedLine> lines{};  // in cart order
  Money subtotal = 0;
  Money discount = 0;
  Money tax = 0;
  Money total = 0;
  Qty itemCount = 0;
  std::int64_t pointsRedeemed = 0;
  Money redeemedValue = 0;  // part of the discount
  std::int64_t pointsEarned = 0;
  // The most points the customer may spend on this cart's total before any points, and what
  // they are worth: what the till offers to redeem (0 without customer or programme).
  std::int64_t maxRedeemable = 0;
  Money maxRedeemableValue = 0;
  // The cart's tenders against the total (no tender: the whole total is missing).
  TenderSettlement payment{};
  std::optional<CustomerCredit> credit{};  // with a customer
  bool operator==(const CartQuote&) const = default;
  static constexpr auto fields() {
    using R = CartQuote;
    return std::tuple{field("lines", &R::lines),
                      field("subtotal", &R::subtotal),
                      field("discount", &R::discount),
                      field("tax", &R::tax),
                      field("total", &R::total),
                      field("itemCount", &R::itemCount),
                      field("pointsRedeemed", &R::pointsRedeemed),
                      field("redeemedValue", &R::redeemedValue),
                      field("pointsEarned", &R::pointsEarned),
                      field("maxRedeemable", &R::maxRedeemable),
                      field("maxRedeemableValue", &R::maxRedeemableValue),
                      field("payment", &R::payment),
                      field("credit", &R::credit)};
  }
};

}  // namespace quorvel
