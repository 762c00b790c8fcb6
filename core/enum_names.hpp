// Names of an enum's values as they are stored and travel on the bridge: one table per enum,
// declared once beside it, read by the JSON codec and by the TypeScript generator.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

// Specialise beside the enum:
//   template <> struct EnumNames<StockStatus> {
//     static constexpr std::string_view kName = "StockStatus";
//     static constexpr std::array<std::pair<StockStatus, std::string_view>, 4> kValues = {{
//         {StockStatus::Out, "OUT"}, ...}};
//   };
// An enum whose values the screens also iterate adds the name of that constant list:
//     static constexpr std::string_view kListName = "PERMISSIONS";
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = requires {
  EnumNames<E>::kName;
  EnumNames<E>::kValues;
};

// The name of a value; std::invalid_argument for a value outside the table (a programming error).
template <NamedEnum E>
constexpr std::string_view enumName(E value) {
  for (const auto& [v, name] : EnumNames<E>::kValues) {
    if (v == value) return name;
  }
  throw std::invalid_argument("enum value without a name in " + std::string(EnumNames<E>::kName));
}

// Every value in the table's order.
template <NamedEnum E>
constexpr auto enumValues() {
  std::array<E, EnumNames<E>::kValues.size()> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = EnumNames<E>::kValues[i].first;
  return values;
}

// The value of a name; nothing when the name is not in the table.
template <NamedEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
  for (const auto& [v, n] : EnumNames<E>::kValues) {
    if (n == name) return v;
  }
  return std::nullopt;
}

}  // namespace quorvel
