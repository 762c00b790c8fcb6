// Random days of sales, returns and payments in two stores: the report figures must equal the
// sums over the stored documents, worked out here the long way, to the minor unit. The seed is
// printed; QUORVEL_SEED=<n> replays a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/calendar_day.hpp"
#include "core/time_zone.hpp"
#include "services/reporting/report_service.hpp"
#include "services/reporting/testing/report_fixture.hpp"

namespace quorvel {
namespace {

// Fills the fixture with random sales and partial returns, keeps a plain copy of each document,
// and checks the key figures, payment mix and daily trend of the report service against totals
// added up from those copies. The checks cover a random run of days, first for store-1 alone and
// then for both stores. Costs are summed as unit cost times quantity, in thousandths of a minor
// unit, and go through roundedCost only at the end. One generator feeds the whole run, so adding,
// removing or moving a draw changes the data a known seed gives.
constexpr std::string_view kZone = "Africa/Algiers";

// floor((x + 500) / 1000) for thousandths of a minor unit: halves toward positive infinity.
std::int64_t roundedCost(std::int64_t thousandths) {
  std::int64_t shifted = thousandths + 500;
  std::int64_t q = shifted / 1000;
  // Division truncates toward zero, so a negative remainder needs one more step down to reach the
  // floor. For -1501 the shifted value is -1001 and q goes from -1 to -2; for -1500 the remainder
  // is 0 and q stays -1.
  if (shifted % 1000 != 0 && shifted < 0) --q;
  return q;
}

struct StoredLine {
  Qty quantity;
  Money unitCost, tax, total;
};
struct StoredSale {
  std::string store;
  std::int64_t at;
  Money total = 0, tax = 0, discount = 0;
  std::vector<StoredLine> lines;
  std::map<std::string, Money> tenders;
  testing::RecordedSale recorded;
};
struct StoredReturnLine {
  Qty quantity;
  Money refund, tax, unitCost;
  bool restocked;
};
// Has its own store and moment because a return counts in the period it happens in, even when its
// sale lies outside that period.
struct StoredReturn {
  std::string store;
  std::int64_t at;
  std::vector<StoredReturnLine> lines;
};

std::uint32_t seed() {
  if (const char* given = std::getenv("QUORVEL_SEED")) {
    return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
  }
  return std::random_device{}();
}

TEST(ReportProperty, FiguresEqualTheSumsOfTheStoredDocuments) {
  const std::uint32_t runSeed = seed();
  std::cout << "report property seed: " << runSeed << " (QUORVEL_SEED replays it)\n";
  SCOPED_TRACE("seed " + std::to_string(runSeed));
  std::mt19937 rng(runSeed);
  // Both ends are included, and lo must not exceed hi.
  const auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
  };

  testing::ReportFixture f;
  for (int p = 0; p < 6; ++p) f.product("p" + std::to_string(p), "Produit " + std::to_string(p));
  const std::string firstDay = "2024-03-28";  // across the change of month
  const int dayCount = 8;

  std::vector<StoredSale> sales;
  std::vector<StoredReturn> returns;
  for (int n = pick(15, 40); n > 0; --n) {
    StoredSale s;
    s.store = pick(0, 3) == 0 ? "store-2" : "store-1";
    s.at = zonedDayStart(addDays(firstDay, pick(0, dayCount - 1)), kZone) + pick(0, 86'399'999);
    std::vector<testing::LineSpec> specs;
    for (int l = pick(1, 4); l > 0; --l) {
      testing::LineSpec line;
      line.productId = "p" + std::to_string(pick(0, 5));
      line.quantity = pick(0, 1) ? pick(1, 5) * 1000 : pick(1, 4999);  // pieces or weighed
      line.unitPrice = pick(100, 50000);
      line.unitCost = pick(0, 3) == 0 ? 0 : pick(1, 40000);
      line.discount = pick(0, 2) == 0 ? pick(0, 500) : 0;
      // A small quantity or a large discount could bring the total to 0 or below: 100 * 5 / 1000
      // is 0, less 300 is -300, raised to 1. The draws of card and credit below need a total that
      // is not negative.
      line.total = std::max<Money>(line.unitPrice * line.quantity / 1000 - line.discount, 1);
      // The total includes 19% tax, cut down to a whole minor unit on each line: 1190 holds 190.
      line.tax = line.total * 19 / 119;
      s.total += line.total;
      s.tax += line.tax;
      s.discount += line.discount;
      s.lines.push_back({line.quantity, line.unitCost, line.tax, line.total});
      specs.push_back(line);
    }
    const Money card = pick(0, 2) == 0 ? pick(0, s.total) : 0;
    // Drawn from what the card leaves, so the cash part cannot fall below 0.
    const Money credit = pick(0, 4) == 0 ? pick(0, s.total - card) : 0;
    // CASH is listed even at amount 0, so it gets a tender entry and the sale counts as a cash
    // sale in the expected mix.
    std::vector<testing::PaymentSpec> payments = {{"CASH", s.total - card - credit}};
    if (card > 0) payments.push_back({"CARD", card});
    if (credit > 0) payments.push_back({"CREDIT", credit});
    for (const auto& p : payments) s.tenders[p.method] += p.amount;
    s.recorded = f.sale(s.store, s.at, specs, payments);

    if (pick(0, 3) == 0) {  // part of the sale comes back, a few days later at most
      StoredReturn r{s.store, s.at + pick(1, 3 * 86'400'000), {}};
      std::vector<testing::ReturnLineSpec> back;
      const std::size_t line =
          static_cast<std::size_t>(pick(0, static_cast<std::int64_t>(s.lines.size()) - 1));
      const StoredLine& sold = s.lines[line];
      const Qty quantity = pick(1, sold.quantity);
      // Truncated like the tax below; returning the full quantity gives back the exact line total.
      const Money refund = sold.total * quantity / sold.quantity;
      const Money tax = sold.tax * quantity / sold.quantity;
      const bool restocked = pick(0, 1) == 1;
      back.push_back({line, quantity, refund, tax, restocked});
      r.lines.push_back({quantity, refund, tax, sold.unitCost, restocked});
      f.returnOf(r.store, r.at, s.recorded, back);
      returns.push_back(r);
    }
    sales.push_back(std::move(s));
  }

  // A random run of days inside the generated ones, for one store and for both.
  const std::int64_t startOffset = pick(0, dayCount - 1);
  const std::string from = addDays(firstDay, startOffset);
  // Stops at the last generated day: from offset 6 only 0 or 1 day can be added.
  const std::string to = addDays(from, pick(0, dayCount - 1 - startOffset));
  const Period period = periodOfDays(from, to, kZone);
  const ReportPeriod asked{period.from, period.to, period.firstDay, period.lastDay};
  SCOPED_TRACE(from + " .. " + to);

  for (const ReportScope scope : {ReportScope::Current, ReportScope::All}) {
    SCOPED_TRACE(scope == ReportScope::All ? "all stores" : "this store");
    const auto inScope = [&](const std::string& store) {
      return scope == ReportScope::All || store == "store-1";
    };
    const auto inPeriod = [&](std::int64_t t) { return t >= period.from && t < period.to; };

    Money S = 0, T = 0, D = 0, R = 0, RT = 0;
    std::int64_t C = 0, lineCount = 0, costed = 0, cost = 0, restockedCost = 0, returnCount = 0;
    Qty units = 0;
    std::map<std::string, std::pair<Money, std::int64_t>> tenders;  // amount, sales
    // Only days with a sale get an entry, so the trend is expected without empty buckets, in the
    // order of the day text.
    std::map<std::string, TrendBucket> days;
    std::map<std::string, std::pair<Money, std::int64_t>> dayNetCost;
    for (const StoredSale& s : sales) {
      if (!inScope(s.store) || !inPeriod(s.at)) continue;
      ++C;
      S += s.total;
      T += s.tax;
      D += s.discount;
      const std::string day = zonedDay(s.at, kZone);
      TrendBucket& b = days[day];
      b.bucket = day;
      b.revenue += s.total;
      ++b.transactions;
      // Filled from sales alone: the loop over returns leaves the days untouched, so the expected
      // trend is before refunds.
      dayNetCost[day].first += s.total - s.tax;
      for (const StoredLine& l : s.lines) {
        ++lineCount;
        if (l.unitCost > 0) ++costed;
        cost += l.unitCost * l.quantity;
        units += l.quantity;
        dayNetCost[day].second += l.unitCost * l.quantity;
      }
      for (const auto& [method, amount] : s.tenders) {
        tenders[method].first += amount;
        ++tenders[method].second;
      }
    }
    for (const StoredReturn& r : returns) {
      if (!inScope(r.store) || !inPeriod(r.at)) continue;
      ++returnCount;
      for (const StoredReturnLine& l : r.lines) {
        R += l.refund;
        RT += l.tax;
        // Goods that are not put back on the shelf stay in the cost of goods sold.
        if (l.restocked) restockedCost += l.unitCost * l.quantity;
      }
    }

    const Kpis k = f.reports.kpis(f.owner, {asked, scope});
    EXPECT_EQ(k.transactions, C);
    EXPECT_EQ(k.revenue, S - R);
    EXPECT_EQ(k.netRevenue, S - T - (R - RT));
    EXPECT_EQ(k.tax, T - RT);
    EXPECT_EQ(k.discounts, D);
    EXPECT_EQ(k.refunds, R);
    EXPECT_EQ(k.returnsCount, returnCount);
    EXPECT_EQ(k.units, units);
    // The difference is rounded, not each part. It is negative when restocked returns outweigh the
    // cost of the period's sales, which is why roundedCost handles values below 0.
    EXPECT_EQ(k.cogs, roundedCost(cost - restockedCost));
    EXPECT_EQ(k.grossProfit, S - T - (R - RT) - roundedCost(cost - restockedCost));
    // Mean of the sale totals before refunds, halves rounded up: S = 5 and C = 2 give 12 / 4 = 3.
    EXPECT_EQ(k.avgBasket, C == 0 ? 0 : (2 * S + C) / (2 * C));
    EXPECT_DOUBLE_EQ(k.costCoverage, lineCount == 0 ? 1.0 : double(costed) / double(lineCount));

    std::vector<PaymentShare> mix;
    for (const auto& [method, t] : tenders) mix.push_back({method, t.first, t.second});
    // The vectors are compared in order, so equal amounts need the method as a tie-break.
    std::sort(mix.begin(), mix.end(), [](const PaymentShare& a, const PaymentShare& b) {
      return a.amount != b.amount ? a.amount > b.amount : a.method < b.method;
    });
    EXPECT_EQ(f.reports.paymentMix(f.owner, {asked, scope}), mix);

    std::vector<TrendBucket> trend;
    for (auto& [day, b] : days) {
      const auto& [net, lineCost] = dayNetCost[day];
      // Here the profit is rounded, while kpis rounds the cost, and halves can differ: net 10 and
      // cost 2500 give 7500, rounded to 8, where 10 less a cost rounded to 3 would be 7.
      b.grossProfit = roundedCost(net * 1000 - lineCost);
      trend.push_back(b);
    }
    EXPECT_EQ(f.reports.trend(f.owner, {asked, Granularity::Day, std::string(kZone), scope}),
              trend);
  }
}

}  // namespace
}  // namespace quorvel
