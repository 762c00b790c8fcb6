#include "core/promotion_engine.hpp"

#include <algorithm>
#include <numeric>

namespace quorvel {
namespace {

// Unit counts of many lines, and buy + get, may pass 64 bits.
__extension__ typedef __int128 Int128;

template <typename T>
bool contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

Money percentDiscount(const Promotion& promotion, const PromotionLine& line) {
  const std::int64_t rate =
      std::clamp<std::int64_t>(promotion.valueBp.value_or(0), 0, BASIS_POINTS);
  const Money lineAmount = mulDivRound(line.unitPrice, line.quantity, QTY_SCALE);
  return mulDivRound(lineAmount, rate, BASIS_POINTS);
}

Money amountDiscount(const Promotion& promotion, const PromotionLine& line) {
  const Money off = std::max<Money>(promotion.amount.value_or(0), 0);
  return mulDivRound(std::min(line.unitPrice, off), line.quantity, QTY_SCALE);
}

Money priceDiscount(const Promotion& promotion, const PromotionLine& line) {
  const Money fixedPrice = std::max<Money>(promotion.amount.value_or(0), 0);
  const Money reduction = fixedPrice > line.unitPrice ? 0 : line.unitPrice - fixedPrice;
  return mulDivRound(reduction, line.quantity, QTY_SCALE);
}

// Pools the whole units of the eligible lines and frees the cheapest. Units of one line are
// consecutive and equally priced, so ordering lines by price (cart order among equals) orders
// the units without spelling out each one.
void buyXGetYDiscounts(const Promotion& promotion, const std::vector<PromotionLine>& lines,
                       const std::vector<bool>& eligible, std::vector<Money>& discounts) {
  const Int128 buy = std::max<std::int64_t>(promotion.buyQty.value_or(1), 1);
  const Int128 get = std::max<std::int64_t>(promotion.getQty.value_or(1), 1);

  std::vector<std::size_t> order;
  Int128 units = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!eligible[i] || lines[i].quantity < QTY_SCALE) continue;
    order.push_back(i);
    units += lines[i].quantity / QTY_SCALE;  // the fraction of a weighed quantity is no unit
  }
  Int128 free = units / (buy + get) * get;
  if (free == 0) return;
  std::stable_sort(order.begin(), order.end(), [&lines](std::size_t a, std::size_t b) {
    return lines[a].unitPrice < lines[b].unitPrice;
  });
  for (std::size_t i : order) {
    if (free == 0) break;
    const std::int64_t lineUnits = lines[i].quantity / QTY_SCALE;
    const auto freeHere = static_cast<std::int64_t>(std::min<Int128>(free, lineUnits));
    discounts[i] = mulDivRound(freeHere, lines[i].unitPrice, 1);
    free -= freeHere;
  }
}

}  // namespace

bool promotionTargets(const Promotion& promotion, const PromotionLine& line) {
  if (promotion.appliesTo == PromotionTarget::All) return true;
  if (contains(promotion.productIds, line.productId)) return true;
  if (line.familyId && contains(promotion.familyIds, *line.familyId)) return true;
  return std::any_of(line.categoryIds.begin(), line.categoryIds.end(),
                     [&promotion](const std::string& category) {
                       return contains(promotion.categoryIds, category);
                     });
}

std::vector<Money> promotionLineDiscounts(const Promotion& promotion,
                                          const std::vector<PromotionLine>& lines) {
  std::vector<Money> discounts(lines.size(), 0);
  std::vector<bool> eligible(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    eligible[i] = !lines[i].manualDiscount && promotionTargets(promotion, lines[i]);
  }
  if (promotion.kind == PromotionKind::BuyXGetY) {
    buyXGetYDiscounts(promotion, lines, eligible, discounts);
    return discounts;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!eligible[i]) continue;
    switch (promotion.kind) {
      case PromotionKind::Percent:
        discounts[i] = percentDiscount(promotion, lines[i]);
        break;
      case PromotionKind::Amount:
        discounts[i] = amountDiscount(promotion, lines[i]);
        break;
      case PromotionKind::Price:
        discounts[i] = priceDiscount(promotion, lines[i]);
        break;
      case PromotionKind::BuyXGetY:
        break;
    }
  }
  return discounts;
}

std::vector<PromotionDiscount> applyPromotions(const std::vector<PromotionLine>& lines,
                                               const std::vector<Promotion>& promotions) {
  for (const PromotionLine& line : lines) {
    assertQty(line.quantity);
    assertMoney(line.unitPrice, "unitPrice");
  }
  std::vector<Money> best(lines.size(), 0);
  std::vector<const Promotion*> winner(lines.size(), nullptr);
  for (const Promotion& promotion : promotions) {
    const std::vector<Money> discounts = promotionLineDiscounts(promotion, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (discounts[i] > 0 && discounts[i] > best[i]) {
        best[i] = discounts[i];
        winner[i] = &promotion;
      }
    }
  }
  std::vector<PromotionDiscount> result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (winner[i]) result.push_back({i, winner[i]->id, winner[i]->name, best[i]});
  }
  return result;
}

}  // namespace quorvel
