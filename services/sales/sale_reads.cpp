/*
 * Reads stored sales for a session and assembles their full detail. The two readVisible functions
 * first establish that the session may read sales at all, then fetch within its organization, then
 * check the particular sale. saleDetailOf takes a sale already read and gathers names, lines,
 * payments, returns and print count in separate queries.
 */
#include "services/sales/sale_reads.hpp"

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "services/sales/print_log.hpp"
#include "store/query.hpp"
#include "store/rows/identity.hpp"
#include "store/rows/partners.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

namespace {

// What the sale's returns took back of one of its lines.
struct ReturnedLine {
  static constexpr std::string_view kName = "ReturnedLine";
  std::string saleLineId;
  Qty quantity = 0;
  Money refund = 0;
  Money tax = 0;
  static constexpr auto fields() {
    return std::tuple{field("saleLineId", &ReturnedLine::saleLineId),
                      field("quantity", &ReturnedLine::quantity),
                      field("refund", &ReturnedLine::refund), field("tax", &ReturnedLine::tax)};
  }
};

// The override is tested first, so a session holding only that permission is not refused by
// saleReach, which demands one of the two viewing permissions.
SaleReach singleSaleReach(const Session& session) {
  return can(session, Permission::ReturnOverride) ? SaleReach::Everyone : saleReach(session);
}

}  // namespace

SaleReach saleReach(const Session& session) {
  if (can(session, Permission::SaleViewAll)) return SaleReach::Everyone;
  assertCan(session, Permission::SaleViewOwn);
  return SaleReach::OwnSales;
}

void assertMaySeeSale(const Session& session, const rows::Sale& sale) {
  if (singleSaleReach(session) == SaleReach::OwnSales && sale.cashierId != session.userId) {
    // This point is reached only without SaleViewAll, so the assertion throws and names the
    // permission that is lacking.
    assertCan(session, Permission::SaleViewAll);
  }
}

rows::Sale readVisibleSale(Database& db, const Session& session, const std::string& saleId) {
  // Called for its refusal, with the result unused: a session without any reading permission is
  // turned away before the query, whether or not the sale exists.
  singleSaleReach(session);
  auto sale =
      db.get(select<rows::Sale>().where(inOrg<rows::Sale>(session) && eq(&rows::Sale::id, saleId)));
  if (!sale) throw DomainError(ErrorCode::NotFound, "Sale not found");
  assertMaySeeSale(session, *sale);
  return std::move(*sale);
}

std::optional<rows::Sale> readVisibleSaleByNumber(Database& db, const Session& session,
                                                  const std::string& receiptNumber) {
  singleSaleReach(session);
  auto sale = db.get(select<rows::Sale>().where(inOrg<rows::Sale>(session) &&
                                                eq(&rows::Sale::receiptNumber, receiptNumber)));
  // An unknown number returns an empty optional instead of throwing; the reach rule applies only
  // to a sale that was found.
  if (sale) assertMaySeeSale(session, *sale);
  return sale;
}

// Expects a sale that has already passed assertMaySeeSale, as no reach check happens here.
SaleDetail saleDetailOf(Database& db, const Session& session, rows::Sale sale) {
  using rows::SaleLine;
  SaleDetail detail;
  detail.cashierName = userNameOf(db, session, sale.cashierId);
  if (sale.customerId) {
    const auto customer = db.get(select<rows::Customer>().where(
        inOrg<rows::Customer>(session) && eq(&rows::Customer::id, *sale.customerId)));
    // If the customer row is not found, the name keeps its default and the sale is still shown.
    if (customer) detail.customerName = customer->name;
  }
  for (SaleLine& line :
       db.all(select<SaleLine>()
                  .where(inOrg<SaleLine>(session) && eq(&SaleLine::saleId, sale.id))
                  .orderBy(&SaleLine::lineNo))) {
    detail.lines.push_back({.line = std::move(line)});
  }
  detail.payments =
      db.all(select<rows::Payment>()
                 .where(inOrg<rows::Payment>(session) && eq(&rows::Payment::saleId, sale.id))
                 .orderBy(Sql("rowid")));
  // The rowid settles the order of returns created at the same instant.
  detail.returns =
      db.all(select<rows::Return>()
                 .where(inOrg<rows::Return>(session) && eq(&rows::Return::saleId, sale.id))
                 .orderBy(&rows::Return::createdAt)
                 .orderBy(Sql("rowid")));
  if (!detail.returns.empty()) {
    // Sums over all returns of the sale: two returns of one line with quantities 1000 and 500 give
    // 1500.
    const auto sums = db.records<ReturnedLine>(
        Stmt{"SELECT rl.\"sale_line_id\", SUM(rl.\"quantity\") AS quantity, SUM(rl.\"refund\") "
             "AS refund, SUM(rl.\"tax\") AS tax FROM \"return_lines\" rl JOIN \"returns\" r ON "
             "r.\"id\" = rl.\"return_id\" WHERE r.\"sale_id\" = ? AND r.\"organization_id\" = ? "
             "GROUP BY rl.\"sale_line_id\"",
             {sale.id, session.organizationId},
             Method::All});
    for (const ReturnedLine& returned : sums) {
      // Lines without a matching sum keep their default returned amounts.
      for (SaleDetailLine& line : detail.lines) {
        if (line.line.id != returned.saleLineId) continue;
        line.returnedQuantity = returned.quantity;
        line.refunded = returned.refund;
        line.refundedTax = returned.tax;
      }
    }
  }
  detail.printCount = successfulPrints(db, session, PrintedDocument::Sale, sale.id);
  // Stays after the last use of sale.id, because moving the sale may empty its strings.
  detail.sale = std::move(sale);
  return detail;
}

std::string userNameOf(Database& db, const Session& session, const std::string& userId) {
  auto user =
      db.get(select<rows::User>().where(inOrg<rows::User>(session) && eq(&rows::User::id, userId)));
  return user ? user->name : std::string();
}

}  // namespace quorvel
