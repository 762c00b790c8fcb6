// A product put into the till's cart in one call: found by its code (or chosen by id), placed
// among the cart's lines, and the cart priced with it, so a scan costs the till one answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "services/catalog/product_records.hpp"
#include "services/checkout/checkout_records.hpp"

namespace quorvel {

// A scanned or typed code, as the scanner or the keyboard sent it, for the cart as the till
// holds it; the prefix the device's scanner sends before each code comes off when present.
struct CartScanRequest {
  static constexpr std::string_view kName = "CartScanRequest";
  std::string code{};
  std::optional<std::string> prefix{};
  CheckoutRequest cart{};
  static constexpr auto fields() {
    return std::tuple{field("code", &CartScanRequest::code),
                      field("prefix", &CartScanRequest::prefix),
                      field("cart", &CartScanRequest::cart)};
  }
};

// A product chosen by id (a suggestion, a weighed quantity) for the cart as the till holds it.
struct CartAddRequest {
  static constexpr std::string_view kName = "CartAddRequest";
  std::string productId{};
  std::optional<Qty> quantity{};  // absent: one piece, or ask the weight of a measured product
  CheckoutRequest cart{};
  static constexpr auto fields() {
    using R = CartAddRequest;
    return std::tuple{field("productId", &R::productId), amountField("quantity", &R::quantity),
                      field("cart", &R::cart)};
  }
};

// What became of the addition. No product: nothing has that code. No line: a measured product
// waits for its quantity. No quote: the cart with the product does not price (asking the quote
// of that cart answers why).
struct CartAddition {
  static constexpr std::string_view kName = "CartAddition";
  // A scan's code once normalised, as it was looked up: empty when the scan held nothing but
  // the prefix. Absent for a product chosen by id.
  std::optional<std::string> code{};
  std::optional<ProductWithStock> product{};
  // The index of the product's line among the cart's lines once added: an existing line it
  // grew, or the new last one.
  std::optional<std::int64_t> line{};
  std::optional<Qty> quantity{};  // that line's quantity once added
  std::optional<CartQuote> quote{};
  static constexpr auto fields() {
    using R = CartAddition;
    return std::tuple{field("code", &R::code), field("product", &R::product),
                      field("line", &R::line), amountField("quantity", &R::quantity),
                      field("quote", &R::quote)};
  }
};

// A piece product already in the cart grows its line; anything else (every weighing of a
// measured product) gets a line of its own at the end. Answers the index of the line touched.
std::size_t placeInCart(std::vector<CheckoutLineRequest>& lines, const std::string& productId,
                        std::string_view unit, Qty quantity);

}  // namespace quorvel
