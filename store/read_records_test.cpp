// Hand-written results read into records by column name, through a real database: fields take
// the column of their name wherever the query puts it, and a query that disagrees with its
// record fails with the record, field and column named.
#include "store/read_records.hpp"

#include <gtest/gtest.h>

#include "host/testing/temp_database.hpp"
#include "store/database.hpp"
#include "store/rows/catalog.hpp"

namespace quorvel {
namespace {

// Has one field for each case of interest: names that need snake case, an optional for a null
// column, a number, and a bool read from an integer column.
struct Shelf {
  static constexpr std::string_view kName = "Shelf";
  std::string id;
  std::optional<std::string> parentName;
  std::int64_t itemCount = 0;
  bool open = false;
  static constexpr auto fields() {
    return std::tuple{field("id", &Shelf::id), field("parentName", &Shelf::parentName),
                      field("itemCount", &Shelf::itemCount), field("open", &Shelf::open)};
  }
};

// A table record spread inline beside a figure of its own.
struct CategoryWithItems {
  static constexpr std::string_view kName = "CategoryWithItems";
  rows::Category category;
  std::int64_t items = 0;
  static constexpr auto fields() {
    return std::tuple{spread(&CategoryWithItems::category),
                      field("items", &CategoryWithItems::items)};
  }
};

// Creates its own table t instead of running the migrations. As db is built from *temp.db, temp
// must stay declared before it.
class ReadRecords : public ::testing::Test {
 protected:
  testing::TempDatabase temp;
  Database db{*temp.db};

  void SetUp() override {
    db.execute({"CREATE TABLE t (id TEXT, parent_name TEXT, item_count INTEGER, open INTEGER)",
                {},
                Method::Run});
    // Row a has the null and the nonzero figures, row b the opposite, so a field read from the
    // wrong column shows up. Later tests also count on there being exactly two rows.
    db.execute({"INSERT INTO t VALUES ('a', NULL, 3, 1), ('b', 'Fruits', 0, 0)", {}, Method::Run});
  }
};

// The three statements return the same two rows under different names and orders, so one expected
// list serves them all. Each sorts by id; in the last one, ORDER BY 4 means the fourth result
// column, which is t.id.
TEST_F(ReadRecords, FieldsTakeTheColumnsOfTheirNameInAnyOrder) {
  const std::vector<Shelf> expected = {{"a", std::nullopt, 3, true}, {"b", "Fruits", 0, false}};
  // Table columns, aliases in either case, and the columns in another order than the fields.
  for (const char* sql : {
           "SELECT id, parent_name, item_count, open FROM t ORDER BY id",
           "SELECT open, item_count AS itemCount, id, parent_name FROM t ORDER BY id",
           "SELECT t.open AS \"open\", t.parent_name, t.item_count, t.id FROM t ORDER BY 4",
       }) {
    SCOPED_TRACE(sql);
    const auto shelves = db.records<Shelf>({sql, {}, Method::All});
    ASSERT_EQ(shelves.size(), 2u);
    // Shelf declares no equality operator, so its fields are compared one at a time.
    for (std::size_t i = 0; i < shelves.size(); ++i) {
      EXPECT_EQ(shelves[i].id, expected[i].id);
      EXPECT_EQ(shelves[i].parentName, expected[i].parentName);
      EXPECT_EQ(shelves[i].itemCount, expected[i].itemCount);
      EXPECT_EQ(shelves[i].open, expected[i].open);
    }
  }
}

// The subquery puts items first, which moves the category's columns one place away from their
// fields. Reading by position would fail here: id is field 0 but column 1, and items is the last
// field but column 0.
TEST_F(ReadRecords, ASpreadTableRecordTakesItsColumnsBesideTheOtherFields) {
  rows::Category fruits{.id = "c1",
                        .organizationId = "o1",
                        .parentId = std::nullopt,
                        .name = "Fruits",
                        .sortOrder = 2,
                        .active = true,
                        .createdAt = 10,
                        .updatedAt = 20};
  // The fixture runs no migrations, so the table that insert() writes to is made here, with the
  // column names rows::Category declares.
  db.execute(
      {"CREATE TABLE categories (id TEXT, organization_id TEXT, parent_id TEXT, name TEXT, "
       "sort_order INTEGER, active INTEGER, created_at INTEGER, updated_at INTEGER)",
       {},
       Method::Run});
  db.execute(insert(fruits));
  const auto read = db.firstRecord<CategoryWithItems>(
      {"SELECT (SELECT count(*) FROM t) AS items, c.* FROM categories c", {}, Method::Get});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->category, fruits);
  // Counts the two rows of t from SetUp, not the single category.
  EXPECT_EQ(read->items, 2);
}

// Compares whole messages, since they are what tells a reader which record, field or column to
// mend. The names can disagree in two ways, a field without a column or a column without a field.
// The last case has matching names but a null where id needs text, so the error comes from reading
// the value.
TEST_F(ReadRecords, AQueryThatDisagreesWithItsRecordIsRefusedByName) {
  struct Case {
    const char* sql;
    const char* error;
  };
  // A repeated id counts as a column without a field, because the first one already took the
  // field. An expression without an alias, such as count(*), goes by its own text and so does not
  // name itemCount.
  const Case cases[] = {
      {"SELECT id, parent_name, open FROM t",
       "Shelf: no result column for field itemCount (columns: id, parent_name, open)"},
      {"SELECT id, parent_name, item_count, open, 1 AS extra FROM t",
       "Shelf: result column extra is no field of the record"},
      {"SELECT id, parent_name, item_count, open, id FROM t",
       "Shelf: result column id is no field of the record"},
      {"SELECT id, parent_name, count(*), open FROM t",
       "Shelf: no result column for field itemCount (columns: id, parent_name, count(*), open)"},
      {"SELECT id, parent_name, item_count, 'yes' AS open FROM t WHERE 0",
       nullptr},  // no row: nothing to read, and the names agree
      {"SELECT parent_name AS id, parent_name, item_count, open FROM t ORDER BY id",
       "Shelf: column id: expected text, got null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const Stmt stmt{c.sql, {}, Method::All};
    // A null error marks the case that must succeed and give an empty list.
    if (!c.error) {
      EXPECT_TRUE(db.records<Shelf>(stmt).empty());
      continue;
    }
    try {
      db.records<Shelf>(stmt);
      // Does not leave the test, so the other cases still run.
      ADD_FAILURE() << "read without error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    // Checked even when the statement finds no row.
    if (!std::string_view(c.sql).ends_with("ORDER BY id")) {
      const Stmt none{std::string(c.sql) + " WHERE 0", {}, Method::Get};
      EXPECT_THROW(db.firstRecord<Shelf>(none), std::invalid_argument);
    }
  }
}

// Covers the outcomes of reading one value: a value, nothing when there is no row, and an error
// for a second column or a value of another type. The list form keeps the row order, here b before
// a, and refuses two columns even when both are id.
TEST_F(ReadRecords, ASingleValueComesFromAOneColumnResult) {
  EXPECT_EQ(db.scalar<std::int64_t>({"SELECT count(*) FROM t", {}, Method::Get}), 2);
  EXPECT_EQ(db.scalar<std::string>({"SELECT id FROM t WHERE 0", {}, Method::Get}), std::nullopt);
  EXPECT_THROW(db.scalar<std::string>({"SELECT id, open FROM t", {}, Method::Get}),
               std::invalid_argument);
  EXPECT_THROW(db.scalar<std::string>({"SELECT item_count FROM t", {}, Method::Get}),
               std::invalid_argument);
  EXPECT_EQ(db.scalars<std::string>({"SELECT id FROM t ORDER BY id DESC", {}, Method::All}),
            (std::vector<std::string>{"b", "a"}));
  EXPECT_THROW(db.scalars<std::string>({"SELECT id, id FROM t", {}, Method::All}),
               std::invalid_argument);
}

// The refused names each break one step of the match. receiptnumber has an n where the capital
// needs an underscore, receipt__number has a second underscore where it needs the n, and receipt_
// has a character left when the field ends. Receipt_number fails on its first letter, as small
// letters must match exactly.
TEST(ReadRecordsNames, AColumnNamesAFieldByItsNameOrItsSnakeCase) {
  struct Case {
    const char* column;
    const char* field;
    bool names;
  };
  const Case cases[] = {
      {"receipt_number", "receiptNumber", true},
      {"receiptNumber", "receiptNumber", true},
      {"vat_rate_bp", "vatRateBp", true},
      {"id", "id", true},
      {"receiptnumber", "receiptNumber", false},
      {"receipt_number_x", "receiptNumber", false},
      {"receipt_", "receipt", false},
      {"_receipt", "receipt", false},
      {"Receipt_number", "receiptNumber", false},
      {"receipt__number", "receiptNumber", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " / " + c.field);
    EXPECT_EQ(columnNamesField(c.column, c.field), c.names);
  }
}

TEST(ReadRecordsNames, AResultWithoutNamesIsRefused) {
  // Rows built by hand hold values but no column names, which is the state a driver that gives
  // none would leave. Both readers must throw before they look at the value.
  Rows rows{{Value(std::string("a"))}};
  EXPECT_THROW(readRecords<Shelf>(rows), std::invalid_argument);
  EXPECT_THROW(readScalar<std::string>(rows), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
