// The host commands reachable at POST /cmd/<name>: each takes a JSON argument object or a raw
// body with percent-encoded x- headers, and answers a JSON value or one error text.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "host/channel/command_args.hpp"

namespace quorvel {

// Who sent a command: the x-session token when the request carried one. Commands that act for
// a signed-in user resolve it through the host's session store.
struct CommandCaller {
  std::optional<std::string> sessionToken;
};

// A raw-body command's request: the bytes and the decoded header values it asked for.
struct RawRequest {
  std::string body;
  // Header value decoded from percent-encoding; nullopt when absent or unusable.
  std::function<std::optional<std::string>(const std::string&)> header;
  CommandCaller caller;
};

// A command failure answered with its one error text (status 500).
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CommandTable {
 public:
  using JsonHandler = std::function<nlohmann::json(const CommandArgs&, const CommandCaller&)>;
  using RawHandler = std::function<nlohmann::json(const RawRequest&)>;

  void addJson(const std::string& name, JsonHandler handler);
  // jsonBodyError is the text answered when a JSON body is sent instead of raw bytes.
  void addRaw(const std::string& name, std::string jsonBodyError, RawHandler handler);

  struct Entry {
    JsonHandler json;
    RawHandler raw;
    std::string jsonBodyError;
  };
  const Entry* find(const std::string& name) const;

 private:
  std::map<std::string, Entry> entries_;
};

// Reads a raw-body command's text header as sent: a value with anything but visible ASCII and
// tabs counts as missing; it is percent-decoded once, a decoded control character makes it
// missing too, and invalid UTF-8 becomes U+FFFD.
std::optional<std::string> headerText(const std::string& value);

}  // namespace quorvel
