/*
 * Stores promotions and works out which of them discount a cart. save validates a draft, lays it
 * on a new or stored row and writes that row with an audit entry and an outbox event; setActive
 * goes through save. Pricing first picks the promotions running at an instant, then cartDiscounts
 * adds each product's categories and family to the lines and passes both to applyPromotions. The
 * free functions read promotions afresh, while PromotionService keeps one organization's decoded
 * active list under cacheMutex_ and reloads it when its signature changes.
 */
#include "services/promotions/promotion_service.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/promotion_schedule.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/catalog/category_chains.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/record_json.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

using rows::Product;

// Where a product of the cart sits, as promotions by category and family see it.
struct ProductPlacement {
  static constexpr std::string_view kName = "ProductPlacement";
  std::string id;
  std::string organizationId;
  std::optional<std::string> categoryId;
  std::optional<std::string> familyId;
  static constexpr auto fields() {
    // Same order and, in snake_case, same names as the select list in cartDiscounts; keep the two
    // in step.
    return std::tuple{field("id", &ProductPlacement::id),
                      field("organizationId", &ProductPlacement::organizationId),
                      field("categoryId", &ProductPlacement::categoryId),
                      field("familyId", &ProductPlacement::familyId)};
  }
};

// Figures of the active promotions that any write to them changes.
struct ActivePromotionFigures {
  static constexpr std::string_view kName = "ActivePromotionFigures";
  std::int64_t count = 0;
  // Moves when one promotion is saved at a later time, even if another one holds the latest
  // update.
  std::int64_t updatedSum = 0;
  // Catches one promotion replaced by another while the count stays the same: active rowids 4 and
  // 7 sum to 11, but 4 and 9 to 13.
  std::int64_t rowidSum = 0;
  // Tells apart updates that happen to give equal sums: times 100 and 200 add up to 300, and so do
  // 150 and 150, but the latest is 200 in one case and 150 in the other.
  std::int64_t lastUpdated = 0;
  static constexpr auto fields() {
    using R = ActivePromotionFigures;
    return std::tuple{field("count", &R::count), field("updatedSum", &R::updatedSum),
                      field("rowidSum", &R::rowidSum), field("lastUpdated", &R::lastUpdated)};
  }
};

// Minutes count from 0, so the last one is 1439, or 23:59.
constexpr std::int64_t kLastMinuteOfDay = 24 * 60 - 1;

DomainError invalid(const char* message) {
  return DomainError(ErrorCode::Validation, message);
}

DomainError promotionNotFound() {
  return DomainError(ErrorCode::NotFound, "Promotion not found");
}

// An absent quantity fails here, unlike in minuteOfDay below, where an absent minute passes as no
// bound.
bool atLeastOne(const std::optional<std::int64_t>& quantity) {
  return quantity && *quantity >= 1 && isSafeInteger(*quantity);
}

bool minuteOfDay(const std::optional<std::int64_t>& minute) {
  return !minute || (*minute >= 0 && *minute <= kLastMinuteOfDay);
}

// Refuses a draft whose fields contradict each other, first failing rule first.
void validateDraft(const PromotionDraft& d) {
  if (trimmed(d.name).empty()) throw invalid("Promotion name is required");
  // The value is in hundredths of a percent: 1250 is 12.5% and 10000 is the full 100%. Zero is
  // refused although the message names it as the lower end.
  if (d.kind == PromotionKind::Percent && (!d.valueBp || *d.valueBp <= 0 || *d.valueBp > 10000)) {
    throw invalid("Percentage must be between 0 and 100");
  }
  // Zero is accepted as an amount or a price; only an absent, negative or too large value is
  // refused.
  if ((d.kind == PromotionKind::Amount || d.kind == PromotionKind::Price) &&
      (!d.amount || *d.amount < 0 || !isSafeInteger(*d.amount))) {
    throw invalid("Amount is required");
  }
  if (d.kind == PromotionKind::BuyXGetY && (!atLeastOne(d.buyQty) || !atLeastOne(d.getQty))) {
    throw invalid("Quantities are required");
  }
  // With the three lists empty, a selection would match no product. Other targets need no list,
  // and storeDraft clears whatever they bring.
  if (d.appliesTo == PromotionTarget::Selection && d.categoryIds.empty() && d.familyIds.empty() &&
      d.productIds.empty()) {
    throw invalid("Choose what the promotion applies to");
  }
  // An equal start and end is refused too: runningPromotions counts the start as inside and the
  // end as outside, so such a promotion would have no instant to run in.
  if (d.startsAt && d.endsAt && *d.endsAt <= *d.startsAt) {
    throw invalid("The end must be after the start");
  }
  // A minute outside the day or a weekday outside the week would silently stop the
  // promotion from ever running.
  if (!minuteOfDay(d.fromMinute) || !minuteOfDay(d.toMinute)) {
    throw invalid("Hours must be between 0 and 1439 minutes");
  }
  if (std::any_of(d.days.begin(), d.days.end(),
                  [](std::int64_t day) { return day < 0 || day > 6; })) {
    throw invalid("Days must be between 0 (Sunday) and 6 (Saturday)");
  }
}

JsonText idList(const std::vector<std::string>& ids) {
  return JsonText::of(ids);
}

// The stored values of a valid draft onto a row: fields that do not belong to the kind or the
// target are cleared.
void storeDraft(const PromotionDraft& d, rows::Promotion& row, std::int64_t now) {
  // Sets neither the id, the organization nor the creation time; the caller must have them on the
  // row already. A percentage draft that also carries an amount of 500 is stored with its valueBp
  // and no amount.
  row.name = trimmed(d.name);
  row.kind = d.kind;
  row.valueBp = d.kind == PromotionKind::Percent ? d.valueBp : std::nullopt;
  const bool amountKind = d.kind == PromotionKind::Amount || d.kind == PromotionKind::Price;
  row.amount = amountKind ? d.amount : std::nullopt;
  const bool buyGet = d.kind == PromotionKind::BuyXGetY;
  row.buyQty = buyGet ? d.buyQty : std::nullopt;
  row.getQty = buyGet ? d.getQty : std::nullopt;
  row.appliesTo = d.appliesTo;
  const bool selection = d.appliesTo == PromotionTarget::Selection;
  row.categoryIds = selection ? idList(d.categoryIds) : JsonText::emptyArray();
  row.familyIds = selection ? idList(d.familyIds) : JsonText::emptyArray();
  row.productIds = selection ? idList(d.productIds) : JsonText::emptyArray();
  row.startsAt = d.startsAt;
  row.endsAt = d.endsAt;
  row.days = JsonText::of(d.days);
  row.fromMinute = d.fromMinute;
  row.toMinute = d.toMinute;
  row.storeIds = idList(d.storeIds);
  // An absent flag means active for updates as well, so saving a paused promotion without it
  // resumes the promotion.
  row.active = d.active.value_or(true);
  row.updatedAt = now;
}

// The draft that saves the stored promotion unchanged.
PromotionDraft draftOf(const PromotionRecord& r) {
  // Filled by position, so it must follow the order of the draft's fields. The three id lists have
  // the same type, and swapping two of them would still compile.
  return {r.id,     r.name,      r.kind,        r.valueBp,   r.amount,     r.buyQty,
          r.getQty, r.appliesTo, r.categoryIds, r.familyIds, r.productIds, r.startsAt,
          r.endsAt, r.days,      r.fromMinute,  r.toMinute,  r.storeIds,   r.active};
}

// UPDATE of every column but the id, the organization and the creation time.
Stmt updatePromotionRow(const rows::Promotion& row) {
  auto statement = quorvel::update<rows::Promotion>();
  // Walks the row's column list and sets each column that is not excluded, so a column added to
  // that list is written without a change here.
  std::apply(
      [&](const auto&... c) {
        (
            [&] {
              // The id and the organization identify the row and are used in the condition below;
              // the creation time must survive an update.
              if (c.name != "id" && c.name != "organization_id" && c.name != "created_at") {
                statement.set(c.field, row.*(c.field));
              }
            }(),
            ...);
      },
      rows::Promotion::columns());
  // The organization is part of the condition, so the update cannot reach another business's row
  // even with a matching id.
  return statement
      .where(eq(&rows::Promotion::organizationId, row.organizationId) &&
             eq(&rows::Promotion::id, row.id))
      .stmt();
}

}  // namespace

// ---- The engine's entry points -----------------------------------------------------------------

std::vector<Promotion> runningPromotions(Database& db, const Session& session,
                                         std::string_view timeZone, Instant now) {
  using rows::Promotion;
  // Paused and out-of-date promotions are left in the database.
  const auto rows =
      db.all(select<Promotion>()
                 .where(inOrg<Promotion>(session) && eq(&Promotion::active, true) &&
                        (isNull(&Promotion::startsAt) || le(&Promotion::startsAt, now)) &&
                        (isNull(&Promotion::endsAt) || gt(&Promotion::endsAt, now)))
                 .orderBy(&Promotion::createdAt)
                 .orderBy(&Promotion::id));
  // The using declaration above makes the plain name mean the stored row in this function, so the
  // engine's type has to be qualified.
  std::vector<quorvel::Promotion> running;
  for (const auto& row : rows) {
    quorvel::Promotion promotion = promotionFromRow(row);
    // The query compared only the active flag and the start and end instants. This check also gets
    // the time zone and the session's store, which the query did not use.
    if (promotionActive(promotion, now, timeZone, session.storeId)) {
      running.push_back(std::move(promotion));
    }
  }
  return running;
}

std::vector<PromotionDiscount> promotionsForCart(Database& db, const Session& session,
                                                 std::string_view timeZone,
                                                 const std::vector<CartPromotionLine>& lines,
                                                 Instant now) {
  // An empty cart returns before the promotions are read; the same test in cartDiscounts would
  // come only after that query.
  if (lines.empty()) return {};
  return cartDiscounts(db, session, lines, runningPromotions(db, session, timeZone, now));
}

std::vector<PromotionDiscount> cartDiscounts(Database& db, const Session& session,
                                             const std::vector<CartPromotionLine>& lines,
                                             const std::vector<Promotion>& running) {
  // Without lines or without running promotions there is nothing to discount, so neither products
  // nor categories are looked up.
  if (lines.empty() || running.empty()) return {};

  // Category and family of each distinct product of the cart, in one query.
  std::set<std::string> distinct;
  // A product on several lines is looked up once; the set drops the repeats.
  for (const auto& line : lines) distinct.insert(line.productId);
  const std::vector<std::string> ids(distinct.begin(), distinct.end());
  // Looked up by id alone, so the primary key serves the lookup; rows of another business are
  // skipped here.
  Sql query(
      "SELECT \"id\", \"organization_id\", \"category_id\", \"family_id\" FROM "
      "\"products\" WHERE ");
  query.append(in(&Product::id, ids));
  struct Placement {
    std::optional<std::string> categoryId;
    std::optional<std::string> familyId;
  };
  std::map<std::string, Placement, std::less<>> placements;
  // Remembers whether a product found here has a category, since the category chains are read only
  // in that case.
  bool anyCategory = false;
  for (ProductPlacement& row : db.records<ProductPlacement>(query.stmt(Method::All))) {
    // A skipped row has no placement, so its line is treated like that of an unknown product: it
    // reaches the engine with its id but no category or family.
    if (row.organizationId != session.organizationId) continue;
    Placement placement{std::move(row.categoryId), std::move(row.familyId)};
    anyCategory = anyCategory || placement.categoryId.has_value();
    placements.emplace(std::move(row.id), std::move(placement));
  }
  const auto chains = anyCategory ? categoryChains(db, session.organizationId)
                                  : std::map<std::string, std::vector<std::string>>{};

  // One engine line is built for each cart line, in cart order. Lines of the same product are not
  // merged, because their price or manual discount may differ.
  std::vector<PromotionLine> engineLines;
  engineLines.reserve(lines.size());
  for (const auto& line : lines) {
    PromotionLine engineLine;
    engineLine.productId = line.productId;
    // A product without a placement keeps its line, so a promotion that does not depend on
    // category or family can still be considered for it.
    if (auto it = placements.find(line.productId); it != placements.end()) {
      if (const auto& category = it->second.categoryId) {
        // A category with no chain stands for itself alone, so a promotion on that very category
        // can still match.
        auto chain = chains.find(*category);
        engineLine.categoryIds =
            chain != chains.end() ? chain->second : std::vector<std::string>{*category};
      }
      engineLine.familyId = it->second.familyId;
    }
    engineLine.quantity = line.quantity;
    engineLine.unitPrice = line.unitPrice;
    engineLine.manualDiscount = line.manualDiscount;
    engineLines.push_back(std::move(engineLine));
  }
  return applyPromotions(engineLines, running);
}

// ---- PromotionService --------------------------------------------------------------------------

PromotionService::PromotionService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

std::vector<PromotionRecord> PromotionService::list(const Session& session) {
  assertCan(session, Permission::ProductView);
  std::vector<PromotionRecord> records;
  // Paused promotions are included, after the active ones. Within each group the newest come
  // first, and the id settles equal creation times so that the order stays the same between calls.
  for (const auto& row : db_.all(select<rows::Promotion>()
                                     .where(inOrg<rows::Promotion>(session))
                                     .orderBy(&rows::Promotion::active, Order::Desc)
                                     .orderBy(&rows::Promotion::createdAt, Order::Desc)
                                     .orderBy(&rows::Promotion::id, Order::Desc))) {
    records.push_back(promotionRecordFromRow(row));
  }
  return records;
}

PromotionRecord PromotionService::save(const Session& session, const PromotionDraft& draft) {
  // The permission, the draft and, for an update, the stored row are checked before anything is
  // written, so a refused save changes nothing.
  assertCan(session, Permission::ProductManage);
  validateDraft(draft);
  std::optional<rows::Promotion> stored;
  if (draft.id) {
    // The lookup is bound to the session's organization, so the id of another business's promotion
    // ends in the same error as an unknown one.
    stored = db_.get(select<rows::Promotion>().where(inOrg<rows::Promotion>(session) &&
                                                     eq(&rows::Promotion::id, *draft.id)));
    if (!stored) throw promotionNotFound();
  }

  const std::int64_t now = clock_();
  if (stored) {
    // Works on a copy: it carries over the id, the organization and the creation time, while the
    // stored row stays untouched for the audit entry's old value.
    rows::Promotion row = *stored;
    storeDraft(draft, row, now);
    // Taken after storeDraft, so the audit entry and the event both show the values as stored,
    // with the cleared fields empty, and not the draft as sent.
    const auto json = recordJson(row);
    runAtomic(db_, {updatePromotionRow(row),
                    auditEntry(actorOf(session), {.action = "PROMOTION_UPDATED",
                                                  .entityType = "promotion",
                                                  .entityId = row.id,
                                                  .oldValue = recordJson(*stored),
                                                  .newValue = json,
                                                  .now = now}),
                    outboxEvent(session, {.entityType = "promotion",
                                          .entityId = row.id,
                                          .operation = OutboxOperation::Update,
                                          .payload = json,
                                          .now = now})});
    // Built from the row just written, without reading it back.
    return promotionRecordFromRow(row);
  }

  rows::Promotion row;
  // The id, the creation time, the update time and both records below use the same clock reading.
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.createdAt = now;
  storeDraft(draft, row, now);
  const auto json = recordJson(row);
  runAtomic(db_, {insert(row),
                  auditEntry(actorOf(session), {.action = "PROMOTION_CREATED",
                                                .entityType = "promotion",
                                                .entityId = row.id,
                                                .newValue = json,
                                                .now = now}),
                  outboxEvent(session, {.entityType = "promotion",
                                        .entityId = row.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = json,
                                        .now = now})});
  return promotionRecordFromRow(row);
}

PromotionRecord PromotionService::setActive(const Session& session,
                                            const SetPromotionActiveRequest& request) {
  assertCan(session, Permission::ProductView);
  assertCan(session, Permission::ProductManage);
  auto stored = db_.get(select<rows::Promotion>().where(
      inOrg<rows::Promotion>(session) && eq(&rows::Promotion::id, request.promotionId)));
  if (!stored) throw promotionNotFound();
  // The draft keeps the stored id, so save takes its update path. The whole promotion is validated
  // and written again, and the change is audited as PROMOTION_UPDATED, not under an action of its
  // own.
  PromotionDraft draft = draftOf(promotionRecordFromRow(*stored));
  draft.active = request.active;
  return save(session, draft);
}

std::vector<Promotion> PromotionService::running(const Session& session) {
  return running(session, clock_());
}

std::vector<Promotion> PromotionService::running(const Session& session, Instant now) {
  // The time zone and the schedule are applied on each call, because the cached list depends only
  // on the organization while the instant and the store change between calls.
  const std::string timeZone = timeZoneOf(session);
  std::vector<Promotion> running;
  for (const Promotion& promotion : *activePromotions(session)) {
    if (promotionActive(promotion, now, timeZone, session.storeId)) running.push_back(promotion);
  }
  return running;
}

std::vector<PromotionDiscount> PromotionService::forCart(const Session& session,
                                                         const ForCartRequest& request) {
  // Returns before running is called, so an empty cart costs neither the time zone lookup nor the
  // signature query.
  if (request.lines.empty()) return {};
  return cartDiscounts(db_, session, request.lines, running(session));
}

std::shared_ptr<const std::vector<Promotion>> PromotionService::activePromotions(
    const Session& session) {
  // Any write to an active promotion changes its updated_at, and pausing or adding one the
  // count, so these figures tell whether the decoded list still holds.
  const ActivePromotionFigures figures =
      db_
          .firstRecord<ActivePromotionFigures>(Stmt{
              "SELECT count(*) AS count, COALESCE(sum(\"updated_at\"), 0) AS updated_sum, "
              "COALESCE(sum(rowid), 0) AS rowid_sum, COALESCE(max(\"updated_at\"), 0) AS "
              "last_updated FROM \"promotions\" WHERE \"organization_id\" = ? AND \"active\" = 1",
              {session.organizationId},
              Method::Get})
          .value();
  // Computed before the rows are read. If a write falls between the two reads, newer rows are kept
  // under older figures, and the next call sees different figures and reloads.
  const ActiveSignature signature{figures.count, figures.updatedSum, figures.rowidSum,
                                  figures.lastUpdated};
  {
    // The lock covers only the comparison and the copy of the pointer. The queries and the
    // decoding run outside it, so a slow reload does not hold up other threads.
    std::lock_guard lock(cacheMutex_);
    // The cache has room for one organization. A session of another one misses and then replaces
    // it, even if the figures happen to be equal.
    if (cache_ && cache_->organizationId == session.organizationId &&
        cache_->signature == signature) {
      return cache_->promotions;
    }
  }
  // A new list is filled before it is shared, and a reload replaces the old list instead of
  // editing it, so a list already handed out does not change.
  auto decoded = std::make_shared<std::vector<Promotion>>();
  for (const auto& row :
       db_.all(select<rows::Promotion>()
                   .where(inOrg<rows::Promotion>(session) && eq(&rows::Promotion::active, true))
                   .orderBy(&rows::Promotion::createdAt)
                   .orderBy(&rows::Promotion::id))) {
    // The list holds promotions that have not started or have already ended too, because time
    // passing does not alter the signature; running filters them out.
    decoded->push_back(promotionFromRow(row));
  }
  // Two threads that miss together both decode, and the one that gets here last leaves its list in
  // the cache.
  std::lock_guard lock(cacheMutex_);
  cache_ = ActiveCache{session.organizationId, signature, decoded};
  return decoded;
}

std::string PromotionService::timeZoneOf(const Session& session) {
  auto organization = db_.get(
      select<rows::Organization>().where(eq(&rows::Organization::id, session.organizationId)));
  // Without the organization's row there is no time zone to judge days and hours by, so this
  // throws instead of assuming one.
  if (!organization) throw DomainError(ErrorCode::NotFound, "Organization not found");
  // Read from the database on each call and not kept with the cached promotions, so a changed time
  // zone takes effect at the next call.
  return organization->timezone;
}

}  // namespace quorvel
