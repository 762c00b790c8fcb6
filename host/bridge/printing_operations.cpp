// Printers, the cash drawer, labels and receipts on the bridge: "hardware/..." and "receipts/...".
// Every one acts for the token's session; the services check its permissions.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

// Builds the table that ties printer, drawer, label and receipt operation names to the hardware
// and receipts services. Each lambda passes the session and, where there is one, the request to a
// single service method and returns its result, so print outcomes reach the caller as answers.
// Reading the profile, opening the drawer and printing a sale receipt are also wrapped in
// tillOperation.
OperationTable printingOperations() {
  return {
      tillOperation(withSession<NoArgs>(
          "hardware/getProfile",
          [](S& s, const U& u, const NoArgs&) { return s.hardware.getProfile(u); })),
      withSession<SetProfileRequest>(
          "hardware/setProfile",
          [](S& s, const U& u, const SetProfileRequest& a) { return s.hardware.setProfile(u, a); }),
      withSession<NoArgs>(
          "hardware/listPrinters",
          [](S& s, const U& u, const NoArgs&) { return s.hardware.listPrinters(u); }),
      tillOperation(
          withSession<OpenDrawerRequest>("hardware/openCashDrawer",
                                         [](S& s, const U& u, const OpenDrawerRequest& a) {
                                           // With no receipt printer in the stored profile the
                                           // answer comes back with the code NOT_CONFIGURED, so
                                           // callers must look at the result and not count on an
                                           // exception.
                                           return s.hardware.openCashDrawer(u, a);
                                         })),
      withSession<TestReceiptPrinterRequest>(
          "hardware/testReceiptPrinter",
          [](S& s, const U& u, const TestReceiptPrinterRequest& a) {
            return s.hardware.testReceiptPrinter(u, a);
          }),
      withSession<PrintLabelsRequest>("hardware/printLabels",
                                      [](S& s, const U& u, const PrintLabelsRequest& a) {
                                        // An unknown product id raises NotFound instead of giving
                                        // a print result.
                                        return s.hardware.printLabels(u, a);
                                      }),
      withSession<TestLabelPrinterRequest>("hardware/testLabelPrinter",
                                           [](S& s, const U& u, const TestLabelPrinterRequest& a) {
                                             // Null settings are accepted and the test then prints
                                             // with the saved profile; a cashier is refused with
                                             // Forbidden.
                                             return s.hardware.testLabelPrinter(u, a);
                                           }),
      withSession<ProbeRequest>(
          "hardware/probe",
          [](S& s, const U& u, const ProbeRequest& a) { return s.hardware.probe(u, a); }),
      tillOperation(withSession<PrintSaleRequest>(
          "receipts/printSale",
          [](S& s, const U& u, const PrintSaleRequest& a) { return s.receipts.printSale(u, a); })),
      withSession<PrintReturnRequest>("receipts/printReturn",
                                      [](S& s, const U& u, const PrintReturnRequest& a) {
                                        return s.receipts.printReturn(u, a);
                                      }),
  };
}

}  // namespace quorvel
