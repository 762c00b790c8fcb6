// The uniform answer of every printing operation, and the classification of a failure's text
// into the codes screens translate (TIMEOUT, UNAVAILABLE, FAILED, ...).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

enum class PrintErrorCode { NotConfigured, Unsupported, Timeout, Unavailable, Failed };

template <>
struct EnumNames<PrintErrorCode> {
  static constexpr std::string_view kName = "PrintErrorCode";
  static constexpr std::array<std::pair<PrintErrorCode, std::string_view>, 5> kValues = {{
      {PrintErrorCode::NotConfigured, "NOT_CONFIGURED"},
      {PrintErrorCode::Unsupported, "UNSUPPORTED"},
      {PrintErrorCode::Timeout, "TIMEOUT"},
      {PrintErrorCode::Unavailable, "UNAVAILABLE"},
      {PrintErrorCode::Failed, "FAILED"},
  }};
};

// ok with durationMs, or not ok with code and error; printerName always (empty when nothing
// is configured).
struct PrintResult {
  static constexpr std::string_view kName = "PrintResult";
  bool ok = false;
  std::string printerName;
  std::optional<std::int64_t> durationMs;
  std::optional<PrintErrorCode> code;
  std::optional<std::string> error;

  bool operator==(const PrintResult&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("ok", &PrintResult::ok),
                      field("printerName", &PrintResult::printerName),
                      field("durationMs", &PrintResult::durationMs),
                      field("code", &PrintResult::code), field("error", &PrintResult::error)};
  }

  static PrintResult success(std::string printerName, std::int64_t durationMs) {
    return {true, std::move(printerName), durationMs, std::nullopt, std::nullopt};
  }
  static PrintResult failure(std::string printerName, PrintErrorCode code, std::string error) {
    return {false, std::move(printerName), std::nullopt, code, std::move(error)};
  }
};

// TIMEOUT for "time out", "timeout", "timed out" (any case); UNAVAILABLE for "refused",
// "unreachable", "not found", "offline", "no such", "invalid printer", "cannot open", "1801" or
// "access"; FAILED for anything else.
PrintErrorCode classifyPrintError(std::string_view message);

// "No <device> is configured on this device."
std::string notConfiguredText(std::string_view device);

}  // namespace quorvel
