// The credit balance of a customer, computed in SQL and never stored: credit tenders of the
// customer's sales, less returns refunded to the account, less the customer's payments.
#pragma once

#include <string_view>

#include "core/money.hpp"
#include "store/database.hpp"
#include "store/sql.hpp"

namespace quorvel {

// The balance as a scalar SQL expression of an organization and a customer expression (a
// parameter, or a column such as "customers"."id" in a query over customers).
//   customerBalanceSql(Sql("?", {orgId}), Sql("?", {customerId}))
Sql customerBalanceSql(const Sql& organizationId, const Sql& customerId);

// The customer's balance in the organization; 0 for a customer without any such row, or one
// that does not exist. Checkout's credit test reads it before the sale.
Money customerBalance(Database& db, std::string_view organizationId, std::string_view customerId);

}  // namespace quorvel
