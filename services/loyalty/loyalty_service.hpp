// LoyaltyService: the points programme's settings (the business's "loyalty" setting), each
// customer's points as the sum of a ledger of signed entries, its history and the manual
// adjustments; loyaltyConfig and loyaltyBalance serve checkout, returns and receipts directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/loyalty.hpp"
#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/customers/customer_records.hpp"
#include "services/loyalty/loyalty_records.hpp"
#include "store/database.hpp"
#include "store/rows/partners.hpp"

namespace quorvel {

inline constexpr std::string_view kLoyaltySettingKey = "loyalty";

// The business's stored settings laid over the defaults field by field; the defaults when
// none are stored or the stored value is not a JSON object.
LoyaltySettings loyaltyConfig(Database& db, const Session& session);

// The sum of the customer's entries in every store of the organization; 0 without any.
std::int64_t loyaltyBalance(Database& db, std::string_view organizationId,
                            std::string_view customerId);

// A ledger entry, not written: tenant, store and user from the session, a new id, createdAt
// from at. Checkout, returns and adjustments put it into their own batches.
//   loyaltyEntryRow(session, customerId, LoyaltyEntryKind::Earn, 40, now, {.saleId = saleId})
struct LoyaltyEntrySource {
  std::optional<std::string> saleId = std::nullopt;
  std::optional<std::string> returnId = std::nullopt;
  std::optional<std::string> note = std::nullopt;
};
rows::LoyaltyEntry loyaltyEntryRow(const Session& session, std::string_view customerId,
                                   LoyaltyEntryKind kind, std::int64_t points, std::int64_t at,
                                   LoyaltyEntrySource source = {});

class LoyaltyService {
 public:
  explicit LoyaltyService(Database& db, Clock clock = {});

  // No permission: loyaltyConfig.
  LoyaltySettings getSettings(const Session& session);
  // settings.manage: stores the whole record, audited SETTINGS_CHANGED.
  // VALIDATION "Invalid loyalty settings".
  void saveSettings(const Session& session, const LoyaltySettings& settings);

  // customer.view: the customer's points.
  LoyaltyBalance balance(const Session& session, const CustomerIdRequest& request);
  // customer.view: the customer's entries, newest first, at most the limit.
  // VALIDATION "Limit must be between 1 and 1000".
  std::vector<rows::LoyaltyEntry> history(const Session& session,
                                          const LoyaltyHistoryRequest& request);
  // customer.manage: an ADJUST entry of the points, which may take the balance below 0.
  // VALIDATION "Points must be a whole number" (0 or beyond the safe range) / "A reason is
  // required"; NOT_FOUND "Customer not found".
  void adjust(const Session& session, const LoyaltyAdjustRequest& request);

 private:
  Database& db_;
  Clock clock_;
};

}  // namespace quorvel
