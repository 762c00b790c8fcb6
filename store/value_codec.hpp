// Conversions between C++ field types and statement values: what a record field binds as, and
// how a column value of a result row reads back (booleans are true exactly when stored as 1,
// enums are stored as their names).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/enum_names.hpp"
#include "store/json_text.hpp"
#include "store/open_enum.hpp"
#include "store/statement.hpp"

namespace quorvel {

// Codec<T>::bind(value) gives the Value a T binds as; Codec<T>::read(value, column) reads one.
// read throws std::invalid_argument naming the column when the stored value has another type,
// which means a query and the record it maps to disagree, or names no value of the enum.
template <typename T>
struct Codec;

namespace detail {
[[noreturn]] void wrongColumnType(std::string_view column, std::string_view expected,
                                  const Value& got);
[[noreturn]] void unknownName(std::string_view column, std::string_view enumName,
                              const std::string& stored);
}  // namespace detail

template <>
struct Codec<std::string> {
  static Value bind(const std::string& v) { return v; }
  static std::string read(const Value& v, std::string_view column) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    detail::wrongColumnType(column, "text", v);
  }
};

template <>
struct Codec<std::int64_t> {
  static Value bind(std::int64_t v) { return v; }
  static std::int64_t read(const Value& v, std::string_view column) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    detail::wrongColumnType(column, "integer", v);
  }
};

template <>
struct Codec<bool> {
  static Value bind(bool v) { return std::int64_t{v ? 1 : 0}; }
  static bool read(const Value& v, std::string_view) {
    const auto* i = std::get_if<std::int64_t>(&v);
    return i && *i == 1;
  }
};

template <>
struct Codec<JsonText> {
  static Value bind(const JsonText& v) { return v.text; }
  static JsonText read(const Value& v, std::string_view column) {
    return JsonText(Codec<std::string>::read(v, column));
  }
};

// An enum column holds the value's name ("CASH_IN"). A stored name the enum does not have is
// an error naming the column and the name, never a default; a column that may hold names of a
// newer version is an OpenEnum.
template <NamedEnum E>
struct Codec<E> {
  static Value bind(E v) { return std::string(enumName(v)); }
  static E read(const Value& v, std::string_view column) {
    const std::string name = Codec<std::string>::read(v, column);
    if (const auto value = enumFromName<E>(name)) return *value;
    detail::unknownName(column, EnumNames<E>::kName, name);
  }
};

template <NamedEnum E>
struct Codec<OpenEnum<E>> {
  static Value bind(const OpenEnum<E>& v) { return v.name; }
  static OpenEnum<E> read(const Value& v, std::string_view column) {
    return OpenEnum<E>(Codec<std::string>::read(v, column));
  }
};

template <typename T>
struct Codec<std::optional<T>> {
  static Value bind(const std::optional<T>& v) {
    return v ? Codec<T>::bind(*v) : Value(std::monostate{});
  }
  static std::optional<T> read(const Value& v, std::string_view column) {
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return Codec<T>::read(v, column);
  }
};

// The Value a C++ value binds as: text, integers (any integral type), booleans as 1/0,
// JsonText as its text, enums as their names, std::nullopt and empty optionals as null.
inline Value toValue(std::nullopt_t) {
  return std::monostate{};
}
inline Value toValue(const Value& v) {
  return v;
}
inline Value toValue(const char* v) {
  return std::string(v);
}
inline Value toValue(std::string_view v) {
  return std::string(v);
}
inline Value toValue(const std::string& v) {
  return v;
}
inline Value toValue(const JsonText& v) {
  return v.text;
}
inline Value toValue(bool v) {
  return Codec<bool>::bind(v);
}
template <NamedEnum E>
Value toValue(E v) {
  return Codec<E>::bind(v);
}
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Value toValue(T v) {
  return static_cast<std::int64_t>(v);
}
template <typename T>
Value toValue(const std::optional<T>& v) {
  return v ? toValue(*v) : Value(std::monostate{});
}

}  // namespace quorvel
