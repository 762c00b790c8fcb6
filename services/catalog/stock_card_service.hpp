// StockCardService: one product's movements in the signed-in store over a period, with the
// opening balance, the balance after each movement, the document that caused it and who.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money.hpp"
#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// Instants in epoch milliseconds; from defaults to 0, to to the largest safe integer.
struct StockCardRange {
  std::optional<std::int64_t> from = std::nullopt;
  std::optional<std::int64_t> to = std::nullopt;
};

struct StockCardLine {
  std::int64_t at = 0;
  std::string type;
  Qty quantity = 0;
  Qty balance = 0;  // after this movement
  std::optional<Money> unitCost;
  std::optional<std::string> document;  // receipt, return, purchase, transfer, count number
  std::optional<std::string> note;
  std::optional<std::string> user;  // the user's name
  bool operator==(const StockCardLine&) const = default;
};

struct StockCard {
  struct Product {
    std::string id;
    std::string name;
    std::string sku;
    std::string unit;
  } product;
  Qty opening = 0;                       // sum of the movements before from
  Qty closing = 0;                       // balance after the last movement
  Qty totalIn = 0;                       // positive quantities of the period
  Qty totalOut = 0;                      // magnitude of the negative ones
  std::vector<StockCardLine> movements;  // oldest first, ties in recording order
};

class StockCardService {
 public:
  explicit StockCardService(Database& db) : db_(db) {}

  // inventory.view; NOT_FOUND "Product not found" for a product that is not the business's.
  StockCard card(const Session& session, std::string_view productId,
                 const StockCardRange& range = {});

 private:
  Database& db_;
};

}  // namespace quorvel
