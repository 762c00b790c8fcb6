/*
 * Turns a product file into checked rows, and rows into stored products. Both CSV and XLSX rows go
 * through previewRows, which maps the header, checks each row and sorts it into valid, invalid or
 * duplicates without writing. commit takes ImportRow values, as the preview's valid list holds,
 * prepares each through ProductService and writes them in batches; a row that fails is reported
 * and the others go on. Within commit, lambdas share the pending products, their codes and the
 * progress counters, and a repeated pending code forces the batch out first.
 */
#include "services/catalog/product_import_service.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "core/barcode.hpp"
#include "core/domain_error.hpp"
#include "core/money_parse.hpp"
#include "core/permissions.hpp"
#include "core/scan_normalization.hpp"
#include "core/text_length.hpp"
#include "core/text_trim.hpp"
#include "services/catalog/import_columns.hpp"
#include "sheets/csv_reading.hpp"
#include "sheets/xlsx_reader.hpp"
#include "store/atomic_write.hpp"
#include "store/device_counters.hpp"
#include "store/rows/catalog.hpp"
#include "store/tenant_filter.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {
namespace {

// The codes a new product must not repeat.
struct ProductCodes {
  std::string sku;
  std::optional<std::string> barcode;
  static constexpr std::string_view kName = "ProductCodes";
  static constexpr auto fields() {
    return std::tuple{field("sku", &ProductCodes::sku), field("barcode", &ProductCodes::barcode)};
  }
};

constexpr Permission kManage = Permission::ProductManage;

// The longest text cell a row may give: a product's name, SKU, barcode or category is a few
// words; a megabyte cell is a damaged or hostile file, never a catalogue entry.
constexpr std::size_t kMaxTextCharacters = 500;

// Folds SKUs for comparison in the preview, so "ab-1" and "AB-1" clash. It covers letters beyond
// ASCII and does not depend on the machine's locale.
std::string lowerCase(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  u.toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// A cell as the import reads it: without the apostrophe our catalogue CSV puts before a text
// a spreadsheet would run as a formula, then trimmed.
std::string cellText(std::string_view raw) {
  // The apostrophe goes only when one of these characters follows: "'=A1" becomes "=A1", while
  // "'abc" keeps it. The size check comes first because raw[1] is read.
  if (raw.size() >= 2 && raw[0] == '\'' &&
      (raw[1] == '=' || raw[1] == '+' || raw[1] == '@' || raw[1] == '\t' || raw[1] == '\r')) {
    raw.remove_prefix(1);
  }
  return trimmed(raw);
}

// The word must be given in lower case. Only ASCII letters are folded; the bytes of Arabic words
// are compared as they are.
bool endsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  const std::string_view tail = text.substr(text.size() - word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char a = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] + 32) : tail[i];
    if (a != word[i]) return false;
  }
  return true;
}

// The amount without a trailing currency word: da, dzd, دج or د.ج, with or without a final
// point, in any letter case, spaces before it allowed.
std::string withoutCurrencyWord(const std::string& text) {
  // The first pass handles a final point: "120.50 DA." loses the point, then "DA", then the space,
  // and gives "120.50". A text such as "1200." has no currency word in either pass and is returned
  // unchanged, point included.
  for (bool point : {true, false}) {
    std::string_view rest(text);
    if (point) {
      if (!rest.ends_with('.')) continue;
      rest.remove_suffix(1);
    }
    for (std::string_view word : {"dzd", "da", "دج", "د.ج"}) {
      if (!endsWithNoCase(rest, word)) continue;
      std::string_view amount = rest.substr(0, rest.size() - word.size());
      while (!amount.empty() && (amount.back() == ' ' || amount.back() == '\t')) {
        amount.remove_suffix(1);
      }
      return trimmed(amount);
    }
  }
  return text;
}

// A decimal number of a cell: the first "%" removed and the first comma read as the point.
struct CellNumber {
  double value = 0;
  std::string text = "0";  // the same number written with a dot, for qty
};

// For example "19,5 %" becomes "19,5 ", then "19.5 ", then "19.5". A second comma stays in the
// text and makes the number invalid.
std::optional<CellNumber> cellNumber(const std::string& cell) {
  std::string text = cell;
  if (auto percent = text.find('%'); percent != std::string::npos) text.erase(percent, 1);
  if (auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  text = trimmed(text);
  // An empty cell, or one holding only "%", counts as 0 and is no error; this is what makes the
  // VAT, stock and minimum stock columns optional.
  if (text.empty()) return CellNumber{};
  std::string_view digits(text);
  // from_chars does not accept a leading plus sign.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up, so "12kg" is refused. from_chars also reads "inf" and "nan",
  // hence the test for a finite value.
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) ||
      value < 0) {
    return std::nullopt;
  }
  // The text is returned beside the value so that qty can read the decimal digits themselves and
  // not a rounded double.
  return CellNumber{value, std::string(digits)};
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

bool allDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isBlankRow(const std::vector<std::string>& row) {
  for (const std::string& cell : row) {
    if (!trimmed(cell).empty()) return false;
  }
  return true;
}

std::size_t filledCells(const std::vector<std::string>& row) {
  std::size_t n = 0;
  for (const std::string& cell : row) n += trimmed(cell).empty() ? 0 : 1;
  return n;
}

// Given an empty map it names both required fields, which previewXlsx uses for a workbook without
// a header row.
ImportPreview missingRequired(const std::map<ImportField, std::size_t>& columns) {
  ImportPreview preview;
  if (!columns.contains(ImportField::Name)) preview.missingColumns.push_back("name");
  if (!columns.contains(ImportField::SellingPrice)) {
    preview.missingColumns.push_back("sellingPrice");
  }
  return preview;
}

// The SKU counter values of generated SKUs, taken in blocks: one statement per block instead
// of one commit per product.
class SkuSequences {
 public:
  // wanted is an estimate that sizes the blocks, not a limit: next() goes on giving values after
  // that many.
  SkuSequences(Database& db, std::string deviceId, std::int64_t wanted)
      : db_(db), deviceId_(std::move(deviceId)), wanted_(wanted) {}
  // Reserves a block when the last one is used up. If 3 are wanted and a batch holds at least 3
  // rows, the first call reserves 3 values and the next two take the rest; a fourth call finds
  // nothing wanted, and the clamp makes it reserve one. Values left over in a block are not used,
  // so gaps in the numbering are normal.
  std::int64_t next() {
    if (next_ == end_) {
      const std::int64_t block =
          std::clamp<std::int64_t>(wanted_, 1, ProductImportService::kRowsPerBatch);
      next_ = reserveCounterValues(db_, deviceId_, "sku", block);
      end_ = next_ + block;
      wanted_ -= block;
    }
    return next_++;
  }

 private:
  Database& db_;
  std::string deviceId_;
  std::int64_t wanted_;
  std::int64_t next_ = 0;
  std::int64_t end_ = 0;
};

}  // namespace

ProductImportService::ProductImportService(Database& db, ProductService& products)
    : db_(db), products_(products) {}

ImportPreview ProductImportService::preview(const Session& session, std::string_view csvText,
                                            std::string_view currency) {
  // Checked before parsing, so a session without the right is refused before any work on the file.
  assertCan(session, kManage);
  return previewRows(session, parseCsv(csvText), currency);
}

ImportPreview ProductImportService::previewXlsx(const Session& session, std::string_view xlsxBytes,
                                                std::string_view currency) {
  assertCan(session, kManage);
  // Only the first sheet with a filled cell is considered. Its header is the first row with two
  // filled cells or more, so a title line such as a lone "Catalogue" above the table is skipped.
  for (const SheetRead& sheet : readXlsx(xlsxBytes)) {
    bool anyCell = false;
    for (const auto& row : sheet.rows) anyCell = anyCell || !isBlankRow(row);
    if (!anyCell) continue;
    for (std::size_t header = 0; header < sheet.rows.size(); ++header) {
      if (filledCells(sheet.rows[header]) < 2) continue;
      // Blank rows after the header are left out, as a CSV file's are.
      std::vector<std::vector<std::string>> rows = {sheet.rows[header]};
      for (std::size_t r = header + 1; r < sheet.rows.size(); ++r) {
        if (!isBlankRow(sheet.rows[r])) rows.push_back(sheet.rows[r]);
      }
      return previewRows(session, rows, currency);
    }
    // The first sheet with content had no header row; later sheets are not tried, and both
    // required columns are reported missing.
    break;
  }
  return missingRequired({});
}

ImportPreview ProductImportService::previewRows(const Session& session,
                                                const std::vector<std::vector<std::string>>& rows,
                                                std::string_view currency) {
  assertCan(session, kManage);
  const auto columns = mapImportColumns(rows.empty() ? std::vector<std::string>{} : rows[0]);
  ImportPreview preview = missingRequired(columns);
  // Without a name and a selling price column no row could be valid, so the products are not even
  // read.
  if (!preview.missingColumns.empty()) return preview;

  std::set<std::string, std::less<>> skus;
  std::set<std::string, std::less<>> barcodes;
  // The codes already in use across the whole organization, not only the session's store. SKUs are
  // kept in lower case, barcodes exactly as stored.
  for (const ProductCodes& codes : db_.records<ProductCodes>(
           Stmt{"SELECT \"sku\", \"barcode\" FROM \"products\" WHERE \"organization_id\" = ?",
                {session.organizationId},
                Method::All})) {
    skus.insert(lowerCase(codes.sku));
    if (codes.barcode) barcodes.insert(*codes.barcode);
  }

  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto& cells = rows[r];
    // An unmapped column and a row shorter than the header both read as an empty cell, so later
    // checks need no case for them.
    const auto cell = [&](ImportField f) -> std::string {
      auto at = columns.find(f);
      if (at == columns.end() || at->second >= cells.size()) return "";
      return cellText(cells[at->second]);
    };
    const std::int64_t line = static_cast<std::int64_t>(r) + 1;
    const std::string name = cell(ImportField::Name);
    std::vector<std::string> errors;
    if (name.empty()) errors.push_back("name: required");

    // A bad or missing amount gives 0 and adds a message. That 0 never reaches a product, because
    // a row with any message is refused below. An empty purchase price is allowed and really means
    // 0.
    const auto amount = [&](ImportField f, const char* field, bool required) -> Money {
      const std::string text = cell(f);
      if (text.empty()) {
        if (required) errors.push_back(std::string(field) + ": required");
        return 0;
      }
      auto money = parseMoney(withoutCurrencyWord(text), currency);
      if (!money || *money < 0) {
        // Quotes the cell with its currency word, so the user can find it in the file.
        errors.push_back(std::string(field) + ": invalid " + quoted(text));
        return 0;
      }
      return *money;
    };
    const Money sellingPrice = amount(ImportField::SellingPrice, "sellingPrice", true);
    const Money purchasePrice = amount(ImportField::PurchasePrice, "purchasePrice", false);

    const auto number = [&](ImportField f, const char* field) -> std::optional<CellNumber> {
      const std::string text = cell(f);
      auto n = cellNumber(text);
      if (!n) errors.push_back(std::string(field) + ": invalid " + quoted(text));
      return n;
    };
    // The text can be a valid number and still be outside what qty accepts; the range error then
    // becomes a message of this row instead of ending the preview.
    const auto quantity = [&](ImportField f, const char* field) -> Qty {
      auto n = number(f, field);
      if (!n) return 0;
      try {
        return qty(n->text);
      } catch (const std::range_error&) {
        errors.push_back(std::string(field) + ": invalid " + quoted(cell(f)));
        return 0;
      }
    };
    auto vat = number(ImportField::Vat, "vat");
    const Qty stock = quantity(ImportField::Stock, "stock");
    const Qty minimumStock = quantity(ImportField::MinimumStock, "minimumStock");
    double rate = vat ? vat->value : 0;
    // A value strictly between 0 and 1 is taken as a fraction, as spreadsheets store percentages.
    // 1 itself stays 1 %, and 0.5 means 50 %, not half a percent.
    if (rate > 0 && rate < 1) rate *= 100;  // 0.19 is 19 %
    if (rate > 100) errors.push_back("vat: > 100 %");

    const std::string unitCell = cell(ImportField::Unit);
    const auto unit = importUnit(unitCell);
    if (!unit) errors.push_back("unit: unknown " + quoted(unitCell));

    // Brought to scan form before the comparison, since the codes gathered from the file are kept
    // in that form too.
    const std::string barcode = normalizeScan(cell(ImportField::Barcode));
    for (const auto& [f, field] : {std::pair{ImportField::Name, "name"},
                                   {ImportField::Sku, "sku"},
                                   {ImportField::Barcode, "barcode"},
                                   {ImportField::Category, "category"}}) {
      // Counts characters and not bytes, so accented and Arabic text gets the same room: 500 pass,
      // 501 do not.
      if (characterCount(cell(f)) > kMaxTextCharacters) {
        errors.push_back(std::string(field) + ": longer than " +
                         std::to_string(kMaxTextCharacters) + " characters");
      }
    }
    // Only numbers of 8, 12 or 13 digits are held to the GTIN check digit. Codes with letters or
    // of another length are taken as the shop's own and pass.
    if (allDigits(barcode) &&
        (barcode.size() == 8 || barcode.size() == 12 || barcode.size() == 13) &&
        !isValidGtin(barcode)) {
      errors.push_back("barcode: invalid check digit " + quoted(barcode));
    }
    // Comes before the duplicate check, so an invalid row does not claim its codes and a later
    // correct row with the same SKU can still be imported.
    if (!errors.empty()) {
      preview.invalid.push_back({line, name, std::move(errors)});
      continue;
    }

    const std::string sku = cell(ImportField::Sku);
    const std::string skuKey = lowerCase(sku);
    // Both codes are tested, so one entry can name an SKU and a barcode clash together.
    std::vector<std::string> clashes;
    if (!sku.empty() && skus.contains(skuKey)) clashes.push_back("sku " + sku);
    if (!barcode.empty() && barcodes.contains(barcode)) clashes.push_back("barcode " + barcode);
    if (!clashes.empty()) {
      preview.duplicates.push_back({line, name, std::move(clashes)});
      continue;
    }
    // Only accepted rows add their codes: of two rows with the same new SKU, the first is valid
    // and the second a duplicate.
    if (!sku.empty()) skus.insert(skuKey);
    if (!barcode.empty()) barcodes.insert(barcode);

    ImportRow valid;
    valid.line = line;
    valid.name = name;
    // An empty SKU stays unset, which lets commit generate one.
    if (!sku.empty()) valid.sku = sku;
    if (!barcode.empty()) valid.barcode = barcode;
    if (std::string category = cell(ImportField::Category); !category.empty()) {
      valid.category = category;
    }
    valid.purchasePrice = purchasePrice;
    valid.sellingPrice = sellingPrice;
    // From percent to basis points, rounded to the nearest. A cell of 0.29 becomes
    // 28.999999999999996 after the scaling above; cutting off would give 2899, while adding 0.5
    // first gives 2900.
    valid.vatRateBp = static_cast<std::int64_t>(std::floor(rate * 100 + 0.5));
    valid.stock = stock;
    valid.unit = *unit;
    valid.minimumStock = minimumStock;
    preview.valid.push_back(std::move(valid));
  }
  return preview;
}

ImportCommitResult ProductImportService::commit(const Session& session,
                                                const std::vector<ImportRow>& rows,
                                                const Progress& progress) {
  assertCan(session, kManage);
  // Categories by normalized name, so rows that spell one differently but normalize alike share
  // it.
  std::map<std::string, std::string, std::less<>> categories;
  for (const rows::Category& c : products_.listCategories(session)) {
    categories.emplace(normalizeSearch(c.name), c.id);
  }
  std::int64_t withoutSku = 0;
  for (const ImportRow& row : rows) withoutSku += trimmed(row.sku.value_or("")).empty() ? 1 : 0;
  std::optional<std::int64_t> device;
  // Asked for at most once per import, and only if prepareCreate calls it.
  const auto deviceNumber = [&] {
    if (!device) device = products_.deviceNumber(session);
    return *device;
  };
  SkuSequences skuSequences(db_, session.deviceId, withoutSku);

  ImportCommitResult result;
  const auto total = static_cast<std::int64_t>(rows.size());
  std::int64_t done = 0;      // rows handled, written or failed
  std::int64_t reported = 0;  // rows the progress has heard of
  // Progress is told of every row in turn, with no number skipped. If rows 1 and 3 wait in a batch
  // and row 2 has failed, nothing is reported until the batch is written, then 1, 2 and 3 follow.
  const auto report = [&] {
    for (; reported < done; ++reported) {
      if (progress) progress(reported + 1, total);
    }
  };
  const auto fail = [&](const ImportRow& row, const std::exception& e) {
    const auto* domain = dynamic_cast<const DomainError*>(&e);
    result.failed.push_back({row.line, row.name, {domain ? domain->message() : e.what()}});
  };

  // Products checked and waiting for their batch, and the codes they hold: a later row that
  // repeats one is checked only once they are written, so it meets them as any duplicate.
  struct Pending {
    // Points into the caller's rows, which must stay unchanged until commit returns.
    const ImportRow* row;
    ProductService::PreparedProduct product;
  };
  std::vector<Pending> pending;
  std::set<std::string, std::less<>> pendingSkus;
  std::set<std::string, std::less<>> pendingBarcodes;
  // Writes the waiting products as one atomic batch. If that throws, each is tried alone, which
  // relies on runAtomic having left nothing of the batch behind; otherwise products would be
  // written twice.
  const auto flush = [&] {
    if (pending.empty()) return;
    std::vector<Stmt> batch;
    for (const Pending& p : pending) {
      batch.insert(batch.end(), p.product.statements.begin(), p.product.statements.end());
    }
    try {
      runAtomic(db_, batch);
      result.imported += static_cast<std::int64_t>(pending.size());
    } catch (const std::exception&) {
      // A row refused by the database itself (a code a synchronised change took meanwhile):
      // the rows are written one by one, so that it fails alone.
      for (const Pending& p : pending) {
        try {
          products_.writePrepared(session, p.product);
          ++result.imported;
        } catch (const std::exception& e) {
          fail(*p.row, e);
        }
      }
    }
    // Cleared after either path: the codes are now in the database, or their row has failed and
    // frees them.
    pending.clear();
    pendingSkus.clear();
    pendingBarcodes.clear();
    report();
  };
  const auto holdsPendingCode = [&](const rows::Product& p) {
    return pendingSkus.contains(p.sku) || (p.barcode && pendingBarcodes.contains(*p.barcode));
  };

  for (const ImportRow& row : rows) {
    try {
      ProductInput input;
      input.name = row.name;
      input.sku = row.sku;
      input.barcode = row.barcode;
      input.purchasePrice = row.purchasePrice;
      input.sellingPrice = row.sellingPrice;
      input.vatRateBp = row.vatRateBp;
      input.unit = row.unit;
      input.minimumStock = row.minimumStock;
      input.initialStock = row.stock;
      // A blank category leaves the product without one.
      if (row.category && !trimmed(*row.category).empty()) {
        const std::string key = normalizeSearch(*row.category);
        auto known = categories.find(key);
        if (known == categories.end()) {
          // Created at once: a category made for a row whose product then fails stays.
          known =
              categories.emplace(key, products_.createCategory(session, *row.category).id).first;
        }
        input.categoryId = known->second;
      }
      const auto prepare = [&] {
        return products_.prepareCreate(session, input, deviceNumber,
                                       [&] { return skuSequences.next(); });
      };
      // A throw here, as for a refused input, fails this row alone; the products already waiting
      // are not affected.
      ProductService::PreparedProduct product = prepare();
      // The first check could not see products that are only waiting. Once they are written, the
      // second one can: a repeated code is refused as a duplicate. A generated SKU takes a new
      // counter value on this second run.
      if (holdsPendingCode(product.row)) {
        flush();
        product = prepare();
      }
      // Must come after the possible flush, which empties both sets.
      pendingSkus.insert(product.row.sku);
      if (product.row.barcode) pendingBarcodes.insert(*product.row.barcode);
      pending.push_back({&row, std::move(product)});
    } catch (const std::exception& e) {
      fail(row, e);
    }
    // Counted before the flush for a full batch, so that its report includes this row.
    ++done;
    // A failed row with nothing waiting is reported now, since flush returns early on an empty
    // batch and would not do it.
    if (pending.empty()) report();
    if (pending.size() >= kRowsPerBatch) flush();
  }
  // Writes the last batch, which is usually not full, and reports the rows still held back.
  flush();
  return result;
}

}  // namespace quorvel
