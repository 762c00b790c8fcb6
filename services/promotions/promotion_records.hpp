// The records of promotions administration: a stored promotion as the screens see it (its
// lists decoded), the draft a save takes, pausing and resuming, and the cart lines whose
// promotion discounts the till asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/promotion.hpp"
#include "core/record_fields.hpp"
#include "store/rows/catalog.hpp"

namespace quorvel {

// A promotion with its JSON list columns decoded (a list that is not valid JSON is empty).
struct PromotionRecord {
  static constexpr std::string_view kName = "PromotionRecord";
  std::string id{};
  std::string name{};
  PromotionTerms terms{};
  bool active = true;

  bool operator==(const PromotionRecord&) const = default;
  static constexpr auto fields() {
    using R = PromotionRecord;
    return std::tuple{field("id", &R::id), field("name", &R::name), spread(&R::terms),
                      field("active", &R::active)};
  }
};

// What save takes: with an id it updates that promotion, without one it creates one. Fields
// that do not belong to the kind are cleared; active absent means true.
struct PromotionDraft {
  static constexpr std::string_view kName = "PromotionDraft";
  std::optional<std::string> id{};
  std::string name{};
  PromotionTerms terms{};
  std::optional<bool> active{};

  static constexpr auto fields() {
    using R = PromotionDraft;
    return std::tuple{field("id", &R::id), field("name", &R::name), spread(&R::terms),
                      field("active", &R::active)};
  }
};

struct SetPromotionActiveRequest {
  static constexpr std::string_view kName = "SetPromotionActiveRequest";
  std::string promotionId{};
  bool active = true;
  static constexpr auto fields() {
    return std::tuple{field("promotionId", &SetPromotionActiveRequest::promotionId),
                      field("active", &SetPromotionActiveRequest::active)};
  }
};

// A cart line as the till or checkout holds it.
struct CartPromotionLine {
  static constexpr std::string_view kName = "CartPromotionLine";
  std::string productId{};
  Qty quantity = 0;
  Money unitPrice = 0;          // the unit price charged
  bool manualDiscount = false;  // a manual discount or a changed price: no promotion
  static constexpr auto fields() {
    using R = CartPromotionLine;
    return std::tuple{field("productId", &R::productId), field("quantity", &R::quantity),
                      field("unitPrice", &R::unitPrice),
                      field("manualDiscount", &R::manualDiscount)};
  }
};

struct ForCartRequest {
  static constexpr std::string_view kName = "ForCartRequest";
  std::vector<CartPromotionLine> lines{};  // in cart order
  static constexpr auto fields() { return std::tuple{field("lines", &ForCartRequest::lines)}; }
};

// The engine's view of a stored row, and the screens' view of it.
Promotion promotionFromRow(const rows::Promotion& row);
PromotionRecord promotionRecordFromRow(const rows::Promotion& row);

}  // namespace quorvel
