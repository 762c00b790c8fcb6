// Row records of purchases and supplier returns.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "store/json_text.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Describes purchases and supplier returns as a header row plus line rows, each a plain struct
// that lists its own columns. A line names its header by id and the header holds no list of lines,
// so a full document has to be put together from two tables. Store and supplier are kept on the
// header, and a line reaches them through it. Amounts are whole numbers stored at both levels, and
// nothing here adds up the lines or compares them with the header.
struct Purchase {
  static constexpr std::string_view kTable = "purchases";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string supplierId;
  std::string number;
  std::optional<std::string> reference;
  // Has no default among the listed values: a new Purchase holds an empty string here until the
  // status is assigned.
  std::string status;  // DRAFT | ORDERED | PARTIAL | RECEIVED | CANCELLED
  std::int64_t net = 0;
  std::int64_t tax = 0;
  std::int64_t total = 0;
  // Stored apart from total and starts at 0, so a record with only net, tax and total filled in
  // still shows nothing received.
  std::int64_t receivedTotal = 0;
  std::optional<std::string> note;
  std::string createdBy;
  // Null keeps "not ordered" apart from a time of 0. The plain createdAt and updatedAt have no
  // such empty state.
  std::optional<std::int64_t> orderedAt;
  std::optional<std::int64_t> receivedAt;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Purchase&) const = default;
  // The four amounts sit side by side at positions 7 to 10 and share one type, so an exchanged
  // pair compiles and shows up only as wrong money.
  static constexpr auto columns() {
    return std::tuple{column("id", &Purchase::id),
                      column("organization_id", &Purchase::organizationId),
                      column("store_id", &Purchase::storeId),
                      column("supplier_id", &Purchase::supplierId),
                      column("number", &Purchase::number),
                      column("reference", &Purchase::reference),
                      column("status", &Purchase::status),
                      column("net", &Purchase::net),
                      column("tax", &Purchase::tax),
                      column("total", &Purchase::total),
                      column("received_total", &Purchase::receivedTotal),
                      column("note", &Purchase::note),
                      column("created_by", &Purchase::createdBy),
                      column("ordered_at", &Purchase::orderedAt),
                      column("received_at", &Purchase::receivedAt),
                      column("created_at", &Purchase::createdAt),
                      column("updated_at", &Purchase::updatedAt)};
  }
};

// Keeps its own received count, so lines of one purchase can be at different stages under a single
// header status. A quantity of 10 with quantityReceived 4 leaves 6 open.
struct PurchaseLine {
  static constexpr std::string_view kTable = "purchase_lines";

  std::string id;
  std::string organizationId;
  std::string purchaseId;
  // SQL promises no row order without a sort, and this number gives a query something to sort on.
  // Lines left unset all share 0.
  std::int64_t lineNo = 0;
  std::string productId;
  // A copy kept beside productId, so the line can be shown without the product row and a later
  // rename does not reach it by itself.
  std::string productName;
  std::int64_t quantity = 0;
  std::int64_t quantityReceived = 0;
  std::int64_t unitCost = 0;
  // Held on each line, so one purchase can mix rates; the header has only a tax amount and no
  // rate.
  std::int64_t vatRateBp = 0;
  std::int64_t net = 0;
  std::int64_t tax = 0;
  std::int64_t total = 0;

  bool operator==(const PurchaseLine&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &PurchaseLine::id),
                      column("organization_id", &PurchaseLine::organizationId),
                      column("purchase_id", &PurchaseLine::purchaseId),
                      column("line_no", &PurchaseLine::lineNo),
                      column("product_id", &PurchaseLine::productId),
                      column("product_name", &PurchaseLine::productName),
                      column("quantity", &PurchaseLine::quantity),
                      column("quantity_received", &PurchaseLine::quantityReceived),
                      column("unit_cost", &PurchaseLine::unitCost),
                      column("vat_rate_bp", &PurchaseLine::vatRateBp),
                      column("net", &PurchaseLine::net),
                      column("tax", &PurchaseLine::tax),
                      column("total", &PurchaseLine::total)};
  }
};

// Unlike Purchase it has no status and no updatedAt, so the row itself cannot record a later stage
// or the time of a change.
struct SupplierReturn {
  static constexpr std::string_view kTable = "supplier_returns";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string supplierId;
  // May be null, so go by supplierId to find the supplier and not through the purchase.
  std::optional<std::string> purchaseId;
  std::string number;
  std::string reason;
  std::int64_t net = 0;
  std::int64_t tax = 0;
  std::int64_t total = 0;
  std::string createdBy;
  std::int64_t createdAt = 0;

  bool operator==(const SupplierReturn&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &SupplierReturn::id),
                      column("organization_id", &SupplierReturn::organizationId),
                      column("store_id", &SupplierReturn::storeId),
                      column("supplier_id", &SupplierReturn::supplierId),
                      column("purchase_id", &SupplierReturn::purchaseId),
                      column("number", &SupplierReturn::number),
                      column("reason", &SupplierReturn::reason),
                      column("net", &SupplierReturn::net),
                      column("tax", &SupplierReturn::tax),
                      column("total", &SupplierReturn::total),
                      column("created_by", &SupplierReturn::createdBy),
                      column("created_at", &SupplierReturn::createdAt)};
  }
};

// Carries only a total, where PurchaseLine also stores net and tax. For returns that split is
// stored on the SupplierReturn header alone.
struct SupplierReturnLine {
  static constexpr std::string_view kTable = "supplier_return_lines";

  std::string id;
  std::string organizationId;
  // Refers to a SupplierReturn. ReturnLine uses the same member name for customer returns, and as
  // both are strings the compiler does not catch a mix-up.
  std::string returnId;
  std::string productId;
  std::string productName;
  std::int64_t quantity = 0;
  std::int64_t unitCost = 0;
  std::int64_t vatRateBp = 0;
  std::int64_t total = 0;

  bool operator==(const SupplierReturnLine&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &SupplierReturnLine::id),
                      column("organization_id", &SupplierReturnLine::organizationId),
                      column("return_id", &SupplierReturnLine::returnId),
                      column("product_id", &SupplierReturnLine::productId),
                      column("product_name", &SupplierReturnLine::productName),
                      column("quantity", &SupplierReturnLine::quantity),
                      column("unit_cost", &SupplierReturnLine::unitCost),
                      column("vat_rate_bp", &SupplierReturnLine::vatRateBp),
                      column("total", &SupplierReturnLine::total)};
  }
};

}  // namespace quorvel::rows
