// The records of the product import: a valid row ready to become a product, the rows refused
// with their messages, the preview of a whole file and what a commit did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

// A row of the file that can be imported; line counts the file's rows, the header being 1.
struct ImportRow {
  std::int64_t line = 0;
  std::string name;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;  // in scan form
  std::optional<std::string> category;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  std::int64_t vatRateBp = 0;
  Qty stock = 0;
  std::string unit = "PCS";
  Qty minimumStock = 0;

  bool operator==(const ImportRow&) const = default;
  static constexpr std::string_view kName = "ImportRow";
  static constexpr auto fields() {
    using R = ImportRow;
    return std::tuple{field("line", &R::line),
                      field("name", &R::name),
                      field("sku", &R::sku),
                      field("barcode", &R::barcode),
                      field("category", &R::category),
                      field("purchasePrice", &R::purchasePrice),
                      field("sellingPrice", &R::sellingPrice),
                      field("vatRateBp", &R::vatRateBp),
                      field("stock", &R::stock),
                      field("unit", &R::unit),
                      field("minimumStock", &R::minimumStock)};
  }
};

// A row left out, with why: its line, the name it gave and the messages in order.
struct ImportIssue {
  std::int64_t line = 0;
  std::string name;
  std::vector<std::string> errors;

  bool operator==(const ImportIssue&) const = default;
  static constexpr std::string_view kName = "ImportIssue";
  static constexpr auto fields() {
    using I = ImportIssue;
    return std::tuple{field("line", &I::line), field("name", &I::name),
                      field("errors", &I::errors)};
  }
};

// What a file would import. When missingColumns names a required field ("name",
// "sellingPrice"), the three lists are empty.
struct ImportPreview {
  std::vector<ImportRow> valid;
  std::vector<ImportIssue> invalid;
  std::vector<ImportIssue> duplicates;
  std::vector<std::string> missingColumns;

  static constexpr std::string_view kName = "ImportPreview";
  static constexpr auto fields() {
    using P = ImportPreview;
    return std::tuple{field("valid", &P::valid), field("invalid", &P::invalid),
                      field("duplicates", &P::duplicates),
                      field("missingColumns", &P::missingColumns)};
  }
};

struct ImportCommitResult {
  std::int64_t imported = 0;
  std::vector<ImportIssue> failed;

  static constexpr std::string_view kName = "ImportCommitResult";
  static constexpr auto fields() {
    using C = ImportCommitResult;
    return std::tuple{field("imported", &C::imported), field("failed", &C::failed)};
  }
};

}  // namespace quorvel
