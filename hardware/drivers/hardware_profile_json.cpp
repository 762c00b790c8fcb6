/*
 * Converts profile records to JSON and back by walking each record's fields() list at compile
 * time, so a member listed there is stored under its field name without code of its own here.
 * Writing goes through toJson and recordToJson, reading through readInto and readRecord; the two
 * of each pair call one another to descend into nested records. Reading starts from a
 * default-constructed record and replaces only what fits.
 */
#include "hardware/drivers/hardware_profile_json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace quorvel {

namespace {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
nlohmann::json toJson(const T& value);

template <typename R>
nlohmann::json recordToJson(const R& record) {
  nlohmann::json out = nlohmann::json::object();
  std::apply(
      [&](const auto&... f) { ((out[std::string(f.name)] = toJson(record.*(f.member))), ...); },
      R::fields());
  return out;
}

template <typename T>
nlohmann::json toJson(const T& value) {
  if constexpr (IsOptional<T>::value) {
    // An empty optional is written as null, not left out, and readInto turns that null back into
    // an empty optional.
    return value ? toJson(*value) : nlohmann::json(nullptr);
  } else if constexpr (NamedEnum<T>) {
    return std::string(enumName(value));
  } else if constexpr (FieldRecord<T>) {
    return recordToJson(value);
  } else {
    return value;
  }
}

// Reads j into value when it has the right type and answers true; otherwise value keeps what
// it holds and the answer is false.
template <typename T>
bool readInto(const nlohmann::json& j, T& value);

template <typename R>
void readRecord(const nlohmann::json& j, R& record) {
  if (!j.is_object()) return;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              auto it = j.find(std::string(f.name));
              // The answer is ignored so that one unfit member does not stop the others from being
              // read.
              if (it != j.end()) readInto(*it, record.*(f.member));
            }(),
            ...);
      },
      R::fields());
}

template <typename T>
bool readInto(const nlohmann::json& j, T& value) {
  if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      value.reset();
      return true;
    }
    // Reads into a copy, so a failed read leaves the optional untouched. An empty one starts from
    // the type's defaults: a stored printer with only a name gets port 9100.
    typename T::value_type inner = value ? *value : typename T::value_type{};
    if (!readInto(j, inner)) return false;
    value = std::move(inner);
    return true;
  } else if constexpr (NamedEnum<T>) {
    if (!j.is_string()) return false;
    auto v = enumFromName<T>(j.get<std::string>());
    if (v) value = *v;
    return v.has_value();
  } else if constexpr (FieldRecord<T>) {
    if (!j.is_object()) return false;
    readRecord(j, value);
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) value = j.get<bool>();
    return j.is_boolean();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    // A number written with a fraction, such as 58.0, is not an integer here and is refused.
    if (j.is_number_integer()) value = j.get<std::int64_t>();
    return j.is_number_integer();
  } else if constexpr (std::is_same_v<T, double>) {
    if (j.is_number()) value = j.get<double>();
    return j.is_number();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string()) value = j.get<std::string>();
    return j.is_string();
  } else {
    // The condition depends on T, so it fails only when a member of an unhandled type is compiled.
    static_assert(sizeof(T) == 0, "member type without a stored form");
  }
}

}  // namespace

nlohmann::json hardwareProfileJson(const HardwareProfile& profile) {
  return recordToJson(profile);
}

nlohmann::json receiptPrinterJson(const ReceiptPrinterSettings& settings) {
  return recordToJson(settings);
}

HardwareProfile hardwareProfileFromJson(const nlohmann::json& value) {
  HardwareProfile profile;
  readRecord(value, profile);
  return profile;
}

ReceiptPrinterSettings receiptPrinterFromJson(const nlohmann::json& value) {
  ReceiptPrinterSettings settings;
  readRecord(value, settings);
  return settings;
}

}  // namespace quorvel
