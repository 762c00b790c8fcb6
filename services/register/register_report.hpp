// The figures of one register session as its closing slip gives them (X while open, Z once
// closed): the sales and their tenders, the returns, and the drawer's cash against the count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "services/register/register_records.hpp"
#include "store/database.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

struct RegisterReport {
  static constexpr std::string_view kName = "RegisterReport";
  rows::RegisterSession session{};
  std::string deviceCode{};    // the till the session belongs to
  std::string openedByName{};  // empty when the user record is missing
  std::optional<std::string> closedByName{};
  RegisterSummary summary{};  // the drawer's cash, as the closing computed it
  std::int64_t salesCount = 0;
  Money salesTotal = 0;
  // The sales' tenders: cash as kept after change, card, on the customers' accounts.
  Money cashTaken = 0;
  Money cardTotal = 0;
  Money creditTotal = 0;
  std::int64_t returnsCount = 0;
  Money returnsTotal = 0;
  static constexpr auto fields() {
    using R = RegisterReport;
    return std::tuple{
        field("session", &R::session),           field("deviceCode", &R::deviceCode),
        field("openedByName", &R::openedByName), field("closedByName", &R::closedByName),
        field("summary", &R::summary),           field("salesCount", &R::salesCount),
        field("salesTotal", &R::salesTotal),     field("cashTaken", &R::cashTaken),
        field("cardTotal", &R::cardTotal),       field("creditTotal", &R::creditTotal),
        field("returnsCount", &R::returnsCount), field("returnsTotal", &R::returnsTotal)};
  }
};

// The report of a session of the session's organization and store; NOT_FOUND "Register
// session not found" for any other id.
RegisterReport registerReport(Database& db, const Session& session,
                              std::string_view registerSessionId);

}  // namespace quorvel
