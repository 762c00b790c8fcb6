#include "host/bridge/bridge_args.hpp"

#include <stdexcept>

namespace quorvel {

BridgeArgs::BridgeArgs(std::string operation, const nlohmann::json& body, std::string path)
    : operation_(std::move(operation)), body_(body), path_(std::move(path)) {
  if (!body_.is_object()) {
    throw std::invalid_argument(
        "invalid args for `" + operation_ + "`: " +
        (path_.empty() ? std::string("expected an argument object")
                       : "`" + path_.substr(0, path_.size() - 1) + "` must be an object"));
  }
}

void BridgeArgs::fail(const char* name, const char* expected) const {
  throw std::invalid_argument("invalid args for `" + operation_ + "`: `" + path_ + name +
                              "` must be " + expected);
}

const nlohmann::json* BridgeArgs::member(const char* name) const {
  auto it = body_.find(name);
  if (it == body_.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string BridgeArgs::text(const char* name) const {
  const auto* value = member(name);
  if (!value || !value->is_string()) fail(name, "text");
  return value->get<std::string>();
}

std::optional<std::string> BridgeArgs::optionalText(const char* name) const {
  const auto* value = member(name);
  if (!value) return std::nullopt;
  if (!value->is_string()) fail(name, "text or null");
  return value->get<std::string>();
}

std::optional<bool> BridgeArgs::optionalBoolean(const char* name) const {
  const auto* value = member(name);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) fail(name, "true, false or null");
  return value->get<bool>();
}

std::optional<std::vector<std::string>> BridgeArgs::optionalTextList(const char* name) const {
  const auto* value = member(name);
  if (!value) return std::nullopt;
  if (!value->is_array()) fail(name, "a list of texts");
  std::vector<std::string> out;
  for (const auto& item : *value) {
    if (!item.is_string()) fail(name, "a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

BridgeArgs BridgeArgs::object(const char* name) const {
  const auto* value = member(name);
  if (!value || !value->is_object()) fail(name, "an object");
  return BridgeArgs(operation_, *value, path_ + name + ".");
}

}  // namespace quorvel
