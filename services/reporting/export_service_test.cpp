/*
 * Checks the exports by building them from a small seeded shop and reading the bytes back, so the
 * expected values are the texts a user would find in the cells. Statements are also checked as
 * records, and the HTML page by the pieces it must contain. The fixture's nowMs is the time both
 * services see, which keeps the generated times fixed. Rows are addressed by index, headings
 * included, so a changed column or title line moves the expectations. The last test passes the
 * workbooks through LibreOffice to see that another program reads the same sheets and cells.
 */
#include "services/reporting/export_service.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "core/time_zone.hpp"
#include "services/reporting/testing/report_fixture.hpp"
#include "sheets/testing/libreoffice.hpp"
#include "sheets/testing/zip_contents.hpp"
#include "sheets/xlsx_reader.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// The zone in which the tests' local times are meant. The sales test passes no zone and still
// expects 9:15, so the export's default has to agree with it.
constexpr std::string_view kZone = "Africa/Algiers";

// Milliseconds of a local time: 9:15 is the start of the day plus 32,400,000 and 900,000. Adding
// hours to the day's start is exact here because this zone has no clock changes in the year.
std::int64_t at(const std::string& day, int hour, int minute = 0) {
  return zonedDayStart(day, kZone) + hour * 3'600'000LL + minute * 60'000LL;
}

// Both days are included. The day texts are handed over too, so the report's title takes them as
// given instead of deriving them from the instants.
ReportPeriod days(const std::string& first, const std::string& last) {
  const Period p = periodOfDays(first, last, kZone);
  return {p.from, p.to, p.firstDay, p.lastDay};
}

// The two clocks capture this and read nowMs at each call, so a test can move the time after
// construction.
struct ExportFixture : testing::ReportFixture {
  CustomerService customers{db, [this] { return nowMs; }};
  ExportService exports{db, reports, customers, [this] { return nowMs; }};

  ExportFixture() {
    // Later than the dated movements in the tests, so none of them lies in the future.
    nowMs = at("2024-05-03", 9);
    category("drinks", std::nullopt, "Boissons");
    // The purchase price of 30.00 differs from the average cost of 25.00 set below, so the stock
    // value shows which one was used: 312.5 and not 375.
    product("water", "Eau 1,5 L", {.categoryId = "drinks", .purchasePrice = 3000});
    product("short", "Sucre", {.purchasePrice = 9000});
    stock("store-1", "water", 12'500, 2500);
    // Two units short: the case in which stock is shown as negative but valued at zero.
    stock("store-1", "short", -2000, 9500);
    customer("c1", "Yacine", "0555000001");
  }

  // Cash and credit on one sale, a transfer on another.
  void twoSales() {
    // The line holds a quantity of 2000 thousandths, the unit price 5000, the unit cost 2500, tax
    // 1597 and the total 10000. The two payments add up to that total, and the credit part puts
    // 6000 on Yacine's account.
    sale("store-1", at("2024-05-01", 9, 15), {{"water", 2000, 5000, 2500, 0, 1597, 10000}},
         {{"CASH", 4000}, {"CREDIT", 6000}}, std::string("c1"));
    // No customer and a method without a column of its own, which covers the empty customer and
    // the zero tenders.
    sale("store-1", at("2024-05-01", 10), {{"short", 1500, 12000, 9500, 0, 2874, 18000}},
         {{"TRANSFER", 18000}});
  }
};

std::vector<std::string> sheetNamesOf(const std::string& workbook) {
  std::vector<std::string> names;
  for (const SheetRead& s : readXlsx(workbook)) names.push_back(s.name);
  return names;
}

// Three rows are expected: the headings and the two products.
TEST(ProductsWorkbook, StockValueAtAverageCostAndNoneForNegativeStock) {
  ExportFixture f;
  const auto sheets = readXlsx(f.exports.productsXlsx(f.owner, {ExportLanguage::En}));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "Products");
  const auto& rows = sheets[0].rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at(0), "SKU");
  EXPECT_EQ(rows[0].at(11), "Stock value");
  // By name: "Eau 1,5 L" first; 12.5 units at 25,00.
  EXPECT_EQ(rows[1].at(2), "Eau 1,5 L");
  EXPECT_EQ(rows[1].at(3), "Boissons");
  EXPECT_EQ(rows[1].at(7), "12.5");
  EXPECT_EQ(rows[1].at(11), "312.5");
  // The quantity keeps its sign while the value stops at zero.
  EXPECT_EQ(rows[2].at(7), "-2");
  EXPECT_EQ(rows[2].at(11), "0");
}

// The language is left empty here, which gives French sheet names and headings.
TEST(SalesWorkbook, TendersPerSaleAndTheLinesProfit) {
  ExportFixture f;
  f.twoSales();
  const auto sheets =
      readXlsx(f.exports.salesXlsx(f.owner, {days("2024-05-01", "2024-05-01"), {}, {}}));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "Ventes");
  EXPECT_EQ(sheets[1].name, "Lignes");
  const auto& sales = sheets[0].rows;
  ASSERT_EQ(sales.size(), 3u);
  EXPECT_EQ(sales[0].at(9), "Espèces");
  // The hour has no leading zero.
  EXPECT_EQ(sales[1].at(1), "01/05/2024 9:15");
  EXPECT_EQ(sales[1].at(4), "Yacine");
  EXPECT_EQ(sales[1].at(9), "40");   // cash
  EXPECT_EQ(sales[1].at(11), "60");  // credit
  EXPECT_EQ(sales[2].at(8), "180");  // total
  EXPECT_EQ(sales[2].at(9), "0");    // a transfer is in none of the tender columns
  EXPECT_EQ(sales[2].at(10), "0");
  EXPECT_EQ(sales[2].at(11), "0");
  // Headings and one line per sale; index 2 is the later sale, the one with a part quantity.
  const auto& lines = sheets[1].rows;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].at(4), "1.5");
  EXPECT_EQ(lines[2].at(9), "8.76");  // 180 - 28.74 - 95 x 1.5
}

// Only one of the two permissions is taken away. The message names that one, which shows that the
// check for data.export had passed and that the second is made as well.
TEST(SalesWorkbook, NeedsToSeeEverySale) {
  ExportFixture f;
  Session manager = f.manager;
  manager.permissions.erase(Permission::SaleViewAll);
  EXPECT_EQ(domainError([&] {
              f.exports.salesXlsx(manager, {days("2024-05-01", "2024-05-01"), {}, {}});
            }).message(),
            "Missing permission: sale.view_all");
}

// The comparison day has no sales, so its revenue is 0 and the change has no value.
TEST(ReportWorkbook, SheetsInOrderAndNoChangeAgainstAnEmptyComparison) {
  ExportFixture f;
  f.twoSales();
  const std::string workbook = f.exports.reportXlsx(
      f.owner, {days("2024-05-01", "2024-05-01"), days("2024-04-24", "2024-04-24"),
                ReportScope::Current, std::nullopt, ExportLanguage::En, "Épicerie du Centre"});
  const auto sheets = readXlsx(workbook);
  EXPECT_EQ(sheetNamesOf(workbook),
            (std::vector<std::string>{"Summary", "Trend", "Categories", "Products", "Dead stock",
                                      "Run-out risk", "Register", "Customer receivables"}));
  // The title lines come first; the headings stand at index 4 and the figures start at index 5.
  const auto& summary = sheets[0].rows;
  EXPECT_EQ(summary[0].at(0), "Épicerie du Centre — Summary");
  EXPECT_EQ(summary[1].at(0),
            "Period: 2024-05-01 → 2024-05-01 · Comparison: 2024-04-24 → 2024-04-24");
  EXPECT_EQ(summary[4].at(0), "Indicator");
  EXPECT_EQ(summary[5].at(0), "Revenue incl. tax (net of returns)");
  // Both sales together: 100 and 180.
  EXPECT_EQ(summary[5].at(1), "280");
  EXPECT_EQ(summary[5].size(), 3u);  // the change cell is empty
  EXPECT_EQ(summary.back().at(0).substr(0, 12), "Gross profit");
  // Headings and a single debtor: the 60 that the first sale put on credit.
  ASSERT_EQ(sheets[7].rows.size(), 2u);
  EXPECT_EQ(sheets[7].rows[1].at(0), "Yacine");
  EXPECT_EQ(sheets[7].rows[1].at(2), "60");
}

// The direction is looked up in the raw sheet, taken as the sixth entry of the archive. A part
// written ahead of it would shift that index.
TEST(ArabicWorkbooks, SheetsReadRightToLeft) {
  ExportFixture f;
  const std::string workbook = f.exports.productsXlsx(f.owner, {ExportLanguage::Ar});
  EXPECT_EQ(readXlsx(workbook).at(0).name, "المنتجات");
  EXPECT_NE(testing::zipContents(workbook)[5].data.find("rightToLeft=\"1\""), std::string::npos);
}

// A sale of 5000 wholly on credit, then a payment of 2000: the balance runs 5000, 3000.
TEST(Statements, CustomerBalanceRunsAsDebitLessCredit) {
  ExportFixture f;
  f.product("p", "P");
  f.sale("store-1", at("2024-05-01", 9), {{"p", 1000, 5000, 0, 0, 0, 5000}}, {{"CREDIT", 5000}},
         std::string("c1"));
  f.customerPayment("c1", at("2024-05-02", 9), 2000);
  const Statement s = f.exports.statement(f.owner, {StatementKind::Customer, "c1"});
  EXPECT_EQ(s.name, "Yacine");
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].kind, StatementLineKind::Sale);
  EXPECT_EQ(s.lines[0].debit, 5000);
  EXPECT_EQ(s.lines[1].kind, StatementLineKind::Payment);
  // The payment has no reference, so its method stands in as the document.
  EXPECT_EQ(s.lines[1].document, "CASH");
  EXPECT_EQ(s.lines[1].balance, 3000);
  EXPECT_EQ(s.balance, 3000);
  EXPECT_EQ(s.generatedAt, f.nowMs);

  const auto rows =
      readXlsx(f.exports.statementXlsx(f.owner, {StatementKind::Customer, "c1", {}, {}, "Centre"}))
          .at(0)
          .rows;
  EXPECT_EQ(rows[0].at(0), "Relevé — Yacine");
  EXPECT_EQ(rows[4].at(3), "Débit");
  EXPECT_EQ(rows[5].at(2), "Vente");
  EXPECT_EQ(rows[5].at(4), "");  // no credit on a sale: an empty cell
  EXPECT_EQ(rows[6].at(5), "30");

  // The business name holds angle brackets to show that it reaches the page escaped. Amounts carry
  // two decimals on the page, where the workbook's cell reads 30.
  const std::string html = f.exports.statementHtml(
      f.owner, {StatementKind::Customer, "c1", {}, ExportLanguage::Ar, "<Centre>"});
  EXPECT_NE(html.find("dir=\"rtl\""), std::string::npos);
  EXPECT_NE(html.find("&lt;Centre&gt;"), std::string::npos);
  EXPECT_NE(html.find("30.00"), std::string::npos);
}

TEST(Statements, SupplierBalanceRunsAsCreditLessDebit) {
  ExportFixture f;
  f.run(
      "INSERT INTO suppliers (id, organization_id, name, phone, created_at, updated_at) VALUES "
      "('sup', 'org-1', 'Ifri', '021000000', 0, 0)");
  // Ordered for 90000 but received for 80000, so the statement shows which of the two counts. The
  // cancelled purchase has a received total as well; if it were counted, the balance would end at
  // 45000.
  f.run(
      "INSERT INTO purchases (id, organization_id, store_id, supplier_id, number, reference, "
      "status, total, received_total, created_by, received_at, created_at, updated_at) VALUES "
      "('pu1', 'org-1', 'store-1', 'sup', 'BC-1', 'F-77', 'RECEIVED', 90000, 80000, 'user-1', "
      "?, 0, 0), ('pu2', 'org-1', 'store-1', 'sup', 'BC-2', NULL, 'CANCELLED', 5000, 5000, "
      "'user-1', NULL, 0, 0)",
      {at("2024-05-01", 8)});
  // Without a reference, so the line must show CHEQUE.
  f.run(
      "INSERT INTO supplier_payments (id, organization_id, store_id, supplier_id, method, "
      "amount, reference, user_id, created_at) VALUES ('sp', 'org-1', 'store-1', 'sup', "
      "'CHEQUE', 30000, NULL, 'user-1', ?)",
      {at("2024-05-02", 8)});
  f.run(
      "INSERT INTO supplier_returns (id, organization_id, store_id, supplier_id, number, "
      "reason, total, created_by, created_at) VALUES ('sr', 'org-1', 'store-1', 'sup', 'RF-1', "
      "'Cassé', 10000, 'user-1', ?)",
      {at("2024-05-03", 8)});
  const Statement s = f.exports.statement(f.owner, {StatementKind::Supplier, "sup"});
  // Three lines: the reception, the payment and the return, without the cancelled purchase.
  ASSERT_EQ(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[0].document, "BC-1 / F-77");
  EXPECT_EQ(s.lines[0].credit, 80000);
  EXPECT_EQ(s.lines[1].document, "CHEQUE");
  EXPECT_EQ(s.lines[2].document, "RF-1 · Cassé");
  // 80000 less 30000 paid and 10000 sent back.
  EXPECT_EQ(s.balance, 40000);
  // The supplier exists, so the refusal comes from the permission. The owner below passes that
  // check and fails at the lookup instead.
  EXPECT_EQ(domainError([&] {
              f.exports.statement(f.cashier, {StatementKind::Supplier, "sup"});
            }).errorCode(),
            ErrorCode::Forbidden);
  EXPECT_EQ(domainError([&] {
              f.exports.statement(f.owner, {StatementKind::Supplier, "nobody"});
            }).message(),
            "Supplier not found");
}

// LibreOffice opens each workbook and saves it again; both versions are then read with the same
// reader and compared cell by cell. The workbooks differ in language, so text in Arabic, French
// and English passes through.
TEST(ExportsInLibreOffice, OpensEveryWorkbookWithItsSheetsAndCells) {
  ExportFixture f;
  f.twoSales();
  // A closing on the reported day, so that the register sheet has something to compare.
  f.closedRegister("store-1", at("2024-05-01", 20), std::string("user-3"), 50000, -500);
  const std::vector<std::pair<std::string, std::string>> workbooks = {
      {"products.xlsx", f.exports.productsXlsx(f.owner, {ExportLanguage::Ar})},
      {"sales.xlsx", f.exports.salesXlsx(f.owner, {days("2024-05-01", "2024-05-01"), {}, {}})},
      {"report.xlsx",
       f.exports.reportXlsx(f.owner,
                            {days("2024-05-01", "2024-05-01"), days("2024-04-30", "2024-04-30"),
                             ReportScope::All, std::nullopt, ExportLanguage::Fr, "Centre"})},
      {"statement.xlsx",
       f.exports.statementXlsx(f.owner,
                               {StatementKind::Customer, "c1", {}, ExportLanguage::En, "C"})},
  };
  testing::LibreOffice office;
  std::vector<std::filesystem::path> inputs;
  // The files are converted in one go, and the results are found in the output folder under the
  // names they went in with.
  for (const auto& [name, bytes] : workbooks) inputs.push_back(office.file(name, bytes));
  const auto out = office.convert(inputs, "xlsx");
  for (const auto& [name, bytes] : workbooks) {
    SCOPED_TRACE(name);
    const auto ours = readXlsx(bytes);
    const auto theirs = readXlsx(testing::LibreOffice::read(out / name));
    // Sizes are asserted and not merely expected, as the loops index both workbooks by the size of
    // ours.
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t s = 0; s < ours.size(); ++s) {
      EXPECT_EQ(theirs[s].name, ours[s].name);
      ASSERT_EQ(theirs[s].rows.size(), ours[s].rows.size());
      for (std::size_t r = 0; r < ours[s].rows.size(); ++r) {
        // Texts as written; numbers as LibreOffice writes them back (one rounding apart).
        const auto& a = ours[s].rows[r];
        const auto& b = theirs[s].rows[r];
        ASSERT_EQ(b.size(), a.size()) << "sheet " << s << " row " << r;
        for (std::size_t c = 0; c < a.size(); ++c) {
          char* end = nullptr;
          // A cell counts as a number if strtod consumes its whole text. "01/05/2024 9:15" stops
          // at the first slash and is compared as text. The test for empty text is needed because
          // there the end is reached at once, which would pass for a number.
          const double number = std::strtod(a[c].c_str(), &end);
          if (!a[c].empty() && end && *end == '\0') {
            EXPECT_NEAR(std::strtod(b[c].c_str(), nullptr), number, 1e-9);
          } else {
            EXPECT_EQ(b[c], a[c]);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
