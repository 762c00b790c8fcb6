// DeviceHardwareService: the device's hardware as the screens reach it. Keeps the hardware
// profile as the device setting "hardware" and runs the facade's operations (printer list,
// drawer, test receipt, labels, test label, network probe) with the stored profile of this
// device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/drivers/hardware_service.hpp"
#include "hardware/drivers/print_host.hpp"
#include "services/clock.hpp"
#include "services/hardware/label_records.hpp"
#include "store/database.hpp"

namespace quorvel {

inline constexpr const char* kHardwareSettingKey = "hardware";

struct SetProfileRequest {
  static constexpr std::string_view kName = "SetProfileRequest";
  HardwareProfile profile;
  static constexpr auto fields() {
    return std::tuple{field("profile", &SetProfileRequest::profile)};
  }
};

// Settings to test; none tests the stored receipt printer.
struct TestReceiptPrinterRequest {
  static constexpr std::string_view kName = "TestReceiptPrinterRequest";
  std::optional<ReceiptPrinterSettings> settings;
  static constexpr auto fields() {
    return std::tuple{field("settings", &TestReceiptPrinterRequest::settings)};
  }
};

struct ProbeRequest {
  static constexpr std::string_view kName = "ProbeRequest";
  std::string host;
  std::int64_t port = DEFAULT_PRINTER_PORT;
  static constexpr auto fields() {
    return std::tuple{field("host", &ProbeRequest::host), field("port", &ProbeRequest::port)};
  }
};

struct PrinterList {
  static constexpr std::string_view kName = "PrinterList";
  std::vector<PrinterInfo> printers;
  static constexpr auto fields() { return std::tuple{field("printers", &PrinterList::printers)}; }
};

// The device's stored profile over the default profile (the default when none is stored).
HardwareProfile loadHardwareProfile(Database& db, const Session& session);

class DeviceHardwareService {
 public:
  DeviceHardwareService(Database& db, PrintHost host, Clock clock = {});

  HardwareProfile getProfile(const Session& session);
  // hardware.manage. VALIDATION for ports outside 1..65535, paper widths other than 80 and 58,
  // code pages outside 0..255, a network printer without host.
  HardwareProfile setProfile(const Session& session, const SetProfileRequest& request);

  PrinterList listPrinters(const Session& session);
  PrintResult openCashDrawer(const Session& session);
  // hardware.manage: a test page goes wherever the settings say.
  PrintResult testReceiptPrinter(const Session& session, const TestReceiptPrinterRequest& request);
  // product.view: labels of catalogue products on this device's label printer, each carrying
  // the product's name, its barcode (else its SKU, in Code 128) and its selling price as the
  // catalogue holds them; batches are split by symbology and every label is checked before
  // any prints. NOT_FOUND for a product not in the business; VALIDATION for copies outside 0 to
  // 999, more than 500 lines, no copy at all, and the labels' own errors (label size, a code
  // the symbology cannot carry). Printer failures are the answer, never raised.
  PrintResult printLabels(const Session& session, const PrintLabelsRequest& request);
  // hardware.manage: the test label goes wherever the settings say.
  PrintResult testLabelPrinter(const Session& session, const TestLabelPrinterRequest& request);
  // hardware.manage: the probe connects wherever it is told.
  ProbeResult probe(const Session& session, const ProbeRequest& request);

  // The facade over this device's stored profile, with the organization's time zone.
  HardwareService facade(const Session& session);

 private:
  Database& db_;
  PrintHost host_;
  Clock clock_;
};

}  // namespace quorvel
