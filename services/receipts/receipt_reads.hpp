// Reading a stored sale or return into the plain facts its receipt is built from, with the
// visibility rule of past sales (services/sales/sale_reads.hpp).
#pragma once

#include <string>

#include "core/session.hpp"
#include "hardware/receipt/receipt_inputs.hpp"
#include "services/identity/identity_records.hpp"
#include "services/sales/sale_reads.hpp"
#include "store/database.hpp"
#include "store/rows/selling.hpp"

namespace quorvel {

// The header facts of the session's organization, store and device.
ReceiptBusiness receiptBusiness(const StoreContext& context);

// The sale with its lines, payments, people and loyalty (net points of the sale, the
// customer's balance now).
SaleReceiptInput readSaleReceipt(Database& db, const Session& session, const std::string& saleId,
                                 const ReceiptBusiness& business);

// The return of the session's organization with its lines and the returned sale (visibility
// as for the sale). std::runtime_error "Return not found" when there is none.
ReturnReceiptInput readReturnReceipt(Database& db, const Session& session,
                                     const std::string& returnId, const ReceiptBusiness& business);

}  // namespace quorvel
