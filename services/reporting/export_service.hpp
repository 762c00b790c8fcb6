// ExportService: the workbooks managers take out of the program (the product list, the sales
// of a period with their lines, the report with its detail sheets, account statements) as
// XLSX bytes in the chosen language, and statements as printable HTML pages.
#pragma once

#include <string>

#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/customers/customer_service.hpp"
#include "services/reporting/export_records.hpp"
#include "services/reporting/report_service.hpp"
#include "store/database.hpp"

namespace quorvel {

class ExportService {
 public:
  ExportService(Database& db, ReportService& reports, CustomerService& customers, Clock clock = {});

  // data.export: every product of the organization, archived ones too, with the stock and
  // average cost of the session's store.
  std::string productsXlsx(const Session& session, const ProductsExportArgs& args);
  // data.export and sale.view_all: the store's sales of the period, oldest first, and their
  // lines. VALIDATION as the reports' periods and zones.
  std::string salesXlsx(const Session& session, const SalesExportArgs& args);
  // data.export and what each report needs: summary, trend, categories, products, dead stock,
  // run-out risk, register closings and receivables.
  std::string reportXlsx(const Session& session, const ReportExportArgs& args);

  // A customer's account (customer.view) or a supplier's (supplier.manage), oldest line first
  // with the running balance. NOT_FOUND "Customer not found" / "Supplier not found".
  Statement statement(const Session& session, const StatementArgs& args);
  std::string statementXlsx(const Session& session, const StatementFileArgs& args);
  // The same as a printable HTML page (right to left in Arabic).
  std::string statementHtml(const Session& session, const StatementFileArgs& args);

 private:
  Database& db_;
  ReportService& reports_;
  CustomerService& customers_;
  Clock clock_;
};

}  // namespace quorvel
