// The records of the exports: what each workbook is asked for, and an account statement with
// its running balance.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/enum_names.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "services/reporting/export_labels.hpp"
#include "services/reporting/report_records.hpp"

namespace quorvel {

// The products export has no period and no zone: the language is its one setting, French unless
// another is given.
struct ProductsExportArgs {
  static constexpr std::string_view kName = "ProductsExportArgs";
  ExportLanguage language = ExportLanguage::Fr;
  static constexpr auto fields() {
    return std::tuple{optionalField("language", &ProductsExportArgs::language)};
  }
};

// The zone defaults to the organization's.
struct SalesExportArgs {
  static constexpr std::string_view kName = "SalesExportArgs";
  ReportPeriod period{};
  std::optional<std::string> timeZone{};
  ExportLanguage language = ExportLanguage::Fr;
  static constexpr auto fields() {
    using R = SalesExportArgs;
    // The strings are the outside names of the members, so renaming a member leaves them alone,
    // while changing a string changes what callers must send.
    return std::tuple{field("period", &R::period), field("timeZone", &R::timeZone),
                      optionalField("language", &R::language)};
  }
};

// This record calls its zone and language "tz" and "lang", where the sales and statement records
// say "timeZone" and "language"; the names are not interchangeable.
struct ReportExportArgs {
  static constexpr std::string_view kName = "ReportExportArgs";
  ReportPeriod period{};
  ReportPeriod compare{};
  // A fresh record has the scope Current, and the field is declared optional like the language and
  // the business name.
  ReportScope scope = ReportScope::Current;
  std::optional<std::string> tz{};
  ExportLanguage lang = ExportLanguage::Fr;
  std::string businessName;
  static constexpr auto fields() {
    using R = ReportExportArgs;
    return std::tuple{
        field("period", &R::period),       field("compare", &R::compare),
        optionalField("scope", &R::scope), field("tz", &R::tz),
        optionalField("lang", &R::lang),   optionalField("businessName", &R::businessName)};
  }
};

enum class StatementKind { Customer, Supplier };

// Ties each enumerator to its text. The array size is written out, so a new enumerator needs both
// a new pair and a larger number; a size raised without its pair leaves an entry with an empty
// name.
template <>
struct EnumNames<StatementKind> {
  static constexpr std::string_view kName = "StatementKind";
  static constexpr std::array<std::pair<StatementKind, std::string_view>, 2> kValues = {{
      {StatementKind::Customer, "customer"},
      {StatementKind::Supplier, "supplier"},
  }};
};

// The kind has to go with the id, since the id alone does not say whether it belongs to a customer
// or a supplier.
struct StatementArgs {
  static constexpr std::string_view kName = "StatementArgs";
  StatementKind kind = StatementKind::Customer;
  std::string id;
  static constexpr auto fields() {
    return std::tuple{field("kind", &StatementArgs::kind), field("id", &StatementArgs::id)};
  }
};

// Asks for the same account as StatementArgs, by kind and id, and adds what a written file needs:
// zone, language and business name.
struct StatementFileArgs {
  static constexpr std::string_view kName = "StatementFileArgs";
  StatementKind kind = StatementKind::Customer;
  std::string id;
  std::optional<std::string> timeZone{};
  ExportLanguage language = ExportLanguage::Fr;
  std::string businessName;
  static constexpr auto fields() {
    using R = StatementFileArgs;
    return std::tuple{field("kind", &R::kind), field("id", &R::id), field("timeZone", &R::timeZone),
                      optionalField("language", &R::language),
                      optionalField("businessName", &R::businessName)};
  }
};

enum class StatementLineKind { Sale, Payment, Purchase, ReturnToAccount, SupplierReturn };

template <>
struct EnumNames<StatementLineKind> {
  static constexpr std::string_view kName = "StatementLineKind";
  // These texts are also keys of the export label table, so a line's kind can be turned into a
  // word in the three languages. Changing one here without the table would make that lookup throw.
  static constexpr std::array<std::pair<StatementLineKind, std::string_view>, 5> kValues = {{
      {StatementLineKind::Sale, "sale"},
      {StatementLineKind::Payment, "payment"},
      {StatementLineKind::Purchase, "purchase"},
      {StatementLineKind::ReturnToAccount, "returnToAccount"},
      {StatementLineKind::SupplierReturn, "supplierReturn"},
  }};
};

// One row of an account. Debit and credit are separate amounts that start at 0, and the balance is
// stored with the row, so a reader need not add up the earlier lines.
struct StatementLine {
  static constexpr std::string_view kName = "StatementLine";
  std::int64_t at = 0;
  StatementLineKind kind = StatementLineKind::Sale;
  std::string document;
  Money debit = 0;
  Money credit = 0;
  Money balance = 0;  // after the line
  // Compares the members one by one, the running balance included, so two lines with equal amounts
  // but different balances are not equal.
  bool operator==(const StatementLine&) const = default;
  static constexpr auto fields() {
    using R = StatementLine;
    return std::tuple{
        field("at", &R::at),       field("kind", &R::kind),     field("document", &R::document),
        field("debit", &R::debit), field("credit", &R::credit), field("balance", &R::balance)};
  }
};

// The whole account as one record: the party's name and phone, the lines, and the overall balance
// beside them, so the total can be read without looking at the last line, even when there are no
// lines.
struct Statement {
  static constexpr std::string_view kName = "Statement";
  StatementKind kind = StatementKind::Customer;
  std::string name;
  std::optional<std::string> phone{};
  std::vector<StatementLine> lines{};
  Money balance = 0;
  std::int64_t generatedAt = 0;
  static constexpr auto fields() {
    using R = Statement;
    return std::tuple{field("kind", &R::kind),       field("name", &R::name),
                      field("phone", &R::phone),     field("lines", &R::lines),
                      field("balance", &R::balance), field("generatedAt", &R::generatedAt)};
  }
};

}  // namespace quorvel
