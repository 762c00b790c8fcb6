// Row records of sales, their lines and tenders, returns, receipt prints, register
// sessions and cash movements.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/cash_movement_type.hpp"
#include "core/payment_settlement.hpp"
#include "core/printed_document.hpp"
#include "store/json_text.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Describes the tables behind selling as plain structs that hold values and offer their columns as
// a static tuple. A Sale is the head row; its lines and payments point to it by saleId, and a
// Return points to the same sale while its lines point both to the return and to the sale line
// they undo. Sales and returns may name a register session, and cash movements must. Two further
// records, SaleFigures and ProductLastSale, hold figures derived from sales. Nothing here checks
// that ids exist or that amounts add up, so the code that fills the rows has to keep them
// consistent.
struct Sale {
  static constexpr std::string_view kName = "Sale";
  static constexpr std::string_view kTable = "sales";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string deviceId;
  std::string cashierId;
  // Optional, as is customerId, so a sale can be stored with no session and no named customer.
  // Readers must test both before following them.
  std::optional<std::string> registerSessionId;
  std::optional<std::string> customerId;
  // The sequence is kept as a number beside the receipt number's text. Neither is derived from the
  // other here, so both must be set together.
  std::int64_t receiptSeq = 0;
  std::string receiptNumber;
  std::string status = "COMPLETED";  // always COMPLETED
  std::string currency;
  // Kept on each sale because the tax figure cannot be read against the prices without knowing
  // whether they already contain it.
  bool pricesIncludeTax = false;
  std::int64_t subtotal = 0;
  std::int64_t discount = 0;
  std::int64_t tax = 0;
  // Stored, not computed from the figures above it: changing subtotal, discount or tax leaves
  // total as it was.
  std::int64_t total = 0;
  std::int64_t paid = 0;
  std::int64_t changeGiven = 0;
  std::string paymentStatus = "PAID";  // always PAID
  std::int64_t createdAt = 0;

  bool operator==(const Sale&) const = default;
  // The six amounts from subtotal to change_given share one type, so if two of them were swapped
  // the types would still fit and only the money would be wrong.
  static constexpr auto columns() {
    return std::tuple{column("id", &Sale::id),
                      column("organization_id", &Sale::organizationId),
                      column("store_id", &Sale::storeId),
                      column("device_id", &Sale::deviceId),
                      column("cashier_id", &Sale::cashierId),
                      column("register_session_id", &Sale::registerSessionId),
                      column("customer_id", &Sale::customerId),
                      column("receipt_seq", &Sale::receiptSeq),
                      column("receipt_number", &Sale::receiptNumber),
                      column("status", &Sale::status),
                      column("currency", &Sale::currency),
                      column("prices_include_tax", &Sale::pricesIncludeTax),
                      column("subtotal", &Sale::subtotal),
                      column("discount", &Sale::discount),
                      column("tax", &Sale::tax),
                      column("total", &Sale::total),
                      column("paid", &Sale::paid),
                      column("change_given", &Sale::changeGiven),
                      column("payment_status", &Sale::paymentStatus),
                      column("created_at", &Sale::createdAt)};
  }
};

// Carries its own sku, barcode, product name and unit beside productId, so a line can be shown
// without reading the product. It has no store or time of its own; those come from the Sale
// through saleId.
struct SaleLine {
  static constexpr std::string_view kName = "SaleLine";
  static constexpr std::string_view kTable = "sale_lines";

  std::string id;
  std::string organizationId;
  std::string saleId;
  // SQL promises no row order without ORDER BY, so the place of a line on its sale has to be a
  // stored number.
  std::int64_t lineNo = 0;
  std::string productId;
  std::string sku;
  std::optional<std::string> barcode;
  std::string productName;
  std::string unit;
  std::int64_t quantity = 0;
  std::int64_t unitPrice = 0;
  // Not optional, unlike unitCost in StockMovement, so this field cannot tell an unknown cost from
  // a cost of 0.
  std::int64_t unitCost = 0;
  std::int64_t vatRateBp = 0;
  std::int64_t discount = 0;
  std::int64_t tax = 0;
  std::int64_t total = 0;
  // The name is held beside the id, so a line can show its promotion without a lookup. Both can be
  // empty, and the record does not force them to be set together.
  std::optional<std::string> promotionId;
  std::optional<std::string> promotionName;

  bool operator==(const SaleLine&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &SaleLine::id),
                      column("organization_id", &SaleLine::organizationId),
                      column("sale_id", &SaleLine::saleId),
                      column("line_no", &SaleLine::lineNo),
                      column("product_id", &SaleLine::productId),
                      column("sku", &SaleLine::sku),
                      column("barcode", &SaleLine::barcode),
                      column("product_name", &SaleLine::productName),
                      column("unit", &SaleLine::unit),
                      column("quantity", &SaleLine::quantity),
                      column("unit_price", &SaleLine::unitPrice),
                      column("unit_cost", &SaleLine::unitCost),
                      column("vat_rate_bp", &SaleLine::vatRateBp),
                      column("discount", &SaleLine::discount),
                      column("tax", &SaleLine::tax),
                      column("total", &SaleLine::total),
                      column("promotion_id", &SaleLine::promotionId),
                      column("promotion_name", &SaleLine::promotionName)};
  }
};

// One tender of a sale. Since each row has its own id and only points to the sale, one sale can
// have several: 1000 paid as 600 and 400 by two methods is two rows.
struct Payment {
  static constexpr std::string_view kName = "Payment";
  static constexpr std::string_view kTable = "payments";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string saleId;
  PaymentMethod method = PaymentMethod::Cash;
  std::int64_t amount = 0;
  // amount, tendered and change are stored as given. The record does no subtraction, so code that
  // sets one must keep the other two in step.
  std::int64_t tendered = 0;
  std::int64_t change = 0;
  std::int64_t createdAt = 0;

  bool operator==(const Payment&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Payment::id),
                      column("organization_id", &Payment::organizationId),
                      column("store_id", &Payment::storeId),
                      column("sale_id", &Payment::saleId),
                      column("method", &Payment::method),
                      column("amount", &Payment::amount),
                      column("tendered", &Payment::tendered),
                      column("change", &Payment::change),
                      column("created_at", &Payment::createdAt)};
  }
};

// Always names the sale it reverses, as saleId is not optional, but has its own store, device and
// session, which need not be those of the sale.
struct Return {
  // Differs from the struct's name, so this text cannot be worked out from the type. Code that
  // looks records up by kName must use SaleReturn.
  static constexpr std::string_view kName = "SaleReturn";
  static constexpr std::string_view kTable = "returns";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string deviceId;
  std::string saleId;
  std::optional<std::string> registerSessionId;
  std::string userId;
  std::int64_t returnSeq = 0;
  std::string returnNumber;
  std::string reason;
  // One method covers the whole return, whereas a sale spreads its tenders over Payment rows. It
  // uses the same enum as Payment and starts as Cash.
  PaymentMethod refundMethod = PaymentMethod::Cash;
  std::int64_t totalRefund = 0;
  std::int64_t totalTax = 0;
  std::int64_t createdAt = 0;

  bool operator==(const Return&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Return::id),
                      column("organization_id", &Return::organizationId),
                      column("store_id", &Return::storeId),
                      column("device_id", &Return::deviceId),
                      column("sale_id", &Return::saleId),
                      column("register_session_id", &Return::registerSessionId),
                      column("user_id", &Return::userId),
                      column("return_seq", &Return::returnSeq),
                      column("return_number", &Return::returnNumber),
                      column("reason", &Return::reason),
                      column("refund_method", &Return::refundMethod),
                      column("total_refund", &Return::totalRefund),
                      column("total_tax", &Return::totalTax),
                      column("created_at", &Return::createdAt)};
  }
};

// Points to the exact sale line, not just the product, since a product can stand on two lines of a
// sale at different prices. Returns of 2 and then 1 against one line make two rows, so the
// quantity taken back is their sum, 3.
struct ReturnLine {
  static constexpr std::string_view kTable = "return_lines";

  std::string id;
  std::string organizationId;
  std::string returnId;
  std::string saleLineId;
  std::string productId;
  std::int64_t quantity = 0;
  std::int64_t refund = 0;
  std::int64_t tax = 0;
  // Set for each line, so one return can hold both goods put back into stock and goods that were
  // not. It starts as false, so restocking has to be stated.
  bool restocked = false;

  bool operator==(const ReturnLine&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &ReturnLine::id),
                      column("organization_id", &ReturnLine::organizationId),
                      column("return_id", &ReturnLine::returnId),
                      column("sale_line_id", &ReturnLine::saleLineId),
                      column("product_id", &ReturnLine::productId),
                      column("quantity", &ReturnLine::quantity),
                      column("refund", &ReturnLine::refund),
                      column("tax", &ReturnLine::tax),
                      column("restocked", &ReturnLine::restocked)};
  }
};

// A sale's line figures (quantity, cost of the lines in thousandths of a minor unit, lines
// with a cost, lines) beside its total and tax, kept current by triggers as sales and their
// lines are written, so that reports over long periods read one row per sale.
struct SaleFigures {
  // This struct only mirrors the stored row. A change in how the figures are counted belongs in
  // the triggers, and a change of columns has to be made in both places.
  static constexpr std::string_view kTable = "sale_figures";

  // The sale's id identifies the row, which has no id of its own. Store and time are repeated from
  // the sale so that a report can filter by them without a join.
  std::string saleId;
  std::string organizationId;
  std::string storeId;
  std::int64_t createdAt = 0;
  std::int64_t total = 0;
  std::int64_t tax = 0;
  std::int64_t units = 0;
  // Mind the scale: 2500 here is 2.5 minor units. Bring it to the scale of total before working
  // out a margin from the two.
  std::int64_t lineCost = 0;
  // Shows how complete lineCost is. With lines at 3 and costedLines at 2, one line has no cost,
  // and a margin taken from lineCost would look too high.
  std::int64_t costedLines = 0;
  std::int64_t lines = 0;

  bool operator==(const SaleFigures&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("sale_id", &SaleFigures::saleId),
                      column("organization_id", &SaleFigures::organizationId),
                      column("store_id", &SaleFigures::storeId),
                      column("created_at", &SaleFigures::createdAt),
                      column("total", &SaleFigures::total),
                      column("tax", &SaleFigures::tax),
                      column("units", &SaleFigures::units),
                      column("line_cost", &SaleFigures::lineCost),
                      column("costed_lines", &SaleFigures::costedLines),
                      column("lines", &SaleFigures::lines)};
  }
};

// The time of a store's latest sale of a product, kept current by triggers on sale lines.
struct ProductLastSale {
  static constexpr std::string_view kTable = "product_last_sales";

  // There is no id column: organization, store and product together say which row this is, so a
  // product sold in two stores has two rows.
  std::string organizationId;
  std::string storeId;
  std::string productId;
  // The default 0 is just an unset value, so a record that was never filled looks like a very old
  // sale, not like a missing one.
  std::int64_t lastSaleAt = 0;

  bool operator==(const ProductLastSale&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("organization_id", &ProductLastSale::organizationId),
                      column("store_id", &ProductLastSale::storeId),
                      column("product_id", &ProductLastSale::productId),
                      column("last_sale_at", &ProductLastSale::lastSaleAt)};
  }
};

// A log row for a print, kept for failures as well as successes, as the listed statuses show.
struct ReceiptPrint {
  static constexpr std::string_view kTable = "receipt_prints";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string deviceId;
  // Says what kind of document documentId refers to, so the two must be read and set together. As
  // it starts as Sale, a caller logging another kind has to change it.
  PrintedDocument documentType = PrintedDocument::Sale;
  std::string documentId;
  // Has no default value, so a record left unset carries an empty string, which is neither of the
  // listed words.
  std::string status;  // PRINTED | FAILED
  bool isReprint = false;
  std::optional<std::string> printerName;
  // Optional apart from status, and nothing here ties the two together: test status to learn
  // whether a print failed, not whether this is set.
  std::optional<std::string> error;
  std::optional<std::string> userId;
  std::int64_t createdAt = 0;

  bool operator==(const ReceiptPrint&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &ReceiptPrint::id),
                      column("organization_id", &ReceiptPrint::organizationId),
                      column("store_id", &ReceiptPrint::storeId),
                      column("device_id", &ReceiptPrint::deviceId),
                      column("document_type", &ReceiptPrint::documentType),
                      column("document_id", &ReceiptPrint::documentId),
                      column("status", &ReceiptPrint::status),
                      column("is_reprint", &ReceiptPrint::isReprint),
                      column("printer_name", &ReceiptPrint::printerName),
                      column("error", &ReceiptPrint::error),
                      column("user_id", &ReceiptPrint::userId),
                      column("created_at", &ReceiptPrint::createdAt)};
  }
};

// Holds both the opening and the closing of a register in one row, so closing a session fills in
// the later fields of the row that opening it made.
struct RegisterSession {
  static constexpr std::string_view kName = "RegisterSession";
  static constexpr std::string_view kTable = "register_sessions";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string deviceId;
  std::string status;  // OPEN | CLOSED
  std::string openedBy;
  std::int64_t openedAt = 0;
  std::int64_t openingFloat = 0;
  // This field and the four after it are optional because a session that is still open has no
  // closing values. An empty countedCash means no count is recorded, while 0 means that the drawer
  // was counted and held nothing.
  std::optional<std::string> closedBy;
  std::optional<std::int64_t> closedAt;
  std::optional<std::int64_t> expectedCash;
  std::optional<std::int64_t> countedCash;
  // Stored beside the two amounts it compares and not recomputed here, so a corrected countedCash
  // needs a new difference as well.
  std::optional<std::int64_t> difference;
  std::optional<std::string> note;

  bool operator==(const RegisterSession&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &RegisterSession::id),
                      column("organization_id", &RegisterSession::organizationId),
                      column("store_id", &RegisterSession::storeId),
                      column("device_id", &RegisterSession::deviceId),
                      column("status", &RegisterSession::status),
                      column("opened_by", &RegisterSession::openedBy),
                      column("opened_at", &RegisterSession::openedAt),
                      column("opening_float", &RegisterSession::openingFloat),
                      column("closed_by", &RegisterSession::closedBy),
                      column("closed_at", &RegisterSession::closedAt),
                      column("expected_cash", &RegisterSession::expectedCash),
                      column("counted_cash", &RegisterSession::countedCash),
                      column("difference", &RegisterSession::difference),
                      column("note", &RegisterSession::note)};
  }
};

// Cash going in or out of a register session. Unlike a Sale or Return, it cannot be stored without
// naming a session, as sessionId is a plain string.
struct CashMovement {
  static constexpr std::string_view kName = "CashMovement";
  static constexpr std::string_view kTable = "cash_movements";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string deviceId;
  std::string sessionId;
  // Starts as Opening, so any other movement must set its type or it will be taken for the opening
  // one.
  CashMovementType type = CashMovementType::Opening;
  std::int64_t amount = 0;
  // Names the kind of record that referenceId points to; an id alone would not say which table to
  // search. Both are optional, as a movement may have no source record.
  std::optional<std::string> referenceType;
  std::optional<std::string> referenceId;
  std::optional<std::string> reason;
  std::string userId;
  std::int64_t createdAt = 0;

  bool operator==(const CashMovement&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &CashMovement::id),
                      column("organization_id", &CashMovement::organizationId),
                      column("store_id", &CashMovement::storeId),
                      column("device_id", &CashMovement::deviceId),
                      column("session_id", &CashMovement::sessionId),
                      column("type", &CashMovement::type),
                      column("amount", &CashMovement::amount),
                      column("reference_type", &CashMovement::referenceType),
                      column("reference_id", &CashMovement::referenceId),
                      column("reason", &CashMovement::reason),
                      column("user_id", &CashMovement::userId),
                      column("created_at", &CashMovement::createdAt)};
  }
};

}  // namespace quorvel::rows
