/*
 * Words argument errors without the refused value, and decides which JSON numbers count as whole:
 * 7 and 7.0 do, 7.5 does not.
 */
#include "host/bridge/json_codec.hpp"

namespace quorvel::bridge {

void argumentError(const ReadPlace& place, std::string_view expected) {
  throw BridgeArgumentError("invalid args for `" + std::string(place.operation) + "`: `" +
                            place.path + "` must be " + std::string(expected));
}

std::optional<std::int64_t> wholeNumberOf(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  if (value.is_number_integer()) {
    // Compared while still unsigned: read as signed, 18446744073709551615 would become -1 and pass
    // the range check below.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(MAX_SAFE_INTEGER)) {
      return std::nullopt;
    }
    const auto n = value.get<std::int64_t>();
    if (!isSafeInteger(n)) return std::nullopt;
    return n;
  }
  const double d = value.get<double>();
  if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > MAX_SAFE_INTEGER) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(d);
}

}  // namespace quorvel::bridge
