#include "core/promotion_engine.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quorvel {
namespace {

// Unit counts of many lines, and buy + get, may pass 64 bits.
__extension__ typedef __int128 Int128;

// What every promotion needs to know about the cart, worked out once per evaluation: the ids
// of products, families and categories as small numbers (so testing every line against every
// promotion compares integers, not id texts), each line's amount and whole units, and the lines
// ordered by unit price for buy X get Y.
class CartIndex {
 public:
  explicit CartIndex(const std::vector<PromotionLine>& lines) : lines_(lines) {
    const std::size_t n = lines.size();
    product_.reserve(n);
    family_.reserve(n);
    chainStart_.reserve(n + 1);
    amount_.reserve(n);
    units_.reserve(n);
    products_.reserve(n);
    for (const PromotionLine& line : lines) {
      assertQty(line.quantity);
      assertMoney(line.unitPrice, "unitPrice");
      product_.push_back(intern(products_, line.productId));
      family_.push_back(line.familyId ? intern(families_, *line.familyId) : -1);
      chainStart_.push_back(chain_.size());
      for (const std::string& category : line.categoryIds) {
        chain_.push_back(intern(categories_, category));
      }
      amount_.push_back(mulDivRound(line.unitPrice, line.quantity, QTY_SCALE));
      // The fraction of a weighed quantity is no unit.
      units_.push_back(line.quantity > 0 ? line.quantity / QTY_SCALE : 0);
    }
    chainStart_.push_back(chain_.size());
    byPrice_.resize(n);
    for (std::size_t i = 0; i < n; ++i) byPrice_[i] = i;
    std::stable_sort(byPrice_.begin(), byPrice_.end(), [&lines](std::size_t a, std::size_t b) {
      return lines[a].unitPrice < lines[b].unitPrice;
    });
  }

  const std::vector<PromotionLine>& lines() const { return lines_; }
  Money amount(std::size_t line) const { return amount_[line]; }
  std::int64_t units(std::size_t line) const { return units_[line]; }
  // Line indices by unit price, cart order among equal prices.
  const std::vector<std::size_t>& byPrice() const { return byPrice_; }

  // Fills eligible[i] for each line: not manual, and targeted by the terms (every line for
  // ALL; else a listed product, the line's family, or any category of its chain, which covers
  // subcategories).
  void markEligible(const PromotionTerms& terms, std::vector<char>& eligible) {
    const std::size_t n = lines_.size();
    eligible.assign(n, 0);
    if (terms.appliesTo == PromotionTarget::All) {
      for (std::size_t i = 0; i < n; ++i) eligible[i] = !lines_[i].manualDiscount;
      return;
    }
    mark(products_, terms.productIds, productMarks_);
    mark(families_, terms.familyIds, familyMarks_);
    mark(categories_, terms.categoryIds, categoryMarks_);
    for (std::size_t i = 0; i < n; ++i) {
      if (lines_[i].manualDiscount) continue;
      bool targeted = productMarks_[product_[i]] || (family_[i] >= 0 && familyMarks_[family_[i]]);
      for (std::size_t c = chainStart_[i]; !targeted && c < chainStart_[i + 1]; ++c) {
        targeted = categoryMarks_[chain_[c]];
      }
      eligible[i] = targeted;
    }
  }

 private:
  using Table = std::unordered_map<std::string_view, int>;

  static int intern(Table& table, const std::string& id) {
    if (auto it = table.find(id); it != table.end()) return it->second;
    const int number = static_cast<int>(table.size());
    table.emplace(id, number);
    return number;
  }

  static void mark(const Table& table, const std::vector<std::string>& ids,
                   std::vector<char>& marks) {
    marks.assign(table.size(), 0);
    for (const std::string& id : ids) {
      if (auto it = table.find(id); it != table.end()) marks[it->second] = 1;
    }
  }

  const std::vector<PromotionLine>& lines_;
  Table products_, families_, categories_;
  std::vector<int> product_;
  std::vector<int> family_;
  std::vector<int> chain_;               // category numbers of all lines, line after line
  std::vector<std::size_t> chainStart_;  // where each line's chain begins in chain_
  std::vector<Money> amount_;
  std::vector<std::int64_t> units_;
  std::vector<std::size_t> byPrice_;
  std::vector<char> productMarks_, familyMarks_, categoryMarks_;
};

Money percentDiscount(const PromotionTerms& terms, Money lineAmount) {
  const std::int64_t rate = std::clamp<std::int64_t>(terms.valueBp.value_or(0), 0, BASIS_POINTS);
  return mulDivRound(lineAmount, rate, BASIS_POINTS);
}

Money amountDiscount(const PromotionTerms& terms, const PromotionLine& line) {
  const Money off = std::max<Money>(terms.amount.value_or(0), 0);
  return mulDivRound(std::min(line.unitPrice, off), line.quantity, QTY_SCALE);
}

Money priceDiscount(const PromotionTerms& terms, const PromotionLine& line) {
  const Money fixedPrice = std::max<Money>(terms.amount.value_or(0), 0);
  const Money reduction = fixedPrice > line.unitPrice ? 0 : line.unitPrice - fixedPrice;
  return mulDivRound(reduction, line.quantity, QTY_SCALE);
}

// Pools the whole units of the eligible lines and frees the cheapest. Units of one line are
// consecutive and equally priced, so walking the lines by price (cart order among equals)
// walks the units in order without spelling out each one.
void buyXGetYDiscounts(const PromotionTerms& terms, const CartIndex& cart,
                       const std::vector<char>& eligible, std::vector<Money>& discounts) {
  const Int128 buy = std::max<std::int64_t>(terms.buyQty.value_or(1), 1);
  const Int128 get = std::max<std::int64_t>(terms.getQty.value_or(1), 1);
  Int128 units = 0;
  for (std::size_t i = 0; i < eligible.size(); ++i) {
    if (eligible[i]) units += cart.units(i);
  }
  Int128 free = units / (buy + get) * get;
  for (std::size_t i : cart.byPrice()) {
    if (free == 0) break;
    if (!eligible[i] || cart.units(i) == 0) continue;
    const auto freeHere = static_cast<std::int64_t>(std::min<Int128>(free, cart.units(i)));
    discounts[i] = mulDivRound(freeHere, cart.lines()[i].unitPrice, 1);
    free -= freeHere;
  }
}

// The discount of each line under one promotion, 0 for the lines it does not reach.
void discountsFor(const PromotionTerms& terms, CartIndex& cart, std::vector<char>& eligible,
                  std::vector<Money>& discounts) {
  const std::vector<PromotionLine>& lines = cart.lines();
  cart.markEligible(terms, eligible);
  discounts.assign(lines.size(), 0);
  if (terms.kind == PromotionKind::BuyXGetY) {
    buyXGetYDiscounts(terms, cart, eligible, discounts);
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!eligible[i]) continue;
    switch (terms.kind) {
      case PromotionKind::Percent:
        discounts[i] = percentDiscount(terms, cart.amount(i));
        break;
      case PromotionKind::Amount:
        discounts[i] = amountDiscount(terms, lines[i]);
        break;
      case PromotionKind::Price:
        discounts[i] = priceDiscount(terms, lines[i]);
        break;
      case PromotionKind::BuyXGetY:
        break;
    }
  }
}

}  // namespace

std::vector<Money> promotionLineDiscounts(const Promotion& promotion,
                                          const std::vector<PromotionLine>& lines) {
  CartIndex cart(lines);
  std::vector<char> eligible;
  std::vector<Money> discounts;
  discountsFor(promotion.terms, cart, eligible, discounts);
  return discounts;
}

std::vector<PromotionDiscount> applyPromotions(const std::vector<PromotionLine>& lines,
                                               const std::vector<Promotion>& promotions) {
  CartIndex cart(lines);
  std::vector<char> eligible;
  std::vector<Money> discounts;
  std::vector<Money> best(lines.size(), 0);
  std::vector<const Promotion*> winner(lines.size(), nullptr);
  for (const Promotion& promotion : promotions) {
    discountsFor(promotion.terms, cart, eligible, discounts);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (discounts[i] > 0 && discounts[i] > best[i]) {
        best[i] = discounts[i];
        winner[i] = &promotion;
      }
    }
  }
  std::vector<PromotionDiscount> result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (winner[i]) {
      result.push_back({static_cast<std::int64_t>(i), winner[i]->id, winner[i]->name, best[i]});
    }
  }
  return result;
}

}  // namespace quorvel
