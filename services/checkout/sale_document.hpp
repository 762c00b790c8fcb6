// The rows one sale writes and the batch that writes them: the receipt number assigned inside
// the batch from the device's counter, stock levels moved right after each movement.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/payment_settlement.hpp"
#include "core/session.hpp"
#include "services/checkout/cart_quote.hpp"
#include "services/identity/identity_records.hpp"
#include "store/rows/partners.hpp"
#include "store/rows/selling.hpp"
#include "store/rows/stock.hpp"
#include "store/statement.hpp"
#include "store/stock_levels.hpp"

namespace quorvel {

struct SaleDocument {
  rows::Sale sale;  // receiptSeq and receiptNumber are assigned by the batch
  std::vector<rows::SaleLine> lines;
  std::vector<rows::Payment> payments;
  std::vector<rows::StockMovement> movements;  // one per line of a stock-tracked product
  std::optional<rows::CashMovement> cashMovement{};
  std::optional<rows::LoyaltyEntry> redeemed{};
  std::optional<rows::LoyaltyEntry> earned{};
};

struct SaleFacts {
  const StoreContext& context;
  const CartProducts& products;
  const std::map<std::string, StockOnHand>& stock;
  const PricedSale& priced;
  const Settlement& settlement;
  const std::optional<rows::RegisterSession>& openRegister;
  const std::optional<rows::Customer>& customer;
};

SaleDocument saleDocument(const Session& session, const std::string& saleId, const SaleFacts& facts,
                          std::int64_t now);

// The statements of a sale's batch, and which of them answers the receipt number it assigns.
class SaleBatch {
 public:
  SaleBatch(std::vector<Stmt> statements, std::size_t numberedSale)
      : statements_(std::move(statements)), numberedSale_(numberedSale) {}
  const std::vector<Stmt>& statements() const { return statements_; }
  // The receipt number the batch assigned, from the results of running statements().
  std::string receiptNumber(const std::vector<Rows>& results) const;

 private:
  std::vector<Stmt> statements_;
  std::size_t numberedSale_;
};

// Counter, sale (answering its receipt number), lines, payments, movements with their levels,
// cash, audit, outbox, points: the sale's batch in the order it must run.
SaleBatch saleBatch(const Session& session, const StoreContext& context,
                    const SaleDocument& document, const Settlement& settlement, std::int64_t now);

}  // namespace quorvel
