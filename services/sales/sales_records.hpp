// The records of past sales: the list and its filters, one sale with what was returned of it,
// a return request and its result, and the record of a receipt's print attempt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/list_page.hpp"
#include "core/money.hpp"
#include "core/payment_settlement.hpp"
#include "core/printed_document.hpp"
#include "core/record_fields.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

// The past sales of the store, newest first, 100 a page by default and 1000 at most.
struct SaleListFilter {
  // The conditions are joined with "and", so day together with from or to keeps only the sales
  // that meet both. A filter left empty adds no condition.
  static constexpr std::string_view kName = "SaleListFilter";
  std::optional<std::int64_t> from{};          // created at or after (epoch ms)
  // Because this end is left out, a range that starts where another stops shares no sale with it.
  std::optional<std::int64_t> to{};            // created strictly before
  std::optional<std::string> receiptNumber{};  // part of the receipt number
  // A day of the organization's zone ("2027-01-31"): the sales made during it.
  std::optional<std::string> day{};
  static constexpr auto fields() {
    using R = SaleListFilter;
    return std::tuple{field("from", &R::from), field("to", &R::to),
                      searchText(field("receiptNumber", &R::receiptNumber)), field("day", &R::day)};
  }
};

using SaleListRequest = ListRequest<SaleListFilter>;

// The list query selects a column for each member (item_count for itemCount), so the two change
// together. createdAt and id are also the sort keys of the page.
struct SaleListEntry {
  static constexpr std::string_view kName = "SaleListEntry";
  std::string id{};
  std::string receiptNumber{};
  std::int64_t createdAt = 0;
  // The amount as sold: a return does not lower it, and what was given back stands in refunded.
  Money total = 0;
  std::string cashierName{};  // empty when the user is gone
  // The sum of the line quantities, not the number of lines: lines of 1000 and 2000 show 3000.
  // Weights and pieces are added alike.
  Qty itemCount = 0;
  Money refunded = 0;
  bool operator==(const SaleListEntry&) const = default;
  static constexpr auto fields() {
    using R = SaleListEntry;
    return std::tuple{field("id", &R::id),
                      field("receiptNumber", &R::receiptNumber),
                      field("createdAt", &R::createdAt),
                      field("total", &R::total),
                      field("cashierName", &R::cashierName),
                      field("itemCount", &R::itemCount),
                      field("refunded", &R::refunded)};
  }
};

struct SaleIdRequest {
  static constexpr std::string_view kName = "SaleIdRequest";
  std::string saleId{};
  static constexpr auto fields() { return std::tuple{field("saleId", &SaleIdRequest::saleId)}; }
};

// Holds the whole number, unlike the list filter, which accepts a part. findByReceiptNumber trims
// it and raises its ASCII letters before the lookup.
struct ReceiptNumberRequest {
  static constexpr std::string_view kName = "ReceiptNumberRequest";
  std::string receiptNumber{};
  static constexpr auto fields() {
    return std::tuple{field("receiptNumber", &ReceiptNumberRequest::receiptNumber)};
  }
};

// A sale line with what its returns took back so far.
struct SaleDetailLine {
  static constexpr std::string_view kName = "SaleDetailLine";
  rows::SaleLine line{};
  // line.quantity less this is what can still be returned; with 3000 sold and 1000 back, a request
  // for 2000 is the last one.
  Qty returnedQuantity = 0;
  // Kept as an amount, since the last return of a line refunds the line total less this sum and so
  // absorbs earlier rounding.
  Money refunded = 0;
  Money refundedTax = 0;
  bool operator==(const SaleDetailLine&) const = default;
  static constexpr auto fields() {
    using R = SaleDetailLine;
    return std::tuple{spread(&R::line), field("returnedQuantity", &R::returnedQuantity),
                      field("refunded", &R::refunded), field("refundedTax", &R::refundedTax)};
  }
};

// createReturn keeps pointers into lines while it works, so the vector must not grow or be
// reordered during a return.
struct SaleDetail {
  static constexpr std::string_view kName = "SaleDetail";
  rows::Sale sale{};
  std::string cashierName{};
  std::optional<std::string> customerName{};
  std::vector<SaleDetailLine> lines{};  // in line order
  // A split payment gives several entries, so code that needs the one method of a sale must check
  // the size first.
  std::vector<rows::Payment> payments{};
  std::vector<rows::Return> returns{};  // oldest first
  std::int64_t printCount = 0;          // receipts of the sale printed
  static constexpr auto fields() {
    using R = SaleDetail;
    return std::tuple{field("sale", &R::sale),
                      field("cashierName", &R::cashierName),
                      field("customerName", &R::customerName),
                      field("lines", &R::lines),
                      field("payments", &R::payments),
                      field("returns", &R::returns),
                      field("printCount", &R::printCount)};
  }
};

struct ReturnLineRequest {
  static constexpr std::string_view kName = "ReturnLineRequest";
  // May appear once per request among the lines with a positive quantity; a second one is refused
  // as a duplicate.
  std::string saleLineId{};
  // In the unit of the sale line's own quantity. Zero or less means the line is skipped, not
  // refused.
  Qty quantity = 0;
  // False still refunds the line and uses up its quantity, but writes no stock movement.
  std::optional<bool> restock{};  // default true
  static constexpr auto fields() {
    using R = ReturnLineRequest;
    return std::tuple{field("saleLineId", &R::saleLineId), amountField("quantity", &R::quantity),
                      field("restock", &R::restock)};
  }
};

struct ReturnRequest {
  static constexpr std::string_view kName = "ReturnRequest";
  std::string saleId{};
  // Trimmed first, and refused when nothing remains. The trimmed text is saved with the return and
  // also goes into the stock movements, the cash movement and the audit entry.
  std::string reason{};
  // Credit needs a sale with a customer. Cash needs an open register where the store demands one.
  PaymentMethod refundMethod = PaymentMethod::Cash;
  // An empty list, or one whose quantities are all zero or less, is refused with "Nothing to
  // return".
  std::vector<ReturnLineRequest> lines{};
  static constexpr auto fields() {
    using R = ReturnRequest;
    return std::tuple{field("saleId", &R::saleId), field("reason", &R::reason),
                      field("refundMethod", &R::refundMethod), field("lines", &R::lines)};
  }
};

struct ReturnResult {
  static constexpr std::string_view kName = "ReturnResult";
  std::string returnId{};
  std::string returnNumber{};
  // Worked out from the sale's own line totals; the request carries quantities and no amounts.
  Money totalRefund = 0;
  static constexpr auto fields() {
    using R = ReturnResult;
    return std::tuple{field("returnId", &R::returnId), field("returnNumber", &R::returnNumber),
                      field("totalRefund", &R::totalRefund)};
  }
};

struct PrintRecordRequest {
  static constexpr std::string_view kName = "PrintRecordRequest";
  // Says what kind of document documentId belongs to, so the two must be set together.
  PrintedDocument documentType = PrintedDocument::Sale;
  std::string documentId{};
  // False unless set, so an attempt counts as printed only when the caller says so.
  bool ok = false;
  bool isReprint = false;
  std::optional<std::string> printerName{};
  std::optional<std::string> error{};
  static constexpr auto fields() {
    using R = PrintRecordRequest;
    return std::tuple{field("documentType", &R::documentType),
                      field("documentId", &R::documentId),
                      field("ok", &R::ok),
                      field("isReprint", &R::isReprint),
                      field("printerName", &R::printerName),
                      field("error", &R::error)};
  }
};

}  // namespace quorvel
