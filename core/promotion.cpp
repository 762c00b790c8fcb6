#include "core/promotion.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

// The array held by the text, or nothing when the text is not a JSON array.
std::optional<nlohmann::json> jsonArray(std::string_view text) {
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded() || !value.is_array()) return std::nullopt;
  return value;
}

}  // namespace

const char* promotionKindName(PromotionKind kind) {
  switch (kind) {
    case PromotionKind::Percent:
      return "PERCENT";
    case PromotionKind::Amount:
      return "AMOUNT";
    case PromotionKind::Price:
      return "PRICE";
    case PromotionKind::BuyXGetY:
      return "BUY_X_GET_Y";
  }
  throw std::invalid_argument("unknown promotion kind");
}

std::optional<PromotionKind> promotionKindFromName(std::string_view name) {
  if (name == "PERCENT") return PromotionKind::Percent;
  if (name == "AMOUNT") return PromotionKind::Amount;
  if (name == "PRICE") return PromotionKind::Price;
  if (name == "BUY_X_GET_Y") return PromotionKind::BuyXGetY;
  return std::nullopt;
}

const char* promotionTargetName(PromotionTarget target) {
  switch (target) {
    case PromotionTarget::All:
      return "ALL";
    case PromotionTarget::Selection:
      return "SELECTION";
  }
  throw std::invalid_argument("unknown promotion target");
}

std::optional<PromotionTarget> promotionTargetFromName(std::string_view name) {
  if (name == "ALL") return PromotionTarget::All;
  if (name == "SELECTION") return PromotionTarget::Selection;
  return std::nullopt;
}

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
