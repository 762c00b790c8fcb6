// Promotions administration and the cart entry point: what a save stores, its refusals,
// pausing and resuming, the list order, and which promotions reach which cart lines.
#include "services/promotions/promotion_service.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/testing/domain_error_of.hpp"
#include "services/customers/testing/partners_fixture.hpp"
#include "store/rows/catalog.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// 2025-06-15, a Sunday, 16:06 in Algiers (UTC+1).
constexpr std::int64_t kSundayAfternoon = 1'750'000'000'000;

// The base class is built before the members, so its db and clock already exist when promotions
// takes them. Each test saves and reads through this one service object, so the active promotions
// it keeps between calls stay in play for the whole test.
class Promotions : public ::testing::Test, protected testing::PartnersFixture {
 protected:
  PromotionService promotions{db, clock};

  Promotions() {
    // The weekday and hour cases below depend on this instant, which reads locally as day 0 and
    // minute 966 (16 * 60 + 6).
    nowMs = kSundayAfternoon;
    // Categories: drinks > sodas > colas; a product in colas, one in a family, one plain.
    addCategory("drinks", std::nullopt);
    addCategory("sodas", "drinks");
    // The product cola sits in colas, two parents below drinks, so a promotion on drinks reaches
    // it only by climbing the whole chain.
    addCategory("colas", "sodas");
    addProduct("cola", "colas", std::nullopt);
    addProduct("shirt-m", std::nullopt, "shirts");
    // With neither category nor family, bread can be matched only by its own id or by a promotion
    // on every product.
    addProduct("bread", std::nullopt, std::nullopt);
  }

  void addCategory(const std::string& id, std::optional<std::string> parent) {
    rows::Category c;
    c.id = id;
    c.organizationId = "org-1";
    c.parentId = std::move(parent);
    c.name = id;
    db.execute(insert(c));
  }
  // The id doubles as sku, name and search text, so a test needs just one string to refer to a
  // product.
  void addProduct(const std::string& id, std::optional<std::string> category,
                  std::optional<std::string> family) {
    rows::Product p;
    p.id = id;
    p.organizationId = "org-1";
    p.sku = id;
    p.name = id;
    p.searchText = id;
    p.categoryId = std::move(category);
    p.familyId = std::move(family);
    db.execute(insert(p));
  }

  // Rates are in basis points: 2000 is 20 % and 10000 is 100 %. The other fields keep the draft's
  // defaults, and tests lean on two of them: the promotion is active and applies to every product.
  static PromotionDraft percent(std::string name, std::int64_t bp) {
    PromotionDraft d;
    d.name = std::move(name);
    d.kind = PromotionKind::Percent;
    d.valueBp = bp;
    return d;
  }
  // A line holds the product id, the quantity in thousandths (1000 is one unit), the unit price,
  // and whether that price was set by hand. The request is made as the cashier, who may not save
  // promotions but does get their discounts.
  std::vector<PromotionDiscount> cart(const std::vector<CartPromotionLine>& lines) {
    return promotions.forCart(cashier, {lines});
  }
};

TEST_F(Promotions, SavingStoresOnlyTheFieldsOfTheKindAndRecordsTheChange) {
  PromotionDraft draft = percent("  Été -20 % ", 2000);
  // Amount and buyQty belong to other kinds, so a Percent save has to drop them, while days apply
  // to this kind too and must survive.
  draft.amount = 500;
  draft.buyQty = 2;
  draft.days = {5, 6};
  const auto saved = promotions.save(owner, draft);
  EXPECT_FALSE(saved.id.empty());
  EXPECT_EQ(saved.name, "Été -20 %");
  EXPECT_EQ(saved.valueBp, 2000);
  EXPECT_FALSE(saved.amount.has_value());
  EXPECT_FALSE(saved.buyQty.has_value());
  EXPECT_EQ(saved.days, (std::vector<std::int64_t>{5, 6}));
  EXPECT_TRUE(saved.active);
  EXPECT_EQ(promotions.list(cashier), std::vector<PromotionRecord>{saved});
  // This looks at the columns themselves: a dropped field must be SQL NULL, not 0, and a list is
  // stored as compact JSON text.
  EXPECT_EQ(count("SELECT count(*) FROM promotions WHERE amount IS NULL AND days = '[5,6]'"), 1);
  EXPECT_EQ(audits().back().action, "PROMOTION_CREATED");
  EXPECT_EQ(outbox().back().entityType, "promotion");
  EXPECT_EQ(outbox().back().operation, "CREATE");

  // From a selection to everything: the target lists are cleared.
  PromotionDraft targeted;
  targeted.name = "Colas";
  targeted.kind = PromotionKind::Price;
  targeted.amount = 0;  // free
  targeted.appliesTo = PromotionTarget::Selection;
  targeted.categoryIds = {"colas"};
  targeted.productIds = {"bread"};
  auto stored = promotions.save(owner, targeted);
  EXPECT_EQ(stored.categoryIds, std::vector<std::string>{"colas"});
  // Carrying an id turns the next save into an update. The draft still holds its category and
  // product lists, so it is the save that must empty them once the target is All.
  targeted.id = stored.id;
  targeted.appliesTo = PromotionTarget::All;
  stored = promotions.save(owner, targeted);
  EXPECT_TRUE(stored.categoryIds.empty());
  EXPECT_TRUE(stored.productIds.empty());
  EXPECT_EQ(stored.amount, 0);
  const auto audit = audits().back();
  EXPECT_EQ(audit.action, "PROMOTION_UPDATED");
  // The audit holds each list as the text of its column, hence the comparison with a string and
  // not with a JSON array.
  EXPECT_EQ(audit.oldValue->parse()["categoryIds"], "[\"colas\"]");
  EXPECT_EQ(audit.newValue->parse()["categoryIds"], "[]");
  EXPECT_EQ(outbox().back().operation, "UPDATE");
  // One row for each of the two promotions: the update must not have inserted a third.
  EXPECT_EQ(count("SELECT count(*) FROM promotions"), 2);
}

TEST_F(Promotions, ContradictoryPromotionsAreRefusedWithNothingWritten) {
  // A case names itself for the failure trace, breaks a valid draft through edit, and gives the
  // exact message expected.
  struct Case {
    const char* name;
    std::function<void(PromotionDraft&)> edit;
    const char* message;
  };
  // Each edit breaks a single rule of a draft that would otherwise pass, so the message can come
  // from no other check. Cases for another kind switch the kind first, because a Percent draft is
  // not refused for its amount or quantities.
  const std::vector<Case> cases = {
      {"blank name", [](PromotionDraft& d) { d.name = "  "; }, "Promotion name is required"},
      {"no percentage", [](PromotionDraft& d) { d.valueBp.reset(); },
       "Percentage must be between 0 and 100"},
      {"0 %", [](PromotionDraft& d) { d.valueBp = 0; }, "Percentage must be between 0 and 100"},
      {"above 100 %", [](PromotionDraft& d) { d.valueBp = 10001; },
       "Percentage must be between 0 and 100"},
      {"amount missing",
       [](PromotionDraft& d) {
         d.kind = PromotionKind::Amount;
         d.amount.reset();
       },
       "Amount is required"},
      {"negative price",
       [](PromotionDraft& d) {
         d.kind = PromotionKind::Price;
         d.amount = -1;
       },
       "Amount is required"},
      {"no quantities", [](PromotionDraft& d) { d.kind = PromotionKind::BuyXGetY; },
       "Quantities are required"},
      {"get nothing",
       [](PromotionDraft& d) {
         // The buy quantity is valid here, which leaves the zero getQty as the only reason to
         // refuse.
         d.kind = PromotionKind::BuyXGetY;
         d.buyQty = 2;
         d.getQty = 0;
       },
       "Quantities are required"},
      {"empty selection", [](PromotionDraft& d) { d.appliesTo = PromotionTarget::Selection; },
       "Choose what the promotion applies to"},
      {"end at the start",
       [](PromotionDraft& d) {
         // Equal bounds are refused as well: the end is exclusive, so such a promotion would never
         // run.
         d.startsAt = 1000;
         d.endsAt = 1000;
       },
       "The end must be after the start"},
      {"end before the start",
       [](PromotionDraft& d) {
         d.startsAt = 1000;
         d.endsAt = 999;
       },
       "The end must be after the start"},
      {"minute after the day", [](PromotionDraft& d) { d.toMinute = 1440; },
       "Hours must be between 0 and 1439 minutes"},
      {"negative minute", [](PromotionDraft& d) { d.fromMinute = -1; },
       "Hours must be between 0 and 1439 minutes"},
      {"eighth weekday",
       [](PromotionDraft& d) {
         // Day 0 is valid, so the refusal shows that the whole list is checked and not just its
         // first entry.
         d.days = {0, 7};
       },
       "Days must be between 0 (Sunday) and 6 (Saturday)"},
  };
  // Snapshot taken before the refusals and compared after the last of them; the accepted saves
  // must therefore stay below that comparison.
  const auto before = writes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh draft for every case keeps one edit from leaking into the next.
    PromotionDraft draft = percent("Promo", 1000);
    c.edit(draft);
    const auto error = domainError([&] { promotions.save(owner, draft); });
    EXPECT_EQ(error.code(), "VALIDATION");
    EXPECT_EQ(error.message(), c.message);
  }
  // The draft itself is valid, so the save gets past validation and fails on looking up the id.
  PromotionDraft unknown = percent("Promo", 1000);
  unknown.id = "no-such-promotion";
  EXPECT_EQ(domainError([&] { promotions.save(owner, unknown); }).message(), "Promotion not found");
  EXPECT_EQ(domainError([&] { promotions.save(cashier, percent("Promo", 1000)); }).code(),
            "FORBIDDEN");
  EXPECT_EQ(writes(), before);

  // The limits themselves are accepted.
  EXPECT_NO_THROW(promotions.save(owner, percent("Tout gratuit", 10000)));
  // One basis point, 0.01 %, is the smallest rate accepted, as 0 is refused above. The minutes and
  // days also sit on both ends of their ranges.
  PromotionDraft edges = percent("Bornes", 1);
  edges.fromMinute = 0;
  edges.toMinute = 1439;
  edges.days = {0, 6};
  EXPECT_NO_THROW(promotions.save(owner, edges));
}

TEST_F(Promotions, PausingAndResumingKeepTheRestAndValidateAgain) {
  const auto saved = promotions.save(owner, percent("Soldes", 1500));
  const auto paused = promotions.setActive(manager, {saved.id, false});
  EXPECT_FALSE(paused.active);
  EXPECT_EQ(paused.valueBp, 1500);
  EXPECT_EQ(paused.name, "Soldes");
  EXPECT_TRUE(promotions.setActive(manager, {saved.id, true}).active);

  // Written straight to the table because a save would refuse 200 %. It shows that even pausing
  // validates the stored promotion again.
  db.execute({"UPDATE promotions SET value_bp = 20000", {}, Method::Run});
  EXPECT_EQ(domainError([&] {
              promotions.setActive(owner, {saved.id, false});
            }).message(),
            "Percentage must be between 0 and 100");
  EXPECT_EQ(domainError([&] { promotions.setActive(owner, {"nope", false}); }).code(), "NOT_FOUND");
  // The id exists, yet a session from elsewhere gets the same code as for an unknown id. The
  // stored rate is still out of range, so the lookup must fail before validation runs.
  EXPECT_EQ(domainError([&] {
              promotions.setActive(elsewhere(owner), {saved.id, false});
            }).code(),
            "NOT_FOUND");
  EXPECT_EQ(domainError([&] {
              promotions.setActive(cashier, {saved.id, false});
            }).code(),
            "FORBIDDEN");
}

TEST_F(Promotions, TheListPutsActivePromotionsFirstThenTheNewest) {
  const auto oldest = promotions.save(owner, percent("A", 100));
  const auto paused = promotions.save(owner, percent("B", 100));
  const auto newest = promotions.save(owner, percent("C", 100));
  // Pausing the middle one tells the two sort keys apart: by age alone the order would be C, B, A,
  // but active first gives C, A, B.
  promotions.setActive(owner, {paused.id, false});
  db.execute(
      {"UPDATE promotions SET category_ids = 'not json' WHERE id = ?", {oldest.id}, Method::Run});
  const auto list = promotions.list(owner);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, newest.id);
  EXPECT_EQ(list[1].id, oldest.id);
  EXPECT_TRUE(list[1].categoryIds.empty());  // a list that is not JSON reads as empty
  EXPECT_EQ(list[2].id, paused.id);
  EXPECT_TRUE(promotions.list(elsewhere(owner)).empty());
}

TEST_F(Promotions, AKindOrTargetThisVersionLacksListsAndTakesNothingOff) {
  // As a promotion made on a device of a newer version arrives.
  promotions.save(owner, percent("Par paliers", 5000));
  // Neither word is known to the decoder, and a save could not produce them, so they are written
  // directly.
  db.execute({"UPDATE promotions SET kind = 'TIERED', applies_to = 'SOME'", {}, Method::Run});
  const auto list = promotions.list(owner);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, PromotionKind::Percent);
  // Falling back to Selection is what keeps the promotion harmless: its target lists are empty, so
  // it matches no product. Read as All, its 50 % would take 5000 off the bread below.
  EXPECT_EQ(list[0].appliesTo, PromotionTarget::Selection);
  EXPECT_TRUE(cart({{"bread", 1000, 10000, false}}).empty());
}

TEST_F(Promotions, TheCartGetsOnlyThePromotionsRunningNowInThisStore) {
  auto save = [&](PromotionDraft d) { return promotions.save(owner, std::move(d)).id; };
  PromotionDraft elsewhereOnly = percent("Autre magasin", 9000);
  elsewhereOnly.storeIds = {"store-2"};
  save(elsewhereOnly);
  PromotionDraft ended = percent("Terminée", 9000);
  // The end equals now, and the end is exclusive, so this promotion is already over.
  ended.endsAt = kSundayAfternoon;
  save(ended);
  PromotionDraft monday = percent("Lundi", 9000);
  monday.days = {1};
  save(monday);
  PromotionDraft evening = percent("Soirée", 9000);
  // From 1080 to 120 the window runs past midnight, from 18:00 to 02:00. Minute 966 lies outside
  // both of its parts.
  evening.fromMinute = 18 * 60;
  evening.toMinute = 2 * 60;
  save(evening);
  const auto paused = save(percent("En pause", 9000));
  promotions.setActive(owner, {paused, false});
  EXPECT_TRUE(cart({{"bread", 1000, 10000, false}}).empty());

  PromotionDraft afternoon = percent("Après-midi", 1000);
  // The window from minute 900 to 1020 holds minute 966, and the start one millisecond ago has
  // passed, so every condition is met at once.
  afternoon.fromMinute = 15 * 60;
  afternoon.toMinute = 17 * 60;
  afternoon.storeIds = {"store-1"};
  afternoon.startsAt = kSundayAfternoon - 1;
  const auto running = save(afternoon);
  // 10 % of one unit at 10000 is 1000. The leading 0 is the index of the line in the cart.
  EXPECT_EQ(cart({{"bread", 1000, 10000, false}}),
            (std::vector<PromotionDiscount>{{0, running, "Après-midi", 1000}}));
  EXPECT_EQ(promotions.running(cashier).size(), 1u);
  EXPECT_TRUE(cart({}).empty());
}

TEST_F(Promotions, TargetsReachSubcategoriesFamiliesAndListedProductsButNeverManualLines) {
  PromotionDraft onDrinks = percent("Boissons", 2000);
  onDrinks.appliesTo = PromotionTarget::Selection;
  onDrinks.categoryIds = {"drinks"};
  const auto drinks = promotions.save(owner, onDrinks).id;
  PromotionDraft onShirts;
  onShirts.name = "Chemises";
  onShirts.kind = PromotionKind::Amount;
  // The amount comes off each unit: two shirts (quantity 2000) give 2 * 500 = 1000.
  onShirts.amount = 500;
  onShirts.appliesTo = PromotionTarget::Selection;
  onShirts.familyIds = {"shirts"};
  const auto shirts = promotions.save(owner, onShirts).id;
  PromotionDraft twoPlusOne;
  twoPlusOne.name = "2+1 pain";
  twoPlusOne.kind = PromotionKind::BuyXGetY;
  twoPlusOne.buyQty = 2;
  twoPlusOne.getQty = 1;
  twoPlusOne.appliesTo = PromotionTarget::Selection;
  twoPlusOne.productIds = {"bread"};
  const auto bread = promotions.save(owner, twoPlusOne).id;

  const auto discounts = cart({{"cola", 3000, 199, false},       // grandchild of drinks
                               {"shirt-m", 2000, 2500, false},   // in the family
                               {"bread", 3000, 30, false},       // three loaves: one free
                               {"cola", 1000, 199, true},        // manual price: left alone
                               {"unknown", 1000, 100, false}});  // no product: no target
  EXPECT_EQ(discounts, (std::vector<PromotionDiscount>{{0, drinks, "Boissons", 119},
                                                       {1, shirts, "Chemises", 1000},
                                                       {2, bread, "2+1 pain", 30}}));

  // The till asks again after the promotion changed: it gets the new rate.
  onDrinks.id = drinks;
  onDrinks.valueBp = 5000;
  promotions.save(owner, onDrinks);
  // One unit at 200 now loses 50 %, which is 100. Promotions kept from the earlier call would
  // still give 20 %, or 40.
  EXPECT_EQ(cart({{"cola", 1000, 200, false}}),
            (std::vector<PromotionDiscount>{{0, drinks, "Boissons", 100}}));
  promotions.setActive(owner, {drinks, false});
  EXPECT_TRUE(cart({{"cola", 1000, 200, false}}).empty());
}

}  // namespace
}  // namespace quorvel
