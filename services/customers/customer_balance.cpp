/*
 * Writes the balance as a single SQL value made of three independent subqueries, which
 * customerBalance runs for one customer and larger queries can embed for each of their rows.
 */
#include "services/customers/customer_balance.hpp"

#include <string>

namespace quorvel {

// Each sum has its own subquery: joined together, a sale with two returns would count its payments
// twice. COALESCE makes an empty sum 0, since one NULL would make the whole balance NULL. Credit
// of 500, 100 refunded and 150 paid give 250.
Sql customerBalanceSql(const Sql& organizationId, const Sql& customerId) {
  Sql out(
      "(COALESCE((SELECT SUM(\"p\".\"amount\") FROM \"sales\" AS \"s\" JOIN \"payments\" AS "
      "\"p\" ON \"p\".\"sale_id\" = \"s\".\"id\" WHERE \"s\".\"organization_id\" = ");
  out.append(organizationId).append(" AND \"s\".\"customer_id\" = ").append(customerId);
  out.append(
      " AND \"p\".\"method\" = 'CREDIT'), 0) - COALESCE((SELECT SUM(\"r\".\"total_refund\") "
      "FROM \"sales\" AS \"s\" JOIN \"returns\" AS \"r\" ON \"r\".\"sale_id\" = \"s\".\"id\" "
      "WHERE \"s\".\"organization_id\" = ");
  out.append(organizationId).append(" AND \"s\".\"customer_id\" = ").append(customerId);
  out.append(
      " AND \"r\".\"refund_method\" = 'CREDIT'), 0) - COALESCE((SELECT SUM(\"cp\".\"amount\") "
      "FROM \"customer_payments\" AS \"cp\" WHERE \"cp\".\"organization_id\" = ");
  out.append(organizationId).append(" AND \"cp\".\"customer_id\" = ").append(customerId);
  return out.append("), 0))");
}

Money customerBalance(Database& db, std::string_view organizationId, std::string_view customerId) {
  Sql query("SELECT ");
  query.append(customerBalanceSql(Sql("?", {std::string(organizationId)}),
                                  Sql("?", {std::string(customerId)})));
  return db.scalar<std::int64_t>(query.stmt(Method::Get)).value_or(0);
}

}  // namespace quorvel
