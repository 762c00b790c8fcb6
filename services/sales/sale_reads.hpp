// Reads of stored sales shared by the sales screens and receipts: a sale with the visibility
// rule of past sales (own sales, or sale.view_all, or return.override), and people's names.
#pragma once

#include <optional>
#include <string>

#include "core/session.hpp"
#include "services/sales/sales_records.hpp"
#include "store/database.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

// Whose past sales a session may read.
enum class SaleReach { Everyone, OwnSales };

// The rule of past sales: everyone's with sale.view_all; else, with sale.view_own, only the
// sales the session's user rang up. FORBIDDEN (sale.view_own) with neither.
SaleReach saleReach(const Session& session);

// One sale is read under the same rule, widened by return.override: approving a return of
// another cashier's sale means reading it. FORBIDDEN when the sale is out of reach.
void assertMaySeeSale(const Session& session, const rows::Sale& sale);

// The sale of the session's organization (any store). FORBIDDEN when the session may read no
// sale at all or not this one; NOT_FOUND "Sale not found".
rows::Sale readVisibleSale(Database& db, const Session& session, const std::string& saleId);

// The sale of the organization with exactly that receipt number, or nothing; FORBIDDEN as for
// readVisibleSale.
std::optional<rows::Sale> readVisibleSaleByNumber(Database& db, const Session& session,
                                                  const std::string& receiptNumber);

// The sale with its lines (each with what its returns took back), payments, returns, people
// and print count.
SaleDetail saleDetailOf(Database& db, const Session& session, rows::Sale sale);

// The name of a user of the organization; empty text when the user is gone.
std::string userNameOf(Database& db, const Session& session, const std::string& userId);

}  // namespace quorvel
