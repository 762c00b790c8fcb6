/*
 * Reads typed values out of one JSON object and throws BridgeArgumentError when a member does not
 * fit. The readers look members up through member(), which treats null like absent, and each then
 * decides whether that means nothing or a refusal; has() alone sees the difference. Nested objects
 * get a reader of their own with a longer path, so errors name the full position. A reader refers
 * to the caller's JSON without copying it, so that JSON must outlive the reader and its children.
 */
#include "host/bridge/bridge_args.hpp"

#include <cmath>
#include <stdexcept>

#include "core/money.hpp"
#include "host/channel/rpc_router.hpp"

namespace quorvel {

// The checks use the members because the parameters have been moved from. A nested path ends in a
// dot, which is cut off for the message: "business." is reported as `business`.
BridgeArgs::BridgeArgs(std::string operation, const nlohmann::json& body, std::string path)
    : operation_(std::move(operation)), body_(body), path_(std::move(path)) {
  if (!body_.is_object()) {
    throw BridgeArgumentError(
        "invalid args for `" + operation_ + "`: " +
        (path_.empty() ? std::string("expected an argument object")
                       : "`" + path_.substr(0, path_.size() - 1) + "` must be an object"));
  }
}

// Never returns, so callers may dereference their pointer right after the check. Path "patch." and
// name "sku" give `patch.sku`.
void BridgeArgs::fail(const char* name, const char* expected) const {
  throw BridgeArgumentError("invalid args for `" + operation_ + "`: `" + path_ + name +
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

// wholeNumber() gives nothing for absent and for wrong values alike, so absence is settled first:
// null yields nothing, while 10.5 fails.
std::optional<std::int64_t> BridgeArgs::optionalInteger(const char* name) const {
  if (!member(name)) return std::nullopt;
  auto value = wholeNumber(name);
  if (!value) fail(name, "a whole number or null");
  return value;
}

std::optional<std::int64_t> BridgeArgs::wholeNumber(const char* name) const {
  const auto* value = member(name);
  if (!value || !value->is_number()) return std::nullopt;
  if (value->is_number_integer()) {
    // Large unsigned values must be caught before the signed read below: 18446744073709551615
    // would turn into -1 and pass as a small number.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > static_cast<std::uint64_t>(MAX_SAFE_INTEGER)) {
      return std::nullopt;
    }
    const auto n = value->get<std::int64_t>();
    if (!isSafeInteger(n)) return std::nullopt;
    return n;
  }
  // 12.0 is as whole as 12 to a screen.
  const double d = value->get<double>();
  // 12.5 truncates to 12 and is refused. The magnitude limit also keeps the cast below within the
  // range of int64.
  if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > MAX_SAFE_INTEGER) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(d);
}

bool BridgeArgs::has(const char* name) const {
  return body_.contains(name);
}

std::optional<std::vector<std::string>> BridgeArgs::optionalTextList(const char* name) const {
  const auto* value = member(name);
  if (!value) return std::nullopt;
  if (!value->is_array()) fail(name, "a list of texts");
  std::vector<std::string> out;
  for (const auto& item : *value) {
    // One item of another type, null included, refuses the whole list.
    if (!item.is_string()) fail(name, "a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

BridgeArgs BridgeArgs::object(const char* name) const {
  const auto* value = member(name);
  if (!value || !value->is_object()) fail(name, "an object");
  // Reading "business" at the top level gives the child the path "business.", so its errors read
  // `business.name`.
  return BridgeArgs(operation_, *value, path_ + name + ".");
}

std::optional<BridgeArgs> BridgeArgs::optionalObject(const char* name) const {
  if (!member(name)) return std::nullopt;
  return object(name);
}

}  // namespace quorvel
