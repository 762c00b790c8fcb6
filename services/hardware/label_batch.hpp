// Label jobs of catalogue products: what a product's label carries (its name, its barcode or
// else its SKU, its selling price as text) and the grouping of a batch by symbology.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hardware/drivers/hardware_service.hpp"
#include "hardware/labels/label_printer_settings.hpp"
#include "store/rows/catalog.hpp"

namespace quorvel {

// Batches are bounded: a label run is a shelf or a delivery, not the whole catalogue at once.
inline constexpr std::size_t kMaxLabelLines = 500;

struct ProductLabel {
  rows::Product product;
  std::int64_t copies = 1;
};

// The label of one product: the barcode, or the SKU when the product has none; the price as
// formatAmount in the locale, a space and the currency code ("1 500,00 DZD").
LabelJob productLabelJob(const rows::Product& product, std::int64_t copies,
                         std::string_view currency, std::string_view locale);

// The symbology of a product's label: detectSymbologyForLabel of the barcode with the printer's
// preferred symbology; Code 128 for a SKU.
LabelSymbology productLabelSymbology(const rows::Product& product, LabelSymbology preferred);

// The labels with copies above 0, grouped by symbology in the order each first appears.
std::vector<LabelGroup> groupLabels(const std::vector<ProductLabel>& labels,
                                    LabelSymbology preferred, std::string_view currency,
                                    std::string_view locale);

}  // namespace quorvel
