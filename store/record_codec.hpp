// The one codec between records and JSON values: a record that declares its fields (or a table
// record) is written from them and read back by one set of rules, in one of two modes.
// Strict, for what a caller sends (bridge arguments, wire records): a member that is missing
// (and declares no default: optionalField) or of another type is an error naming it. Stored, for
// what the program kept (settings): a value written by an older or newer version, or damaged, still
// reads; a member that is absent or of another type keeps its default, and members the record does
// not declare are ignored.
//   readRecord<LoginArgs>(body)                // or RecordReadError naming the member
//   readStoredRecord<HardwareProfile>(stored)  // never fails
//   writeJson(products.search(session, term))  // a JSON array of objects
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "core/search_text.hpp"
#include "store/json_text.hpp"
#include "store/record_json.hpp"
#include "store/table.hpp"

namespace quorvel {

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

// A member a strict read cannot take: where it is ("owner.email") and what it must be ("text").
// The message never shows the value itself (it may be a password):
// "`owner.email` must be text".
class RecordReadError : public std::invalid_argument {
 public:
  RecordReadError(std::string path, std::string expected);
  const std::string& path() const { return path_; }
  const std::string& expected() const { return expected_; }

 private:
  std::string path_;
  std::string expected_;
};

// A whole number a screen's number holds exactly (|n| <= 2^53 - 1); 12.0 is as whole as 12.
std::optional<std::int64_t> wholeNumberOf(const nlohmann::json& value);

namespace record_codec {

enum class ReadMode { Strict, Stored };

// Where a value is being read, and how: the member path ("owner.email").
struct ReadPlace {
  ReadMode mode;
  std::string path;
};

[[noreturn]] void readError(const ReadPlace& place, std::string_view expected);

// What a member must be, for the message: "text", "a whole number", ...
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

// seed: the value a record starts from before its members are read (a stored read starts
// from the member's default); none starts from a default-constructed record.
template <typename T>
T readValue(const nlohmann::json* value, const ReadPlace& place, const T* seed = nullptr);

// A record's own message names its member ("owner.email"); only a value of a plain type is
// reported as the container's ("a list of texts", "text or null").
template <typename T>
constexpr bool kReportsItself = FieldRecord<T>;

// An amount field's number that is no whole number of minor units: it reads as kNotAnAmount,
// for the operation's amount rule to refuse.
template <typename R, typename T>
bool isNotAnAmount(const Field<R, T>& f, const nlohmann::json* value) {
  return f.presence == FieldPresence::Amount && value && value->is_number() &&
         !wholeNumberOf(*value);
}

// A patch member: absent keeps, null clears, a value sets.
template <typename R, typename T>
void readPatch(R& record, const Field<R, T>& f, const nlohmann::json* value,
               const ReadPlace& place) {
  using Inner = typename T::value_type::value_type;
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
  (record.*(f.member)).emplace(readValue<Inner>(value, place));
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

// One member as a caller sent it (strict), by the field's presence rule.
template <typename R, typename T>
void readMember(R& record, const Field<R, T>& f, const nlohmann::json* value,
                const ReadPlace& inner) {
  if constexpr (IsPatch<T>::value) {
    readPatch(record, f, value, inner);
    return;
  }
  const bool missing = !value || value->is_null();
  if (f.refuse || f.presence == FieldPresence::Lenient) {
    try {
      if (missing && !IsOptional<T>::value) readError(inner, "present");
      record.*(f.member) = readValue<T>(value, inner);
    } catch (const RecordReadError&) {
      if (f.refuse) f.refuse(f.name);
    }
    return;
  }
  if (!value && f.presence == FieldPresence::Optional) return;  // the declared default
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
  const ReadPlace inner{place.mode, place.path + std::string(f.name)};
  auto it = object.find(f.name);
  const nlohmann::json* value = it == object.end() ? nullptr : &*it;
  if (place.mode == ReadMode::Stored) {
    // Whatever does not read keeps the member's default; the field's own presence and rule
    // are for callers, not for what the program kept.
    try {
      if constexpr (IsPatch<T>::value) {
        readPatch(record, f, value, inner);
      } else if (value) {
        record.*(f.member) = readValue<T>(value, inner, &(record.*(f.member)));
      }
    } catch (const RecordReadError&) {
    }
    return;
  }
  readMember(record, f, value, inner);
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
R readObject(const nlohmann::json& object, const ReadPlace& place, const R* seed) {
  R record = seed ? *seed : R{};
  std::apply([&](const auto&... f) { (readField(record, f, object, place), ...); }, R::fields());
  return record;
}

template <typename T>
T readValue(const nlohmann::json* value, const ReadPlace& place, const T* seed) {
  const bool missing = !value || value->is_null();
  if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    if (missing) return std::nullopt;
    const Inner* innerSeed = seed && *seed ? &**seed : nullptr;
    if constexpr (kReportsItself<Inner>) {
      if (!value->is_object()) readError(place, expectedText<T>());
      return readValue<Inner>(value, place, innerSeed);
    }
    try {
      return readValue<Inner>(value, place, innerSeed);
    } catch (const RecordReadError&) {
      readError(place, expectedText<T>());
    }
  } else {
    if (missing) readError(place, expectedText<T>());
    if constexpr (std::is_same_v<T, std::string>) {
      if (!value->is_string()) readError(place, expectedText<T>());
      return value->template get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!value->is_boolean()) readError(place, expectedText<T>());
      return value->template get<bool>();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      auto n = wholeNumberOf(*value);
      if (!n) readError(place, expectedText<T>());
      return *n;
    } else if constexpr (std::is_same_v<T, double>) {
      if (!value->is_number()) readError(place, expectedText<T>());
      return value->template get<double>();
    } else if constexpr (NamedEnum<T>) {
      if (!value->is_string()) readError(place, expectedText<T>());
      auto found = enumFromName<T>(value->template get_ref<const std::string&>());
      if (!found) readError(place, expectedText<T>());
      return *found;
    } else if constexpr (IsVector<T>::value) {
      if (!value->is_array()) readError(place, expectedText<T>());
      T out;
      for (const auto& item : *value) {
        if constexpr (kReportsItself<typename T::value_type>) {
          out.insert(out.end(), readValue<typename T::value_type>(&item, place));
          continue;
        }
        try {
          out.insert(out.end(), readValue<typename T::value_type>(&item, place));
        } catch (const RecordReadError&) {
          readError(place, expectedText<T>());
        }
      }
      return out;
    } else if constexpr (FieldRecord<T>) {
      if (!value->is_object()) readError(place, expectedText<T>());
      return readObject<T>(*value, ReadPlace{place.mode, place.path + "."}, seed);
    } else if constexpr (IsStringMap<T>::value) {
      // An object whose members are the map's keys: {"M|Rouge": 5000}.
      if (!value->is_object()) readError(place, expectedText<T>());
      T out;
      for (const auto& [key, item] : value->items()) {
        try {
          out.emplace(key, readValue<typename T::mapped_type>(&item, place));
        } catch (const RecordReadError&) {
          readError(place, expectedText<T>());
        }
      }
      return out;
    } else {
      static_assert(FieldRecord<T>, "no JSON reading for this member type");
    }
  }
}

}  // namespace record_codec

// A record from the object a caller sent. Throws RecordReadError naming the first member that
// is missing or of another type (a field's own rule may refuse it with its DomainError
// instead); members the record does not declare are ignored.
template <FieldRecord R>
R readRecord(const nlohmann::json& object) {
  const record_codec::ReadPlace place{record_codec::ReadMode::Strict, ""};
  if (!object.is_object()) record_codec::readError(place, "an object");
  return record_codec::readObject<R>(object, place, nullptr);
}

// A record from a value the program kept, over the given defaults: each declared member that
// holds a value of its type replaces its default, whatever else the value holds; anything but
// an object gives the defaults. Never throws for what the value holds.
//   readStoredRecord<LoyaltySettings>(json{{"enabled", true}, {"minRedeem", "x"}})
//     // enabled, and the default minRedeem
template <FieldRecord R>
R readStoredRecord(const nlohmann::json& value, const R& defaults = R{}) {
  if (!value.is_object()) return defaults;
  return record_codec::readObject<R>(value, {record_codec::ReadMode::Stored, ""}, &defaults);
}

template <typename T>
nlohmann::json writeJson(const T& value);

namespace record_codec {

template <typename R, typename T>
void writeField(nlohmann::json& out, const R& record, const Field<R, T>& f) {
  out[std::string(f.name)] = writeJson(record.*(f.member));
}

template <typename R, typename T>
void writeField(nlohmann::json& out, const R& record, const Spread<R, T>& s) {
  nlohmann::json inner = writeJson(record.*(s.member));
  for (auto& [key, value] : inner.items()) out[key] = std::move(value);
}

// The member's name as the record is written: a column's camel-case name.
template <typename T, typename M>
std::string writtenName(M T::*member) {
  static_assert(TableRecord<T>, "a member left out of a spread is a table's column");
  return camelCase(columnName(member));
}

template <typename R, typename T, typename M>
void writeField(nlohmann::json& out, const R& record, const SpreadExcept<R, T, M>& s) {
  nlohmann::json inner = writeJson(record.*(s.member));
  inner.erase(writtenName(s.left));
  for (auto& [key, value] : inner.items()) out[key] = std::move(value);
}

}  // namespace record_codec

// The JSON value of a record (every declared member, absent ones as null), a table record
// (its columns under their camel-case names), a list, a map by text key, an enum (its name)
// or a plain value. A JSON text column is written as its text.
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
    std::apply([&](const auto&... f) { (record_codec::writeField(out, value, f), ...); },
               T::fields());
    return out;
  } else if constexpr (TableRecord<T>) {
    return recordJson(value);
  } else {
    static_assert(FieldRecord<T>, "no JSON writing for this type");
  }
}

}  // namespace quorvel
