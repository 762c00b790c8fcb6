// DomainError: a failure the user can act on, carrying a fixed code the screens translate,
// an English message for logs and fallback display, and optional machine-readable details.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/error_code.hpp"

namespace quorvel {

class DomainError : public std::runtime_error {
 public:
  DomainError(ErrorCode code, const std::string& message);
  // details is a JSON object of facts for the screen ({"permission": "pos.sell"}).
  DomainError(ErrorCode code, const std::string& message, nlohmann::json details);

  ErrorCode errorCode() const { return code_; }
  // The code's name as the screens know it ("NOT_FOUND").
  std::string code() const { return std::string(enumName(code_)); }
  std::string message() const { return what(); }
  // null when the error carries none.
  const nlohmann::json& details() const;

 private:
  ErrorCode code_;
  std::shared_ptr<const nlohmann::json> details_;
};

// True when the exception is a DomainError (any other exception is a fault or a host error).
inline bool isDomainError(const std::exception& e) {
  return dynamic_cast<const DomainError*>(&e) != nullptr;
}

}  // namespace quorvel
