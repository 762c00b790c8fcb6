// One list of the synchronized tables, built from the table records so that a column added to a
// record is carried by sync without a second list to keep in step.
#include "store/synced_tables.hpp"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "store/rows.hpp"

namespace quorvel {
namespace {

// Builds the entry from the record's kTable and columns(). Tables keyed by anything but id must
// pass their key columns, in the order in which syncedRowKey joins the values.
template <TableRecord R>
SyncedTable tableOf(std::vector<std::string_view> keyColumns = {"id"}) {
  SyncedTable table;
  table.name = R::kTable;
  table.keyColumns = std::move(keyColumns);
  table.columns = columnNames<R>();
  // Must follow the assignment of columns, because hasColumn searches that list and would answer
  // false while it is empty.
  table.hasUpdatedAt = table.hasColumn("updated_at");
  return table;
}

// The order of this list is the sending order and the rank that syncedTableRank answers, so a new
// table belongs after the tables it refers to: sales has rank 14 and sale_lines 15.
std::vector<SyncedTable> buildTables() {
  using namespace rows;
  return {
      tableOf<Organization>(),
      tableOf<Store>(),
      tableOf<Device>(),
      tableOf<User>(),
      tableOf<UserStore>({"user_id", "store_id"}),
      tableOf<Category>(),
      tableOf<Brand>(),
      tableOf<Supplier>(),
      tableOf<Customer>(),
      tableOf<ProductFamily>(),
      tableOf<Product>(),
      tableOf<rows::Promotion>(),
      tableOf<Setting>(),
      tableOf<RegisterSession>(),
      tableOf<Sale>(),
      tableOf<SaleLine>(),
      tableOf<rows::Payment>(),
      tableOf<Return>(),
      tableOf<ReturnLine>(),
      tableOf<CashMovement>(),
      tableOf<ReceiptPrint>(),
      tableOf<Purchase>(),
      tableOf<PurchaseLine>(),
      tableOf<SupplierPayment>(),
      tableOf<CustomerPayment>(),
      tableOf<LoyaltyEntry>(),
      tableOf<StockTransfer>(),
      tableOf<TransferLine>(),
      tableOf<StockCount>(),
      tableOf<StockCountEntry>(),
      tableOf<StockCountLine>(),
      tableOf<SupplierReturn>(),
      tableOf<SupplierReturnLine>(),
      tableOf<StockMovement>(),
      tableOf<StockLevel>({"store_id", "product_id"}),
      tableOf<AuditLog>(),
  };
}

}  // namespace

bool SyncedTable::hasColumn(std::string_view column) const {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Built on the first call and kept unchanged until the program ends, so references and pointers
// into the list stay valid.
const std::vector<SyncedTable>& syncedTables() {
  static const std::vector<SyncedTable> tables = buildTables();
  return tables;
}

// Names must match exactly, including case. The pointer leads into the shared list, so the caller
// must not delete it.
const SyncedTable* findSyncedTable(std::string_view name) {
  for (const SyncedTable& table : syncedTables()) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

// Unlike findSyncedTable, this throws for an unknown name, since no position could stand for a
// missing table.
std::size_t syncedTableRank(std::string_view name) {
  const auto& tables = syncedTables();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].name == name) return i;
  }
  throw std::invalid_argument("not a synchronized table: " + std::string(name));
}

std::string syncedRowKey(const SyncedTable& table, const std::vector<std::string>& keyValues) {
  // Only the number of values is checked; their order is up to the caller.
  if (keyValues.size() != table.keyColumns.size()) {
    throw std::invalid_argument("row key of " + std::string(table.name) + " needs " +
                                std::to_string(table.keyColumns.size()) + " values");
  }
  std::string key;
  for (std::size_t i = 0; i < keyValues.size(); ++i) {
    // The separator goes before each value except the first, so a single id stays bare: "s-1", but
    // "st-1|p-9" for two values.
    if (i > 0) key += '|';
    key += keyValues[i];
  }
  return key;
}

}  // namespace quorvel
