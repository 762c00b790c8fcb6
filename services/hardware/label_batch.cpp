/*
 * Turns products and copy counts into label jobs gathered by symbology. groupLabels takes the
 * lines in order, chooses a symbology for each product and appends its job to the matching group,
 * opening a new group when there is none.
 */
#include "services/hardware/label_batch.hpp"

#include <algorithm>

#include "core/barcode.hpp"
#include "core/money_format.hpp"

namespace quorvel {

namespace {

// An empty barcode counts as none. The printed code and its symbology both depend on this test, so
// a SKU is never paired with a symbology chosen for a barcode.
bool hasBarcode(const rows::Product& product) {
  return product.barcode && !product.barcode->empty();
}

}  // namespace

LabelJob productLabelJob(const rows::Product& product, std::int64_t copies,
                         std::string_view currency, std::string_view locale) {
  return {
      .name = product.name,
      .barcode = hasBarcode(product) ? *product.barcode : product.sku,
      .sku = product.sku,
      .price = formatAmount(product.sellingPrice, currency, locale) + " " + std::string(currency),
      .copies = copies};
}

LabelSymbology productLabelSymbology(const rows::Product& product, LabelSymbology preferred) {
  if (!hasBarcode(product)) return LabelSymbology::Code128;
  return labelSymbologyOf(detectSymbologyForLabel(*product.barcode, symbologyOf(preferred)));
}

// For milk with an EAN-13 code ×2, olives without barcode ×1 and milk ×0, the result is an EAN-13
// group with one job of 2 copies, then a Code 128 group with one job of 1.
std::vector<LabelGroup> groupLabels(const std::vector<ProductLabel>& labels,
                                    LabelSymbology preferred, std::string_view currency,
                                    std::string_view locale) {
  std::vector<LabelGroup> groups;
  for (const ProductLabel& label : labels) {
    if (label.copies <= 0) continue;
    const LabelSymbology symbology = productLabelSymbology(label.product, preferred);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const LabelGroup& g) { return g.symbology == symbology; });
    // insert returns an iterator to the new group that is valid even if the vector has
    // reallocated; the old one would not be.
    if (group == groups.end()) group = groups.insert(groups.end(), LabelGroup{symbology, {}});
    group->jobs.push_back(productLabelJob(label.product, label.copies, currency, locale));
  }
  return groups;
}

}  // namespace quorvel
