// Records that cross the service bridge or are kept as settings declare their fields once: a
// name and a member, in order. The record codec reads and writes them, and the TypeScript
// generator types them, from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace quorvel {

// How an argument field treats a value that is absent or not of its type. (A stored value is
// read by one rule for every field: whatever does not read keeps the member's default.)
enum class FieldPresence {
  Required,  // absent or null is the caller's mistake (std::optional members may be absent)
  Optional,  // absent keeps the member's declared default (its initializer): for a member the
             // operation gives a default, such as a list that is empty or a flag that is off
             // when left out. Null still means null for a std::optional member and is the
             // caller's mistake for any other, as is a value of another type. An id, a secret,
             // an amount or a flag that is the call's whole point has no default: Required.
  Lenient,   // anything that is not a value of the member's type keeps the default, which the
             // operation's own rule then refuses with its message
  Amount,    // a required whole number of minor units (or points, or thousandths): a number
             // with a fraction or beyond 2^53 - 1 reads as kNotAnAmount, which every money rule
             // refuses with its own message; a value that is no number is the caller's mistake.
             // On a patch member the same, where a value is given (absent keeps, null clears).
};

// What a fractional or out-of-range amount reads as: just beyond the safe range, so the
// operation's amount rule refuses it as it would any amount out of range.
inline constexpr long long kNotAnAmount = 9007199254740992LL;

// What a text member may hold besides being text.
enum class TextRule {
  Free,
  Search,  // typed into a search or filter box: bounded and free of control characters, as
           // checkSearchText says; the codec refuses anything else before the operation runs
};

// The member types a TextRule applies to: a text, an optional text or a list of texts.
template <typename T>
concept TextMember = std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::vector<std::string>>;

// One field of record R: its name on the bridge (camel case) and the member that holds it.
template <typename R, typename T>
struct Field {
  using Record = R;
  using Type = T;
  std::string_view name;
  T R::*member;
  FieldPresence presence = FieldPresence::Required;
  // When set, a value that is absent or not of the member's type is refused by this rule
  // (a domain error naming the field) instead of the generic argument message.
  void (*refuse)(std::string_view name) = nullptr;
  TextRule text = TextRule::Free;
};

// The members of another record written inline, as if they were this record's own fields:
// {"id": ..., "name": ..., "stock": 12} for a product with its stock.
template <typename R, typename T>
struct Spread {
  using Record = R;
  using Type = T;
  T R::*member;
};

// The same, less one member of the other record (a table's column kept for the program's own
// use): written, never read.
template <typename R, typename T, typename M>
struct SpreadExcept {
  using Record = R;
  using Type = T;
  T R::*member;
  M T::*left;
};

template <typename R, typename T>
constexpr Field<R, T> field(std::string_view name, T R::*member) {
  return {name, member};
}
// A member the caller may leave out, keeping its initializer:
//   optionalField("limit", &HistoryArgs::limit)  // std::int64_t limit = 100;
template <typename R, typename T>
constexpr Field<R, T> optionalField(std::string_view name, T R::*member) {
  return {name, member, FieldPresence::Optional};
}
template <typename R, typename T>
constexpr Field<R, T> lenientField(std::string_view name, T R::*member) {
  return {name, member, FieldPresence::Lenient};
}
template <typename R, typename T>
constexpr Field<R, T> amountField(std::string_view name, T R::*member) {
  return {name, member, FieldPresence::Amount};
}
template <typename R, typename T>
constexpr Field<R, T> ruledField(std::string_view name, T R::*member,
                                 void (*refuse)(std::string_view)) {
  return {name, member, FieldPresence::Required, refuse};
}
// The same field holding what a search or filter box sends:
//   searchText(optionalField("term", &SearchArgs::term))
template <typename R, TextMember T>
constexpr Field<R, T> searchText(Field<R, T> f) {
  f.text = TextRule::Search;
  return f;
}
template <typename R, typename T>
constexpr Spread<R, T> spread(T R::*member) {
  return {member};
}
//   spreadExcept(&CustomerWithBalance::customer, &rows::Customer::searchText)
template <typename R, typename T, typename M>
constexpr SpreadExcept<R, T, M> spreadExcept(T R::*member, M T::*left) {
  return {member, left};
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
// std::vector / std::set of those, std::map<std::string, T>, std::optional<T> (absent or null
// reads as nothing), and std::optional<std::optional<T>> for a patch (absent keeps, null
// clears, a value sets).
template <typename R>
concept FieldRecord = requires {
  { R::kName } -> std::convertible_to<std::string_view>;
  R::fields();
};

// A name written in a template argument: TypeParameter<"Row">.
template <std::size_t N>
struct ParameterName {
  char text[N];
  constexpr ParameterName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// A record template's type parameter by its name. A record template lists its parameters so
// that one generic TypeScript declaration stands for every instance:
//   template <typename Row>
//   struct ListPage {
//     static constexpr std::string_view kName = "ListPage";
//     using TypeParameters = std::tuple<TypeParameter<"Row">>;
//     std::vector<Row> rows;
//     ...
//   };
// gives "export interface ListPage<Row> { rows: Row[]; ... }", and ListPage<SaleListEntry>
// types as "ListPage<SaleListEntry>".
template <ParameterName Name>
struct TypeParameter {
  static constexpr std::string_view kName = Name.view();
};

}  // namespace quorvel
