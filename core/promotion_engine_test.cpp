/*
 * Checks the discounts promotions give cart lines, first one promotion at a time through
 * promotionLineDiscounts, then several competing through applyPromotions. Small builders make
 * promotions and lines, and expected values are exact amounts in minor units, with quantities in
 * thousandths of a unit. The last test draws random carts from a fixed seed, checks rules instead
 * of exact figures, and passes the discounts on to priceCart to see that pricing accepts them.
 */
#include "core/promotion_engine.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/cart_pricing.hpp"

namespace quorvel {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of PromotionDiscount; inside the unnamed namespace below it would not be found and failures
// would print in the default form.
void PrintTo(const PromotionDiscount& d, std::ostream* os) {
  *os << "{line " << d.line << ", " << d.promotionId << ", " << d.discount << "}";
}

namespace {

// The other builders start from this one and then switch the kind, so id and name are filled
// alike: id "ten" gets the name "Promo ten".
Promotion percent(std::string id, std::int64_t valueBp) {
  Promotion p;
  p.id = id;
  p.name = "Promo " + id;
  p.terms.kind = PromotionKind::Percent;
  p.terms.valueBp = valueBp;
  return p;
}

Promotion amountOff(std::string id, std::optional<Money> amount) {
  Promotion p = percent(id, 0);
  p.terms.kind = PromotionKind::Amount;
  // The percentage set by percent is cleared, so the promotion carries only the value its own kind
  // reads.
  p.terms.valueBp.reset();
  p.terms.amount = amount;
  return p;
}

// The target price travels in the same amount member as an amount off; the kind alone tells the
// two meanings apart.
Promotion fixedPrice(std::string id, std::optional<Money> price) {
  Promotion p = amountOff(id, price);
  p.terms.kind = PromotionKind::Price;
  return p;
}

Promotion buyGet(std::string id, std::optional<std::int64_t> buy, std::optional<std::int64_t> get) {
  Promotion p = percent(id, 0);
  p.terms.kind = PromotionKind::BuyXGetY;
  p.terms.valueBp.reset();
  p.terms.buyQty = buy;
  p.terms.getQty = get;
  return p;
}

// Quantity is in thousandths, so 3000 is 3 units and 250 a quarter of one. The line has no
// categories and no family, which leaves the product id as the only thing a selection can match.
PromotionLine line(std::string product, Qty quantity, Money unitPrice, bool manual = false) {
  return {std::move(product), {}, std::nullopt, quantity, unitPrice, manual};
}

TEST(PromotionLineDiscounts, EveryKindRoundsAndClampsItsValue) {
  struct Case {
    std::string name;
    Promotion promotion;
    PromotionLine line;
    Money expected;
  };
  // Rounding example: 3 x 199 is 597, and 20 % of it is 119.4, so 119. The cases with INT64_MAX
  // also require that adding buy and get does not overflow into a small group size.
  const std::vector<Case> cases = {
      {"20 % of 3 x 1,99", percent("p", 2000), line("a", 3000, 199), 119},
      {"above 100 % is the whole line", percent("p", 25000), line("a", 3000, 199), 597},
      {"below 0 % is nothing", percent("p", -500), line("a", 3000, 199), 0},
      {"percent without value",
       [] {
         // The builder always sets a value, so the missing one is made by clearing it here.
         auto p = percent("p", 0);
         p.terms.valueBp.reset();
         return p;
       }(),
       line("a", 3000, 199), 0},
      {"percent of a weighed line", percent("p", 1000), line("a", 1500, 1999), 300},
      {"amount never takes a unit below 0", amountOff("p", 500), line("a", 2000, 300), 600},
      {"amount off a weighed line", amountOff("p", 100), line("a", 250, 1000), 25},
      {"negative amount is nothing", amountOff("p", -100), line("a", 1000, 300), 0},
      {"missing amount is nothing", amountOff("p", std::nullopt), line("a", 1000, 300), 0},
      {"fixed price above the price", fixedPrice("p", 250), line("a", 1000, 200), 0},
      {"fixed price equal to the price", fixedPrice("p", 200), line("a", 1000, 200), 0},
      {"fixed price below the price", fixedPrice("p", 150), line("a", 3000, 200), 150},
      {"missing fixed price is price 0", fixedPrice("p", std::nullopt), line("a", 2000, 200), 400},
      {"buy 1 get 1 on 2,5 kg counts 2 units", buyGet("p", 1, 1), line("a", 2500, 1000), 1000},
      {"buy 2 get 1 on 2 units frees none", buyGet("p", 2, 1), line("a", 2000, 1000), 0},
      {"zero buy and get count as 1", buyGet("p", 0, -3), line("a", 2000, 700), 700},
      {"missing buy and get count as 1", buyGet("p", std::nullopt, std::nullopt),
       line("a", 4000, 700), 1400},
      {"huge buy frees nothing", buyGet("p", INT64_MAX, INT64_MAX), line("a", 9000, 700), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(promotionLineDiscounts(c.promotion, {c.line}), std::vector<Money>{c.expected});
  }
}

// Free units are the whole groups of buy + get units in the pool, times get, taken from the lowest
// price upwards. A remainder that fills no group frees nothing.
TEST(PromotionLineDiscounts, BuyXGetYPoolsUnitsAndFreesTheCheapest) {
  // 7 units over three products: two groups of 3, so the 2 cheapest are free.
  std::vector<PromotionLine> lines = {line("a", 3000, 500), line("b", 2000, 200),
                                      line("c", 2000, 300)};
  EXPECT_EQ(promotionLineDiscounts(buyGet("p", 2, 1), lines), (std::vector<Money>{0, 400, 0}));

  // Two of one product and one of another: the cheapest of the three is free.
  lines = {line("a", 2000, 500), line("b", 1000, 300)};
  // The pool crosses products: 2 units of a and 1 of b make one group of 3, and the free unit is
  // b's at 300.
  EXPECT_EQ(promotionLineDiscounts(buyGet("p", 2, 1), lines), (std::vector<Money>{0, 300}));

  // Equal prices: the earlier line's units go first.
  lines = {line("a", 1000, 300), line("b", 1000, 300), line("c", 1000, 300), line("d", 1000, 300)};
  // Four units make two groups of 2, so two units are free and the tie gives them to a and b.
  EXPECT_EQ(promotionLineDiscounts(buyGet("p", 1, 1), lines), (std::vector<Money>{300, 300, 0, 0}));

  // Free units spread over lines in price order: 9 units, buy 1 get 2 frees 6.
  lines = {line("a", 4000, 900), line("b", 3000, 100), line("c", 2000, 500)};
  // 9 units make 3 groups of 3 with 2 free each. The 6 free units are three at 100, two at 500 and
  // one at 900.
  EXPECT_EQ(promotionLineDiscounts(buyGet("p", 1, 2), lines), (std::vector<Money>{900, 300, 1000}));

  // A manual line neither receives free units nor counts towards the pool.
  lines = {line("a", 3000, 100, true), line("b", 2000, 500)};
  // Counting the manual line would give 5 units and one free; without it, 2 units do not fill a
  // group of 3.
  EXPECT_EQ(promotionLineDiscounts(buyGet("p", 2, 1), lines), (std::vector<Money>{0, 0}));

  // Millions of units are counted, not spelled out one by one.
  lines = {line("a", 3000000000, 100)};
  // 3,000,000 units make 1,000,000 groups of 3, each with one unit of 100 free.
  EXPECT_EQ(promotionLineDiscounts(buyGet("p", 2, 1), lines), (std::vector<Money>{100000000}));
}

TEST(PromotionLineDiscounts, SelectionsCoverProductsFamiliesAndCategoryChains) {
  Promotion p = percent("p", 1000);
  // With Selection, one match in any of the three lists is enough; a line need not match them all.
  p.terms.appliesTo = PromotionTarget::Selection;
  p.terms.categoryIds = {"dairy"};
  p.terms.familyIds = {"tshirt"};
  p.terms.productIds = {"bread"};

  PromotionLine grandchild = line("yogurt", 1000, 100);
  // The listed category is the last in the chain, so the match must look beyond the product's own
  // category.
  grandchild.categoryIds = {"greek-yogurt", "yogurt", "dairy"};
  PromotionLine familyMember = line("tshirt-red-m", 1000, 100);
  familyMember.familyId = "tshirt";
  PromotionLine other = line("soap", 1000, 100);
  other.categoryIds = {"hygiene"};
  other.familyId = "soaps";
  // An id listed as a category does not match a product or family of the same id.
  PromotionLine sameIdElsewhere = line("dairy", 1000, 100);
  sameIdElsewhere.familyId = "bread";
  // A copy of a line that does match, so only the manual flag can explain its 0.
  PromotionLine manual = grandchild;
  manual.manualDiscount = true;

  const std::vector<PromotionLine> lines = {
      grandchild,      familyMember, line("bread", 1000, 100), other, line("milk", 1000, 100),
      sameIdElsewhere, manual};
  EXPECT_EQ(promotionLineDiscounts(p, lines), (std::vector<Money>{10, 10, 10, 0, 0, 0, 0}));
  // The three lists stay filled on purpose: with All they no longer narrow anything, yet the
  // manual line is still left out.
  p.terms.appliesTo = PromotionTarget::All;
  EXPECT_EQ(promotionLineDiscounts(p, lines), (std::vector<Money>{10, 10, 10, 10, 10, 10, 0}));
}

TEST(ApplyPromotions, BestDiscountPerLineFirstPromotionWinsTies) {
  const std::vector<PromotionLine> lines = {line("a", 1000, 1000), line("b", 1000, 1000, true),
                                            line("c", 2000, 500)};
  // 10 % gives 100 on a and c; 100 off gives 100 on a (tie, first kept) and 200 on c.
  std::vector<PromotionDiscount> result =
      applyPromotions(lines, {percent("ten", 1000), amountOff("hundred", 100)});
  // The manual line b has no entry, so the results carry cart indexes 0 and 2, not positions in
  // the result list.
  EXPECT_EQ(result, (std::vector<PromotionDiscount>{{0, "ten", "Promo ten", 100},
                                                    {2, "hundred", "Promo hundred", 200}}));

  // One minor unit more takes the line.
  result = applyPromotions(lines, {percent("ten", 1000), amountOff("more", 101)});
  EXPECT_EQ(result[0].promotionId, "more");
  EXPECT_EQ(result[0].discount, 101);

  // No promotion, no line, or nothing positive gives nothing.
  EXPECT_TRUE(applyPromotions(lines, {}).empty());
  EXPECT_TRUE(applyPromotions({}, {percent("ten", 1000)}).empty());
  // Both promotions reach lines but come to 0, one by a negative percentage and one by a price
  // above the lines' own. A discount of 0 must not produce an entry.
  EXPECT_TRUE(applyPromotions(lines, {percent("none", -100), fixedPrice("high", 5000)}).empty());
}

TEST(ApplyPromotions, PromotionsAreComputedIndependently) {
  // The full-price promotion keeps line 0; buy 2 get 1 had freed line 0's unit and does not
  // give that free unit to line 1 instead.
  Promotion whole = percent("whole", 10000);
  whole.terms.appliesTo = PromotionTarget::Selection;
  whole.terms.productIds = {"a"};
  const std::vector<PromotionLine> lines = {line("a", 1000, 100), line("b", 2000, 200)};
  EXPECT_EQ(applyPromotions(lines, {whole, buyGet("b2g1", 2, 1)}),
            (std::vector<PromotionDiscount>{{0, "whole", "Promo whole", 100}}));
}

TEST(ApplyPromotions, RefusesValuesThatAreNotAmounts) {
  // No promotions are passed, so the lines themselves must be checked even when there is nothing
  // to compute.
  EXPECT_THROW(applyPromotions({line("a", MAX_SAFE_INTEGER + 1, 100)}, {}), std::range_error);
  EXPECT_THROW(applyPromotions({line("a", 1000, -MAX_SAFE_INTEGER - 1)}, {}), std::range_error);
}

// Random carts and promotions: at most one discount per line, in line order, each above 0 and
// within the line amount, so pricing always accepts it as the line's discount.
TEST(ApplyPromotions, DiscountsStayWithinTheLineAmount) {
  // A fixed seed makes the draws repeatable, and the round number in the trace tells which cart
  // failed.
  std::uint64_t seed = 11;
  auto next = [&seed](std::uint64_t bound) {
    // Unsigned arithmetic wraps at 2^64, which this generator relies on. The low bits of such a
    // sequence repeat after few steps, so the next line shifts 17 of them away before reducing to
    // 0..bound-1.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int64_t>((seed >> 17) % bound);
  };
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    std::vector<PromotionLine> lines;
    // The count is drawn once, in the loop's initializer; drawing it in the condition would change
    // it on every pass.
    for (std::int64_t i = 0, n = 1 + next(15); i < n; ++i) {
      // Six product ids over up to 15 lines make repeated products likely. Quantities run from 1
      // to 6000 thousandths, so fractions of a unit occur, prices may be 0, and about one line in
      // five is manual.
      PromotionLine l =
          line("p" + std::to_string(next(6)), 1 + next(6000), next(3000), next(5) == 0);
      l.categoryIds = {"c" + std::to_string(next(3))};
      lines.push_back(l);
    }
    std::vector<Promotion> promotions;
    for (std::int64_t i = 0, n = next(6); i < n; ++i) {
      Promotion p;
      switch (next(4)) {
        case 0:
          // Values run from -1000 to 10999, past both ends of 0 to 100 %, to exercise the
          // clamping.
          p = percent("x", next(12000) - 1000);
          break;
        case 1:
          p = amountOff("x", next(4000) - 500);
          break;
        case 2:
          p = fixedPrice("x", next(4000) - 500);
          break;
        default:
          p = buyGet("x", next(4), next(3));
          break;
      }
      // Replaces the shared id "x", so promotions in one round can be told apart.
      p.id = "promo" + std::to_string(i);
      if (next(2) == 0) {
        p.terms.appliesTo = PromotionTarget::Selection;
        p.terms.productIds = {"p" + std::to_string(next(6))};
        p.terms.categoryIds = {"c" + std::to_string(next(3))};
      }
      promotions.push_back(p);
    }
    const std::vector<PromotionDiscount> discounts = applyPromotions(lines, promotions);
    std::vector<CartLine> cart;
    // The priced cart keeps the order of the lines, so one index serves both vectors.
    for (const auto& l : lines) cart.push_back({l.productId, l.quantity, l.unitPrice, 1900, 0});
    std::optional<std::int64_t> previous;
    for (const auto& d : discounts) {
      // The range is asserted before the index is used: a failed ASSERT leaves the test, where
      // EXPECT would go on to read outside the vectors.
      ASSERT_GE(d.line, 0);
      ASSERT_LT(d.line, static_cast<std::int64_t>(lines.size()));
      if (previous) {
        // Strictly greater proves two things at once, line order and at most one discount per
        // line.
        ASSERT_GT(d.line, *previous);
      }
      previous = d.line;
      const auto at = static_cast<std::size_t>(d.line);
      ASSERT_FALSE(lines[at].manualDiscount);
      ASSERT_GT(d.discount, 0);
      // The bound is the rounded line amount, price x quantity / 1000, as the discount is for the
      // whole line and not per unit.
      ASSERT_LE(d.discount, mulDivRound(lines[at].unitPrice, lines[at].quantity, 1000));
      cart[at].lineDiscount = d.discount;
    }
    EXPECT_NO_THROW(priceCart(cart, {.pricesIncludeTax = true}));
  }
}

}  // namespace
}  // namespace quorvel
