/*
 * Runs the report service against a database filled by a fixture and compares the figures with
 * values worked out by hand. Most tests start from one small shop whose sales sit near local
 * midnight, in two stores and on both sides of a period's edge, so a wrong zone, scope or boundary
 * changes a number. Others record just the rows they need, and some change those rows with plain
 * SQL to see the figures follow. Amounts are in hundredths of the currency and quantities in
 * thousandths of a unit. The last test checks that bad requests are refused with the exact code
 * and message.
 */
#include "services/reporting/report_service.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/testing/domain_error_of.hpp"
#include "core/time_zone.hpp"
#include "services/reporting/testing/report_fixture.hpp"

namespace quorvel {
namespace {

using testing::domainError;
using testing::LineSpec;
using testing::PaymentSpec;
using testing::ReturnLineSpec;

// Some tests leave the zone out and so use the organization's. Their expected values hold only
// while the fixture's organization has the same offset as this zone.
constexpr std::string_view kZone = "Africa/Algiers";
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 86'400'000;

// Local time of a day in the shop's zone.
std::int64_t at(const std::string& day, int hour, int minute = 0) {
  // Adding hours to midnight gives the local clock time only on a day without a clock change,
  // which holds for the days used here.
  return zonedDayStart(day, kZone) + hour * kHourMs + minute * 60'000;
}

// Both days are included: the period ends where the day after the last one begins.
ReportPeriod days(const std::string& first, const std::string& last) {
  const Period p = periodOfDays(first, last, kZone);
  return {p.from, p.to, p.firstDay, p.lastDay};
}

// Two days of a small shop and one sale of the week before, in two stores:
//   S1 05-01 09:15  milk 2 x 100,00 (cost 60,00), juice 1.5 kg x 40,00 (cost 10,00)   cash
//   S2 05-01 23:30  loose 0.333 (cost 10,01 a unit, 333.333 in all), discount 1,00     card
//   S3 05-02 00:30  cheese 1 x 500,00 (cost 300,01), discount 50,00     cash + credit, c1
//   S4 05-02 10:00  juice 1 in the other store                                        cash
//   S5 04-20 12:00  milk 1, returned (restocked) on 05-02 11:00
//   S1's juice partly returned (not restocked) on 05-02 12:00
struct ShopFixture : testing::ReportFixture {
  // Kept because a return refers to the recorded sale and to a line by its position in it.
  testing::RecordedSale s1, s2, s3, s4, s5;

  ShopFixture() {
    category("food", std::nullopt, "Alimentation");
    category("dairy", std::string("food"), "Crèmerie");
    category("drinks", std::nullopt, "Boissons");
    product("milk", "Lait", {.categoryId = "dairy", .purchasePrice = 6000});
    product("cheese", "Fromage", {.categoryId = "dairy", .purchasePrice = 30000});
    product("juice", "Jus", {.categoryId = "drinks", .purchasePrice = 1000});
    // The purchase price here is 1000, while the sale of this product records a cost of 1001. The
    // expected 333.333 proves that reports use the cost kept on the sale line.
    product("loose", "Vrac", {.purchasePrice = 1000});
    customer("c1", "Yacine", "0555000001");
    // A line reads product, quantity, unit price, unit cost, discount, tax, total. The loose line
    // of s2 shows it: 0.333 x 3000 = 999, less the discount of 100, is 899.
    s1 = sale(
        "store-1", at("2024-05-01", 9, 15),
        {{"milk", 2000, 10000, 6000, 0, 3193, 20000}, {"juice", 1500, 4000, 1000, 0, 958, 6000}},
        {{"CASH", 26000}});
    s2 = sale("store-1", at("2024-05-01", 23, 30), {{"loose", 333, 3000, 1001, 100, 143, 899}},
              {{"CARD", 899}});
    s3 = sale("store-1", at("2024-05-02", 0, 30),
              {{"cheese", 1000, 50000, 30001, 5000, 7185, 45000}},
              {{"CASH", 20000}, {"CREDIT", 25000}}, std::string("c1"));
    s4 = sale("store-2", at("2024-05-02", 10), {{"juice", 1000, 4000, 1000, 0, 639, 4000}},
              {{"CASH", 4000}});
    s5 = sale("store-1", at("2024-04-20", 12), {{"milk", 1000, 10000, 6000, 0, 1597, 10000}},
              {{"CASH", 10000}});
    // The first number is the position of the line in the sale, and the last value tells whether
    // the goods went back to stock. That flag decides whether the cost of the goods is taken back.
    returnOf("store-1", at("2024-05-02", 11), s5, {{0, 1000, 10000, 1597, true}});
    returnOf("store-1", at("2024-05-02", 12), s1, {{1, 500, 2000, 319, false}});
  }
};

// Figures that an expected value leaves out keep the defaults of Kpis, and they are compared as
// well.
struct KpiCase {
  const char* name;
  ReportPeriod period;
  ReportScope scope;
  Kpis expected;
};

TEST(ReportKpis, FiguresOfChosenDaysAndScopes) {
  ShopFixture f;
  // A return counts in the period in which it was made, not in that of its sale. The milk sold on
  // 04-20 therefore lowers the May figures and leaves those of 04-20 whole.
  const std::vector<KpiCase> cases = {
      {"two days, this store",
       days("2024-05-01", "2024-05-02"),
       ReportScope::Current,
       {.revenue = 59899,
        .netRevenue = 50336,
        .tax = 9563,
        .transactions = 3,
        .units = 4833,
        .avgBasket = 23966,
        .unitsPerTransaction = 4.833 / 3,
        .discounts = 5100,
        .refunds = 12000,
        .returnsCount = 2,
        .cogs = 37834,  // 43834.333 sold less 6000 restocked
        .grossProfit = 12502,
        .margin = 12502.0 / 50336,
        .costCoverage = 1}},
      {"two days, every store",
       days("2024-05-01", "2024-05-02"),
       ReportScope::All,
       {.revenue = 63899,
        .netRevenue = 53697,
        .tax = 10202,
        .transactions = 4,
        .units = 5833,
        .avgBasket = 18975,  // 18974.75
        .unitsPerTransaction = 5.833 / 4,
        .discounts = 5100,
        .refunds = 12000,
        .returnsCount = 2,
        .cogs = 38834,
        .grossProfit = 14863,
        .margin = 14863.0 / 53697,
        .costCoverage = 1}},
      {"the earlier day: its sale, not its later return",
       days("2024-04-20", "2024-04-20"),
       ReportScope::Current,
       {.revenue = 10000,
        .netRevenue = 8403,
        .tax = 1597,
        .transactions = 1,
        .units = 1000,
        .avgBasket = 10000,
        .unitsPerTransaction = 1,
        .cogs = 6000,
        .grossProfit = 2403,
        .margin = 2403.0 / 8403,
        .costCoverage = 1}},
      {"a day without sales",
       days("2024-06-01", "2024-06-01"),
       ReportScope::Current,
       {.margin = std::nullopt, .costCoverage = 1}},
  };
  for (const KpiCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Kpis k = f.reports.kpis(f.owner, {c.period, c.scope});
    // For two days in this store: 26000 + 899 + 45000 = 71899 sold, less 12000 refunded, is 59899.
    EXPECT_EQ(k.revenue, c.expected.revenue);
    EXPECT_EQ(k.netRevenue, c.expected.netRevenue);
    // Returns give tax back too: 11479 on the sales less 1597 and 319 on the returns is 9563.
    EXPECT_EQ(k.tax, c.expected.tax);
    EXPECT_EQ(k.transactions, c.expected.transactions);
    // Units sold are not reduced by returns: 2000 + 1500 + 333 + 1000 = 4833.
    EXPECT_EQ(k.units, c.expected.units);
    // The average is taken before refunds: 71899 / 3 = 23966.33, rounded to 23966.
    EXPECT_EQ(k.avgBasket, c.expected.avgBasket);
    EXPECT_DOUBLE_EQ(k.unitsPerTransaction, c.expected.unitsPerTransaction);
    EXPECT_EQ(k.discounts, c.expected.discounts);
    EXPECT_EQ(k.refunds, c.expected.refunds);
    EXPECT_EQ(k.returnsCount, c.expected.returnsCount);
    // Only the restocked milk takes its cost back. The juice that was not restocked stays in the
    // cost although its price was refunded.
    EXPECT_EQ(k.cogs, c.expected.cogs);
    // Worked from the unrounded cost: 50336 - 37834.333 = 12501.667, which gives 12502.
    EXPECT_EQ(k.grossProfit, c.expected.grossProfit);
    // A day without sales has no margin at all, rather than 0. The assertion also stops the test
    // before an empty expected value could be read below.
    ASSERT_EQ(k.margin.has_value(), c.expected.margin.has_value());
    if (k.margin) {
      EXPECT_DOUBLE_EQ(*k.margin, *c.expected.margin);
    }
    // With nothing sold, no line lacks a cost, so the coverage is 1.
    EXPECT_DOUBLE_EQ(k.costCoverage, c.expected.costCoverage);
  }
}

TEST(ReportKpis, LinesWithoutCostLowerTheCoverage) {
  testing::ReportFixture f;
  f.product("p", "P");
  // Two lines alike in quantity and total, one with a cost of 0 and one with 500. The zero counts
  // as a missing cost, so half is covered.
  f.sale("store-1", at("2024-05-01", 10),
         {{"p", 1000, 1000, 0, 0, 0, 1000}, {"p", 1000, 1000, 500, 0, 0, 1000}}, {{"CASH", 2000}});
  EXPECT_DOUBLE_EQ(f.reports.kpis(f.owner, {days("2024-05-01", "2024-05-01"), ReportScope::Current})
                       .costCoverage,
                   0.5);
}

// The line figures kept beside each sale follow its lines when they change or go, and the
// sale when its time moves.
TEST(ReportKpis, KeptLineFiguresFollowTheLines) {
  testing::ReportFixture f;
  f.product("p", "P");
  const ReportPeriod day = days("2024-05-01", "2024-05-01");
  const auto sale =
      f.sale("store-1", at("2024-05-01", 10), {{"p", 2000, 100, 1500, 0, 0, 200}}, {{"CASH", 200}});
  // 2 units at a cost of 1500 make 3000. The empty braces stand for the current store's scope.
  EXPECT_EQ(f.reports.kpis(f.owner, {day, {}}).cogs, 3000);
  // Plain SQL, without going through any service, so the kept figures have to follow inside the
  // database. 3 units at 1500 make 4500.
  f.run("UPDATE sale_lines SET quantity = 3000 WHERE id = ?", {sale.lineIds[0]});
  EXPECT_EQ(f.reports.kpis(f.owner, {day, {}}).units, 3000);
  EXPECT_EQ(f.reports.kpis(f.owner, {day, {}}).cogs, 4500);
  // Only the sale's row changes. The figures must leave the first day and arrive, unchanged, on
  // the second.
  f.run("UPDATE sales SET created_at = ? WHERE id = ?", {at("2024-05-02", 10), sale.id});
  EXPECT_TRUE(f.reports.trend(f.owner, {day, Granularity::Day, {}, {}}).empty());
  EXPECT_EQ(f.reports.kpis(f.owner, {days("2024-05-02", "2024-05-02"), {}}).cogs, 4500);
  // The sale itself remains without lines, so its cost must fall to 0 instead of keeping the last
  // value.
  f.run("DELETE FROM sale_lines WHERE id = ?", {sale.lineIds[0]});
  const Kpis none = f.reports.kpis(f.owner, {days("2024-05-02", "2024-05-02"), {}});
  EXPECT_EQ(none.cogs, 0);
  EXPECT_DOUBLE_EQ(none.costCoverage, 1);
}

TEST(ReportTrend, BucketsInTheShopsZone) {
  ShopFixture f;
  struct Case {
    Granularity granularity;
    std::vector<TrendBucket> expected;
  };
  // The trend does not deduct returns, so the two days add up to 71899, where the key figures show
  // 59899. The profit of 05-02 is 45000 - 7185 tax - 30001 cost = 7814. The sale of the other
  // store appears in none of the buckets.
  const std::vector<Case> cases = {
      // 05-02 00:30 local is 23:30 UTC on the 1st: it falls on the 2nd and in hour "00".
      {Granularity::Day, {{"2024-05-01", 26899, 8772, 2}, {"2024-05-02", 45000, 7814, 1}}},
      {Granularity::Hour, {{"00", 45000, 7814, 1}, {"09", 26000, 8349, 1}, {"23", 899, 423, 1}}},
      {Granularity::Week, {{"2024-04-28", 71899, 16586, 3}}},  // the Sunday before
      {Granularity::Month, {{"2024-05", 71899, 16586, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(granularityName(c.granularity));
    EXPECT_EQ(f.reports.trend(f.owner, {days("2024-05-01", "2024-05-02"), c.granularity,
                                        std::string(kZone), ReportScope::Current}),
              c.expected);
  }
}

TEST(ReportPeriodOfDays, WholeLocalDaysInTheOrganizationsZone) {
  // The call below is made as the cashier, who lacks report.view, because this method asks for no
  // permission.
  ShopFixture f;
  // Algiers is UTC+1: 2024-05-01 begins at 23:00 UTC on April 30th.
  const ReportPeriod day = f.reports.periodOfDays(f.cashier, {"2024-05-01", "2024-05-01"});
  EXPECT_EQ(day.from, 1714518000000);
  EXPECT_EQ(day.to, 1714518000000 + 86'400'000);
  EXPECT_EQ(day.firstDay, "2024-05-01");
  EXPECT_EQ(day.lastDay, "2024-05-01");
  // The days read as the same period the reports above are asked for.
  const ReportPeriod two = f.reports.periodOfDays(f.owner, {"2024-05-01", "2024-05-02"});
  // The service and the helper must cut days alike, or the other tests would ask for periods that
  // no screen sends.
  EXPECT_EQ(two.from, days("2024-05-01", "2024-05-02").from);
  EXPECT_EQ(two.to, days("2024-05-01", "2024-05-02").to);
}

TEST(ReportHeatmap, WeekdayAndHourOfEachSale) {
  ShopFixture f;
  // Each cell reads weekday, hour, sales, revenue. 2024-05-01 is a Wednesday, 3. The sale at 00:30
  // belongs to Thursday, 4, though in UTC it is still Wednesday.
  const std::vector<HeatmapCell> expected = {{3, 9, 1, 26000}, {3, 23, 1, 899}, {4, 0, 1, 45000}};
  EXPECT_EQ(f.reports.heatmap(
                f.owner, {days("2024-05-01", "2024-05-02"), std::nullopt, ReportScope::Current}),
            expected);
}

TEST(ReportPaymentMix, TendersOfThePeriodsSalesByAmount) {
  ShopFixture f;
  // Cash is 26000 from s1 plus 20000 from s3. s3 was paid in two ways and counts under both CASH
  // and CREDIT, so the counts add up to 4 for three sales. Refunds do not lower the amounts.
  const std::vector<PaymentShare> expected = {
      {"CASH", 46000, 2}, {"CREDIT", 25000, 1}, {"CARD", 899, 1}};
  EXPECT_EQ(f.reports.paymentMix(f.owner, {days("2024-05-01", "2024-05-02"), ReportScope::Current}),
            expected);
}

TEST(ReportCategories, RootsAgainstTheComparison) {
  ShopFixture f;
  // The second period is the comparison, which holds just the milk sale of 04-20.
  const auto rows = f.reports.categories(
      f.owner,
      {days("2024-05-01", "2024-05-02"), days("2024-04-20", "2024-04-20"), ReportScope::Current});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].categoryId, "food");  // milk and cheese, under dairy
  EXPECT_EQ(rows[0].revenue, 65000);
  // Milk gives 20000 - 3193 - 12000 = 4807 and cheese 45000 - 7185 - 30001 = 7814, together 12621.
  // The returns in the period are not deducted.
  EXPECT_EQ(rows[0].grossProfit, 12621);
  EXPECT_EQ(rows[0].units, 3000);
  EXPECT_EQ(rows[0].prevRevenue, 10000);
  EXPECT_EQ(rows[0].prevGrossProfit, 2403);
  EXPECT_EQ(rows[0].change, 55000);
  // A ratio, not a percentage: 55000 / 10000 = 5.5.
  EXPECT_DOUBLE_EQ(rows[0].changePct.value(), 5.5);
  EXPECT_DOUBLE_EQ(rows[0].share, 65000.0 / 71899);
  EXPECT_EQ(rows[1].name, "Boissons");
  // Drinks sold nothing in the comparison, so there is no base to divide by and the change stays
  // empty.
  EXPECT_EQ(rows[1].changePct, std::nullopt);
  // Products without a category form a row of their own, with no id and a dash for a name.
  EXPECT_EQ(rows[2].categoryId, std::nullopt);
  EXPECT_EQ(rows[2].name, "—");
  EXPECT_EQ(rows[2].grossProfit, 423);  // 756 less 333.333, rounded once
}

TEST(ReportProducts, DeclineWithinACategoryListsWhatSoldOnlyBefore) {
  ShopFixture f;
  // The filter names the root "food" while both products sit in its child "dairy", so it has to
  // reach down the tree. The other products must not appear.
  const auto rows = f.reports.products(
      f.owner, {days("2024-05-02", "2024-05-02"),
                days("2024-04-20", "2024-05-01"),
                {.scope = ReportScope::Current, .categoryId = "food", .sort = "decline"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].productId, "milk");  // sold only before: 300,00 down
  EXPECT_EQ(rows[0].revenue, 0);
  // 20000 on 05-01 and 10000 on 04-20. Milk has no sale in the period itself, so the list cannot
  // be built from the period's sales alone.
  EXPECT_EQ(rows[0].prevRevenue, 30000);
  EXPECT_EQ(rows[0].prevUnits, 3000);
  // Cheese sold only in the period, so it rose by 45000 and comes last when ranked by decline.
  EXPECT_EQ(rows[1].productId, "cheese");
  // The name shown is that of the root, not of "dairy".
  EXPECT_EQ(rows[1].categoryName, "Alimentation");
}

TEST(ReportCash, ClosingsOfThePeriodAndTheirDifferences) {
  ShopFixture f;
  f.closedRegister("store-1", at("2024-05-01", 20), std::string("user-3"), 50000, -500);
  f.closedRegister("store-1", at("2024-05-02", 20), std::string("user-1"), 60000, 200);
  // Closed without a user and without a counted difference: it still counts as a session, with a
  // difference of 0.
  f.closedRegister("store-1", at("2024-05-02", 21), std::nullopt, 1000, std::nullopt);
  // This one and the next fall outside, one by store and one by day. Their large difference would
  // top the list and swell the shortfall if either slipped in.
  f.closedRegister("store-2", at("2024-05-02", 20), std::string("user-1"), 1000, -9999);
  f.closedRegister("store-1", at("2024-05-03", 20), std::string("user-1"), 1000, -9999);
  const CashSummary cash =
      f.reports.cash(f.owner, {days("2024-05-01", "2024-05-02"), ReportScope::Current});
  EXPECT_EQ(cash.sessions, 3);
  // The total keeps its minus sign, while the same 500 is positive in the user's own figures
  // below.
  EXPECT_EQ(cash.totalShortfall, -500);
  EXPECT_EQ(cash.totalOver, 200);
  ASSERT_EQ(cash.largest.size(), 3u);
  EXPECT_EQ(cash.largest[0].difference, -500);
  EXPECT_EQ(cash.largest[1].difference, 200);
  EXPECT_EQ(cash.largest[2].closedBy, "");
  EXPECT_EQ(cash.largest[2].expected, 1000);
  // In order of name, so the session without a user comes first, at index 0.
  ASSERT_EQ(cash.byUser.size(), 3u);
  EXPECT_EQ(cash.byUser[1].name, "Nadia");
  EXPECT_EQ(cash.byUser[1].shortfall, 500);
  EXPECT_EQ(cash.byUser[2].name, "Samira");
  EXPECT_EQ(cash.byUser[2].over, 200);
}

TEST(ReportReceivables, CreditLessPaymentsAndCreditNotes) {
  testing::ReportFixture f;
  // Sets the "now" the service's clock returns, from which the days since a payment are counted.
  f.nowMs = at("2024-09-01", 12);
  f.product("p", "P");
  f.customer("c1", "Yacine", "0555000001");
  f.customer("c2", "Lina", "0555000002");
  f.sale("store-1", at("2024-05-01", 10), {{"p", 1000, 5000, 0, 0, 0, 5000}}, {{"CREDIT", 5000}},
         std::string("c1"));
  // 5000 on credit less this 2000 leaves the 3000 expected below.
  f.customerPayment("c1", at("2024-08-20", 10), 2000);
  const auto c2 = f.sale("store-2", at("2024-05-01", 10), {{"p", 1000, 9000, 0, 0, 0, 9000}},
                         {{"CREDIT", 9000}}, std::string("c2"));
  // Refunded as credit, this cancels the whole debt of 9000. Sale and return are in the other
  // store, where they must count as well, since receivables cover the organization.
  f.returnOf("store-2", at("2024-05-02", 10), c2, {{0, 1000, 9000, 0, true}}, "CREDIT");
  const Receivables r = f.reports.receivables(f.owner);
  EXPECT_EQ(r.total, 3000);
  ASSERT_EQ(r.debtors.size(), 1u);  // c2 owes nothing after the credit note
  EXPECT_EQ(r.debtors[0].customerId, "c1");
  EXPECT_EQ(r.debtors[0].balance, 3000);
  // From 08-20 10:00 to 09-01 12:00 is 12 days and 2 hours, and only whole days count.
  EXPECT_EQ(r.debtors[0].daysSincePayment, 12);
  // The sale on credit is about four months old, but the payment restarts the count, and 12 days
  // is below the limit of 60.
  EXPECT_TRUE(r.stale.empty());
}

TEST(ReportInventory, DeadStockAndRunOutRisk) {
  testing::ReportFixture f;
  f.nowMs = at("2024-09-01", 12);
  const std::int64_t now = f.nowMs;
  // Neither "old" nor "new" is ever sold. They differ in age alone: 100 days makes unsold stock
  // dead, while 30 days is too recent.
  f.product("old", "Ancien", {.purchasePrice = 1000, .createdAt = now - 100 * kDayMs});
  f.product("new", "Nouveau", {.purchasePrice = 1000, .createdAt = now - 30 * kDayMs});
  f.product("daily", "Quotidien", {.purchasePrice = 1000, .createdAt = now - 100 * kDayMs});
  f.product("slow", "Lent", {.purchasePrice = 1000, .createdAt = now - 100 * kDayMs});
  f.product("short", "Court", {.purchasePrice = 500, .minimumStock = 2000});
  for (const char* id : {"old", "new", "daily", "slow"}) f.stock("store-1", id, 5000);
  // Negative stock: the product counts as out of stock, yet takes nothing off the value or the
  // units of the others.
  f.stock("store-1", "short", -1000, 700);
  // One unit a day over the last 30 days; one every four days (velocity 250).
  for (int d = 1; d <= 30; ++d) {
    f.sale("store-1", now - d * kDayMs, {{"daily", 1000, 100, 50, 0, 0, 100}}, {{"CASH", 100}});
    // True for 4, 8 and so on up to 28, which makes seven sales. At seven units in thirty days, 5
    // units last about three weeks, so "slow" is not listed as a risk.
    if (d % 4 == 0) {
      f.sale("store-1", now - d * kDayMs, {{"slow", 1000, 100, 50, 0, 0, 100}}, {{"CASH", 100}});
    }
  }
  const InventoryHealth h = f.reports.inventory(f.owner, {});
  EXPECT_EQ(h.products, 5);
  EXPECT_EQ(h.stockValue, 20000);  // four products of 5 units at 10,00; negative stock is 0
  EXPECT_EQ(h.stockUnits, 20000);
  EXPECT_EQ(h.outOfStock, 1);
  ASSERT_EQ(h.deadStock.size(), 1u);
  EXPECT_EQ(h.deadStock[0].productId, "old");
  // Dead stock includes products that were never sold, with no last sale to show.
  EXPECT_EQ(h.deadStock[0].lastSaleAt, std::nullopt);
  ASSERT_EQ(h.runOutRisk.size(), 1u);
  EXPECT_EQ(h.runOutRisk[0].productId, "daily");
  // 5 units at one a day last 5 days.
  EXPECT_DOUBLE_EQ(h.runOutRisk[0].daysOfCover, 5);
  // None of the products has a category, so they share the one nameless group.
  ASSERT_EQ(h.byCategory.size(), 1u);
  EXPECT_EQ(h.byCategory[0].name, "—");
}

TEST(ReportInventory, TheLastSaleFollowsTheLinesKept) {
  testing::ReportFixture f;
  f.nowMs = at("2024-09-01", 12);
  f.product("p", "P", {.purchasePrice = 1000});
  f.stock("store-1", "p", 5000);
  f.sale("store-1", f.nowMs - 200 * kDayMs, {{"p", 1000, 100, 50, 0, 0, 100}}, {{"CASH", 100}});
  const auto later =
      f.sale("store-1", f.nowMs - 100 * kDayMs, {{"p", 1000, 100, 50, 0, 0, 100}}, {{"CASH", 100}});
  // A recent sale in the other store, which must not hide the dead stock of store-1.
  f.sale("store-2", f.nowMs - 10 * kDayMs, {{"p", 1000, 100, 50, 0, 0, 100}}, {{"CASH", 100}});
  ASSERT_EQ(f.reports.inventory(f.owner, {}).deadStock.size(), 1u);
  EXPECT_EQ(f.reports.inventory(f.owner, {}).deadStock[0].lastSaleAt, f.nowMs - 100 * kDayMs);
  // Removes the line but not its sale. The last sale of the product must then go back to the one
  // 200 days ago, so it cannot be a date that only moves forward.
  f.run("DELETE FROM sale_lines WHERE id = ?", {later.lineIds[0]});
  EXPECT_EQ(f.reports.inventory(f.owner, {}).deadStock[0].lastSaleAt, f.nowMs - 200 * kDayMs);
  // Every store: the other store's sale ten days ago makes it no dead stock.
  EXPECT_TRUE(f.reports.inventory(f.owner, {.scope = ReportScope::All}).deadStock.empty());
}

TEST(ReportSizes, UnitsAndStockPerSizeInSizeOrder) {
  testing::ReportFixture f;
  f.category("clothes", std::nullopt, "Vêtements");
  f.category("shirts", std::string("clothes"), "Chemises");
  // Added as M, S, 38 to show that the result does not follow the order of entry.
  f.product("m", "Chemise M", {.categoryId = "shirts", .size = "M"});
  f.product("s", "Chemise S", {.categoryId = "shirts", .size = "S"});
  f.product("x", "Chemise 38", {.categoryId = "shirts", .size = "38"});
  f.stock("store-1", "s", 3000);
  f.stock("store-1", "x", 1000);
  f.sale("store-1", at("2024-05-01", 10),
         {{"m", 3000, 1000, 0, 0, 0, 3000}, {"s", 1000, 1000, 0, 0, 0, 1000}}, {{"CASH", 4000}});
  const auto groups = f.reports.sizes(f.owner, {days("2024-05-01", "2024-05-01"), {}});
  ASSERT_EQ(groups.size(), 1u);
  // The products belong to "shirts", but sizes are grouped under its parent.
  EXPECT_EQ(groups[0].categoryId, "clothes");
  EXPECT_EQ(groups[0].units, 4000);
  EXPECT_EQ(groups[0].stock, 4000);
  ASSERT_EQ(groups[0].sizes.size(), 3u);
  // Numbers come before letter sizes, and letters go by size: S before M, which the alphabet would
  // reverse.
  EXPECT_EQ(groups[0].sizes[0].size, "38");
  EXPECT_EQ(groups[0].sizes[1].size, "S");
  // S holds 3000 of the 4000 in stock. M, below, has 3000 of the 4000 sold and no stock at all,
  // yet it keeps its row.
  EXPECT_DOUBLE_EQ(groups[0].sizes[1].stockShare, 0.75);
  EXPECT_DOUBLE_EQ(groups[0].sizes[2].unitShare, 0.75);
}

TEST(ReportReturnsByCategory, ReturnedAgainstSold) {
  ShopFixture f;
  const auto rows = f.reports.returnsByCategory(f.owner, {days("2024-05-01", "2024-05-02"), {}});
  // The milk returned was sold before the period, but milk sold in it gives its category.
  ASSERT_EQ(rows.size(), 3u);
  std::map<std::string, ReturnRate> byName;
  // Looked up by name because food (1000 of 3000) and drinks (500 of 1500) have the same rate of
  // one third, so the test does not rely on which comes first.
  for (const ReturnRate& r : rows) byName[r.name] = r;
  EXPECT_EQ(byName["Alimentation"].sold, 3000);
  EXPECT_EQ(byName["Alimentation"].returned, 1000);
  EXPECT_EQ(byName["Alimentation"].lines, 1);
  EXPECT_DOUBLE_EQ(byName["Boissons"].rate, 500.0 / 1500);
  // Something sold and nothing returned gives a rate of 0.
  EXPECT_EQ(byName["—"].rate, 0);
  EXPECT_EQ(rows.back().name, "—");
}

TEST(ReportRefusals, BadInputIsRefusedBeforeAnyFigure) {
  ShopFixture f;
  const ReportPeriod good = days("2024-05-01", "2024-05-02");
  ReportPeriod backwards = good;
  // Only the instants are swapped. The day names stay in order, so the refusal comes from
  // comparing from and to.
  std::swap(backwards.from, backwards.to);
  ReportPeriod century = good;
  // 36500 days, far above the limit of 3653.
  century.to = century.from + 36500 * kDayMs;
  ReportPeriod notADay = good;
  // February 2024 has 29 days. The instants remain valid, so only the check of the day names can
  // refuse this period.
  notADay.firstDay = "2024-02-30";
  Session elsewhere = f.owner;
  // The organization stays the same, and only the store is not one of its own.
  elsewhere.storeId = "store-9";
  struct Case {
    const char* name;
    std::function<void()> call;
    ErrorCode code;
    const char* message;
  };
  // The calls capture the fixture, periods and session by reference and run in the loop below,
  // while these are still alive.
  const std::vector<Case> cases = {
      {"from after to",
       [&] {
         f.reports.kpis(f.owner, {backwards, {}});
       },
       ErrorCode::Validation, "The period ends before it starts"},
      {"a hundred years",
       [&] {
         f.reports.trend(f.owner, {century, {}, {}, {}});
       },
       ErrorCode::Validation, "A period spans at most ten years"},
      {"a day that is not a date",
       [&] {
         f.reports.cash(f.owner, {notADay, {}});
       },
       ErrorCode::Validation, "Invalid period day"},
      {"an unknown store",
       [&] {
         f.reports.paymentMix(elsewhere, {good, {}});
       },
       ErrorCode::NotFound, "Store not found"},
      {"an unknown zone",
       [&] {
         // The period and the store are valid, so the request gets as far as the zone check.
         f.reports.heatmap(f.owner, {good, std::string("Mars/Olympus"), {}});
       },
       ErrorCode::Validation, "Unknown time zone"},
      {"all stores for a cashier",
       [&] {
         // The cashier lacks both permissions. The message names report.view because that check
         // comes before the scope is looked at.
         f.reports.kpis(f.cashier, {good, ReportScope::All});
       },
       ErrorCode::Forbidden, "Missing permission: report.view"},
      {"all stores for a manager",
       [&] {
         // The manager may view reports, so the refusal comes from the scope: all stores need
         // store.manage.
         f.reports.kpis(f.manager, {good, ReportScope::All});
       },
       ErrorCode::Forbidden, "Missing permission: store.manage"},
      {"stores side by side for a manager",
       [&] {
         f.reports.byStore(f.manager, {good, good});
       },
       ErrorCode::Forbidden, "Missing permission: store.manage"},
      {"an unknown ranking",
       [&] {
         f.reports.products(f.owner, {good, good, {.sort = "colour"}});
       },
       ErrorCode::Validation, "Unknown sort"},
      {"days named backwards",
       [&] {
         // Caught by comparing the day names, before they are converted to instants.
         f.reports.periodOfDays(f.owner, {"2024-05-02", "2024-05-01"});
       },
       ErrorCode::Validation, "The period ends before it starts"},
      {"days that are not dates",
       [&] {
         f.reports.periodOfDays(f.owner, {"2024-05-01", "demain"});
       },
       ErrorCode::Validation, "Invalid period day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DomainError e = domainError(c.call);
    EXPECT_EQ(e.errorCode(), c.code);
    // The whole text is compared, so rewording a message in the service breaks this test.
    EXPECT_EQ(e.message(), c.message);
  }
}

}  // namespace
}  // namespace quorvel
