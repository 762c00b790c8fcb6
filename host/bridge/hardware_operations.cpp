// The hardware screen's own operations on the bridge: the settings a newly added printer
// starts from with the label printer models, the drawer test on unsaved settings, what a
// scanner burst reads as, and whether printing runs beside a window or for a browser.
#include "core/barcode.hpp"
#include "core/scan_normalization.hpp"
#include "hardware/labels/label_presets.hpp"
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

struct HardwareDefaults {
  static constexpr std::string_view kName = "HardwareDefaults";
  ReceiptPrinterSettings receiptPrinter;
  LabelPrinterSettings labelPrinter;
  std::vector<LabelPrinterPreset> labelPresets;
  static constexpr auto fields() {
    return std::tuple{field("receiptPrinter", &HardwareDefaults::receiptPrinter),
                      field("labelPrinter", &HardwareDefaults::labelPrinter),
                      field("labelPresets", &HardwareDefaults::labelPresets)};
  }
};

// A burst as the scanner typed it, and the prefix its settings remove.
struct ReadScanArgs {
  static constexpr std::string_view kName = "ReadScanArgs";
  std::string text;
  std::string prefix;
  static constexpr auto fields() {
    return std::tuple{field("text", &ReadScanArgs::text), field("prefix", &ReadScanArgs::prefix)};
  }
};

// The code the burst stands for (empty when nothing is left of it) and its symbology.
struct ScanReading {
  static constexpr std::string_view kName = "ScanReading";
  std::string code;
  std::string symbology;
  static constexpr auto fields() {
    return std::tuple{field("code", &ScanReading::code),
                      field("symbology", &ScanReading::symbology)};
  }
};

// window: the program shows its own window on this machine; otherwise the screens run in a
// browser that may sit elsewhere, and printing still goes through this machine's CUPS.
struct PrintingHost {
  static constexpr std::string_view kName = "PrintingHost";
  bool window = false;
  static constexpr auto fields() { return std::tuple{field("window", &PrintingHost::window)}; }
};

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable hardwareOperations() {
  return {
      withSession<NoArgs>("hardware/defaults",
                          [](S&, const U&, const NoArgs&) {
                            return HardwareDefaults{{}, {}, labelPrinterPresets()};
                          }),
      withSession<TestDrawerRequest>("hardware/testCashDrawer",
                                     [](S& s, const U& u, const TestDrawerRequest& a) {
                                       return s.hardware.testCashDrawer(u, a);
                                     }),
      withSession<ReadScanArgs>("hardware/readScan",
                                [](S&, const U&, const ReadScanArgs& a) {
                                  std::string code = normalizeScan(a.text, {a.prefix, {}});
                                  const char* symbology =
                                      code.empty() ? "" : symbologyName(detectSymbology(code));
                                  return ScanReading{std::move(code), symbology};
                                }),
      withSession<NoArgs>(
          "hardware/printingHost",
          [](S& s, const U&, const NoArgs&) { return PrintingHost{s.options.window}; }),
  };
}

}  // namespace quorvel
