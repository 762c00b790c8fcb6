// Requests of label printing on the bridge: labels for catalogue products (how many of each,
// in which language the price is written) and the test label on given settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"
#include "hardware/labels/label_printer_settings.hpp"
#include "hardware/receipt/receipt_labels.hpp"

namespace quorvel {

// copies: 0 to 999, one when absent; a line with 0 copies prints nothing.
struct LabelItem {
  static constexpr std::string_view kName = "LabelItem";
  std::string productId;
  std::int64_t copies = 1;
  static constexpr auto fields() {
    return std::tuple{field("productId", &LabelItem::productId),
                      optionalField("copies", &LabelItem::copies)};
  }
};

struct PrintLabelsRequest {
  static constexpr std::string_view kName = "PrintLabelsRequest";
  std::vector<LabelItem> items;
  // The interface language, for the price's number format; absent: the organization's.
  std::optional<ReceiptLanguage> language;
  static constexpr auto fields() {
    return std::tuple{field("items", &PrintLabelsRequest::items),
                      field("language", &PrintLabelsRequest::language)};
  }
};

// Settings to test; none tests the stored label printer.
struct TestLabelPrinterRequest {
  static constexpr std::string_view kName = "TestLabelPrinterRequest";
  std::optional<LabelPrinterSettings> settings;
  static constexpr auto fields() {
    return std::tuple{field("settings", &TestLabelPrinterRequest::settings)};
  }
};

}  // namespace quorvel
