// Promotion: an automatic price reduction as the engine sees it (kind, value, target, validity,
// weekdays, daily hours, stores), with the decoding of its stored JSON list columns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enum_names.hpp"
#include "core/money.hpp"
#include "core/time_zone.hpp"

namespace quorvel {

enum class PromotionKind {
  Percent,   // valueBp off the line amount
  Amount,    // amount off each unit, never below 0
  Price,     // each unit at the fixed price amount, when that is lower
  BuyXGetY,  // for every buyQty units bought, getQty units free, cheapest first
};

// "ALL" targets every product; "SELECTION" the listed categories, families and products.
enum class PromotionTarget { All, Selection };

template <>
struct EnumNames<PromotionKind> {
  static constexpr std::string_view kName = "PromotionKind";
  static constexpr std::array<std::pair<PromotionKind, std::string_view>, 4> kValues = {{
      {PromotionKind::Percent, "PERCENT"},
      {PromotionKind::Amount, "AMOUNT"},
      {PromotionKind::Price, "PRICE"},
      {PromotionKind::BuyXGetY, "BUY_X_GET_Y"},
  }};
};

template <>
struct EnumNames<PromotionTarget> {
  static constexpr std::string_view kName = "PromotionTarget";
  static constexpr std::array<std::pair<PromotionTarget, std::string_view>, 2> kValues = {{
      {PromotionTarget::All, "ALL"},
      {PromotionTarget::Selection, "SELECTION"},
  }};
};

struct Promotion {
  std::string id;
  std::string name;  // shown on the receipt line
  PromotionKind kind = PromotionKind::Percent;
  std::optional<std::int64_t> valueBp;  // Percent
  std::optional<Money> amount;          // Amount: off each unit; Price: the unit price
  std::optional<std::int64_t> buyQty;   // BuyXGetY
  std::optional<std::int64_t> getQty;
  PromotionTarget appliesTo = PromotionTarget::All;
  std::vector<std::string> categoryIds;  // a category also covers its subcategories
  std::vector<std::string> familyIds;
  std::vector<std::string> productIds;
  std::optional<Instant> startsAt;    // included
  std::optional<Instant> endsAt;      // excluded
  std::vector<int> days;              // 0 = Sunday .. 6 = Saturday; empty = every day
  std::optional<int> fromMinute;      // daily window in local minutes, used when both are set;
  std::optional<int> toMinute;        // from > to runs across midnight
  std::vector<std::string> storeIds;  // empty = every store
  bool active = true;
};

// Decodes a stored id-list column (a JSON array of ids). Text that is not JSON, or JSON that is
// not an array, is an empty list; an element that is not text is kept as its JSON text, so it
// still counts as a restriction but matches no real id.
std::vector<std::string> decodeIdList(std::string_view json);

// Decodes the stored weekday column (a JSON array of 0..6). Text that is not a JSON array is
// an empty list (every day); an element that is not an integer becomes -1, matching no day.
std::vector<int> decodeDayList(std::string_view json);

}  // namespace quorvel
