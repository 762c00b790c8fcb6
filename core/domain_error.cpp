/*
 * Holds the optional details as shared, constant JSON, so copies of an exception point to one
 * object.
 */
#include "core/domain_error.hpp"

#include <nlohmann/json.hpp>

namespace quorvel {

DomainError::DomainError(ErrorCode code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

DomainError::DomainError(ErrorCode code, const std::string& message, nlohmann::json details)
    : std::runtime_error(message), code_(code) {
  if (!details.is_null()) {
    details_ = std::make_shared<const nlohmann::json>(std::move(details));
  }
}

const nlohmann::json& DomainError::details() const {
  // Static, so the reference returned for an error without details outlives the call.
  static const nlohmann::json kNone = nullptr;
  return details_ ? *details_ : kNone;
}

}  // namespace quorvel
