/*
 * Turns JSON numbers into whole numbers within the safe integer range, and builds the error for a
 * value that is not what a record expects. The error keeps the path and the expectation apart from
 * the message, which leaves the path out when it is empty.
 */
#include "store/record_codec.hpp"

#include <cmath>

#include "core/money.hpp"

namespace quorvel {

namespace {

std::string readMessage(const std::string& path, const std::string& expected) {
  if (path.empty()) return "expected " + expected;
  return "`" + path + "` must be " + expected;
}

}  // namespace

RecordReadError::RecordReadError(std::string path, std::string expected)
    : std::invalid_argument(readMessage(path, expected)),
      path_(std::move(path)),
      expected_(std::move(expected)) {}

std::optional<std::int64_t> wholeNumberOf(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  if (value.is_number_integer()) {
    // Checked before the signed read, where a huge unsigned number would wrap:
    // 18446744073709551615 would turn into -1 and pass as safe.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(MAX_SAFE_INTEGER)) {
      return std::nullopt;
    }
    const auto n = value.get<std::int64_t>();
    if (!isSafeInteger(n)) return std::nullopt;
    return n;
  }
  const double d = value.get<double>();
  // Accepts 3.0 as 3 and refuses 3.5. The range has to be checked before the cast, which is
  // undefined for a double that does not fit.
  if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > MAX_SAFE_INTEGER) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(d);
}

namespace record_codec {

void readError(const ReadPlace& place, std::string_view expected) {
  throw RecordReadError(place.path, std::string(expected));
}

}  // namespace record_codec

}  // namespace quorvel
