#include "services/catalog/stock_card_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "store/value_codec.hpp"

namespace quorvel {
namespace {

// The number of the document a movement refers to; manual movements and cancelled
// transfers have none.
constexpr const char* kDocumentNumber =
    "CASE m.\"reference_type\" "
    "WHEN 'sale' THEN (SELECT \"receipt_number\" FROM \"sales\" WHERE \"id\" = m.\"reference_id\") "
    "WHEN 'return' THEN (SELECT \"return_number\" FROM \"returns\" WHERE \"id\" = "
    "m.\"reference_id\") "
    "WHEN 'purchase' THEN (SELECT \"number\" FROM \"purchases\" WHERE \"id\" = m.\"reference_id\") "
    "WHEN 'transfer' THEN (SELECT \"number\" FROM \"stock_transfers\" WHERE \"id\" = "
    "m.\"reference_id\") "
    "WHEN 'stock_count' THEN (SELECT \"number\" FROM \"stock_counts\" WHERE \"id\" = "
    "m.\"reference_id\") "
    "WHEN 'supplier_return' THEN (SELECT \"number\" FROM \"supplier_returns\" WHERE \"id\" = "
    "m.\"reference_id\") "
    "END";

}  // namespace

StockCard StockCardService::card(const Session& session, std::string_view productId,
                                 const StockCardRange& range) {
  assertCan(session, Permission::InventoryView);
  auto product = db_.first(Stmt{
      "SELECT \"id\", \"name\", \"sku\", \"unit\" FROM \"products\" WHERE \"organization_id\" = ? "
      "AND \"id\" = ?",
      {session.organizationId, std::string(productId)},
      Method::Get});
  if (!product) throw DomainError(ErrorCode::NotFound, "Product not found");

  StockCard card;
  card.product = {valueAt<std::string>(*product, 0), valueAt<std::string>(*product, 1),
                  valueAt<std::string>(*product, 2), valueAt<std::string>(*product, 3)};
  const std::int64_t from = range.from.value_or(0);
  const std::int64_t to = range.to.value_or(MAX_SAFE_INTEGER);
  const std::vector<Value> scope = {session.organizationId, session.storeId, card.product.id};

  auto opening = db_.first(Stmt{
      "SELECT coalesce(sum(\"quantity\"), 0) FROM \"stock_movements\" WHERE \"organization_id\" = "
      "? AND \"store_id\" = ? AND \"product_id\" = ? AND \"created_at\" < ?",
      {scope[0], scope[1], scope[2], from},
      Method::Get});
  card.opening = valueAt<std::int64_t>(*opening, 0);

  Qty balance = card.opening;
  for (const Row& row : db_.execute(Stmt{
           std::string("SELECT m.\"created_at\", m.\"type\", m.\"quantity\", m.\"unit_cost\", ") +
               kDocumentNumber +
               ", m.\"note\", u.\"name\" FROM \"stock_movements\" m LEFT JOIN \"users\" u ON "
               "u.\"id\" = m.\"user_id\" WHERE m.\"organization_id\" = ? AND m.\"store_id\" = ? "
               "AND m.\"product_id\" = ? AND m.\"created_at\" >= ? AND m.\"created_at\" < ? "
               "ORDER BY m.\"created_at\", m.rowid",
           {scope[0], scope[1], scope[2], from, to},
           Method::All})) {
    StockCardLine line;
    line.at = valueAt<std::int64_t>(row, 0);
    line.type = valueAt<std::string>(row, 1);
    line.quantity = valueAt<std::int64_t>(row, 2);
    line.unitCost = valueAt<std::optional<std::int64_t>>(row, 3);
    line.document = valueAt<std::optional<std::string>>(row, 4);
    line.note = valueAt<std::optional<std::string>>(row, 5);
    line.user = valueAt<std::optional<std::string>>(row, 6);
    balance += line.quantity;
    line.balance = balance;
    if (line.quantity > 0) card.totals.in += line.quantity;
    if (line.quantity < 0) card.totals.out -= line.quantity;
    card.movements.push_back(std::move(line));
  }
  card.closing = balance;
  return card;
}

}  // namespace quorvel
