// Inserts guarded by a condition inside the batch: the audit record of a change that did not
// happen is never written.
#include "store/conditional_insert.hpp"

#include <gtest/gtest.h>

#include "store/audit_entry.hpp"
#include "store/rows/catalog.hpp"
#include "store/testing/seeded_database.hpp"

namespace quorvel {
namespace {

class ConditionalInsert : public ::testing::Test {
 protected:
  testing::SeededDatabase seeded;
  Database& db = seeded.db;

  Stmt audit(const char* action) {
    return auditEntry(actorOf(seeded.session),
                      {.action = action, .entityType = "brand", .now = 1'700'000'000'000});
  }
  // Finds the brand by its current name, so a name that is no longer there changes no row.
  Stmt renameBrand(const char* from, const char* to) {
    return update<rows::Brand>()
        .set(&rows::Brand::name, std::string(to))
        .where(eq(&rows::Brand::name, std::string(from)));
  }
};

TEST_F(ConditionalInsert, RecordsFollowOnlyAChangeThatHappened) {
  rows::Brand brand;
  brand.id = "b-1";
  brand.organizationId = "org-1";
  brand.name = "Ifri";
  db.execute(insert(brand));

  // The update changes one row, so RENAMED is inserted; that insert is itself one change, so
  // RENAMED_TOO follows.
  db.executeBatch({renameBrand("Ifri", "Ifri Eau"), insertAfterOneChange(audit("RENAMED")),
                   insertAfterOneChange(audit("RENAMED_TOO"))});
  // The brand is now called "Ifri Eau", so this update matches nothing. changes() is 0 for the
  // first record, and as that one inserts no row, the second is skipped as well.
  db.executeBatch({renameBrand("Ifri", "Other"), insertAfterOneChange(audit("NOT_RENAMED")),
                   insertAfterOneChange(audit("NOT_RENAMED_TOO"))});
  EXPECT_EQ(seeded.count("SELECT count(*) FROM audit_logs WHERE action LIKE 'RENAMED%'"), 2);
  EXPECT_EQ(seeded.count("SELECT count(*) FROM audit_logs WHERE action LIKE 'NOT_%'"), 0);

  // Any condition, with its own parameters after the row's.
  db.execute(insertIf(audit("IF_PRESENT"),
                      Sql("EXISTS (SELECT 1 FROM brands WHERE name = ?)", {"Ifri Eau"})));
  // The rename left no brand called "Ifri", so the condition is false and the statement runs
  // without inserting.
  db.execute(
      insertIf(audit("IF_ABSENT"), Sql("EXISTS (SELECT 1 FROM brands WHERE name = ?)", {"Ifri"})));
  EXPECT_EQ(seeded.count("SELECT count(*) FROM audit_logs WHERE action = 'IF_PRESENT'"), 1);
  EXPECT_EQ(seeded.count("SELECT count(*) FROM audit_logs WHERE action = 'IF_ABSENT'"), 0);
}

TEST_F(ConditionalInsert, OnlyPlainInsertsCanBeGuarded) {
  // An UPDATE is refused by its first words, while the statement is being built and before
  // anything reaches the database.
  EXPECT_THROW(insertIf(renameBrand("a", "b"), Sql("1")), std::invalid_argument);
  rows::Brand brand;
  // A conflict clause after the values means the text no longer ends with the plain value list
  // that the rewrite cuts out.
  EXPECT_THROW(insertAfterOneChange(insert(brand).onConflict(&rows::Brand::id)),
               std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
