// JsonText: the value of a JSON text column (lists, settings objects, payloads). The column
// holds the text; the services decide how to read it, so an unparsable text is not an error here.
#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace quorvel {

struct JsonText {
  std::string text = "null";

  JsonText() = default;
  explicit JsonText(std::string json) : text(std::move(json)) {}

  // The compact JSON text of a value.
  //   JsonText::of({"pos.discount"}).text  // "[\"pos.discount\"]"
  static JsonText of(const nlohmann::json& value) { return JsonText(value.dump()); }
  static JsonText emptyArray() { return JsonText("[]"); }

  // The parsed value, or a discarded value (is_discarded()) when the text is not JSON.
  nlohmann::json parse() const { return nlohmann::json::parse(text, nullptr, false); }

  bool operator==(const JsonText&) const = default;
};

}  // namespace quorvel
