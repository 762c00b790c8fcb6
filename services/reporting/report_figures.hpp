// Figures several reports share: the key figures of a period and the stock value of a scope,
// each read by its own aggregate queries over the stored documents.
#pragma once

#include <cstdint>

#include "services/reporting/report_records.hpp"
#include "services/reporting/report_scope.hpp"
#include "store/database.hpp"

namespace quorvel {

// Sales of the period with their lines, and returns made in the period (of sales from any
// time), in the scope.
Kpis kpisOf(Database& db, const ScopeFilter& scope, const ReportPeriod& period);

// Sum over the scope's stock levels of max(quantity, 0) x (average cost, or the purchase price
// while it is 0) / 1000, rounded once.
Money stockValueOf(Database& db, const ScopeFilter& scope);

// Whole days in a span of milliseconds, rounded down.
std::int64_t floorDays(std::int64_t ms);

}  // namespace quorvel
