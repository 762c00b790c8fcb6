// Speed of the selling rules a till runs on every cart change and every scan: promotions,
// pricing and settlement of a large cart, and turning a scanned code into its lookup keys.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/barcode.hpp"
#include "core/cart_pricing.hpp"
#include "core/payment_settlement.hpp"
#include "core/promotion_engine.hpp"
#include "core/promotion_schedule.hpp"
#include "core/scan_normalization.hpp"

namespace {

using namespace quorvel;

// A cart line as the till holds it before any rule ran.
struct TillLine {
  std::string productId;
  std::vector<std::string> categoryChain;
  std::optional<std::string> familyId;
  // In thousandths: 1000 is one piece, 509 is 0.509 of a unit.
  Qty quantity;
  Money unitPrice;
  // In basis points, so 1900 is 19 %.
  std::int64_t vatRateBp;
  // Taken off the line as a whole, not off each unit.
  Money manualDiscount;
};

// Everything derives from the line number and nothing is random, so each run prices the same cart.
std::vector<TillLine> tillCart() {
  std::vector<TillLine> lines;
  for (int i = 0; i < 200; ++i) {
    TillLine line;
    line.productId = "product-" + std::to_string(i);
    line.categoryChain = {"cat-" + std::to_string(i % 12), "dept-" + std::to_string(i % 4), "root"};
    if (i % 5 == 0) line.familyId = "family-" + std::to_string(i % 3);
    line.quantity = i % 7 == 0 ? 250 + 37 * i : 1000 * (1 + i % 4);  // weighed and counted
    line.unitPrice = 50 + (i * 7919) % 250000;
    line.vatRateBp = i % 3 == 0 ? 0 : (i % 3 == 1 ? 900 : 1900);
    // Every seventeenth line carries a manual 10 % off, which keeps promotions away from it.
    line.manualDiscount =
        i % 17 == 0 ? mulDivRound(line.unitPrice, line.quantity, QTY_SCALE) / 10 : 0;
    lines.push_back(line);
  }
  return lines;
}

// 30 promotions of every kind and target, all running on Friday 2024-05-03 at noon in Algiers.
std::vector<Promotion> runningPromotions() {
  std::vector<Promotion> promotions;
  for (int i = 0; i < 30; ++i) {
    Promotion p;
    p.id = "promo-" + std::to_string(i);
    p.name = "Promotion " + std::to_string(i);
    switch (i % 4) {
      case 0:
        p.terms.kind = PromotionKind::Percent;
        // From 5 % for the first promotion to 33 % for number 28.
        p.terms.valueBp = 500 + 100 * i;
        break;
      case 1:
        p.terms.kind = PromotionKind::Amount;
        p.terms.amount = 20 * i;
        break;
      case 2:
        p.terms.kind = PromotionKind::Price;
        p.terms.amount = 1000 + 500 * i;
        break;
      default:
        p.terms.kind = PromotionKind::BuyXGetY;
        p.terms.buyQty = 1 + i % 3;
        p.terms.getQty = 1;
        break;
    }
    // Ten promotions keep the default target; the other twenty select by category, family and
    // product at once. Their product numbers end at 175, so each names products that are in the
    // 200-line cart.
    if (i % 3 != 0) {
      p.terms.appliesTo = PromotionTarget::Selection;
      p.terms.categoryIds = {"cat-" + std::to_string(i % 12), "dept-" + std::to_string(i % 4)};
      p.terms.familyIds = {"family-" + std::to_string(i % 3)};
      p.terms.productIds = {"product-" + std::to_string(i * 6),
                            "product-" + std::to_string(i * 6 + 1)};
    }
    p.terms.startsAt = 1700000000000;
    p.terms.endsAt = 1800000000000;
    // Friday is day 5 whether the count starts with Sunday as 0 or Monday as 1, so it is in the
    // list.
    if (i % 2 == 0) p.terms.days = {1, 2, 3, 4, 5};
    if (i % 5 == 0) {
      // 10:00 to 23:00 in minutes of the day; noon is minute 720.
      p.terms.fromMinute = 600;
      p.terms.toMinute = 1380;
    }
    if (i % 4 == 0) p.terms.storeIds = {"store-1", "store-2"};
    promotions.push_back(p);
  }
  return promotions;
}

// The loop repeats the whole chain a cart change sets off: filter the promotions by time and
// store, find their discounts, price the lines, then settle. Building the input vectors is timed
// too.
void BM_PriceCart_200Lines_30Promos(benchmark::State& state) {
  const std::vector<TillLine> cart = tillCart();
  const std::vector<Promotion> promotions = runningPromotions();
  const Instant now = 1714734000000;  // 2024-05-03 12:00 in Algiers
  for (auto _ : state) {
    std::vector<Promotion> running;
    for (const Promotion& p : promotions) {
      if (promotionActive(p, now, "Africa/Algiers", "store-1")) running.push_back(p);
    }
    std::vector<PromotionLine> engineLines;
    engineLines.reserve(cart.size());
    for (const TillLine& line : cart) {
      // The last field flags a manual discount. Even the cheapest such line, number 0, worth about
      // 12, still gets a discount of 1 and so is flagged.
      engineLines.push_back({line.productId, line.categoryChain, line.familyId, line.quantity,
                             line.unitPrice, line.manualDiscount > 0});
    }
    const std::vector<PromotionDiscount> discounts = applyPromotions(engineLines, running);
    std::vector<CartLine> lines;
    lines.reserve(cart.size());
    for (const TillLine& line : cart) {
      lines.push_back(
          {line.productId, line.quantity, line.unitPrice, line.vatRateBp, line.manualDiscount});
    }
    // d.line is a position in engineLines. It fits lines as well only because both are filled in
    // cart order with nothing skipped.
    for (const PromotionDiscount& d : discounts) lines[d.line].lineDiscount = d.discount;
    const PricedCart priced = priceCart(lines, {.cartDiscount = 5000, .pricesIncludeTax = true});
    // Cash takes what the card leaves, so no unit is lost on an odd total, plus 1,000 too much, so
    // that there is change to work out. For 10,001 that is 5,000 by card and 6,001 in cash.
    const Settlement settlement = settlePayments(
        priced.total, {{PaymentMethod::Card, priced.total / 2},
                       {PaymentMethod::Cash, priced.total - priced.total / 2 + 1000}});
    benchmark::DoNotOptimize(settlement);
    // A promotion that drops out would make the work smaller and the time look better, so the run
    // is reported as an error instead.
    if (running.size() != promotions.size()) state.SkipWithError("promotions not running");
  }
}
BENCHMARK(BM_PriceCart_200Lines_30Promos)->Unit(benchmark::kMicrosecond);

void BM_ScanLookupKeys(benchmark::State& state) {
  // An AZERTY-mangled EAN-13, a UPC-E code, a UPC-A code and a shop SKU, with scanner noise.
  const std::vector<std::string> scans = {
      "\x02\xC3\xA7\"&(\xC3\xA8\xC3\xA8\xC3\xA7'\xC3\xA0\xC3\xA0\xC3\xA9\xC3\xA9\r\n",
      "  01234565\r", "036000291452\t", "LAI-01-00042\r\n"};
  std::size_t i = 0;
  for (auto _ : state) {
    // Takes the four codes in turn, so the reported time is an average over them.
    const std::string code = normalizeScan(scans[i++ % scans.size()]);
    benchmark::DoNotOptimize(barcodeLookupKeys(code));
  }
}
BENCHMARK(BM_ScanLookupKeys);

}  // namespace
