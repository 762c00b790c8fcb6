// DayClosingService: the daily closing report of the session's store, read from the stored
// sales, returns and register sessions of one day of the organization's zone, and printed on
// this device's receipt printer.
#pragma once

#include "core/session.hpp"
#include "hardware/drivers/print_host.hpp"
#include "services/clock.hpp"
#include "services/closing/closing_records.hpp"
#include "services/receipts/receipt_records.hpp"
#include "store/database.hpp"

namespace quorvel {

class DayClosingService {
 public:
  DayClosingService(Database& db, PrintHost host, Clock clock = {});

  // report.view: the day's figures. VALIDATION "A day is written as year-month-day
  // (2027-01-31)"; FORBIDDEN.
  DayClosing report(const Session& session, const DayClosingRequest& request);

  // report.view: the report on the receipt printer, in the language asked for (else the
  // organization's; Arabic prints in French on a text-mode ESC/POS printer). Never raises:
  // a refusal or a printer failure is the outcome's error.
  PrintOutcome print(const Session& session, const PrintDayClosingRequest& request);

 private:
  Database& db_;
  PrintHost host_;
  Clock clock_;
};

}  // namespace quorvel
