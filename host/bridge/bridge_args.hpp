// Reading a bridge operation's JSON argument object. A missing or mistyped member fails
// before the operation runs with "invalid args for `<operation>`: `<member>` must be <type>";
// the message names the member, never its value (it may be a password).
#pragma once

#include <cstdint>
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
  // A whole number: a JSON number without fraction, at most 2^53 - 1 in magnitude (what a
  // screen's number holds exactly). Absent or null: nothing.
  std::optional<std::int64_t> optionalInteger(const char* name) const;
  // The member when it is a whole number; nothing when it is absent or anything else, for
  // operations that answer a wrong number with a domain error of their own.
  std::optional<std::int64_t> wholeNumber(const char* name) const;
  // True when the member is present, null included (a patch tells "clear" from "keep").
  bool has(const char* name) const;
  std::optional<std::vector<std::string>> optionalTextList(const char* name) const;
  // A member that must itself be an object, read the same way.
  BridgeArgs object(const char* name) const;
  // The same for an optional object: absent or null gives nothing.
  std::optional<BridgeArgs> optionalObject(const char* name) const;

 private:
  [[noreturn]] void fail(const char* name, const char* expected) const;
  const nlohmann::json* member(const char* name) const;

  std::string operation_;
  const nlohmann::json& body_;
  std::string path_;  // "business." inside a nested object
};

}  // namespace quorvel
