// Reading a bridge operation's JSON argument object. A missing or mistyped member fails
// before the operation runs with "invalid args for `<operation>`: `<member>` must be <type>";
// the message names the member, never its value (it may be a password).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvel {

class BridgeArgs {
 public:
  BridgeArgs(std::string operation, const nlohmann::json& body, std::string path = "");

  std::string text(const char* name) const;
  // Absent or null: nothing.
  std::optional<std::string> optionalText(const char* name) const;
  std::optional<bool> optionalBoolean(const char* name) const;
  std::optional<std::vector<std::string>> optionalTextList(const char* name) const;
  // A member that must itself be an object, read the same way.
  BridgeArgs object(const char* name) const;

 private:
  [[noreturn]] void fail(const char* name, const char* expected) const;
  const nlohmann::json* member(const char* name) const;

  std::string operation_;
  const nlohmann::json& body_;
  std::string path_;  // "business." inside a nested object
};

}  // namespace quorvel
