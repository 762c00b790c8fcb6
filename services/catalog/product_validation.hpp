// The input rules of products: the name and amounts of a product, its unit, and quantities no
// more precise than the product's unit. Barcodes are stored as scanned, check digit or not: a
// shop registers a product under whatever code its scanner reads.
#pragma once

#include <string_view>

#include "core/money.hpp"
#include "services/catalog/product_records.hpp"

namespace quorvel {

// In this order: a name blank after trimming is VALIDATION "Product name is required"; a
// negative or out-of-range purchasePrice, sellingPrice or vatRateBp is VALIDATION "<field>
// must be a positive amount" (0 passes); a VAT rate above 10000 is VALIDATION "VAT rate is too
// high"; a unit that is given and not one of the data model's is assertProductUnit's refusal
// (absent: the default PCS). Minimum stock and the stock flag are not checked.
void validateProduct(const ProductInput& input);

// The units of the data model: PCS (counted in whole pieces), KG, L and M (measured); any other
// text is VALIDATION "Unit must be PCS, KG, L or M" with details {"field": "unit"}, since an
// unknown unit would escape the whole-piece rule.
void assertProductUnit(std::string_view unit);

// VALIDATION "Quantity must be a whole number of pieces" (details {"field": field}) for a
// quantity with thousandths in a unit counted in whole pieces.
void assertQuantityFitsUnit(Qty quantity, std::string_view unit, std::string_view field);

}  // namespace quorvel
