/*
 * Tells whether a sale has a cash payment, and turns the outcome of a drawer kick into an audit
 * statement. Nothing is written here: the caller has to run the returned statement.
 */
#include "services/hardware/cash_drawer.hpp"

#include <nlohmann/json.hpp>

#include "store/audit_entry.hpp"
#include "store/query.hpp"
#include "store/rows/selling.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

// One cash payment is enough, whatever the other payments were. A sale id that is unknown, or
// belongs to another organization, gives false.
bool saleTookCash(Database& db, const Session& session, const std::string& saleId) {
  return db
      .get(select<rows::Payment>().where(inOrg<rows::Payment>(session) &&
                                         eq(&rows::Payment::saleId, saleId) &&
                                         eq(&rows::Payment::method, "CASH")))
      .has_value();
}

std::optional<Stmt> drawerOpeningAudit(const Session& session, const PrintResult& result,
                                       const std::optional<std::string>& saleId, std::int64_t now) {
  if (result.code == PrintErrorCode::NotConfigured) return std::nullopt;
  nlohmann::json value{{"printerName", result.printerName}};
  if (saleId) value["saleId"] = *saleId;
  if (!result.ok) {
    // A failure that came without a code is recorded as Failed, and one without a text as an empty
    // text, so a failed opening has both keys in its entry.
    value["code"] = enumName(result.code.value_or(PrintErrorCode::Failed));
    value["error"] = result.error.value_or("");
  }
  return auditEntry(actorOf(session), {.action = result.ok ? "DRAWER_OPENED" : "DRAWER_OPEN_FAILED",
                                       .entityType = "device",
                                       .entityId = session.deviceId,
                                       .newValue = std::move(value),
                                       .now = now});
}

}  // namespace quorvel
