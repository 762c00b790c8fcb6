/*
 * Turns stored sales, returns and register sessions into receipt documents and drives one print of
 * each. The three print entry points follow the same path: settle whether this is a copy and
 * whether the session may print, load the setting, build the document, then hand everything to
 * print(), which calls the printer first and writes the record afterwards. Nothing is recorded for
 * a request that fails before print(). Exceptions derived from std::exception end in the entry
 * point's catch and become a PrintOutcome, while saleReceipt and returnReceipt let them through.
 */
#include "services/receipts/receipt_service.hpp"

#include <exception>

#include "core/permissions.hpp"
#include "hardware/drivers/hardware_service.hpp"
#include "hardware/receipt/closing_slip.hpp"
#include "services/hardware/cash_drawer.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/identity/setup_service.hpp"
#include "services/receipts/receipt_reads.hpp"
#include "services/register/register_report.hpp"
#include "services/sales/print_log.hpp"
#include "store/atomic_write.hpp"

namespace quorvel {

// A result without a code is worded as Failed. For example, code Failed with the text "write
// failed: Broken pipe" gives "Printing failed. (write failed: Broken pipe)".
std::string printFailureMessage(const PrintResult& result) {
  const PrintErrorCode code = result.code.value_or(PrintErrorCode::Failed);
  std::string text;
  switch (code) {
    case PrintErrorCode::NotConfigured:
      // Returns from inside the switch so that the printer's text is not appended; the other cases
      // break to reach the shared return.
      return "No receipt printer is configured on this till (Hardware).";
    case PrintErrorCode::Unavailable:
      text = "Printer unreachable: check it is on, connected and has paper.";
      break;
    case PrintErrorCode::Timeout:
      text = "The printer is not responding (timeout).";
      break;
    case PrintErrorCode::Unsupported:
      text = "Not available with the current printer configuration.";
      break;
    case PrintErrorCode::Failed:
      text = "Printing failed.";
      break;
  }
  return text + " (" + result.error.value_or("") + ")";
}

ReceiptService::ReceiptService(Database& db, PrintHost host, Clock clock)
    : db_(db), host_(std::move(host)), clock_(orSystemClock(std::move(clock))) {}

// The language is used as given. The replacement of Arabic on ESC/POS belongs to the print path,
// so a document built here can be in Arabic even when the paper would be in French.
ReceiptDocument ReceiptService::saleReceipt(const Session& session, const std::string& saleId,
                                            ReceiptLanguage language, Reprint reprint) {
  const StoreContext context = loadStoreContext(db_, session);
  return saleReceiptDocument(readSaleReceipt(db_, session, saleId, receiptBusiness(context)),
                             language, reprint);
}

ReceiptDocument ReceiptService::returnReceipt(const Session& session, const std::string& returnId,
                                              ReceiptLanguage language, Reprint reprint) {
  const StoreContext context = loadStoreContext(db_, session);
  return returnReceiptDocument(readReturnReceipt(db_, session, returnId, receiptBusiness(context)),
                               language, reprint);
}

// Read once per print, so the header, the language, the printer and the timezone of one receipt
// come from the same settings.
ReceiptService::PrintSetting ReceiptService::printSetting(const Session& session) {
  return {loadStoreContext(db_, session), loadHardwareProfile(db_, session)};
}

ReceiptLanguage printLanguage(std::optional<ReceiptLanguage> asked, const StoreContext& context,
                              const HardwareProfile& profile) {
  // Three steps of preference: the language asked for, the organization's locale, and French when
  // that locale names no ReceiptLanguage.
  ReceiptLanguage language = asked.value_or(
      enumFromName<ReceiptLanguage>(context.organization.locale).value_or(ReceiptLanguage::Fr));
  const auto& printer = profile.receiptPrinter;
  // Checked last, so it covers Arabic that was asked for as well as Arabic from the organization's
  // locale. Without a configured printer the language stays as chosen.
  if (language == ReceiptLanguage::Ar && printer && printer->protocol == ReceiptProtocol::EscPos) {
    return ReceiptLanguage::Fr;
  }
  return language;
}

ReceiptLanguage ReceiptService::receiptLanguage(std::optional<ReceiptLanguage> asked,
                                                const PrintSetting& setting) {
  return printLanguage(asked, setting.context, setting.profile);
}

// Expects permissions to be checked and the document to be built already. The attempt is recorded
// whether or not the printer accepted it, and exceptions are left to the caller's catch.
PrintOutcome ReceiptService::print(const Session& session, const PrintSetting& setting,
                                   PrintedDocument type, const std::string& id, bool reprint,
                                   const ReceiptDocument& document, Drawer drawer) {
  HardwareService hardware(host_, setting.profile, clock_, setting.context.organization.timezone);
  // ForItsCashSale and Audited both ask for the pulse; they differ only in whether an audit entry
  // is written below.
  const PrintResult result = hardware.printReceipt(document, {drawer != Drawer::Closed});
  // Initialized by position, so the values must keep the order of the record's fields. The record
  // keeps the printer's own error text, while the cashier gets the wording of printFailureMessage.
  PrintRecordRequest record{
      type,
      id,
      result.ok,
      reprint,
      result.printerName.empty() ? std::nullopt : std::optional(result.printerName),
      result.ok ? std::nullopt : result.error};
  // Read after printing, and one value serves both the print record and the drawer audit, so the
  // two carry the same time.
  const std::int64_t now = clock_();
  std::vector<Stmt> batch = printRecordStatements(session, record, now);
  // The pulse goes with the receipt (or right after it), so the print's result is the kick's.
  if (drawer == Drawer::Audited && setting.profile.cashDrawer.enabled) {
    // The audit may yield no statement; the batch then holds the print record alone.
    if (auto audit = drawerOpeningAudit(session, result, id, now)) batch.push_back(*audit);
  }
  // One atomic write, so a drawer audit is never stored without its print record.
  runAtomic(db_, batch);
  if (result.ok) return {true, std::nullopt, std::nullopt};
  return {false, printFailureMessage(result), result.code};
}

// The copy decision comes first because the permission check, the document's marker, the drawer's
// audit and the record all use it.
PrintOutcome ReceiptService::printSale(const Session& session, const PrintSaleRequest& request) {
  try {
    // A receipt printed once is a copy from then on: the marker, the permission and the audit
    // entry do not depend on what the screen says.
    const bool reprint = request.options.reprint ||
                         printedBefore(db_, session, PrintedDocument::Sale, request.saleId);
    // Checked before anything is built or sent, so a refused copy leaves no paper and no record.
    // The refusal reaches the screen as the outcome's error.
    if (reprint) assertCan(session, Permission::SaleReprint);
    const PrintSetting setting = printSetting(session);
    const ReceiptDocument document = saleReceiptDocument(
        readSaleReceipt(db_, session, request.saleId, receiptBusiness(setting.context)),
        receiptLanguage(request.options.language, setting), reprint ? Reprint::Yes : Reprint::No);
    Drawer drawer = Drawer::Closed;
    // An original receipt of a sale that took cash gives ForItsCashSale. A copy of that same sale
    // gives Audited, without asking saleTookCash, and so does an original paid without cash.
    if (request.options.openDrawer) {
      drawer = !reprint && saleTookCash(db_, session, request.saleId) ? Drawer::ForItsCashSale
                                                                      : Drawer::Audited;
    }
    return print(session, setting, PrintedDocument::Sale, request.saleId, reprint, document,
                 drawer);
  } catch (const std::exception& e) {
    // No code is set here, which lets the screen tell this apart from a printer failure that
    // carries one.
    return {false, std::string(e.what()), std::nullopt};
  }
}

// Copies of returns are guarded by the same permission as copies of sales.
PrintOutcome ReceiptService::printReturn(const Session& session,
                                         const PrintReturnRequest& request) {
  try {
    const bool reprint =
        request.reprint || printedBefore(db_, session, PrintedDocument::Return, request.returnId);
    if (reprint) assertCan(session, Permission::SaleReprint);
    const PrintSetting setting = printSetting(session);
    const ReceiptDocument document = returnReceiptDocument(
        readReturnReceipt(db_, session, request.returnId, receiptBusiness(setting.context)),
        receiptLanguage(request.language, setting), reprint ? Reprint::Yes : Reprint::No);
    return print(session, setting, PrintedDocument::Return, request.returnId, reprint, document,
                 Drawer::Closed);
  } catch (const std::exception& e) {
    return {false, std::string(e.what()), std::nullopt};
  }
}

PrintOutcome ReceiptService::printRegisterClosing(const Session& session,
                                                  const PrintRegisterClosingRequest& request) {
  try {
    // The one permission asked for here: printing the slip again does not require SaleReprint.
    assertCan(session, Permission::RegisterClose);
    const PrintSetting setting = printSetting(session);
    const RegisterReport report = registerReport(db_, session, request.registerSessionId);
    const RegisterSummary& cash = report.summary;
    const ClosingSlipInput slip{
        .business = receiptBusiness(setting.context),
        .currency = setting.context.organization.currency,
        .deviceCode = report.deviceCode,
        .openedAt = report.session.openedAt,
        .closedAt = report.session.closedAt,
        .openedBy = report.openedByName,
        .closedBy = report.closedByName,
        .salesCount = report.salesCount,
        .salesTotal = report.salesTotal,
        .cashTaken = report.cashTaken,
        .cardTotal = report.cardTotal,
        .creditTotal = report.creditTotal,
        .returnsCount = report.returnsCount,
        .returnsTotal = report.returnsTotal,
        .opening = cash.opening,
        .cashSales = cash.cashSales,
        .cashIn = cash.cashIn,
        .cashOut = cash.cashOut,
        .refunds = cash.refunds,
        // A closed session keeps the figures it was counted against.
        .expected = report.session.expectedCash.value_or(cash.expected),
        .counted = report.session.countedCash,
        .difference = report.session.difference,
    };
    // Goes only into the print record; the slip's document is built without it.
    const bool again =
        printedBefore(db_, session, PrintedDocument::RegisterClose, request.registerSessionId);
    // No language can be requested for a slip, so nullopt selects the organization's, still
    // subject to the ESC/POS replacement.
    return print(session, setting, PrintedDocument::RegisterClose, request.registerSessionId, again,
                 closingSlipDocument(slip, receiptLanguage(std::nullopt, setting)), Drawer::Closed);
  } catch (const std::exception& e) {
    return {false, std::string(e.what()), std::nullopt};
  }
}

}  // namespace quorvel
