#include "services/identity/setup_checks.hpp"

#include "core/text_trim.hpp"
#include "services/identity/device_codes.hpp"
#include "services/identity/text_rules.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {

std::vector<SetupProblem> setupProblems(const SetupRequest& request) {
  std::vector<SetupProblem> problems;
  const auto refuse = [&](std::string field, SetupRule rule, std::string message) {
    problems.push_back({std::move(field), rule, std::move(message)});
  };
  if (trimmed(request.business.name).empty()) {
    refuse("businessName", SetupRule::Required, "Business name is required");
  }
  if (normalizeCode(request.store.code).empty()) {
    refuse("storeCode", SetupRule::Required, "Store and device codes are required");
  }
  if (normalizeCode(request.device.code).empty()) {
    refuse("deviceCode", SetupRule::Required, "Store and device codes are required");
  }
  if (!passwordLongEnough(request.owner.password)) {
    refuse("password", SetupRule::TooShort, "Password must be at least 8 characters");
  }
  if (!normalizedEmailIfShaped(request.owner.email)) {
    // A blank address is no address either; the form marks it as a missing field.
    refuse("email",
           trimmed(request.owner.email).empty() ? SetupRule::Required : SetupRule::EmailShape,
           "Invalid e-mail address");
  }
  // What the form asks besides: an owner's name, and a PIN the keypad can type.
  if (trimmed(request.owner.name).empty()) {
    refuse("ownerName", SetupRule::Required, "Owner name is required");
  }
  if (request.owner.pin && !request.owner.pin->empty() && !pinShaped(*request.owner.pin)) {
    refuse("pin", SetupRule::PinShape, "PIN must be 4 to 8 digits");
  }
  return problems;
}

}  // namespace quorvel
