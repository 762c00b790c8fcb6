// Command registration and header decoding.
#include "host/channel/command_table.hpp"

#include "host/channel/request_rules.hpp"
#include "host/util/utf8.hpp"

namespace quorvel {

// Keeps one entry per command name, with the handler of the other kind left empty so that a caller
// can tell JSON commands from raw ones. Registering a name again replaces its entry, whichever
// kind it was.
void CommandTable::addJson(const std::string& name, JsonHandler handler) {
  entries_[name] = Entry{std::move(handler), nullptr, ""};
}

void CommandTable::addRaw(const std::string& name, std::string jsonBodyError, RawHandler handler) {
  entries_[name] = Entry{nullptr, std::move(handler), std::move(jsonBodyError)};
}

const CommandTable::Entry* CommandTable::find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> headerText(const std::string& value) {
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c >= 0x7F) return std::nullopt;
  }
  const std::string decodedValue = percentDecode(value);
  for (char ch : decodedValue) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass this time, as they may be decoded UTF-8: %C3%A9 survives, %0A does
    // not.
    if ((c < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;
  }
  return toValidUtf8(decodedValue);
}

}  // namespace quorvel
