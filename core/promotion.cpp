#include "core/promotion.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

// The array held by the text, or nothing when the text is not a JSON array.
std::optional<nlohmann::json> jsonArray(std::string_view text) {
  // Most stored lists are empty; they need no parser.
  if (text == "[]") return nlohmann::json::array();
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded() || !value.is_array()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> decodeIdList(std::string_view json) {
  std::vector<std::string> ids;
  const auto array = jsonArray(json);
  if (!array) return ids;
  ids.reserve(array->size());
  for (const auto& element : *array) {
    ids.push_back(element.is_string() ? element.get<std::string>() : element.dump());
  }
  return ids;
}

std::vector<int> decodeDayList(std::string_view json) {
  std::vector<int> days;
  const auto array = jsonArray(json);
  if (!array) return days;
  days.reserve(array->size());
  for (const auto& element : *array) {
    int day = -1;
    // 3 and 3.0 are the same JSON number.
    if (element.is_number()) {
      const double value = element.get<double>();
      for (int weekday = 0; weekday <= 6; ++weekday) {
        if (value == weekday) day = weekday;
      }
    }
    days.push_back(day);
  }
  return days;
}

}  // namespace quorvel
