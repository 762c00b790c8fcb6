/*
 * Checks product input and stops at the first broken rule by throwing a Validation DomainError;
 * the checks run from name to amounts to unit, and the unit checks can also be called alone.
 */
#include "services/catalog/product_validation.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/product_unit.hpp"
#include "core/text_trim.hpp"

namespace quorvel {
namespace {

// Builds the error without throwing it, so each caller says throw itself.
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
  // One basis point is a hundredth of a percent, so 2000 is 20% and exactly 10000, or 100%, still
  // passes.
  if (input.vatRateBp > BASIS_POINTS) throw validation("VAT rate is too high");
  if (input.unit) assertProductUnit(*input.unit);
}

void rejectAmount(std::string_view field) {
  throw validation(std::string(field) + " must be a positive amount");
}

void assertProductUnit(std::string_view unit) {
  if (!isProductUnit(unit)) {
    throw validation("Unit must be PCS, KG, L or M", {{"field", "unit"}});
  }
}

void assertQuantityFitsUnit(Qty quantity, std::string_view unit, std::string_view field) {
  if (!quantityFitsUnit(quantity, unit)) {
    throw validation("Quantity must be a whole number of pieces", {{"field", field}});
  }
}

}  // namespace quorvel
