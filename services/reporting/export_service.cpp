// The product list, the sales of a period and account statements as workbooks; the report
// workbook is in export_report.cpp.
#include "services/reporting/export_service.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "hardware/raster/html_text.hpp"
#include "services/reporting/export_cells.hpp"
#include "services/reporting/report_scope.hpp"
#include "sheets/xlsx_writer.hpp"

namespace quorvel {
namespace {

// The product search's own cap on one answer: the export holds as many products.
constexpr std::int64_t kMaxExportedProducts = 100'000;

// One row of the query in productsXlsx. The names in fields() are the camel-case form of the
// selected columns and stand in the same order (category_name and categoryName), so change the
// SELECT and this list together. Barcode and category are optional because they can be NULL.
struct ProductExportRow {
  static constexpr std::string_view kName = "ProductExportRow";
  std::string sku;
  std::optional<std::string> barcode;
  std::string name;
  std::optional<std::string> categoryName;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  // Hundredths of a percent: 1900 is written as 19.
  std::int64_t vatRateBp = 0;
  // Thousandths of a unit, so 12500 is 12.5. It can be negative when more was sold than was
  // counted in.
  Qty stock = 0;
  std::string unit;
  Qty minimumStock = 0;
  bool active = true;
  // Zero when the session's store has no stock level for the product; the stock value then falls
  // back to the purchase price.
  Money averageCost = 0;
  static constexpr auto fields() {
    using R = ProductExportRow;
    return std::tuple{field("sku", &R::sku),
                      field("barcode", &R::barcode),
                      field("name", &R::name),
                      field("categoryName", &R::categoryName),
                      field("purchasePrice", &R::purchasePrice),
                      field("sellingPrice", &R::sellingPrice),
                      field("vatRateBp", &R::vatRateBp),
                      field("stock", &R::stock),
                      field("unit", &R::unit),
                      field("minimumStock", &R::minimumStock),
                      field("active", &R::active),
                      field("averageCost", &R::averageCost)};
  }
};

// One sale for the first sheet of salesXlsx. The last three amounts aren't columns of the sale but
// sums over its payments, one for each tender the sheet shows. The customer stays optional because
// a sale can have none, while the query turns absent store and cashier names into empty text.
struct SaleExportRow {
  static constexpr std::string_view kName = "SaleExportRow";
  std::string receiptNumber;
  std::int64_t createdAt = 0;
  std::string storeName;
  std::string cashierName;
  std::optional<std::string> customerName;
  Money subtotal = 0, discount = 0, tax = 0, total = 0, cash = 0, card = 0, credit = 0;
  static constexpr auto fields() {
    using R = SaleExportRow;
    return std::tuple{field("receiptNumber", &R::receiptNumber),
                      field("createdAt", &R::createdAt),
                      field("storeName", &R::storeName),
                      field("cashierName", &R::cashierName),
                      field("customerName", &R::customerName),
                      field("subtotal", &R::subtotal),
                      field("discount", &R::discount),
                      field("tax", &R::tax),
                      field("total", &R::total),
                      field("cash", &R::cash),
                      field("card", &R::card),
                      field("credit", &R::credit)};
  }
};

// One sale line for the second sheet. The total includes tax, and unitCost is the cost of one
// whole unit although quantity counts thousandths, so a line's cost needs a division by 1000. The
// tax has no column of its own and is read for the profit alone.
struct LineExportRow {
  static constexpr std::string_view kName = "LineExportRow";
  std::string receiptNumber;
  std::int64_t createdAt = 0;
  std::string sku;
  std::string productName;
  Qty quantity = 0;
  Money unitPrice = 0, discount = 0, total = 0, tax = 0, unitCost = 0;
  static constexpr auto fields() {
    using R = LineExportRow;
    return std::tuple{field("receiptNumber", &R::receiptNumber),
                      field("createdAt", &R::createdAt),
                      field("sku", &R::sku),
                      field("productName", &R::productName),
                      field("quantity", &R::quantity),
                      field("unitPrice", &R::unitPrice),
                      field("discount", &R::discount),
                      field("total", &R::total),
                      field("tax", &R::tax),
                      field("unitCost", &R::unitCost)};
  }
};

// The common shape of each movement on an account: the queries in statement() alias their columns
// to these three names. The amount carries no side; addLines decides whether it is a debit or a
// credit.
struct AccountRow {
  static constexpr std::string_view kName = "AccountRow";
  std::int64_t at = 0;
  std::string document;
  Money amount = 0;
  static constexpr auto fields() {
    return std::tuple{field("at", &AccountRow::at), field("document", &AccountRow::document),
                      field("amount", &AccountRow::amount)};
  }
};

struct PartyRow {
  static constexpr std::string_view kName = "PartyRow";
  std::string name;
  std::optional<std::string> phone;
  static constexpr auto fields() {
    return std::tuple{field("name", &PartyRow::name), field("phone", &PartyRow::phone)};
  }
};

// Binds the organization first and the customer or supplier second, so each statement passed in
// needs exactly two placeholders in that order.
std::vector<AccountRow> accountRows(Database& db, const std::string& sql,
                                    const std::string& organizationId, const std::string& id) {
  return db.records<AccountRow>(Stmt{sql, {organizationId, id}, Method::All});
}

// Puts the amount on one side and zero on the other. The last zero is the running balance, which
// can't be known until the kinds are merged by time; statement() fills it in afterwards.
void addLines(std::vector<StatementLine>& out, const std::vector<AccountRow>& rows,
              StatementLineKind kind, bool debit) {
  for (const AccountRow& r : rows) {
    out.push_back({r.at, kind, r.document, debit ? r.amount : 0, debit ? 0 : r.amount, 0});
  }
}

// Writes an amount with three decimals for currencies of 1000 minor units or more and two for the
// rest: 3000 at 100 per unit gives "30.00". Zero gives empty text, which leaves the unused side of
// a line blank, so a caller that wants to show a zero has to write it itself.
std::string amountText(Money amount, double minorPerUnit) {
  if (amount == 0) return "";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", minorPerUnit >= 1000 ? 3 : 2,
                static_cast<double>(amount) / minorPerUnit);
  return buffer;
}

// The statement's title lines: the label and the name, the business, when it was made.
std::vector<std::string> statementTitle(const ExportContext& cx, const Statement& s,
                                        const std::string& businessName) {
  // statementHtml reads these entries by index, the first also as the page title, so keep their
  // number and order.
  return {
      std::string(cx.label("statement")) + " — " + s.name, businessName,
      std::string(cx.label("generated")) + " " + std::get<std::string>(cx.dateTime(s.generatedAt))};
}

}  // namespace

// The database and the two services are held by reference and must outlive this object. The clock
// is optional in the header, and orSystemClock settles what an empty one becomes.
ExportService::ExportService(Database& db, ReportService& reports, CustomerService& customers,
                             Clock clock)
    : db_(db), reports_(reports), customers_(customers), clock_(orSystemClock(std::move(clock))) {}

std::string ExportService::productsXlsx(const Session& session, const ProductsExportArgs& args) {
  assertCan(session, Permission::DataExport);
  const ExportContext cx = exportContext(db_, session, args.language, std::nullopt);
  // The store is matched in the JOIN and not in the WHERE: there it would drop the products this
  // store has no stock level for, which now appear with zero stock. For the same reason the store
  // id is bound first, as its placeholder comes first in the text. The id breaks ties between
  // equal names, so two exports of the same data list them alike.
  const auto products = db_.records<ProductExportRow>(Stmt{
      "SELECT p.sku, p.barcode, p.name, c.name AS category_name, p.purchase_price, "
      "p.selling_price, p.vat_rate_bp, COALESCE(sl.quantity, 0) AS stock, p.unit, "
      "p.minimum_stock, p.active, COALESCE(sl.average_cost, 0) AS average_cost FROM products p "
      "LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN stock_levels sl ON sl.product_id "
      "= p.id AND sl.store_id = ? WHERE p.organization_id = ? ORDER BY p.name, p.id LIMIT ?",
      {session.storeId, session.organizationId, kMaxExportedProducts},
      Method::All});

  SheetToWrite sheet = cx.sheet("products");
  sheet.columns = {cx.column("sku", 16),
                   cx.column("barcode", 16),
                   cx.column("name", 36),
                   cx.column("category", 18),
                   cx.column("purchasePrice", {}, ColumnFormat::Money),
                   cx.column("sellingPrice", {}, ColumnFormat::Money),
                   cx.column("vat", 8, ColumnFormat::Decimal),
                   cx.column("stock", 10, ColumnFormat::Decimal),
                   cx.column("unit", 8),
                   cx.column("minStock", {}, ColumnFormat::Decimal),
                   cx.column("active", 8),
                   cx.column("stockValue", {}, ColumnFormat::Money)};
  sheet.rows.reserve(products.size());
  for (const ProductExportRow& p : products) {
    // The average cost is what the stock really cost; a product without one is valued at its
    // purchase price.
    const Money unitCost = p.averageCost != 0 ? p.averageCost : p.purchasePrice;
    // Stock below zero is worth nothing rather than a negative sum. 12500 thousandths at a cost of
    // 2500 give 12.5 x 2500 / 100 = 312.5 with 100 minor units to the unit. The result is already
    // in whole currency units and must not go through cx.money again.
    const double value = static_cast<double>(std::max<Qty>(p.stock, 0)) / 1000.0 *
                         static_cast<double>(unitCost) / cx.minorPerUnit;
    // The cells follow the order of the columns above; a column added there needs its cell at the
    // same place here. Active is written as 1 or 0.
    sheet.rows.push_back({p.sku, cx.text(p.barcode.value_or("")), p.name,
                          cx.text(p.categoryName.value_or("")), cx.money(p.purchasePrice),
                          cx.money(p.sellingPrice), static_cast<double>(p.vatRateBp) / 100.0,
                          cx.units(p.stock), p.unit, cx.units(p.minimumStock), p.active ? 1.0 : 0.0,
                          value});
  }
  return writeXlsx({sheet});
}

// Both permissions are required, since the workbook shows the sales of each cashier. They and the
// period are checked before anything is read.
std::string ExportService::salesXlsx(const Session& session, const SalesExportArgs& args) {
  assertCan(session, Permission::DataExport);
  assertCan(session, Permission::SaleViewAll);
  checkPeriod(args.period);
  const ScopeFilter scope = reportScope(db_, session, ReportScope::Current);
  const ExportContext cx = exportContext(db_, session, args.language, args.timeZone);

  // Sums a sale's payments of one method as a subselect, so a sale paid in two parts by the same
  // method stays one row. A sale without that method gives 0 through COALESCE. The method is
  // spliced into the SQL text and not bound, so pass literals only.
  const auto tender = [](const char* method) {
    return "COALESCE((SELECT sum(p.amount) FROM payments p WHERE p.sale_id = s.id AND p.method "
           "= '" +
           std::string(method) + "'), 0)";
  };
  // The LEFT JOINs keep sales that have no customer, or whose store or cashier isn't found; an
  // inner join would drop them and their amounts from the sheet. Payments by other methods, such
  // as a transfer, show in none of the three tender columns, so these can add up to less than the
  // total.
  Sql salesQuery(
      "SELECT s.receipt_number, s.created_at, COALESCE(st.name, '') AS store_name, "
      "COALESCE(u.name, '') AS cashier_name, cu.name AS customer_name, s.subtotal, s.discount, "
      "s.tax, s.total, " +
      tender("CASH") + " AS cash, " + tender("CARD") + " AS card, " + tender("CREDIT") +
      " AS credit FROM sales s LEFT JOIN stores st ON st.id = s.store_id LEFT JOIN users u ON "
      "u.id = s.cashier_id LEFT JOIN customers cu ON cu.id = s.customer_id WHERE ");
  // The scope and period conditions are the same as for the lines below. Change both together, or
  // the second sheet will hold lines of sales the first doesn't list.
  salesQuery.append(scope.on("s"))
      .append(" AND ")
      .append(inPeriod("s.created_at", args.period))
      .append(" ORDER BY s.created_at, s.id");
  // Ordered like the sales, then by line number, so the lines follow the first sheet from top to
  // bottom. The receipt number links the two.
  Sql linesQuery(
      "SELECT s.receipt_number, s.created_at, l.sku, l.product_name, l.quantity, l.unit_price, "
      "l.discount, l.total, l.tax, l.unit_cost FROM sales s JOIN sale_lines l ON l.sale_id = "
      "s.id WHERE ");
  linesQuery.append(scope.on("s"))
      .append(" AND ")
      .append(inPeriod("s.created_at", args.period))
      .append(" ORDER BY s.created_at, s.id, l.line_no");

  // Sales of one minute share their date text, so each is formatted once.
  std::map<std::int64_t, CellValue> dates;
  // The key is the instant cut down to its minute, so 9:15:07 and 9:15:42 share one entry. This
  // holds as long as the date text shows no seconds. The cache serves both sheets, as lines carry
  // the time of their sale. Returning a reference is fine because inserting into a std::map
  // doesn't move the entries it already has.
  const auto dateOf = [&](std::int64_t at) -> const CellValue& {
    const std::int64_t minute = at - at % 60'000;
    auto found = dates.find(minute);
    if (found == dates.end()) found = dates.emplace(minute, cx.dateTime(at)).first;
    return found->second;
  };

  SheetToWrite sales = cx.sheet("sales");
  sales.columns = {cx.column("receipt", 20), cx.column("date", 17), cx.column("store", 16),
                   cx.column("cashier", 18), cx.column("customer", 18)};
  // These keys stand in the order in which the row below pushes its amounts.
  for (const char* key : {"subtotal", "discount", "tax", "total", "cash", "card", "credit"}) {
    sales.columns.push_back(cx.column(key, 13, ColumnFormat::Money));
  }
  for (const SaleExportRow& s : db_.records<SaleExportRow>(salesQuery.stmt(Method::All))) {
    sales.rows.push_back({s.receiptNumber, dateOf(s.createdAt), cx.text(s.storeName),
                          cx.text(s.cashierName), cx.text(s.customerName.value_or("")),
                          cx.money(s.subtotal), cx.money(s.discount), cx.money(s.tax),
                          cx.money(s.total), cx.money(s.cash), cx.money(s.card),
                          cx.money(s.credit)});
  }

  SheetToWrite lines = cx.sheet("lines");
  lines.columns = {cx.column("receipt", 20), cx.column("date", 17), cx.column("sku", 14),
                   cx.column("name", 34), cx.column("quantity", 9, ColumnFormat::Decimal)};
  for (const char* key : {"unitPrice", "discount", "total", "unitCost", "grossProfit"}) {
    lines.columns.push_back(cx.column(key, 13, ColumnFormat::Money));
  }
  for (const LineExportRow& l : db_.records<LineExportRow>(linesQuery.stmt(Method::All))) {
    // Worked in double, since a part quantity gives parts of a minor unit: 9500 x 1500 / 1000 =
    // 14250.
    const double cost = static_cast<double>(l.unitCost) * static_cast<double>(l.quantity) / 1000.0;
    // Profit is the total without tax, less the cost: (18000 - 2874 - 14250) / 100 = 8.76. It is
    // scaled here directly because cost is a double.
    lines.rows.push_back({l.receiptNumber, dateOf(l.createdAt), l.sku, l.productName,
                          cx.units(l.quantity), cx.money(l.unitPrice), cx.money(l.discount),
                          cx.money(l.total), cx.money(l.unitCost),
                          (static_cast<double>(l.total - l.tax) - cost) / cx.minorPerUnit});
  }
  return writeXlsx({sales, lines});
}

// Gathers the movements kind by kind, merges them by time and then runs the balance over the
// merged list. The two branches differ in their queries and in which side raises the balance; what
// follows them is shared.
Statement ExportService::statement(const Session& session, const StatementArgs& args) {
  Statement out;
  out.kind = args.kind;
  const std::string& org = session.organizationId;
  std::vector<StatementLine> lines;
  bool debitRaises = true;  // customers owe what is debited; suppliers are owed what is credited
  if (args.kind == StatementKind::Customer) {
    // This branch makes no check of its own: the permission and not-found errors named in the
    // header have to come from this call, so it stays ahead of the queries.
    const CustomerWithBalance customer = customers_.get(session, {args.id});
    out.name = customer.customer.name;
    out.phone = customer.customer.phone;
    // Only the part of a sale put on account counts: 10000 paid with 4000 cash and 6000 credit
    // gives a debit of 6000. A sale paid in full at the till has amount 0 and is left out. The
    // WHERE tests the alias from the SELECT, which many other SQL engines refuse.
    addLines(lines,
             accountRows(db_,
                         "SELECT s.created_at AS at, s.receipt_number AS document, (SELECT "
                         "COALESCE(sum(p.amount), 0) FROM payments p WHERE p.sale_id = s.id AND "
                         "p.method = 'CREDIT') AS amount FROM sales s WHERE s.organization_id = "
                         "? AND s.customer_id = ? AND amount > 0 ORDER BY s.created_at, s.id",
                         org, args.id),
             StatementLineKind::Sale, true);
    // Returns credited to the account are summed into one line per sale, which carries that sale's
    // receipt number and time. Refunds by another method don't touch the account and aren't
    // counted.
    addLines(lines,
             accountRows(db_,
                         "SELECT s.created_at AS at, s.receipt_number AS document, (SELECT "
                         "COALESCE(sum(r.total_refund), 0) FROM returns r WHERE r.sale_id = s.id "
                         "AND r.refund_method = 'CREDIT') AS amount FROM sales s WHERE "
                         "s.organization_id = ? AND s.customer_id = ? AND amount > 0 ORDER BY "
                         "s.created_at, s.id",
                         org, args.id),
             StatementLineKind::ReturnToAccount, false);
    // NULLIF turns an empty reference into NULL, so COALESCE falls through to the method: a
    // payment without a reference shows as CASH, for example.
    addLines(lines,
             accountRows(db_,
                         "SELECT created_at AS at, COALESCE(NULLIF(reference, ''), method) AS "
                         "document, amount FROM customer_payments WHERE organization_id = ? AND "
                         "customer_id = ? ORDER BY created_at, id",
                         org, args.id),
             StatementLineKind::Payment, false);
  } else {
    // Checked before the lookup, so a user without the permission gets the same answer whether or
    // not the supplier exists.
    assertCan(session, Permission::SupplierManage);
    // The organization is part of the condition, so an id belonging to another organization is not
    // found.
    const auto supplier = db_.firstRecord<PartyRow>(
        Stmt{"SELECT name, phone FROM suppliers WHERE organization_id = ? AND id = ?",
             {org, args.id},
             Method::Get});
    if (!supplier) throw DomainError(ErrorCode::NotFound, "Supplier not found");
    out.name = supplier->name;
    out.phone = supplier->phone;
    debitRaises = false;
    // What is owed follows the goods received, not the order: a purchase of 90000 with 80000
    // received gives a credit of 80000. Cancelled purchases are left out even if something was
    // received. The CASE guards the joined text, because appending a NULL reference with || would
    // make the whole document NULL. A purchase without a reception time takes its creation time.
    addLines(lines,
             accountRows(db_,
                         "SELECT COALESCE(received_at, created_at) AS at, number || CASE WHEN "
                         "reference IS NOT NULL AND reference <> '' THEN ' / ' || reference ELSE "
                         "'' END AS document, received_total AS amount FROM purchases WHERE "
                         "organization_id = ? AND supplier_id = ? AND status <> 'CANCELLED' AND "
                         "received_total > 0 ORDER BY at, id",
                         org, args.id),
             StatementLineKind::Purchase, false);
    // A payment lowers what is owed to the supplier, so it is a debit here, where a customer's
    // payment is a credit.
    addLines(lines,
             accountRows(db_,
                         "SELECT created_at AS at, COALESCE(NULLIF(reference, ''), method) AS "
                         "document, amount FROM supplier_payments WHERE organization_id = ? AND "
                         "supplier_id = ? ORDER BY created_at, id",
                         org, args.id),
             StatementLineKind::Payment, true);
    // Goods sent back lower the debt as a payment does. The document joins the return's number and
    // its reason.
    addLines(lines,
             accountRows(db_,
                         "SELECT created_at AS at, number || ' · ' || reason AS document, total "
                         "AS amount FROM supplier_returns WHERE organization_id = ? AND "
                         "supplier_id = ? ORDER BY created_at, id",
                         org, args.id),
             StatementLineKind::SupplierReturn, true);
  }
  // Lines of one instant keep the order of their kinds above.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const StatementLine& a, const StatementLine& b) { return a.at < b.at; });
  Money balance = 0;
  // Needs the sorted list, as each balance builds on the line before it. A customer's 5000 debit
  // and 2000 credit run 5000, 3000; a supplier's 80000 credit with debits of 30000 and 10000 runs
  // 80000, 50000, 40000. Without lines the balance stays 0.
  for (StatementLine& line : lines) {
    balance += debitRaises ? line.debit - line.credit : line.credit - line.debit;
    line.balance = balance;
  }
  out.lines = std::move(lines);
  out.balance = balance;
  out.generatedAt = clock_();
  return out;
}

// statement() runs first, so a refused user or an unknown party ends the call before any sheet is
// built.
std::string ExportService::statementXlsx(const Session& session, const StatementFileArgs& args) {
  const Statement s = statement(session, {args.kind, args.id});
  const ExportContext cx = exportContext(db_, session, args.language, args.timeZone);
  SheetToWrite sheet = cx.sheet("statement");
  sheet.title = statementTitle(cx, s, args.businessName);
  sheet.columns = {cx.column("date", 17),
                   cx.column("document", 26),
                   cx.column("indicator", 16),
                   cx.column("debit", 14, ColumnFormat::Money),
                   cx.column("creditCol", 14, ColumnFormat::Money),
                   cx.column("running", 14, ColumnFormat::Money)};
  // The side that wasn't used is an empty cell instead of 0, while the running balance is written
  // even when it is zero. The name of the line's kind doubles as its label key, so a new kind
  // needs a label too.
  for (const StatementLine& l : s.lines) {
    sheet.rows.push_back({cx.dateTime(l.at), cx.text(l.document),
                          std::string(cx.label(enumName(l.kind))),
                          l.debit == 0 ? CellValue{} : cx.money(l.debit),
                          l.credit == 0 ? CellValue{} : cx.money(l.credit), cx.money(l.balance)});
  }
  return writeXlsx({sheet});
}

// Builds on the same statement and title as the workbook. Names, documents and labels go through
// escapeHtml, since they can hold markup characters; amounts consist of digits, a point and a sign
// and go in as they are.
std::string ExportService::statementHtml(const Session& session, const StatementFileArgs& args) {
  const Statement s = statement(session, {args.kind, args.id});
  const ExportContext cx = exportContext(db_, session, args.language, args.timeZone);
  const std::vector<std::string> title = statementTitle(cx, s, args.businessName);
  const bool rtl = args.language == ExportLanguage::Ar;
  // Amount cells are aligned to the end and not to the right, so they follow the page's direction
  // in Arabic as well.
  std::string html = "<!DOCTYPE html><html lang=\"" + std::string(enumName(args.language)) +
                     "\" dir=\"" + (rtl ? "rtl" : "ltr") +
                     "\"><head><meta charset=\"utf-8\"><title>" + escapeHtml(title[0]) +
                     "</title><style>body{font-family:sans-serif;font-size:12px;margin:16px}"
                     "table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;"
                     "padding:4px 6px}td.n{text-align:end;white-space:nowrap}"
                     "@media print{@page{margin:12mm}}</style></head><body><h1>" +
                     escapeHtml(title[0]) + "</h1><p>" + escapeHtml(title[1]) + "</p><p>" +
                     escapeHtml(title[2]) + "</p><table><thead><tr>";
  // The same six columns as in the workbook, in the order in which the cells are written below.
  for (const char* key : {"date", "document", "indicator", "debit", "creditCol", "running"}) {
    html += "<th>" + escapeHtml(cx.label(key)) + "</th>";
  }
  html += "</tr></thead><tbody>";
  for (const StatementLine& l : s.lines) {
    // A balance of zero is written as "0" here because amountText would leave the cell blank, and
    // a settled account should show that it is.
    html +=
        "<tr><td>" + escapeHtml(std::get<std::string>(cx.dateTime(l.at))) + "</td><td>" +
        escapeHtml(l.document) + "</td><td>" + escapeHtml(cx.label(enumName(l.kind))) +
        "</td><td class=\"n\">" + amountText(l.debit, cx.minorPerUnit) + "</td><td class=\"n\">" +
        amountText(l.credit, cx.minorPerUnit) + "</td><td class=\"n\">" +
        (l.balance == 0 ? std::string("0") : amountText(l.balance, cx.minorPerUnit)) + "</td></tr>";
  }
  html += "</tbody></table></body></html>";
  return html;
}

}  // namespace quorvel
