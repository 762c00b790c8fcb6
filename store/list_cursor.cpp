#include "store/list_cursor.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// The cursor is the JSON text [order, key...] in base64url without padding: opaque to the
// screens, and safe in any JSON string or URL.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string toBase64Url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(buffer >> bits) & 0x3F];
    }
  }
  if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
  return out;
}

// The bytes, or nothing for a text that no encoding gives (a foreign character, a lone
// trailing character, or unused bits that are not zero).
std::optional<std::string> fromBase64Url(std::string_view text) {
  static const std::array<int, 256> values = [] {
    std::array<int, 256> v{};
    v.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
      v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return v;
  }();
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (unsigned char c : text) {
    const int value = values[c];
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

[[noreturn]] void invalidPosition() {
  throw DomainError(ErrorCode::Validation, "Invalid list position", {{"field", "after"}});
}

std::optional<Value> keyOf(const nlohmann::json& value, KeyKind kind) {
  switch (kind) {
    case KeyKind::Integer:
      if (value.is_number_integer() &&
          !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX)) {
        return Value(value.get<std::int64_t>());
      }
      return std::nullopt;
    case KeyKind::RealOrNull:
      if (value.is_null()) return Value();
      [[fallthrough]];
    case KeyKind::Real:
      if (value.is_number()) return Value(value.get<double>());
      return std::nullopt;
    case KeyKind::Text:
      if (value.is_string()) return Value(value.get<std::string>());
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string encodeCursor(std::string_view order, const std::vector<Value>& keys) {
  nlohmann::json position = nlohmann::json::array({order});
  for (const Value& key : keys) {
    if (std::holds_alternative<std::monostate>(key)) {
      position.push_back(nullptr);
    } else if (const auto* n = std::get_if<std::int64_t>(&key)) {
      position.push_back(*n);
    } else if (const auto* r = std::get_if<double>(&key)) {
      position.push_back(*r);
    } else if (const auto* t = std::get_if<std::string>(&key)) {
      position.push_back(*t);
    } else {
      throw std::invalid_argument("a list's sort key is never a blob");
    }
  }
  // Texts that are not UTF-8 cannot be JSON: they are written replaced, and such a row's
  // position is then only as near as the replacement puts it.
  return toBase64Url(position.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::vector<Value> decodeCursor(std::string_view order, std::span<const KeyKind> kinds,
                                std::string_view cursor) {
  if (cursor.size() > kMaxCursorLength) invalidPosition();
  const std::optional<std::string> text = fromBase64Url(cursor);
  if (!text) invalidPosition();
  const nlohmann::json position = nlohmann::json::parse(*text, nullptr, false);
  if (!position.is_array() || position.size() != kinds.size() + 1 || !position[0].is_string() ||
      position[0].get_ref<const std::string&>() != order) {
    invalidPosition();
  }
  std::vector<Value> keys;
  keys.reserve(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    std::optional<Value> key = keyOf(position[i + 1], kinds[i]);
    if (!key) invalidPosition();
    keys.push_back(std::move(*key));
  }
  return keys;
}

}  // namespace quorvel
