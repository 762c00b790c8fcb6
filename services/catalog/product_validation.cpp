#include "services/catalog/product_validation.hpp"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/barcode.hpp"
#include "core/domain_error.hpp"
#include "core/product_unit.hpp"
#include "core/text_trim.hpp"

namespace quorvel {
namespace {

DomainError validation(const std::string& message, nlohmann::json details = nullptr) {
  return DomainError(ErrorCode::Validation, message, std::move(details));
}

void assertAmount(std::int64_t value, std::string_view field) {
  if (value < 0 || !isSafeInteger(value)) rejectAmount(field);
}

}  // namespace

void validateProduct(const ProductInput& input) {
  if (trimmed(input.name).empty()) throw validation("Product name is required");
  assertAmount(input.purchasePrice, "purchasePrice");
  assertAmount(input.sellingPrice, "sellingPrice");
  assertAmount(input.vatRateBp, "vatRateBp");
  if (input.vatRateBp > BASIS_POINTS) throw validation("VAT rate is too high");
}

void rejectAmount(std::string_view field) {
  throw validation(std::string(field) + " must be a positive amount");
}

void assertBarcodeAcceptable(std::string_view barcode) {
  const bool numeric = !barcode.empty() && std::all_of(barcode.begin(), barcode.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
  if (!numeric) return;
  bool valid = true;
  switch (barcode.size()) {
    case 8:
      valid = isValidGtin(barcode) || upceToUpca(barcode).has_value();
      break;
    case 12:
    case 13:
    case 14:
      valid = isValidGtin(barcode);
      break;
    default:
      break;
  }
  if (!valid) throw validation("Invalid barcode", {{"field", "barcode"}});
}

void assertQuantityFitsUnit(Qty quantity, std::string_view unit, std::string_view field) {
  if (!quantityFitsUnit(quantity, unit)) {
    throw validation("Quantity must be a whole number of pieces", {{"field", field}});
  }
}

}  // namespace quorvel
