// The input rules of products: the name and amounts of a product, the barcodes the shop can
// print and scan, and quantities no more precise than the product's unit.
#pragma once

#include <string_view>

#include "core/money.hpp"
#include "services/catalog/product_records.hpp"

namespace quorvel {

// In this order: a name blank after trimming is VALIDATION "Product name is required"; a
// negative or out-of-range purchasePrice, sellingPrice or vatRateBp is VALIDATION "<field>
// must be a positive amount" (0 passes); a VAT rate above 10000 is VALIDATION "VAT rate is too
// high". Unit, minimum stock and the stock flag are not checked.
void validateProduct(const ProductInput& input);

// A barcode (in scan form) that is a GS1 number must carry its check digit: numeric codes of
// 12, 13 or 14 digits, and of 8 digits unless they are a valid UPC-E, fail with VALIDATION
// "Invalid barcode" and details {"field": "barcode"}. Shorter or other codes (in-store codes
// such as 12567, letters) pass.
void assertBarcodeAcceptable(std::string_view barcode);

// VALIDATION "Quantity must be a whole number of pieces" (details {"field": field}) for a
// quantity with thousandths in a unit counted in whole pieces.
void assertQuantityFitsUnit(Qty quantity, std::string_view unit, std::string_view field);

}  // namespace quorvel
