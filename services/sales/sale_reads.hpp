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

// The sale of the session's organization (any store). NOT_FOUND "Sale not found"; FORBIDDEN
// when the session may not see it.
rows::Sale readVisibleSale(Database& db, const Session& session, const std::string& saleId);

// The sale of the organization with exactly that receipt number, or nothing.
std::optional<rows::Sale> saleByReceiptNumber(Database& db, const Session& session,
                                              const std::string& receiptNumber);

// The sale with its lines (each with what its returns took back), payments, returns, people
// and print count.
SaleDetail saleDetailOf(Database& db, const Session& session, rows::Sale sale);

// The name of a user of the organization; empty text when the user is gone.
std::string userNameOf(Database& db, const Session& session, const std::string& userId);

}  // namespace quorvel
