// The daily closing report of a store: what the day's sales took by tender, what returns gave
// back, VAT by rate, the drawers' expected and counted cash, and the figures of each cashier.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/payment_settlement.hpp"
#include "core/record_fields.hpp"
#include "hardware/receipt/receipt_labels.hpp"

namespace quorvel {

struct DayClosingRequest {
  static constexpr std::string_view kName = "DayClosingRequest";
  std::string day{};  // "2027-01-31", a day of the organization's zone
  static constexpr auto fields() { return std::tuple{field("day", &DayClosingRequest::day)}; }
};

struct PrintDayClosingRequest {
  static constexpr std::string_view kName = "PrintDayClosingRequest";
  std::string day{};
  // The interface language; absent: the organization's language.
  std::optional<ReceiptLanguage> language{};
  static constexpr auto fields() {
    return std::tuple{field("day", &PrintDayClosingRequest::day),
                      field("language", &PrintDayClosingRequest::language)};
  }
};

// Money that came in (sales) or went out (refunds) by one method, and over how many documents.
struct ClosingTender {
  static constexpr std::string_view kName = "ClosingTender";
  PaymentMethod method = PaymentMethod::Cash;
  Money amount = 0;
  std::int64_t documents = 0;
  bool operator==(const ClosingTender&) const = default;
  static constexpr auto fields() {
    using R = ClosingTender;
    return std::tuple{field("method", &R::method), field("amount", &R::amount),
                      field("documents", &R::documents)};
  }
};

// One VAT rate: the sales' lines at that rate less what the day's returns refunded of them.
struct ClosingVatRate {
  static constexpr std::string_view kName = "ClosingVatRate";
  std::int64_t vatRateBp = 0;
  Money sales = 0;  // line totals, tax included
  Money salesTax = 0;
  Money refunds = 0;  // refunds of returned lines at that rate
  Money refundedTax = 0;
  Money base = 0;  // (sales - salesTax) - (refunds - refundedTax)
  Money tax = 0;   // salesTax - refundedTax
  bool operator==(const ClosingVatRate&) const = default;
  static constexpr auto fields() {
    using R = ClosingVatRate;
    return std::tuple{field("vatRateBp", &R::vatRateBp),
                      field("sales", &R::sales),
                      field("salesTax", &R::salesTax),
                      field("refunds", &R::refunds),
                      field("refundedTax", &R::refundedTax),
                      field("base", &R::base),
                      field("tax", &R::tax)};
  }
};

// A drawer of the store: closed during the day (counted), or still open (expected so far).
struct ClosingDrawer {
  static constexpr std::string_view kName = "ClosingDrawer";
  std::string registerSessionId{};
  std::string deviceCode{};
  std::int64_t openedAt = 0;
  std::optional<std::int64_t> closedAt{};
  Money expected = 0;
  std::optional<Money> counted{};
  std::optional<Money> difference{};
  bool operator==(const ClosingDrawer&) const = default;
  static constexpr auto fields() {
    using R = ClosingDrawer;
    return std::tuple{field("registerSessionId", &R::registerSessionId),
                      field("deviceCode", &R::deviceCode),
                      field("openedAt", &R::openedAt),
                      field("closedAt", &R::closedAt),
                      field("expected", &R::expected),
                      field("counted", &R::counted),
                      field("difference", &R::difference)};
  }
};

// One person's day: the sales rung up and the returns taken.
struct ClosingCashier {
  static constexpr std::string_view kName = "ClosingCashier";
  std::string userId{};
  std::string name{};  // empty when the user is gone
  std::int64_t sales = 0;
  Money takings = 0;
  std::int64_t returns = 0;
  Money refunds = 0;
  bool operator==(const ClosingCashier&) const = default;
  static constexpr auto fields() {
    using R = ClosingCashier;
    return std::tuple{field("userId", &R::userId),   field("name", &R::name),
                      field("sales", &R::sales),     field("takings", &R::takings),
                      field("returns", &R::returns), field("refunds", &R::refunds)};
  }
};

struct DayClosing {
  static constexpr std::string_view kName = "DayClosing";
  std::string day{};
  std::int64_t from = 0;  // the day's first instant
  std::int64_t to = 0;    // the next day's first instant
  std::string currency{};
  std::int64_t sales = 0;
  Money takings = 0;  // sale totals
  Money discounts = 0;
  std::int64_t returns = 0;
  Money refunds = 0;
  Money net = 0;                               // takings - refunds
  Money tax = 0;                               // VAT of the sales less VAT refunded
  std::vector<ClosingTender> tenders{};        // by amount, largest first
  std::vector<ClosingTender> refundMethods{};  // by amount, largest first
  std::vector<ClosingVatRate> vatRates{};      // by rate
  std::vector<ClosingDrawer> drawers{};        // by opening time
  // Over the drawers closed during the day.
  Money expectedCash = 0;
  Money countedCash = 0;
  Money cashDifference = 0;
  std::vector<ClosingCashier> cashiers{};  // by takings, largest first
  static constexpr auto fields() {
    using R = DayClosing;
    return std::tuple{field("day", &R::day),
                      field("from", &R::from),
                      field("to", &R::to),
                      field("currency", &R::currency),
                      field("sales", &R::sales),
                      field("takings", &R::takings),
                      field("discounts", &R::discounts),
                      field("returns", &R::returns),
                      field("refunds", &R::refunds),
                      field("net", &R::net),
                      field("tax", &R::tax),
                      field("tenders", &R::tenders),
                      field("refundMethods", &R::refundMethods),
                      field("vatRates", &R::vatRates),
                      field("drawers", &R::drawers),
                      field("expectedCash", &R::expectedCash),
                      field("countedCash", &R::countedCash),
                      field("cashDifference", &R::cashDifference),
                      field("cashiers", &R::cashiers)};
  }
};

}  // namespace quorvel
