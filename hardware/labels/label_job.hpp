// One product's labels: what is printed on them and how many, and the test label every label
// printer prints from the hardware screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/record_fields.hpp"

namespace quorvel {

struct LabelJob {
  static constexpr std::string_view kName = "LabelJob";
  std::string name = {};
  std::string barcode = {};  // the code printed
  std::optional<std::string> sku = {};
  std::optional<std::string> price = {};  // display text ("100,00 DA")
  std::int64_t copies = 1;                // fewer than 1 prints 1

  static constexpr auto fields() {
    return std::tuple{field("name", &LabelJob::name), field("barcode", &LabelJob::barcode),
                      field("sku", &LabelJob::sku), field("price", &LabelJob::price),
                      field("copies", &LabelJob::copies)};
  }
};

// The label batch never asks for more than this many copies of one label.
inline constexpr std::int64_t kMaxLabelCopies = 999;

// How many copies of the job print: at least 1. DomainError VALIDATION "At most 999 copies of a
// label" above that.
std::int64_t copiesOf(const LabelJob& job);

// "TEST LABEL", barcode "2000000000015", SKU "TST-00-00001", price "100,00 DA", 1 copy.
LabelJob testLabelJob();

}  // namespace quorvel
