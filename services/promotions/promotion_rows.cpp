// Decoding a stored promotion row for the engine and for the screens.
#include <utility>

#include "services/promotions/promotion_records.hpp"

namespace quorvel {
namespace {

// The stored terms with the lists decoded. A kind this version does not know reads as a
// percentage, and a target it does not know as a selection (of whatever the lists hold).
PromotionTerms termsOf(const rows::Promotion& row) {
  PromotionTerms t;
  t.kind = row.kind.known().value_or(PromotionKind::Percent);
  t.valueBp = row.valueBp;
  t.amount = row.amount;
  t.buyQty = row.buyQty;
  t.getQty = row.getQty;
  t.appliesTo = row.appliesTo.known().value_or(PromotionTarget::Selection);
  t.categoryIds = decodeIdList(row.categoryIds.text);
  t.familyIds = decodeIdList(row.familyIds.text);
  t.productIds = decodeIdList(row.productIds.text);
  t.startsAt = row.startsAt;
  t.endsAt = row.endsAt;
  t.days = decodeDayList(row.days.text);
  t.fromMinute = row.fromMinute;
  t.toMinute = row.toMinute;
  t.storeIds = decodeIdList(row.storeIds.text);
  return t;
}

}  // namespace

Promotion promotionFromRow(const rows::Promotion& row) {
  PromotionTerms terms = termsOf(row);
  // A kind this version does not know takes nothing off: a percentage of nothing.
  if (!row.kind.known()) terms.valueBp.reset();
  return {row.id, row.name, std::move(terms), row.active};
}

PromotionRecord promotionRecordFromRow(const rows::Promotion& row) {
  return {row.id, row.name, termsOf(row), row.active};
}

}  // namespace quorvel
