// The C++ table records against the migrated schema: every table has a record whose fields
// follow its columns in order, with matching type, nullability and default values.
#include "store/rows.hpp"

#include <gtest/gtest.h>

#include <set>

#include "host/testing/temp_database.hpp"
#include "store/migration_runner.hpp"
#include "store/read_records.hpp"

namespace quorvel {
namespace {

using AllRecords =
    std::tuple<rows::Organization, rows::Store, rows::Device, rows::DeviceCounter, rows::User,
               rows::UserStore, rows::Setting, rows::Category, rows::Brand, rows::Supplier,
               rows::Customer, rows::ProductFamily, rows::Product, rows::Promotion, rows::Sale,
               rows::SaleLine, rows::Payment, rows::Return, rows::ReturnLine, rows::ReceiptPrint,
               rows::RegisterSession, rows::CashMovement, rows::StockMovement, rows::StockLevel,
               rows::StockCount, rows::StockCountEntry, rows::StockCountLine, rows::StockTransfer,
               rows::TransferLine, rows::Purchase, rows::PurchaseLine, rows::SupplierPayment,
               rows::SupplierReturn, rows::SupplierReturnLine, rows::CustomerPayment,
               rows::LoyaltyEntry, rows::AuditLog, rows::SyncQueueItem, rows::SyncChange,
               rows::SyncStateEntry, rows::SyncConflict, rows::SaleFigures, rows::ProductLastSale>;

// FieldKind needs this trait because OpenEnum<E> is a wrapper it has to recognize beside the types
// that satisfy NamedEnum.
template <typename T>
struct IsOpenEnum : std::false_type {};
template <typename E>
struct IsOpenEnum<OpenEnum<E>> : std::true_type {};

// Texts, JSON texts and enums (stored by name) are text columns; the rest integers.
template <typename T>
struct FieldKind {
  // A field type that matches none of the text cases falls through to "integer", so a new type
  // stored as text must be added to this condition or its columns will fail the type check.
  static constexpr bool optional = false;
  static constexpr const char* sqlType = std::is_same_v<T, std::string> ||
                                                 std::is_same_v<T, JsonText> || NamedEnum<T> ||
                                                 IsOpenEnum<T>::value
                                             ? "text"
                                             : "integer";
};
// An optional field keeps the SQL type of the type inside it and only hides the optional flag:
// std::optional<std::string> gives "text" and nullable, std::optional<std::int64_t> gives
// "integer" and nullable.
template <typename T>
struct FieldKind<std::optional<T>> : FieldKind<T> {
  static constexpr bool optional = true;
};

// The value a declared SQL default stands for ('DZD', 0, true, '[]').
Value defaultValue(const std::string& sql) {
  // Booleans bind as integers 1 and 0, and two Values are equal only when they hold the same
  // alternative, so the SQL words must become std::int64_t here.
  if (sql == "true") return std::int64_t{1};
  if (sql == "false") return std::int64_t{0};
  // Cuts the outer quotes: 'DZD' has five characters, so substr(1, 3) leaves DZD, and '' leaves an
  // empty text.
  if (sql.size() >= 2 && sql.front() == '\'') return sql.substr(1, sql.size() - 2);
  // std::stoll throws on text that does not start with a number, so a default written as an
  // expression such as CURRENT_TIMESTAMP ends the test with an exception.
  return std::int64_t{std::stoll(sql)};
}

// One row of the schema query in tableInfo, whose aliases not_null and default_sql are the
// snake_case forms of the field names here. defaultSql stays empty for a column declared without a
// default.
struct ColumnInfo {
  static constexpr std::string_view kName = "ColumnInfo";
  std::string name;
  std::string type;
  bool notNull = false;
  std::optional<std::string> defaultSql;
  static constexpr auto fields() {
    return std::tuple{field("name", &ColumnInfo::name), field("type", &ColumnInfo::type),
                      field("notNull", &ColumnInfo::notNull),
                      field("defaultSql", &ColumnInfo::defaultSql)};
  }
};

std::vector<ColumnInfo> tableInfo(StatementDriver& db, std::string_view table) {
  return readRecords<ColumnInfo>(
      db.execute({"SELECT name, lower(type) AS type, \"notnull\" AS not_null, dflt_value AS "
                  "default_sql FROM pragma_table_info(?) ORDER BY cid",
                  {std::string(table)},
                  Method::All}));
}

// Compares one table with its record column by column, by position, so a swapped pair of columns
// fails on both names even when their types agree.
template <typename R>
void expectRecordMatches(StatementDriver& db) {
  SCOPED_TRACE(std::string(R::kTable));
  auto info = tableInfo(db, R::kTable);
  // ASSERT leaves this function when the counts differ, which keeps info[i] and defaultValues[i]
  // in range below. The caller still goes on to the next table.
  ASSERT_EQ(info.size(), columnCount<R>());
  // A value-initialized record carries its member initializers, and these are what the SQL
  // defaults are compared with.
  const R defaults{};
  const auto defaultValues = recordValues(defaults);
  std::size_t i = 0;
  // The fold over the comma operator runs left to right, so i moves in step with col. The inner
  // lambda gives each column its own scope, which ends its trace before the next column begins.
  std::apply(
      [&](const auto&... col) {
        (
            [&] {
              using Kind = FieldKind<typename std::decay_t<decltype(col)>::Type>;
              const ColumnInfo& c = info[i];
              SCOPED_TRACE(c.name);
              EXPECT_EQ(c.name, col.name);
              EXPECT_EQ(c.type, Kind::sqlType);
              EXPECT_EQ(c.notNull, !Kind::optional);
              // Only columns with a declared default are compared; for the others the record's
              // initial value is not checked against the schema.
              if (c.defaultSql) {
                EXPECT_EQ(defaultValues[i], defaultValue(*c.defaultSql));
              }
              ++i;
            }(),
            ...);
      },
      R::columns());
}

TEST(Rows, EveryTableHasARecordMatchingItsColumns) {
  testing::TempDatabase temp;
  migrate(*temp.db);
  std::set<std::string> tables;
  // Full-text indexes and the tables that hold them are the engine's, not records.
  for (std::string& table : readScalars<std::string>(temp.db->execute(
           {"SELECT name FROM sqlite_master m WHERE type = 'table' AND name NOT IN "
            "('__migrations', 'sqlite_sequence') AND NOT EXISTS (SELECT 1 FROM sqlite_master v "
            "WHERE v.type = 'table' AND v.sql LIKE 'CREATE VIRTUAL TABLE%' AND (m.name = v.name OR "
            "m.name LIKE v.name || '\\_%' ESCAPE '\\'))",
            {},
            Method::All}))) {
    // A virtual table named v leaves out v itself and names such as v_data. The underscore is
    // escaped in the pattern because LIKE would otherwise take it for any single character.
    tables.insert(std::move(table));
  }
  std::set<std::string> recorded;
  // The default-built records serve only to deduce their types; kTable and columns() are read from
  // decltype(record).
  std::apply(
      [&](auto... record) {
        (recorded.insert(std::string(decltype(record)::kTable)), ...);
        (expectRecordMatches<decltype(record)>(*temp.db), ...);
      },
      AllRecords{});
  // Set equality fails in both directions: for a table without a record and for a record whose
  // table is not in the schema.
  EXPECT_EQ(recorded, tables);
  EXPECT_EQ(tables.size(), 43u);
}

}  // namespace
}  // namespace quorvel
