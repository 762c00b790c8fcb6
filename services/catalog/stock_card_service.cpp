/*
 * Builds one product's stock card from three reads: the product itself, the sum of its movements
 * before the period, and the movements within it. The first read confines the product to the
 * session's organization and supplies the id that the other two filter on. The opening sum then
 * seeds a running balance that is carried through the movements in time order, so each line's
 * balance depends on every earlier row. Nothing is written to the database.
 */
#include "services/catalog/stock_card_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"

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

// A movement as the card's query reads it; the balance after it is worked out in order.
struct MovementRow {
  static constexpr std::string_view kName = "StockCardMovementRow";
  std::int64_t at = 0;
  std::string type;
  Qty quantity = 0;
  std::optional<Money> unitCost;
  std::optional<std::string> document;
  std::optional<std::string> note;
  // None when the query's LEFT JOIN finds no user for the movement.
  std::optional<std::string> user;
  static constexpr auto fields() {
    using R = MovementRow;
    return std::tuple{field("at", &R::at),
                      field("type", &R::type),
                      field("quantity", &R::quantity),
                      field("unitCost", &R::unitCost),
                      field("document", &R::document),
                      field("note", &R::note),
                      field("user", &R::user)};
  }
};

}  // namespace

StockCard StockCardService::card(const Session& session, std::string_view productId,
                                 const StockCardRange& range) {
  // Checked before any read, so a session without the permission learns nothing about which
  // products exist.
  assertCan(session, Permission::InventoryView);
  auto product = db_.firstRecord<StockCard::Product>(Stmt{
      "SELECT \"id\", \"name\", \"sku\", \"unit\" FROM \"products\" WHERE \"organization_id\" = ? "
      "AND \"id\" = ?",
      {session.organizationId, std::string(productId)},
      Method::Get});
  // Another organization's product ends here too, exactly like an unknown id.
  if (!product) throw DomainError(ErrorCode::NotFound, "Product not found");

  StockCard card;
  // Must come before scope is built, which takes the id from card.product; the optional is moved
  // from after this.
  card.product = std::move(*product);
  const std::int64_t from = range.from.value_or(0);
  const std::int64_t to = range.to.value_or(MAX_SAFE_INTEGER);
  const std::vector<Value> scope = {session.organizationId, session.storeId, card.product.id};

  // Strictly before from, while the movements below start at from itself, so no movement is
  // counted twice or missed. The coalesce turns a sum over no rows into 0.
  card.opening =
      db_.scalar<std::int64_t>(
             Stmt{"SELECT coalesce(sum(\"quantity\"), 0) FROM \"stock_movements\" WHERE "
                  "\"organization_id\" = ? AND \"store_id\" = ? AND \"product_id\" = ? AND "
                  "\"created_at\" < ?",
                  {scope[0], scope[1], scope[2], from},
                  Method::Get})
          .value();

  Qty balance = card.opening;
  // The end is exclusive: with from 1000 and to 2000, a movement at 1000 is listed and one at 2000
  // is not. The rowid settles equal times, keeping the running balances repeatable. An inner join
  // on users would drop movements without a user and falsify every later balance.
  for (MovementRow& row : db_.records<MovementRow>(Stmt{
           std::string(
               "SELECT m.\"created_at\" AS at, m.\"type\", m.\"quantity\", m.\"unit_cost\", ") +
               kDocumentNumber +
               " AS document, m.\"note\", u.\"name\" AS \"user\" FROM \"stock_movements\" m LEFT "
               "JOIN \"users\" u ON "
               "u.\"id\" = m.\"user_id\" WHERE m.\"organization_id\" = ? AND m.\"store_id\" = ? "
               "AND m.\"product_id\" = ? AND m.\"created_at\" >= ? AND m.\"created_at\" < ? "
               "ORDER BY m.\"created_at\", m.rowid",
           {scope[0], scope[1], scope[2], from, to},
           Method::All})) {
    StockCardLine line;
    line.at = row.at;
    line.type = std::move(row.type);
    line.quantity = row.quantity;
    line.unitCost = row.unitCost;
    line.document = std::move(row.document);
    line.note = std::move(row.note);
    line.user = std::move(row.user);
    // Opening 10 with movements +5 and -3 gives balances 15 and 12, totals in 5 and out 3, and
    // closing 12.
    balance += line.quantity;
    line.balance = balance;
    if (line.quantity > 0) card.totals.in += line.quantity;
    // Subtracting a negative quantity makes out grow as a positive number; a zero quantity enters
    // neither total.
    if (line.quantity < 0) card.totals.out -= line.quantity;
    card.movements.push_back(std::move(line));
  }
  // Equals the opening balance when the period has no movements.
  card.closing = balance;
  return card;
}

}  // namespace quorvel
