// Per-device running numbers (receipts, returns, documents, generated codes) and the document
// numbers built from them inside the writing batch, so a failed batch consumes no number.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/database.hpp"
#include "store/sql.hpp"

namespace quorvel {

// The upsert that adds one to the device's counter (creating it at 1). Put it first in the
// batch that uses counterValue or documentNumberSql of the same counter.
Stmt incrementCounter(std::string_view deviceId, std::string_view name);

// Runs the increment at once and answers the new value. It commits on its own: a later failed
// write does not give the number back (used only for generated SKUs and barcodes).
std::int64_t nextCounterValue(Database& db, std::string_view deviceId, std::string_view name);

// Takes count values at once (count >= 1) and answers the first; one statement that commits on
// its own like nextCounterValue. Values a caller then does not use leave gaps.
std::int64_t reserveCounterValues(Database& db, std::string_view deviceId, std::string_view name,
                                  std::int64_t count);

// The counter's current value as a scalar subquery, for a sequence column.
Sql counterValue(std::string_view deviceId, std::string_view name);

// prefix-STORE-DEVICE-000042: the counter's value in at least six digits after the text made
// of the prefix, store code and device code, each followed by a hyphen. An empty prefix gives
// the sale receipt form STORE-DEVICE-000042.
//   documentNumberSql("TR", "ALG1", "POS2", deviceId, "transfer")  // TR-ALG1-POS2-000007
Sql documentNumberSql(std::string_view prefix, std::string_view storeCode,
                      std::string_view deviceCode, std::string_view deviceId,
                      std::string_view counterName);

}  // namespace quorvel
