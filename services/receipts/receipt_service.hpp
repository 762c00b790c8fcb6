// ReceiptService: the receipt documents of stored sales and returns, and the print flow the
// till and sales screens share: build the document, print it, record the attempt. Printing
// never raises and never undoes the sale: every outcome is an answer.
#pragma once

#include <string>

#include "core/session.hpp"
#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/drivers/print_host.hpp"
#include "hardware/receipt/receipt_builders.hpp"
#include "services/clock.hpp"
#include "services/identity/identity_records.hpp"
#include "services/receipts/receipt_records.hpp"
#include "store/database.hpp"

namespace quorvel {

class ReceiptService {
 public:
  ReceiptService(Database& db, PrintHost host, Clock clock = {});

  // The sale's document; NOT_FOUND "Sale not found", FORBIDDEN as for the sale's detail. The
  // header and till come from the session's store context.
  ReceiptDocument saleReceipt(const Session& session, const std::string& saleId,
                              ReceiptLanguage language, Reprint reprint = Reprint::No);
  // The return's document; std::runtime_error "Return not found".
  ReceiptDocument returnReceipt(const Session& session, const std::string& returnId,
                                ReceiptLanguage language, Reprint reprint = Reprint::No);

  // Prints on this device's receipt printer (opening the drawer when asked and enabled) and
  // records the attempt. A reprint needs sale.reprint. The drawer opened with a receipt of a
  // cash sale is that sale's; with a copy, or a sale that took no cash, it is audited as any
  // other opening (services/hardware/cash_drawer.hpp).
  PrintOutcome printSale(const Session& session, const PrintSaleRequest& request);
  // The same for a return; the drawer never opens.
  PrintOutcome printReturn(const Session& session, const PrintReturnRequest& request);

  // register.close: the closing slip of a session of the store (X while open, Z once closed)
  // in the organization's language, recorded as a REGISTER_CLOSE print. Never raises.
  PrintOutcome printRegisterClosing(const Session& session,
                                    const PrintRegisterClosingRequest& request);

 private:
  // What one print reads before printing: the store context and this device's profile.
  struct PrintSetting {
    StoreContext context;
    HardwareProfile profile;
  };
  PrintSetting printSetting(const Session& session);
  // The language asked for (else the organization's), with Arabic printed in French on an
  // ESC/POS printer.
  static ReceiptLanguage receiptLanguage(std::optional<ReceiptLanguage> asked,
                                         const PrintSetting& setting);
  // Whether the drawer opens with the receipt, and whose record the opening is.
  enum class Drawer { Closed, ForItsCashSale, Audited };
  PrintOutcome print(const Session& session, const PrintSetting& setting, PrintedDocument type,
                     const std::string& id, bool reprint, const ReceiptDocument& document,
                     Drawer drawer);

  Database& db_;
  PrintHost host_;
  Clock clock_;
};

// The language a slip prints in: the one asked for, else the organization's, with Arabic
// printed in French on a text-mode ESC/POS printer (it has no Arabic glyphs).
ReceiptLanguage printLanguage(std::optional<ReceiptLanguage> asked, const StoreContext& context,
                              const HardwareProfile& profile);

// The cashier's message for a failed print: the catalogue text of the code, then for every
// code but NOT_CONFIGURED a space and the printer's text in parentheses.
std::string printFailureMessage(const PrintResult& result);

}  // namespace quorvel
