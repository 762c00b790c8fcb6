// Purchase pricing: lines of purchases, transfers and supplier returns costed before tax, with
// VAT added on top whatever the organization's setting for selling prices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/money.hpp"

namespace quorvel {

struct PurchaseLine {
  std::string productId;
  Qty quantity = 0;
  Money unitCost = 0;  // before tax
  std::int64_t vatRateBp = 0;
};

struct PricedPurchaseLine {
  std::string productId;
  Qty quantity = 0;
  Money unitCost = 0;
  std::int64_t vatRateBp = 0;
  Money net = 0;  // unit cost x quantity
  Money tax = 0;  // VAT on the net amount
  Money total = 0;
  bool operator==(const PricedPurchaseLine&) const = default;
};

struct PricedPurchase {
  std::vector<PricedPurchaseLine> lines;  // in input order
  Money net = 0;                          // sums of the rounded line figures
  Money tax = 0;
  Money total = 0;
  bool operator==(const PricedPurchase&) const = default;
};

// net = unit cost x quantity, tax = net x rate, both rounded half away from zero.
//   1,5 kg at 120.00 with 19 %: net 18000, tax 3420, total 21420
// Throws DomainError VALIDATION "Quantity must be positive" or "Cost cannot be negative";
// std::range_error for values that are not Qty or Money, a rate outside 0..10000 or totals
// beyond the Money range.
PricedPurchaseLine pricePurchaseLine(const PurchaseLine& line);

// Prices every line (the first failing line stops with its error) and sums them.
PricedPurchase pricePurchase(const std::vector<PurchaseLine>& lines);

}  // namespace quorvel
