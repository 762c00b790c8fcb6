/*
 * Settles how many copies a job prints, raising zero and negative counts to 1 and refusing more
 * than 999, and supplies the fixed sample job for test labels.
 */
#include "hardware/labels/label_job.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

std::int64_t copiesOf(const LabelJob& job) {
  if (job.copies > kMaxLabelCopies) {
    throw DomainError(ErrorCode::Validation, "At most 999 copies of a label",
                      {{"copies", job.copies}, {"max", kMaxLabelCopies}});
  }
  return std::max<std::int64_t>(1, job.copies);
}

LabelJob testLabelJob() {
  return {.name = "TEST LABEL",
          .barcode = "2000000000015",
          .sku = "TST-00-00001",
          .price = "100,00 DA",
          .copies = 1};
}

}  // namespace quorvel
