// Records that cross the service bridge declare their fields once: a name and a member, in
// order. The JSON codec reads and writes them, and the TypeScript generator types them, from it.
#pragma once

#include <string_view>
#include <tuple>

namespace quorvel {

// One field of record R: its name on the bridge (camel case) and the member that holds it.
template <typename R, typename T>
struct Field {
  using Record = R;
  using Type = T;
  std::string_view name;
  T R::*member;
};

template <typename R, typename T>
constexpr Field<R, T> field(std::string_view name, T R::*member) {
  return {name, member};
}

// A bridge record: its TypeScript name and its fields.
//   struct CashMovementRequest {
//     static constexpr std::string_view kName = "CashMovementRequest";
//     CashMovementType type = CashMovementType::In;
//     Money amount = 0;
//     std::optional<std::string> reason;
//     static constexpr auto fields() {
//       return std::tuple{field("type", &CashMovementRequest::type),
//                         field("amount", &CashMovementRequest::amount),
//                         field("reason", &CashMovementRequest::reason)};
//     }
//   };
// Member types: std::string, bool, std::int64_t, double, a NamedEnum, another record,
// std::vector of those, std::optional<T> (absent or null reads as nothing), and
// std::optional<std::optional<T>> for a patch (absent keeps, null clears, a value sets).
template <typename R>
concept FieldRecord = requires {
  { R::kName } -> std::convertible_to<std::string_view>;
  R::fields();
};

}  // namespace quorvel
