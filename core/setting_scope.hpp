// SettingScope: whose a named setting is (the business, a store or a device), as stored in
// settings.scope; the scope id is that organization's, store's or device's id.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

enum class SettingScope { Organization, Store, Device };

template <>
struct EnumNames<SettingScope> {
  static constexpr std::string_view kName = "SettingScope";
  static constexpr std::array<std::pair<SettingScope, std::string_view>, 3> kValues = {{
      {SettingScope::Organization, "ORGANIZATION"},
      {SettingScope::Store, "STORE"},
      {SettingScope::Device, "DEVICE"},
  }};
};

}  // namespace quorvel
