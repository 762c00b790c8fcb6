// ProductImportService: the catalogue a shop brings from other tools, as CSV text or an XLSX
// workbook. A preview reads and checks every row (messages by line, duplicates against the
// catalogue and the file); the commit creates the missing categories and the products with
// their opening stock, each row on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/session.hpp"
#include "services/catalog/import_records.hpp"
#include "services/catalog/product_service.hpp"
#include "store/database.hpp"

namespace quorvel {

class ProductImportService {
 public:
  // Rows the commit writes per batch: one disk sync each, where a batch per row would pay one
  // per product.
  static constexpr std::size_t kRowsPerBatch = 200;

  ProductImportService(Database& db, ProductService& products);

  // product.manage. The rows of CSV text (comma or semicolon separated), previewed.
  ImportPreview preview(const Session& session, std::string_view csvText,
                        std::string_view currency);
  // product.manage. The first sheet with a cell, from its first row of two cells or more.
  // VALIDATION "Not an Excel .xlsx file" for bytes that are no workbook.
  ImportPreview previewXlsx(const Session& session, std::string_view xlsxBytes,
                            std::string_view currency);
  // product.manage. rows[0] is the header; the others are checked in order.
  ImportPreview previewRows(const Session& session,
                            const std::vector<std::vector<std::string>>& rows,
                            std::string_view currency);

  using Progress = std::function<void(std::int64_t done, std::int64_t total)>;
  // product.manage. Creates the products of the rows in order; a row that fails (a duplicate
  // found only now, say) is reported in failed and the others go on. progress, when given,
  // hears of every row done once it is written.
  ImportCommitResult commit(const Session& session, const std::vector<ImportRow>& rows,
                            const Progress& progress = {});

 private:
  Database& db_;
  ProductService& products_;
};

}  // namespace quorvel
