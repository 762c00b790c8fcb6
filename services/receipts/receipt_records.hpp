// Requests and answers of receipt printing: print a sale or a return (options, language), the
// outcome shown to the cashier, and the record of each print attempt.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "hardware/drivers/print_result.hpp"
#include "hardware/receipt/receipt_labels.hpp"
#include "services/sales/sales_records.hpp"

namespace quorvel {

// Absent flags are off: an original receipt, the drawer left shut.
struct PrintSaleOptions {
  static constexpr std::string_view kName = "PrintSaleOptions";
  bool reprint = false;
  bool openDrawer = false;
  // The interface language; absent: the organization's language.
  std::optional<ReceiptLanguage> language;
  static constexpr auto fields() {
    return std::tuple{optionalField("reprint", &PrintSaleOptions::reprint),
                      optionalField("openDrawer", &PrintSaleOptions::openDrawer),
                      field("language", &PrintSaleOptions::language)};
  }
};

struct PrintSaleRequest {
  static constexpr std::string_view kName = "PrintSaleRequest";
  std::string saleId;
  PrintSaleOptions options;  // absent: every option at its default
  static constexpr auto fields() {
    return std::tuple{field("saleId", &PrintSaleRequest::saleId),
                      optionalField("options", &PrintSaleRequest::options)};
  }
};

struct PrintReturnRequest {
  static constexpr std::string_view kName = "PrintReturnRequest";
  std::string returnId;
  bool reprint = false;  // absent: an original receipt
  std::optional<ReceiptLanguage> language;
  static constexpr auto fields() {
    return std::tuple{field("returnId", &PrintReturnRequest::returnId),
                      optionalField("reprint", &PrintReturnRequest::reprint),
                      field("language", &PrintReturnRequest::language)};
  }
};

struct PrintRegisterClosingRequest {
  static constexpr std::string_view kName = "PrintRegisterClosingRequest";
  std::string registerSessionId;
  static constexpr auto fields() {
    return std::tuple{field("registerSessionId", &PrintRegisterClosingRequest::registerSessionId)};
  }
};

// ok, or the failure's message; code is the print failure's code when the printer failed (the
// screen may word it in its own language), absent when building or recording failed.
struct PrintOutcome {
  static constexpr std::string_view kName = "PrintOutcome";
  bool ok = false;
  std::optional<std::string> error;
  std::optional<PrintErrorCode> code;

  bool operator==(const PrintOutcome&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("ok", &PrintOutcome::ok), field("error", &PrintOutcome::error),
                      field("code", &PrintOutcome::code)};
  }
};

}  // namespace quorvel
