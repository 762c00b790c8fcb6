// PromotionService: the automatic promotions of a business (list, save with validation,
// pause and resume), and the engine's entry points: the promotions running now in the
// session's store, and the best promotion discount of each cart line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/promotion.hpp"
#include "core/promotion_engine.hpp"
#include "core/session.hpp"
#include "core/time_zone.hpp"
#include "services/clock.hpp"
#include "services/promotions/promotion_records.hpp"
#include "store/database.hpp"

namespace quorvel {

// The active promotions of the session's organization that run at now in the session's store
// (dates, weekdays and hours read in timeZone), in creation order.
std::vector<Promotion> runningPromotions(Database& db, const Session& session,
                                         std::string_view timeZone, Instant now);

// The promotion discounts of the cart lines under the promotions running at now: at most one
// per line, in line order. Products are read once for the whole cart (category chain and
// family); a product that is not found only matches promotions on every product.
std::vector<PromotionDiscount> promotionsForCart(Database& db, const Session& session,
                                                 std::string_view timeZone,
                                                 const std::vector<CartPromotionLine>& lines,
                                                 Instant now);

// The best discounts of the cart lines under the given running promotions (promotionsForCart
// once the promotions are known).
std::vector<PromotionDiscount> cartDiscounts(Database& db, const Session& session,
                                             const std::vector<CartPromotionLine>& lines,
                                             const std::vector<Promotion>& running);

class PromotionService {
 public:
  explicit PromotionService(Database& db, Clock clock = {});

  // product.view: every promotion of the business, active ones first, then newest first.
  std::vector<PromotionRecord> list(const Session& session);

  // product.manage: creates (no id) or updates the promotion and answers it as stored.
  // VALIDATION, in order: "Promotion name is required", "Percentage must be between 0 and
  // 100", "Amount is required", "Quantities are required", "Choose what the promotion applies
  // to", "The end must be after the start", "Hours must be between 0 and 1439 minutes",
  // "Days must be between 0 (Sunday) and 6 (Saturday)"; NOT_FOUND "Promotion not found".
  PromotionRecord save(const Session& session, const PromotionDraft& draft);

  // product.view and product.manage: pauses or resumes; the whole validation runs again.
  PromotionRecord setActive(const Session& session, const SetPromotionActiveRequest& request);

  // No permission: runningPromotions and promotionsForCart in the organization's time zone,
  // at the clock's now. The till asks after every cart change, so the decoded active
  // promotions are kept between calls for as long as none of them changes.
  std::vector<Promotion> running(const Session& session);
  // The same at a given instant (checkout evaluates every rule at its own now).
  std::vector<Promotion> running(const Session& session, Instant now);
  std::vector<PromotionDiscount> forCart(const Session& session, const ForCartRequest& request);

 private:
  using ActiveSignature = std::array<std::int64_t, 4>;
  struct ActiveCache {
    std::string organizationId;
    ActiveSignature signature;
    std::shared_ptr<const std::vector<Promotion>> promotions;
  };

  std::string timeZoneOf(const Session& session);
  // The organization's active promotions, decoded, in creation order.
  std::shared_ptr<const std::vector<Promotion>> activePromotions(const Session& session);

  Database& db_;
  Clock clock_;
  std::mutex cacheMutex_;  // the bridge may call from several threads
  std::optional<ActiveCache> cache_;
};

}  // namespace quorvel
