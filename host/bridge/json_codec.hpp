// The one JSON codec of the service bridge: every argument and result record is read and
// written from its declared fields (or a table record's columns), with one set of rules.
//   readArguments<LoginArgs>("auth/login", body)  // or BridgeArgumentError naming the member
//   writeJson(products.search(session, term))     // a JSON array of objects
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enum_names.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "core/search_text.hpp"
#include "host/channel/rpc_router.hpp"
#include "store/json_text.hpp"
#include "store/record_json.hpp"
#include "store/table.hpp"

namespace quorvel::bridge {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
// A patch member: std::optional<std::optional<T>>.
template <typename T>
struct IsPatch : std::false_type {};
template <typename T>
struct IsPatch<std::optional<std::optional<T>>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T, typename C>
struct IsVector<std::set<T, C>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C>
struct IsStringMap<std::map<std::string, T, C>> : std::true_type {};

// Table records travel under their columns' camel-case names, like outbox payloads.
template <typename R>
concept BridgeRecord = FieldRecord<R> || TableRecord<R>;

// Where a value is being read: the operation and the member path ("owner.email").
struct ReadPlace {
  std::string_view operation;
  std::string path;
};

// "invalid args for `<operation>`: `<path>` must be <expected>"; never the value itself (it
// may be a password).
[[noreturn]] void argumentError(const ReadPlace& place, std::string_view expected);

// What a member must be, for the argument message: "text", "a whole number", ...
template <typename T>
std::string expectedText() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "text";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "true or false";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "a whole number";
  } else if constexpr (std::is_same_v<T, double>) {
    return "a number";
  } else if constexpr (NamedEnum<T>) {
    std::string names;
    for (const auto& [value, name] : EnumNames<T>::kValues) {
      names += names.empty() ? "" : ", ";
      names += name;
    }
    return "one of " + names;
  } else if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    if constexpr (std::is_same_v<Inner, bool>) return "true, false or null";
    return expectedText<Inner>() + " or null";
  } else if constexpr (IsVector<T>::value) {
    if constexpr (std::is_same_v<typename T::value_type, std::string>) return "a list of texts";
    return "a list";
  } else {
    return "an object";
  }
}

template <typename T>
T readValue(const nlohmann::json* value, const ReadPlace& place);

// A record's own message names its member ("owner.email"); only a value of a plain type is
// reported as the container's ("a list of texts", "text or null").
template <typename T>
constexpr bool kReportsItself = FieldRecord<T>;

// A whole number a screen's number holds exactly (|n| <= 2^53 - 1); 12.0 is as whole as 12.
std::optional<std::int64_t> wholeNumberOf(const nlohmann::json& value);

// An amount field's number that is no whole number of minor units: it reads as kNotAnAmount,
// for the operation's amount rule to refuse.
template <typename R, typename T>
bool isNotAnAmount(const Field<R, T>& f, const nlohmann::json* value) {
  return f.presence == FieldPresence::Amount && value && value->is_number() &&
         !wholeNumberOf(*value);
}

// A search or filter text, or each text of a list, by checkSearchText; refused naming the
// member's path.
template <TextMember T>
void checkSearchTexts(const std::string& path, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    checkSearchText(path, value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) checkSearchText(path, *value);
  } else {
    for (const std::string& text : value) checkSearchText(path, text);
  }
}

// One member read from its JSON value (null when absent), by the field's presence rule.
template <typename R, typename T>
void readMember(R& record, const Field<R, T>& f, const nlohmann::json* value,
                const ReadPlace& inner) {
  if constexpr (IsPatch<T>::value) {
    using Inner = typename T::value_type::value_type;
    // A patch member: absent keeps, null clears, a value sets.
    if (!value) return;
    // emplace: assigning an empty inner optional would leave the outer one empty ("keep").
    if (value->is_null()) {
      (record.*(f.member)).emplace();
      return;
    }
    if constexpr (std::is_same_v<Inner, std::int64_t>) {
      if (isNotAnAmount(f, value)) {
        (record.*(f.member)).emplace(kNotAnAmount);
        return;
      }
    }
    (record.*(f.member)).emplace(readValue<Inner>(value, inner));
    return;
  }
  const bool missing = !value || value->is_null();
  if (f.refuse || f.presence == FieldPresence::Lenient) {
    try {
      if (missing && !IsOptional<T>::value) throw BridgeArgumentError("missing");
      record.*(f.member) = readValue<T>(value, inner);
    } catch (const BridgeArgumentError&) {
      if (f.refuse) f.refuse(f.name);
    }
    return;
  }
  if (missing && f.presence == FieldPresence::Optional) return;
  if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::optional<std::int64_t>>) {
    if (isNotAnAmount(f, value)) {
      record.*(f.member) = kNotAnAmount;
      return;
    }
  }
  record.*(f.member) = readValue<T>(value, inner);
}

template <typename R, typename T>
void readField(R& record, const Field<R, T>& f, const nlohmann::json& object,
               const ReadPlace& place) {
  ReadPlace inner{place.operation, place.path + std::string(f.name)};
  auto it = object.find(f.name);
  readMember(record, f, it == object.end() ? nullptr : &*it, inner);
  if constexpr (TextMember<T>) {
    if (f.text == TextRule::Search) checkSearchTexts(inner.path, record.*(f.member));
  }
}

template <typename R, typename T>
void readField(R& record, const Spread<R, T>& s, const nlohmann::json& object,
               const ReadPlace& place) {
  std::apply([&](const auto&... f) { (readField(record.*(s.member), f, object, place), ...); },
             T::fields());
}

template <FieldRecord R>
R readRecord(const nlohmann::json& object, const ReadPlace& place) {
  R record{};
  std::apply([&](const auto&... f) { (readField(record, f, object, place), ...); }, R::fields());
  return record;
}

template <typename T>
T readValue(const nlohmann::json* value, const ReadPlace& place) {
  const bool missing = !value || value->is_null();
  if constexpr (IsOptional<T>::value) {
    if (missing) return std::nullopt;
    if constexpr (kReportsItself<typename T::value_type>) {
      if (!value->is_object()) argumentError(place, expectedText<T>());
      return readValue<typename T::value_type>(value, place);
    }
    try {
      return readValue<typename T::value_type>(value, place);
    } catch (const BridgeArgumentError&) {
      argumentError(place, expectedText<T>());
    }
  } else {
    if (missing) argumentError(place, expectedText<T>());
    if constexpr (std::is_same_v<T, std::string>) {
      if (!value->is_string()) argumentError(place, expectedText<T>());
      return value->template get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!value->is_boolean()) argumentError(place, expectedText<T>());
      return value->template get<bool>();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      auto n = wholeNumberOf(*value);
      if (!n) argumentError(place, expectedText<T>());
      return *n;
    } else if constexpr (std::is_same_v<T, double>) {
      if (!value->is_number()) argumentError(place, expectedText<T>());
      return value->template get<double>();
    } else if constexpr (NamedEnum<T>) {
      if (!value->is_string()) argumentError(place, expectedText<T>());
      auto found = enumFromName<T>(value->template get_ref<const std::string&>());
      if (!found) argumentError(place, expectedText<T>());
      return *found;
    } else if constexpr (IsVector<T>::value) {
      if (!value->is_array()) argumentError(place, expectedText<T>());
      T out;
      for (const auto& item : *value) {
        if constexpr (kReportsItself<typename T::value_type>) {
          out.insert(out.end(), readValue<typename T::value_type>(&item, place));
          continue;
        }
        try {
          out.insert(out.end(), readValue<typename T::value_type>(&item, place));
        } catch (const BridgeArgumentError&) {
          argumentError(place, expectedText<T>());
        }
      }
      return out;
    } else if constexpr (FieldRecord<T>) {
      if (!value->is_object()) argumentError(place, expectedText<T>());
      return readRecord<T>(*value, ReadPlace{place.operation, place.path + "."});
    } else {
      static_assert(FieldRecord<T>, "no bridge reading for this member type");
    }
  }
}

// The argument object of an operation; a body that is not an object (or null, for an
// operation without arguments) is the caller's mistake.
template <FieldRecord R>
R readArguments(std::string_view operation, const nlohmann::json& body) {
  ReadPlace place{operation, ""};
  if (!body.is_object()) {
    if (body.is_null() && std::tuple_size_v<decltype(R::fields())> == 0) return R{};
    throw BridgeArgumentError("invalid args for `" + std::string(operation) +
                              "`: expected an argument object");
  }
  return readRecord<R>(body, place);
}

template <typename T>
nlohmann::json writeJson(const T& value);

template <typename R, typename T>
void writeField(nlohmann::json& out, const R& record, const Field<R, T>& f) {
  out[std::string(f.name)] = writeJson(record.*(f.member));
}

template <typename R, typename T>
void writeField(nlohmann::json& out, const R& record, const Spread<R, T>& s) {
  nlohmann::json inner = writeJson(record.*(s.member));
  for (auto& [key, value] : inner.items()) out[key] = std::move(value);
}

template <typename T>
nlohmann::json writeJson(const T& value) {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> ||
                std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
    return value;
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return value;
  } else if constexpr (std::is_same_v<T, JsonText>) {
    return value.text;
  } else if constexpr (NamedEnum<T>) {
    return std::string(enumName(value));
  } else if constexpr (IsOptional<T>::value) {
    return value ? writeJson(*value) : nlohmann::json(nullptr);
  } else if constexpr (IsVector<T>::value) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : value) out.push_back(writeJson(item));
    return out;
  } else if constexpr (IsStringMap<T>::value) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, item] : value) out[key] = writeJson(item);
    return out;
  } else if constexpr (FieldRecord<T>) {
    nlohmann::json out = nlohmann::json::object();
    std::apply([&](const auto&... f) { (writeField(out, value, f), ...); }, T::fields());
    return out;
  } else if constexpr (TableRecord<T>) {
    return recordJson(value);
  } else {
    static_assert(FieldRecord<T>, "no bridge writing for this type");
  }
}

}  // namespace quorvel::bridge
