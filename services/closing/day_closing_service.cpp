/*
 * Builds a store's daily closing from the database and prints it on the device's printer. The
 * report turns the requested day into a half-open time range, then runs one group of queries each
 * for sales, tenders, refunds, VAT, drawers and people, all limited to the session's organization
 * and store. Sales and returns are read separately and merged in maps keyed by VAT rate or user,
 * so a key found on one side only still gets a row. Printing runs the same report, lays it out as
 * a receipt document and turns any standard exception into a failed outcome, whereas the report
 * itself lets exceptions through.
 */
#include "services/closing/day_closing_service.hpp"

#include <algorithm>
#include <exception>
#include <map>

#include "core/permissions.hpp"
#include "hardware/drivers/hardware_service.hpp"
#include "services/closing/day_closing_document.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/identity/setup_service.hpp"
#include "services/receipts/receipt_reads.hpp"
#include "services/receipts/receipt_service.hpp"
#include "services/register/register_service.hpp"
#include "services/sales/business_day.hpp"

namespace quorvel {
namespace {

struct SalesTotals {
  static constexpr std::string_view kName = "SalesTotals";
  std::int64_t sales = 0;
  Money takings = 0;
  Money discounts = 0;
  static constexpr auto fields() {
    using R = SalesTotals;
    return std::tuple{field("sales", &R::sales), field("takings", &R::takings),
                      field("discounts", &R::discounts)};
  }
};

// Used for both sides of the VAT table: total is the line totals in the sales query and the
// refunds in the returns query.
struct RateSums {
  static constexpr std::string_view kName = "RateSums";
  std::int64_t vatRateBp = 0;
  Money total = 0;
  Money tax = 0;
  static constexpr auto fields() {
    using R = RateSums;
    return std::tuple{field("vatRateBp", &R::vatRateBp), field("total", &R::total),
                      field("tax", &R::tax)};
  }
};

// One user's documents and money, either sales rung up or returns taken, depending on the query
// that filled it.
struct PersonSums {
  static constexpr std::string_view kName = "PersonSums";
  std::string userId;
  std::string name;
  std::int64_t documents = 0;
  Money amount = 0;
  static constexpr auto fields() {
    using R = PersonSums;
    return std::tuple{field("userId", &R::userId), field("name", &R::name),
                      field("documents", &R::documents), field("amount", &R::amount)};
  }
};

// A register session as stored. The cash figures are optional here because the columns may be
// null; the report decides what a null means from the status.
struct DrawerRow {
  static constexpr std::string_view kName = "DrawerRow";
  std::string id;
  std::string deviceCode;
  std::string status;
  std::int64_t openedAt = 0;
  std::optional<std::int64_t> closedAt;
  std::optional<Money> expectedCash;
  std::optional<Money> countedCash;
  std::optional<Money> difference;
  static constexpr auto fields() {
    using R = DrawerRow;
    return std::tuple{field("id", &R::id),
                      field("deviceCode", &R::deviceCode),
                      field("status", &R::status),
                      field("openedAt", &R::openedAt),
                      field("closedAt", &R::closedAt),
                      field("expectedCash", &R::expectedCash),
                      field("countedCash", &R::countedCash),
                      field("difference", &R::difference)};
  }
};

// Every statement reads the session's store over [from, to).
std::vector<Value> scope(const Session& session, const InstantRange& day) {
  // The order must match the placeholders of the queries: organization, store, start, end. A query
  // with another set of placeholders, such as the one for drawers, has to list its own values.
  return {session.organizationId, session.storeId, day.from, day.to};
}

// The grouped queries have no ORDER BY, so the order is set here. Methods with equal amounts keep
// the order the database returned.
void largestFirst(std::vector<ClosingTender>& tenders) {
  std::stable_sort(
      tenders.begin(), tenders.end(),
      [](const ClosingTender& a, const ClosingTender& b) { return a.amount > b.amount; });
}

}  // namespace

// An empty clock falls back to the system time. The same clock is handed on to the register and
// hardware services.
DayClosingService::DayClosingService(Database& db, PrintHost host, Clock clock)
    : db_(db), host_(std::move(host)), clock_(orSystemClock(std::move(clock))) {}

DayClosing DayClosingService::report(const Session& session, const DayClosingRequest& request) {
  assertCan(session, Permission::ReportView);
  const InstantRange day = businessDay(db_, session, request.day);
  const std::vector<Value> inDay = scope(session, day);

  DayClosing out;
  out.day = request.day;
  out.from = day.from;
  out.to = day.to;
  out.currency = loadStoreContext(db_, session).organization.currency;

  // An aggregate without GROUP BY returns one row even when nothing matches, which is why value()
  // can be called directly. SUM over no rows is null, so COALESCE turns an empty day into zeros.
  const SalesTotals sales =
      db_.firstRecord<SalesTotals>(
             {"SELECT COUNT(*) AS sales, COALESCE(SUM(total), 0) AS takings, "
              "COALESCE(SUM(discount), 0) AS discounts FROM sales WHERE organization_id = ? AND "
              "store_id = ? AND created_at >= ? AND created_at < ?",
              inDay, Method::Get})
          .value();
  out.sales = sales.sales;
  out.takings = sales.takings;
  out.discounts = sales.discounts;

  // DISTINCT counts a sale once per method even if it has several payments by that method. A sale
  // paid 600 in cash and 400 by card counts as one document under each, so these counts can add up
  // to more than the number of sales.
  out.tenders = db_.records<ClosingTender>(
      {"SELECT p.method, SUM(p.amount) AS amount, COUNT(DISTINCT p.sale_id) AS documents FROM "
       "payments p JOIN sales s ON s.id = p.sale_id WHERE s.organization_id = ? AND s.store_id "
       "= ? AND s.created_at >= ? AND s.created_at < ? GROUP BY p.method",
       inDay, Method::All});
  largestFirst(out.tenders);
  // Returns count on the day they were taken, in the store that took them, whatever the day
  // and store of the sale.
  out.refundMethods = db_.records<ClosingTender>(
      {"SELECT refund_method AS method, SUM(total_refund) AS amount, COUNT(*) AS documents FROM "
       "returns WHERE organization_id = ? AND store_id = ? AND created_at >= ? AND created_at < ? "
       "GROUP BY refund_method",
       inDay, Method::All});
  largestFirst(out.refundMethods);
  // A return has a single refund method, so the groups do not overlap and their sums are the day's
  // totals: two cash returns worth 300 and one card return worth 200 give 3 returns and 500
  // refunded.
  for (const ClosingTender& r : out.refundMethods) {
    out.returns += r.documents;
    out.refunds += r.amount;
  }
  out.net = out.takings - out.refunds;

  // Ordered by rate, which gives the report its order. Looking up a missing rate inserts a zeroed
  // entry, so a rate that was only refunded today still appears.
  std::map<std::int64_t, ClosingVatRate> rates;
  for (const RateSums& r : db_.records<RateSums>(
           {"SELECT l.vat_rate_bp, SUM(l.total) AS total, SUM(l.tax) AS tax FROM sale_lines l "
            "JOIN sales s ON s.id = l.sale_id WHERE s.organization_id = ? AND s.store_id = ? AND "
            "s.created_at >= ? AND s.created_at < ? GROUP BY l.vat_rate_bp",
            inDay, Method::All})) {
    ClosingVatRate& rate = rates[r.vatRateBp];
    rate.sales = r.total;
    rate.salesTax = r.tax;
  }
  // The rate comes from the original sale line, so a refund lands under the rate it was sold at,
  // even if that sale was on another day.
  for (const RateSums& r : db_.records<RateSums>(
           {"SELECT l.vat_rate_bp, SUM(rl.refund) AS total, SUM(rl.tax) AS tax FROM return_lines "
            "rl JOIN returns r ON r.id = rl.return_id JOIN sale_lines l ON l.id = rl.sale_line_id "
            "WHERE r.organization_id = ? AND r.store_id = ? AND r.created_at >= ? AND "
            "r.created_at < ? GROUP BY l.vat_rate_bp",
            inDay, Method::All})) {
    ClosingVatRate& rate = rates[r.vatRateBp];
    rate.refunds = r.total;
    rate.refundedTax = r.tax;
  }
  for (auto& [bp, rate] : rates) {
    rate.vatRateBp = bp;
    // With sales of 11900 including 1900 tax and refunds of 1190 including 190 tax, the base is
    // 10000 - 1000 = 9000 and the tax 1900 - 190 = 1710.
    rate.base = (rate.sales - rate.salesTax) - (rate.refunds - rate.refundedTax);
    rate.tax = rate.salesTax - rate.refundedTax;
    out.tax += rate.tax;
    out.vatRates.push_back(rate);
  }

  // The drawers closed during the day, and those still open that were opened before its end.
  RegisterService registers(db_, clock_);
  // A closed drawer belongs to the day it was closed, even if it was opened the day before. The
  // end of the day is bound twice, once for each branch of the OR. The left join keeps a session
  // whose device row is gone, with an empty code.
  for (const DrawerRow& row : db_.records<DrawerRow>(
           {"SELECT rs.id, COALESCE(d.code, '') AS device_code, rs.status, rs.opened_at, "
            "rs.closed_at, rs.expected_cash, rs.counted_cash, rs.difference FROM "
            "register_sessions rs LEFT JOIN devices d ON d.id = rs.device_id WHERE "
            "rs.organization_id = ? AND rs.store_id = ? AND ((rs.status = 'CLOSED' AND "
            "rs.closed_at >= ? AND rs.closed_at < ?) OR (rs.status = 'OPEN' AND rs.opened_at < "
            "?)) ORDER BY rs.opened_at, rs.id",
            {session.organizationId, session.storeId, day.from, day.to, day.to},
            Method::All})) {
    ClosingDrawer drawer{.registerSessionId = row.id,
                         .deviceCode = row.deviceCode,
                         .openedAt = row.openedAt,
                         .closedAt = row.closedAt};
    if (row.status == "CLOSED") {
      drawer.expected = row.expectedCash.value_or(0);
      // Filled even when the column is null, because the printed slip takes a missing count to
      // mean that the drawer is open.
      drawer.counted = row.countedCash.value_or(0);
      drawer.difference = row.difference.value_or(0);
      out.expectedCash += drawer.expected;
      out.countedCash += *drawer.counted;
      out.cashDifference += *drawer.difference;
    } else {
      // An open session has no final figure yet, so the register service works out the expected
      // cash. It stays out of the three cash totals, which would otherwise set expected money
      // against cash nobody has counted.
      drawer.expected = registers.summary(session, {row.id}).expected;
    }
    out.drawers.push_back(std::move(drawer));
  }

  // Merges the two queries by user id: a person who only took returns gets zero sales and takings,
  // and one who only sold gets zero returns.
  std::map<std::string, ClosingCashier> people;
  for (const PersonSums& p : db_.records<PersonSums>(
           {"SELECT s.cashier_id AS user_id, COALESCE(u.name, '') AS name, COUNT(*) AS "
            "documents, SUM(s.total) AS amount FROM sales s LEFT JOIN users u ON u.id = "
            "s.cashier_id WHERE s.organization_id = ? AND s.store_id = ? AND s.created_at >= ? "
            "AND s.created_at < ? GROUP BY s.cashier_id",
            inDay, Method::All})) {
    ClosingCashier& c = people[p.userId];
    c.userId = p.userId;
    c.name = p.name;
    c.sales = p.documents;
    c.takings = p.amount;
  }
  for (const PersonSums& p : db_.records<PersonSums>(
           {"SELECT r.user_id, COALESCE(u.name, '') AS name, COUNT(*) AS documents, "
            "SUM(r.total_refund) AS amount FROM returns r LEFT JOIN users u ON u.id = r.user_id "
            "WHERE r.organization_id = ? AND r.store_id = ? AND r.created_at >= ? AND "
            "r.created_at < ? GROUP BY r.user_id",
            inDay, Method::All})) {
    ClosingCashier& c = people[p.userId];
    c.userId = p.userId;
    c.name = p.name;
    c.returns = p.documents;
    c.refunds = p.amount;
  }
  for (auto& [id, c] : people) out.cashiers.push_back(std::move(c));
  // Equal takings are ordered by name. If the names match too, the stable sort keeps the map's
  // order by user id, so the list comes out the same on each run.
  std::stable_sort(out.cashiers.begin(), out.cashiers.end(),
                   [](const ClosingCashier& a, const ClosingCashier& b) {
                     return a.takings != b.takings ? a.takings > b.takings : a.name < b.name;
                   });
  return out;
}

PrintOutcome DayClosingService::print(const Session& session,
                                      const PrintDayClosingRequest& request) {
  // Covers the report and the loading of settings as well as the printing, so the caller gets a
  // failed outcome for these too.
  try {
    const DayClosing closing = report(session, {request.day});
    const StoreContext context = loadStoreContext(db_, session);
    const HardwareProfile profile = loadHardwareProfile(db_, session);
    // The clock is read here, after the figures were gathered, and gives the printing time shown
    // on the slip.
    const ReceiptDocument document =
        dayClosingDocument(closing, receiptBusiness(context),
                           printLanguage(request.language, context, profile), clock_());
    // Built for each call from the profile just loaded, so a changed printer setting applies from
    // the next print.
    HardwareService hardware(host_, profile, clock_, context.organization.timezone);
    const PrintResult result = hardware.printReceipt(document, {});
    if (result.ok) return {true, std::nullopt, std::nullopt};
    // A failure reported by the printer carries its code along with the message; one that came as
    // an exception has only the message.
    return {false, printFailureMessage(result), result.code};
  } catch (const std::exception& e) {
    return {false, std::string(e.what()), std::nullopt};
  }
}

}  // namespace quorvel
