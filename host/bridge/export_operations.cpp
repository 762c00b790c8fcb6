// The exports on the bridge: "exports/...". A workbook travels as base64 text in the JSON
// answer ({"data": ...}), as files travel the other way for the import (the bridge speaks JSON
// only); the screen turns it back into bytes for save_file. Statements also come as records and
// as a printable HTML page.
#include "host/bridge/operation.hpp"
#include "host/util/base64.hpp"

namespace quorvel {
namespace {

struct ExportedFile {
  static constexpr std::string_view kName = "ExportedFile";
  std::string data;  // the file's bytes in base64
  static constexpr auto fields() { return std::tuple{field("data", &ExportedFile::data)}; }
};

struct ExportedPage {
  static constexpr std::string_view kName = "ExportedPage";
  std::string html;
  static constexpr auto fields() { return std::tuple{field("html", &ExportedPage::html)}; }
};

ExportedFile file(const std::string& bytes) {
  return {encodeBase64(bytes)};
}

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable exportOperations() {
  return {
      withSession<ProductsExportArgs>("exports/productsXlsx",
                                      [](S& s, const U& u, const ProductsExportArgs& a) {
                                        return file(s.exports.productsXlsx(u, a));
                                      }),
      withSession<SalesExportArgs>("exports/salesXlsx",
                                   [](S& s, const U& u, const SalesExportArgs& a) {
                                     return file(s.exports.salesXlsx(u, a));
                                   }),
      withSession<ReportExportArgs>("exports/reportXlsx",
                                    [](S& s, const U& u, const ReportExportArgs& a) {
                                      return file(s.exports.reportXlsx(u, a));
                                    }),
      withSession<StatementArgs>(
          "exports/statement",
          [](S& s, const U& u, const StatementArgs& a) { return s.exports.statement(u, a); }),
      withSession<StatementFileArgs>("exports/statementXlsx",
                                     [](S& s, const U& u, const StatementFileArgs& a) {
                                       return file(s.exports.statementXlsx(u, a));
                                     }),
      withSession<StatementFileArgs>("exports/statementHtml",
                                     [](S& s, const U& u, const StatementFileArgs& a) {
                                       return ExportedPage{s.exports.statementHtml(u, a)};
                                     }),
  };
}

}  // namespace quorvel
