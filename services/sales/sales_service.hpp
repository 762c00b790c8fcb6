// SalesService: what happens to a sale after it was recorded: the list of past sales, one sale
// with what was returned of it, returns (refund, restock, points, cash) and print records.
#pragma once

#include <optional>
#include <vector>

#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/sales/sales_records.hpp"
#include "store/database.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

class SalesService {
 public:
  explicit SalesService(Database& db, Clock clock = {});

  // sale.view_all, else sale.view_own (the session's own sales only): the store's sales,
  // newest first, a page at a time. VALIDATION "Limit must be between 1 and 1000" / "Invalid
  // list position" / "A day is written as year-month-day (2027-01-31)".
  ListPage<SaleListEntry> list(const Session& session, const SaleListRequest& request);

  // The sale of the organization with that receipt number (spaces around and letter case do
  // not matter), or nothing; read under the rule of getDetail (FORBIDDEN out of reach).
  std::optional<rows::Sale> findByReceiptNumber(const Session& session,
                                                const ReceiptNumberRequest& request);

  // Visible under the list's rule (sale.view_all, else one's own sales with sale.view_own),
  // and to return.override. NOT_FOUND "Sale not found"; FORBIDDEN.
  SaleDetail getDetail(const Session& session, const SaleIdRequest& request);

  // return.create, and return.override for another cashier's sale or one older than a day.
  // Refunds within the quantities not yet returned; puts goods back, takes cash out of the
  // open register, lowers the account for a credit refund, takes back points earned.
  // VALIDATION "A return reason is required" / "Duplicate sale line in return request" /
  // "Nothing to return" / "Only a sale with a customer can be refunded to the customer
  // account"; FORBIDDEN "A manager must approve this return"; NOT_FOUND "Sale line not
  // found"; RETURN_EXCEEDS_SOLD "Cannot return more than was sold"; REGISTER_NOT_OPEN "Open
  // the register to refund cash".
  ReturnResult createReturn(const Session& session, const ReturnRequest& request);

  // No permission: records a print attempt of a receipt (and audits a reprint). NOT_FOUND
  // "Document not found" for a document that is not the organization's.
  void recordPrint(const Session& session, const PrintRecordRequest& request);

 private:
  // retried: the second attempt after the register closed between the reads and the batch.
  ReturnResult createReturn(const Session& session, const ReturnRequest& request, bool retried);

  Database& db_;
  // A return's reads decide its batch: they run where the batch will (warm, and current).
  Database writer_;
  Clock clock_;
};

}  // namespace quorvel
