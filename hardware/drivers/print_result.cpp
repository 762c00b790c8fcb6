/*
 * Maps the free text of a printing failure to an error code by searching for known phrases, and
 * words the message for a device that is not set up.
 */
#include "hardware/drivers/print_result.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

namespace quorvel {

PrintErrorCode classifyPrintError(std::string_view message) {
  std::string lower(message);
  // Going through unsigned char keeps std::tolower defined for bytes above 127, such as accented
  // letters in a system message.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::regex timeout("timed? ?out");
  if (std::regex_search(lower, timeout)) return PrintErrorCode::Timeout;
  for (std::string_view word : {"refused", "unreachable", "not found", "offline", "no such",
                                "invalid printer", "cannot open", "1801", "access"}) {
    if (lower.find(word) != std::string::npos) return PrintErrorCode::Unavailable;
  }
  return PrintErrorCode::Failed;
}

std::string notConfiguredText(std::string_view device) {
  return "No " + std::string(device) + " is configured on this device.";
}

}  // namespace quorvel
