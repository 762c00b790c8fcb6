// StockCardService: one product's movements in the signed-in store over a period, with the
// opening balance, the balance after each movement, the document that caused it and who.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel {

// Instants in epoch milliseconds; from defaults to 0, to to the largest safe integer.
struct StockCardRange {
  std::optional<std::int64_t> from = std::nullopt;
  std::optional<std::int64_t> to = std::nullopt;

  static constexpr std::string_view kName = "StockCardRange";
  static constexpr auto fields() {
    return std::tuple{field("from", &StockCardRange::from), field("to", &StockCardRange::to)};
  }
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

  static constexpr std::string_view kName = "StockCardLine";
  static constexpr auto fields() {
    using L = StockCardLine;
    return std::tuple{field("at", &L::at),
                      field("type", &L::type),
                      field("quantity", &L::quantity),
                      field("balance", &L::balance),
                      field("unitCost", &L::unitCost),
                      field("document", &L::document),
                      field("note", &L::note),
                      field("user", &L::user)};
  }
};

struct StockCard {
  struct Product {
    std::string id;
    std::string name;
    std::string sku;
    std::string unit;

    static constexpr std::string_view kName = "StockCardProduct";
    static constexpr auto fields() {
      return std::tuple{field("id", &Product::id), field("name", &Product::name),
                        field("sku", &Product::sku), field("unit", &Product::unit)};
    }
  };
  struct Totals {
    Qty in = 0;   // positive quantities of the period
    Qty out = 0;  // magnitude of the negative ones

    static constexpr std::string_view kName = "StockCardTotals";
    static constexpr auto fields() {
      return std::tuple{field("in", &Totals::in), field("out", &Totals::out)};
    }
  };
  Product product;
  Qty opening = 0;  // sum of the movements before from
  Qty closing = 0;  // balance after the last movement
  Totals totals;
  std::vector<StockCardLine> movements;  // oldest first, ties in recording order

  static constexpr std::string_view kName = "StockCard";
  static constexpr auto fields() {
    return std::tuple{field("product", &StockCard::product), field("opening", &StockCard::opening),
                      field("closing", &StockCard::closing), field("totals", &StockCard::totals),
                      field("movements", &StockCard::movements)};
  }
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
