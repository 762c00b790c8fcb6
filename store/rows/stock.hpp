// Row records of stock: movements, levels, stocktakes and transfers.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/stock_rules.hpp"
#include "store/json_text.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Describes stock tables as plain structs with a table name, defaults and a static tuple of
// columns. Movements record single changes, while a StockLevel holds the present figure for a
// product in a store. A StockCount is the head of a stocktake, to which entries and lines point by
// countId; a StockTransfer is the head of goods sent between two stores, to which its lines point
// by transferId. The structs do not update one another: storing a movement changes no level by
// itself, so the code that writes them must keep them in agreement.
struct StockMovement {
  static constexpr std::string_view kName = "StockMovement";
  static constexpr std::string_view kTable = "stock_movements";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string productId;
  MovementType type = MovementType::Adjustment;
  std::int64_t quantity = 0;
  // Empty means that no cost is recorded, which is not the same as a cost of 0. Averaging code
  // must leave empty values out and not read them as free goods.
  std::optional<std::int64_t> unitCost;
  // Works as a pair with referenceId: the type says which kind of record the id belongs to. Both
  // can be empty for a movement with no source record.
  std::optional<std::string> referenceType;
  std::optional<std::string> referenceId;
  std::optional<std::string> note;
  std::optional<std::string> userId;
  std::optional<std::string> deviceId;
  std::int64_t createdAt = 0;

  bool operator==(const StockMovement&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &StockMovement::id),
                      column("organization_id", &StockMovement::organizationId),
                      column("store_id", &StockMovement::storeId),
                      column("product_id", &StockMovement::productId),
                      column("type", &StockMovement::type),
                      column("quantity", &StockMovement::quantity),
                      column("unit_cost", &StockMovement::unitCost),
                      column("reference_type", &StockMovement::referenceType),
                      column("reference_id", &StockMovement::referenceId),
                      column("note", &StockMovement::note),
                      column("user_id", &StockMovement::userId),
                      column("device_id", &StockMovement::deviceId),
                      column("created_at", &StockMovement::createdAt)};
  }
};

// Identified by organization, store and product together, as there is no id column. The same
// product in two stores therefore has two levels, each with its own average cost.
struct StockLevel {
  static constexpr std::string_view kTable = "stock_levels";

  std::string organizationId;
  std::string storeId;
  std::string productId;
  std::int64_t quantity = 0;
  std::int64_t updatedAt = 0;
  // Comes after updatedAt, not beside quantity, and the tuple below follows the same order. Moving
  // it next to quantity for neatness would shift the positions by which rows are read.
  std::int64_t averageCost = 0;

  bool operator==(const StockLevel&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("organization_id", &StockLevel::organizationId),
                      column("store_id", &StockLevel::storeId),
                      column("product_id", &StockLevel::productId),
                      column("quantity", &StockLevel::quantity),
                      column("updated_at", &StockLevel::updatedAt),
                      column("average_cost", &StockLevel::averageCost)};
  }
};

struct StockCount {
  static constexpr std::string_view kTable = "stock_counts";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string number;
  std::string name;
  // Starts as an empty JSON array, so that a count with no categories chosen still stores a list
  // that can be parsed.
  JsonText categoryIds = JsonText::emptyArray();
  std::string status;  // OPEN | VALIDATED | CANCELLED
  std::string createdBy;
  // Optional together with validatedAt, since an open or cancelled count may have nobody who
  // validated it.
  std::optional<std::string> validatedBy;
  std::optional<std::int64_t> validatedAt;
  // Here the optional means that there is no summary at all, unlike categoryIds, which always
  // holds some JSON text.
  std::optional<JsonText> summary;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const StockCount&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &StockCount::id),
                      column("organization_id", &StockCount::organizationId),
                      column("store_id", &StockCount::storeId),
                      column("number", &StockCount::number),
                      column("name", &StockCount::name),
                      column("category_ids", &StockCount::categoryIds),
                      column("status", &StockCount::status),
                      column("created_by", &StockCount::createdBy),
                      column("validated_by", &StockCount::validatedBy),
                      column("validated_at", &StockCount::validatedAt),
                      column("summary", &StockCount::summary),
                      column("created_at", &StockCount::createdAt),
                      column("updated_at", &StockCount::updatedAt)};
  }
};

// One counted quantity with the user and device that entered it. Each entry has its own id, so a
// product can be counted in several goes: entries of 4 and 3 are two rows for one product.
struct StockCountEntry {
  static constexpr std::string_view kTable = "stock_count_entries";

  std::string id;
  std::string organizationId;
  std::string countId;
  std::string productId;
  std::int64_t quantity = 0;
  std::string userId;
  std::string deviceId;
  std::int64_t createdAt = 0;

  bool operator==(const StockCountEntry&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &StockCountEntry::id),
                      column("organization_id", &StockCountEntry::organizationId),
                      column("count_id", &StockCountEntry::countId),
                      column("product_id", &StockCountEntry::productId),
                      column("quantity", &StockCountEntry::quantity),
                      column("user_id", &StockCountEntry::userId),
                      column("device_id", &StockCountEntry::deviceId),
                      column("created_at", &StockCountEntry::createdAt)};
  }
};

// The result for one product of a count, with no user or device, unlike the entries. It carries
// the product's name, so a report can be shown without reading the product.
struct StockCountLine {
  static constexpr std::string_view kTable = "stock_count_lines";

  std::string id;
  std::string organizationId;
  std::string countId;
  std::string productId;
  std::string productName;
  std::int64_t expected = 0;
  std::int64_t counted = 0;
  // Stored, not worked out from expected and counted on reading, so code that changes either of
  // those must set this too.
  std::int64_t difference = 0;
  std::int64_t unitCost = 0;

  bool operator==(const StockCountLine&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &StockCountLine::id),
                      column("organization_id", &StockCountLine::organizationId),
                      column("count_id", &StockCountLine::countId),
                      column("product_id", &StockCountLine::productId),
                      column("product_name", &StockCountLine::productName),
                      column("expected", &StockCountLine::expected),
                      column("counted", &StockCountLine::counted),
                      column("difference", &StockCountLine::difference),
                      column("unit_cost", &StockCountLine::unitCost)};
  }
};

// Names two stores, so a search for one store's transfers has to look at both fromStoreId and
// toStoreId.
struct StockTransfer {
  static constexpr std::string_view kTable = "stock_transfers";

  std::string id;
  std::string organizationId;
  std::string fromStoreId;
  std::string toStoreId;
  std::string number;
  std::string status;  // IN_TRANSIT | RECEIVED | CANCELLED
  std::optional<std::string> note;
  // Not optional, unlike receivedBy: the listed statuses begin with goods already in transit, so
  // each transfer has a sender from the start.
  std::string sentBy;
  std::int64_t sentAt = 0;
  // Empty, like receivedAt, while the goods are on their way. A cancelled transfer may keep both
  // empty, so an empty value does not prove that it is still in transit.
  std::optional<std::string> receivedBy;
  std::optional<std::int64_t> receivedAt;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const StockTransfer&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &StockTransfer::id),
                      column("organization_id", &StockTransfer::organizationId),
                      column("from_store_id", &StockTransfer::fromStoreId),
                      column("to_store_id", &StockTransfer::toStoreId),
                      column("number", &StockTransfer::number),
                      column("status", &StockTransfer::status),
                      column("note", &StockTransfer::note),
                      column("sent_by", &StockTransfer::sentBy),
                      column("sent_at", &StockTransfer::sentAt),
                      column("received_by", &StockTransfer::receivedBy),
                      column("received_at", &StockTransfer::receivedAt),
                      column("created_at", &StockTransfer::createdAt),
                      column("updated_at", &StockTransfer::updatedAt)};
  }
};

struct TransferLine {
  static constexpr std::string_view kTable = "transfer_lines";

  std::string id;
  std::string organizationId;
  std::string transferId;
  std::string productId;
  std::string productName;
  std::int64_t quantity = 0;
  // Kept apart from the quantity sent so that a shortfall stays visible: 12 sent and 10 received
  // leaves 2 to explain. Empty means that nothing has been recorded yet, while 0 means that none
  // arrived.
  std::optional<std::int64_t> quantityReceived;
  std::int64_t unitCost = 0;

  bool operator==(const TransferLine&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &TransferLine::id),
                      column("organization_id", &TransferLine::organizationId),
                      column("transfer_id", &TransferLine::transferId),
                      column("product_id", &TransferLine::productId),
                      column("product_name", &TransferLine::productName),
                      column("quantity", &TransferLine::quantity),
                      column("quantity_received", &TransferLine::quantityReceived),
                      column("unit_cost", &TransferLine::unitCost)};
  }
};

}  // namespace quorvel::rows
