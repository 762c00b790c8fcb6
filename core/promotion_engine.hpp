// Best promotion per cart line: each promotion's discount on the lines it targets, the larger
// discount winning each line, never two promotions on one line and none on manual lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/promotion.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

struct PromotionLine {
  std::string productId;
  std::vector<std::string> categoryIds;  // the product's category and up to four ancestors
  std::optional<std::string> familyId;
  Qty quantity = 0;
  Money unitPrice = 0;          // the unit price charged
  bool manualDiscount = false;  // a manual discount or a changed price keeps promotions off
};

struct PromotionDiscount {
  static constexpr std::string_view kName = "PromotionDiscount";
  std::int64_t line = 0;  // index of the cart line
  std::string promotionId;
  std::string name;
  Money discount = 0;  // off the whole line, always above 0
  bool operator==(const PromotionDiscount&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("line", &PromotionDiscount::line),
                      field("promotionId", &PromotionDiscount::promotionId),
                      field("name", &PromotionDiscount::name),
                      field("discount", &PromotionDiscount::discount)};
  }
};

// The discount of each line under one promotion, 0 for lines it does not reach. A promotion
// reaches the lines without a manual discount that it targets: every line for ALL, else a
// listed product, the line's family, or any category of its chain (so subcategories too).
// Buy X get Y pools the whole units of all reached lines and frees the cheapest, earlier lines
// first among equal prices. Throws std::range_error like applyPromotions.
std::vector<Money> promotionLineDiscounts(const Promotion& promotion,
                                          const std::vector<PromotionLine>& lines);

// The best promotion discount of each line, in line order, lines without one left out.
// Promotions are weighed in the given order: a later one takes a line only with a strictly
// larger discount. Each promotion is computed on its own (a line taken by a better promotion
// stays in another's buy X get Y pool).
// Throws std::range_error for line quantities or prices that are not Qty or Money.
std::vector<PromotionDiscount> applyPromotions(const std::vector<PromotionLine>& lines,
                                               const std::vector<Promotion>& promotions);

}  // namespace quorvel
