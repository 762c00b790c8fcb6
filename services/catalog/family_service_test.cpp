// FamilyService on a real encrypted database: the grid of a new model with its generated
// codes, names and opening stock, the limits and refusals, added combinations, prices of
// every variant at once and the listing.
#include "services/catalog/family_service.hpp"

#include <gtest/gtest.h>

#include "core/barcode.hpp"
#include "core/testing/domain_error_of.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"

namespace quorvel {
namespace {

using testing::CatalogFixture;
using testing::domainError;

// The fixture base is built before the members of this class, so db, products and clock are ready
// when families is made from them.
class FamilyServiceTest : public ::testing::Test, protected CatalogFixture {
 protected:
  FamilyService families{db, products, clock};

  // The name has a space at each end, so every expected "T-shirt" also shows that the service
  // trims it. The VAT rate is in basis points: 1900 is 19 %.
  static FamilyInput model(std::vector<std::string> sizes, std::vector<std::string> colors) {
    FamilyInput in;
    in.name = " T-shirt ";
    in.sizes = std::move(sizes);
    in.colors = std::move(colors);
    in.purchasePrice = 60000;
    in.sellingPrice = 120000;
    in.vatRateBp = 1900;
    return in;
  }

  // Reads each name back from the stored product rather than from the grid, and keeps the grid's
  // order, so comparing the result checks the order of the variants too.
  std::vector<std::string> names(const FamilyWithGrid& f) {
    std::vector<std::string> out;
    for (const auto& v : f.variants) out.push_back(products.get(owner, v.productId)->product.name);
    return out;
  }
};

TEST_F(FamilyServiceTest, CreateMakesTheWholeGridWithCodesNamesAndOpeningStock) {
  // M is given twice and must count once: 3 sizes by 2 colours make 6 variants, not 8.
  FamilyInput in = model({"S", "M", "L", "M"}, {"Rouge", "Bleu"});
  // Opening stock is keyed "size|colour". Only M|Rouge has a positive quantity; the zero and the
  // negative one must leave their variants at 0.
  in.initialStock = {{"M|Rouge", 5000}, {"S|Bleu", 0}, {"L|Bleu", -3000}};
  const FamilyWithGrid f = families.create(owner, in);

  EXPECT_EQ(f.family.name, "T-shirt");
  EXPECT_EQ(f.sizes, (std::vector<std::string>{"S", "M", "L"}));
  // Colours come back sorted although Rouge was given first, while the sizes above keep the order
  // they were given in.
  EXPECT_EQ(f.colors, (std::vector<std::string>{"Bleu", "Rouge"}));
  EXPECT_EQ(names(f), (std::vector<std::string>{"T-shirt – S · Bleu", "T-shirt – S · Rouge",
                                                "T-shirt – M · Bleu", "T-shirt – M · Rouge",
                                                "T-shirt – L · Bleu", "T-shirt – L · Rouge"}));
  // A set drops repeats, so six entries at the end prove that the six codes all differ.
  std::set<std::string> barcodes;
  for (const auto& v : f.variants) {
    EXPECT_EQ(v.sku.substr(0, 4), "TSH-");
    // Stops the test here when there is no barcode, because the next lines dereference it.
    ASSERT_TRUE(v.barcode);
    EXPECT_TRUE(isValidGtin(*v.barcode));
    EXPECT_EQ(v.barcode->substr(0, 3), "201");  // internal prefix 2, device 01
    barcodes.insert(*v.barcode);
    EXPECT_EQ(v.sellingPrice, 120000);
    EXPECT_EQ(v.stock, v.size == "M" && v.color == "Rouge" ? 5000 : 0);
  }
  EXPECT_EQ(barcodes.size(), 6u);
  EXPECT_EQ(f.totalStock, 5000);
  // One ledger row for six variants: a variant without opening stock gets no movement, not one of
  // quantity 0.
  EXPECT_EQ(count("SELECT count(*) FROM stock_movements"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'FAMILY_CREATED'"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM sync_queue WHERE entity_type = 'product'"), 6);
  // Each variant is found by scanning its generated code.
  const auto found = products.findByCode(owner, *f.variants[3].barcode);
  // Variant 3 is M · Rouge: the size S takes positions 0 and 1, and M starts at 2 with Bleu.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->product.familyId, f.family.id);
  EXPECT_EQ(found->product.variantSize, "M");
}

TEST_F(FamilyServiceTest, ColoursOnlyAndNoBarcodes) {
  FamilyInput in = model({}, {"Noir", "Blanc"});
  in.generateBarcodes = false;
  const FamilyWithGrid f = families.create(owner, in);
  EXPECT_TRUE(f.sizes.empty());
  // With a single axis the name has one part after the dash and no "·".
  EXPECT_EQ(names(f), (std::vector<std::string>{"T-shirt – Blanc", "T-shirt – Noir"}));
  for (const auto& v : f.variants) EXPECT_FALSE(v.barcode);

  // The call says nothing about barcodes, so the new variant has to follow the family, whose
  // variants have none.
  const FamilyWithGrid more = families.addVariants(owner, f.family.id, {}, {"Rose"});
  ASSERT_EQ(more.variants.size(), 3u);
  for (const auto& v : more.variants) EXPECT_FALSE(v.barcode);
}

TEST_F(FamilyServiceTest, RefusalsWriteNothing) {
  // Taken once before all the refused calls, so a write by any of them shows in the last check.
  const std::int64_t before = writes();
  struct Case {
    FamilyInput in;
    std::string message;
  };
  FamilyInput blank = model({"S"}, {});
  blank.name = "  ";
  FamilyInput badPrice = model({"S"}, {});
  badPrice.sellingPrice = -1;
  // The values in each list differ, because repeats would be merged and shrink the grid: 21 × 10
  // is 210 and 20 × 20 is 400, both over 200.
  std::vector<std::string> twentyOne, ten, twenty;
  for (int i = 0; i < 21; ++i) twentyOne.push_back(std::to_string(30 + i));
  for (int i = 0; i < 10; ++i) ten.push_back("C" + std::to_string(i));
  for (int i = 0; i < 20; ++i) twenty.push_back("K" + std::to_string(i));
  // In the first case the sizes are only blank text, which counts as no size at all.
  const Case cases[] = {
      {model({" ", ""}, {}), "Give at least one size or one colour"},
      {blank, "Product name is required"},
      {badPrice, "sellingPrice must be a positive amount"},
      {model(twentyOne, ten), "Too many variants (200 max)"},
      {model(twenty, twenty), "Too many variants (200 max)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(domainError([&] { families.create(owner, c.in); }).message(), c.message);
  }
  // The model itself is valid, so the cashier's missing right is the only ground for refusal.
  EXPECT_EQ(domainError([&] { families.create(cashier, model({"S"}, {})); }).code(), "FORBIDDEN");
  EXPECT_EQ(writes(), before);
}

TEST_F(FamilyServiceTest, TheLargestGridIsCreated) {
  std::vector<std::string> sizes, colors;
  // 20 sizes by 10 colours give exactly 200, the highest count accepted.
  for (int i = 0; i < 20; ++i) sizes.push_back(std::to_string(20 + i));
  for (int i = 0; i < 10; ++i) colors.push_back("C" + std::to_string(i));
  EXPECT_EQ(families.create(owner, model(sizes, colors)).variants.size(), 200u);
}

TEST_F(FamilyServiceTest, AddVariantsAddsOnlyTheMissingCombinationsFromATemplate) {
  const FamilyWithGrid f = families.create(owner, model({"S", "M"}, {"Rouge", "Bleu"}));
  // An archived variant still counts as existing.
  products.setActive(owner, f.variants[0].productId, false);
  // S exists already and the blank colour adds none, so only XL is new, crossed with both known
  // colours: 4 + 2 = 6 variants.
  const FamilyWithGrid g = families.addVariants(owner, f.family.id, {"XL", "S"}, {" "});
  ASSERT_EQ(g.variants.size(), 6u);
  EXPECT_EQ(g.sizes, (std::vector<std::string>{"S", "M", "XL"}));
  EXPECT_EQ(names(g).back(), "T-shirt – XL · Rouge");
  // Variant 0 was archived above; adding others must not bring it back into use.
  EXPECT_FALSE(g.variants[0].active);
  for (const auto& v : g.variants) {
    EXPECT_TRUE(v.barcode);
    EXPECT_EQ(v.sellingPrice, 120000);
  }
  // Two variants were added, but the audit log has one entry for the whole call.
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'FAMILY_VARIANTS_ADDED'"), 1);
  // Nothing missing: nothing written.
  const std::int64_t before = writes();
  // M already exists in both colours, so the request is accepted and leaves the database
  // untouched.
  families.addVariants(owner, f.family.id, {"M"}, {});
  EXPECT_EQ(writes(), before);
}

TEST_F(FamilyServiceTest, SetPricesChangesEveryVariantAndListFilters) {
  const FamilyWithGrid f = families.create(owner, model({"38", "40"}, {}));
  FamilyInput robe = model({"2 ans"}, {"Rose"});
  robe.name = "Robe de fête";
  families.create(owner, robe);

  ProductPatch patch;
  patch.sellingPrice = 99000;
  const FamilyWithGrid g = families.setPrices(owner, f.family.id, patch);
  for (const auto& v : g.variants) EXPECT_EQ(v.sellingPrice, 99000);
  // One entry for each of the two variants of the family; the dress of the other family is not
  // among them.
  EXPECT_EQ(count("SELECT count(*) FROM audit_logs WHERE action = 'PRODUCT_PRICE_CHANGED'"), 2);

  EXPECT_EQ(families.list(owner).size(), 2u);
  // The search ignores case and accents: "FETE" finds "fête".
  const auto robes = families.list(owner, {.query = "FETE"});
  ASSERT_EQ(robes.size(), 1u);
  EXPECT_EQ(robes[0].family.name, "Robe de fête");
  EXPECT_EQ(domainError([&] { families.get(owner, "nope"); }).message(),
            "Product family not found");
  EXPECT_TRUE(families.variants(owner, {}).empty());
}

}  // namespace
}  // namespace quorvel
