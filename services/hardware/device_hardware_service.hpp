// DeviceHardwareService: the device's hardware as the screens reach it. Keeps the hardware
// profile as the device setting "hardware" and runs the facade's operations (printer list,
// drawer, test receipt, labels, test label, network probe) with the stored profile of this
// device.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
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
  std::int64_t port = DEFAULT_PRINTER_PORT;  // absent: the raw printing port
  static constexpr auto fields() {
    return std::tuple{field("host", &ProbeRequest::host),
                      optionalField("port", &ProbeRequest::port)};
  }
};

// What the drawer opens for: nothing (a request, at the register), or the cash sale just rung up
// on a till that prints no receipt by itself.
struct OpenDrawerRequest {
  static constexpr std::string_view kName = "OpenDrawerRequest";
  std::optional<std::string> saleId;
  static constexpr auto fields() { return std::tuple{field("saleId", &OpenDrawerRequest::saleId)}; }
};

// The working profile of the hardware screen, for a drawer test before it is saved.
struct TestDrawerRequest {
  static constexpr std::string_view kName = "TestDrawerRequest";
  HardwareProfile profile;
  static constexpr auto fields() {
    return std::tuple{field("profile", &TestDrawerRequest::profile)};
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
  // Opens this device's drawer and audits the opening (cash_drawer.hpp), unless it opens for
  // the cash sale just rung up: this device's latest sale, by the session's user, paid in cash,
  // and the drawer not yet opened for it in this run. Any other sale named is on request.
  PrintResult openCashDrawer(const Session& session, const OpenDrawerRequest& request);
  // hardware.manage: opens the drawer of the given (unsaved) profile, audited like any opening
  // on request; the stored profile stays in force for everything else.
  PrintResult testCashDrawer(const Session& session, const TestDrawerRequest& request);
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
  // Whether the drawer opening is the named sale's own (openCashDrawer); claims it if so.
  bool claimsCashSaleOpening(const Session& session, const std::string& saleId);

  Database& db_;
  PrintHost host_;
  Clock clock_;
  // Per device, the sale whose drawer has opened: a sale opens it unaudited once.
  std::mutex claimsMutex_;
  std::map<std::string, std::string> openedForSale_;
};

}  // namespace quorvel
