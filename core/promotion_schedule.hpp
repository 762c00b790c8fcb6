// When a promotion runs: its pause flag, validity dates, stores, weekdays and daily hours,
// read on the organization's local clock.
#pragma once

#include <string_view>

#include "core/promotion.hpp"
#include "core/time_zone.hpp"

namespace quorvel {

// True when the promotion runs at now in the store. The weekday is always the local day of the
// moment itself, also after midnight in an overnight window: Friday 22:00-02:00 runs on Friday
// evening and in the early hours of Friday, not of Saturday.
// Throws std::invalid_argument for an unknown zone.
bool promotionActive(const Promotion& promotion, Instant now, std::string_view timeZone,
                     std::string_view storeId);

}  // namespace quorvel
