// The cash drawer's record: a drawer opened by a cash sale is recorded by the sale itself;
// every other opening gets an audit entry naming who asked, when, from which device and how the
// kick went.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/session.hpp"
#include "hardware/drivers/print_result.hpp"
#include "store/database.hpp"

namespace quorvel {

// Whether the sale of the session's organization was paid, at least in part, in cash.
bool saleTookCash(Database& db, const Session& session, const std::string& saleId);

// DRAWER_OPENED, or DRAWER_OPEN_FAILED with the failure's code and text, by the session's user
// on the session's device (also the entity, type "device"), with the printer's name and the
// sale it was asked with, if any. Nothing when no kick was tried (NOT_CONFIGURED: no drawer
// or no receipt printer on this device).
std::optional<Stmt> drawerOpeningAudit(const Session& session, const PrintResult& result,
                                       const std::optional<std::string>& saleId, std::int64_t now);

}  // namespace quorvel
