// The records of the cash register: the types a user records by hand, the requests of opening,
// manual cash movements and closing, the running summary of a session and the result of a closing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/cash_movement_type.hpp"
#include "core/enum_names.hpp"
#include "core/list_page.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

// The types a user may record by hand.
enum class ManualCashMovement { CashIn, CashOut };

template <>
struct EnumNames<ManualCashMovement> {
  static constexpr std::string_view kName = "ManualCashMovement";
  static constexpr std::array<std::pair<ManualCashMovement, std::string_view>, 2> kValues = {{
      {ManualCashMovement::CashIn, "CASH_IN"},
      {ManualCashMovement::CashOut, "CASH_OUT"},
  }};
};

struct OpenRegisterRequest {
  static constexpr std::string_view kName = "OpenRegisterRequest";
  Money openingFloat = 0;  // counted into the drawer, zero or more
  static constexpr auto fields() {
    return std::tuple{amountField("openingFloat", &OpenRegisterRequest::openingFloat)};
  }
};

struct CashMovementRequest {
  static constexpr std::string_view kName = "CashMovementRequest";
  ManualCashMovement type = ManualCashMovement::CashIn;
  Money amount = 0;      // above 0
  std::string reason{};  // required
  static constexpr auto fields() {
    return std::tuple{field("type", &CashMovementRequest::type),
                      amountField("amount", &CashMovementRequest::amount),
                      field("reason", &CashMovementRequest::reason)};
  }
};

struct CloseRegisterRequest {
  static constexpr std::string_view kName = "CloseRegisterRequest";
  Money countedCash = 0;              // zero or more
  std::optional<std::string> note{};  // blank is no note
  static constexpr auto fields() {
    return std::tuple{amountField("countedCash", &CloseRegisterRequest::countedCash),
                      field("note", &CloseRegisterRequest::note)};
  }
};

struct RegisterSessionRequest {
  static constexpr std::string_view kName = "RegisterSessionRequest";
  std::string registerSessionId{};
  static constexpr auto fields() {
    return std::tuple{field("registerSessionId", &RegisterSessionRequest::registerSessionId)};
  }
};

// The movements of one session; without an id, those of the device's open session.
struct RegisterMovementsRequest {
  static constexpr std::string_view kName = "RegisterMovementsRequest";
  std::optional<std::string> registerSessionId{};
  static constexpr auto fields() {
    return std::tuple{field("registerSessionId", &RegisterMovementsRequest::registerSessionId)};
  }
};

// Past sessions of the store, newest opening first, 50 a page by default and 500 at most.
inline constexpr ListLimits kRegisterHistoryLimits{.byDefault = 50, .most = 500};
using RegisterHistoryRequest = ListRequest<NoFilter>;

// The cash of a session by movement type, and what should be in the drawer:
// expected = opening + cashSales + cashIn - refunds - cashOut.
struct RegisterSummary {
  static constexpr std::string_view kName = "RegisterSummary";
  Money opening = 0;
  Money cashSales = 0;
  Money refunds = 0;
  Money cashIn = 0;
  Money cashOut = 0;
  Money expected = 0;
  bool operator==(const RegisterSummary&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("opening", &RegisterSummary::opening),
                      field("cashSales", &RegisterSummary::cashSales),
                      field("refunds", &RegisterSummary::refunds),
                      field("cashIn", &RegisterSummary::cashIn),
                      field("cashOut", &RegisterSummary::cashOut),
                      field("expected", &RegisterSummary::expected)};
  }
};

struct CloseRegisterResult {
  static constexpr std::string_view kName = "CloseRegisterResult";
  rows::RegisterSession session{};  // the closed row
  RegisterSummary summary{};
  Money difference = 0;  // counted - expected; negative: the drawer is short
  static constexpr auto fields() {
    return std::tuple{field("session", &CloseRegisterResult::session),
                      field("summary", &CloseRegisterResult::summary),
                      field("difference", &CloseRegisterResult::difference)};
  }
};

// The document behind a movement written by another operation ("sale", "return",
// "customer_payment", "supplier_payment") and its id.
struct CashMovementReference {
  std::string type{};
  std::string id{};
};

}  // namespace quorvel
