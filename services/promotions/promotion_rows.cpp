// Decoding a stored promotion row for the engine and for the screens.
#include <limits>

#include "services/promotions/promotion_records.hpp"

namespace quorvel {
namespace {

// A stored minute as the engine holds it; a value no int can hold counts as not set.
std::optional<int> minuteOf(const std::optional<std::int64_t>& stored) {
  if (!stored || *stored < std::numeric_limits<int>::min() ||
      *stored > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*stored);
}

}  // namespace

Promotion promotionFromRow(const rows::Promotion& row) {
  Promotion p;
  p.id = row.id;
  p.name = row.name;
  // A kind this version does not know takes nothing off: a percentage of nothing.
  const auto kind = row.kind.known();
  p.kind = kind.value_or(PromotionKind::Percent);
  p.valueBp = kind ? row.valueBp : std::nullopt;
  p.amount = row.amount;
  p.buyQty = row.buyQty;
  p.getQty = row.getQty;
  p.appliesTo = row.appliesTo.known().value_or(PromotionTarget::Selection);
  p.categoryIds = decodeIdList(row.categoryIds.text);
  p.familyIds = decodeIdList(row.familyIds.text);
  p.productIds = decodeIdList(row.productIds.text);
  p.startsAt = row.startsAt;
  p.endsAt = row.endsAt;
  p.days = decodeDayList(row.days.text);
  p.fromMinute = minuteOf(row.fromMinute);
  p.toMinute = minuteOf(row.toMinute);
  p.storeIds = decodeIdList(row.storeIds.text);
  p.active = row.active;
  return p;
}

PromotionRecord promotionRecordFromRow(const rows::Promotion& row) {
  const Promotion p = promotionFromRow(row);
  PromotionRecord r;
  r.id = row.id;
  r.name = row.name;
  r.kind = p.kind;
  r.valueBp = row.valueBp;
  r.amount = row.amount;
  r.buyQty = row.buyQty;
  r.getQty = row.getQty;
  r.appliesTo = p.appliesTo;
  r.categoryIds = p.categoryIds;
  r.familyIds = p.familyIds;
  r.productIds = p.productIds;
  r.startsAt = row.startsAt;
  r.endsAt = row.endsAt;
  r.days.assign(p.days.begin(), p.days.end());
  r.fromMinute = row.fromMinute;
  r.toMinute = row.toMinute;
  r.storeIds = p.storeIds;
  r.active = row.active;
  return r;
}

}  // namespace quorvel
