/*
 * Settles a page's row count; the list's default passes through the same range check as a
 * requested limit.
 */
#include "core/list_page.hpp"

#include "core/domain_error.hpp"

namespace quorvel {

std::int64_t pageLimit(std::optional<std::int64_t> limit, ListLimits limits) {
  const std::int64_t n = limit.value_or(limits.byDefault);
  if (n < 1 || n > limits.most) {
    throw DomainError(ErrorCode::Validation,
                      "Limit must be between 1 and " + std::to_string(limits.most));
  }
  return n;
}

}  // namespace quorvel
