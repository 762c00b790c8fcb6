// The checks of a new business's setup request, all at once: the setup form shows every
// problem beside its field, and createBusiness refuses the first with the same words.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "services/identity/identity_records.hpp"

namespace quorvel {

enum class SetupRule { Required, TooShort, PinShape, EmailShape };

template <>
struct EnumNames<SetupRule> {
  static constexpr std::string_view kName = "SetupRule";
  static constexpr std::array<std::pair<SetupRule, std::string_view>, 4> kValues = {{
      {SetupRule::Required, "REQUIRED"},
      {SetupRule::TooShort, "TOO_SHORT"},
      {SetupRule::PinShape, "PIN_SHAPE"},
      {SetupRule::EmailShape, "EMAIL_SHAPE"},
  }};
};

// One refused value: the form field it belongs to ("businessName", "storeCode", "deviceCode",
// "ownerName", "email", "password", "pin"), the rule, and the English message. A blank till
// name is no problem: the till is then named after its code.
struct SetupProblem {
  std::string fieldName;
  SetupRule rule = SetupRule::Required;
  std::string message;

  static constexpr std::string_view kName = "SetupProblem";
  static constexpr auto fields() {
    return std::tuple{field("field", &SetupProblem::fieldName), field("rule", &SetupProblem::rule),
                      field("message", &SetupProblem::message)};
  }
};

// Every problem of the request, in the order of the checks: business name, store and device
// codes, password, e-mail (blank included: "Invalid e-mail address"), then the owner's name and
// the PIN. Empty when it can be set up. createBusiness refuses the first.
std::vector<SetupProblem> setupProblems(const SetupRequest& request);

}  // namespace quorvel
