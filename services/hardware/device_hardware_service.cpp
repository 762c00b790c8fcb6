/*
 * Connects the signed-in user's device to its printers and cash drawer. The hardware profile is
 * stored as a device setting; an operation that reaches the hardware loads it and builds a
 * short-lived HardwareService from it, so a saved change counts from the next call. Around that
 * sit the permission checks, the validation of requests and the audit of drawer openings. The
 * state kept between calls is the last sale that claimed a drawer opening on a device, guarded by
 * a mutex.
 */
#include "services/hardware/device_hardware_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "hardware/labels/label_geometry.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/hardware/cash_drawer.hpp"
#include "services/hardware/label_batch.hpp"
#include "services/identity/setup_service.hpp"
#include "services/settings/setting_store.hpp"
#include "services/settings/settings_service.hpp"
#include "store/atomic_write.hpp"
#include "store/query.hpp"
#include "store/record_codec.hpp"
#include "store/rows/selling.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {

namespace {

// An absent host passes, but the port is checked even then. The last argument begins the error
// message, so it should name the printer.
void validatePrinterAddress(const std::optional<std::string>& host, std::int64_t port,
                            const char* what) {
  if (port < 1 || port > 65535) {
    throw DomainError(ErrorCode::Validation, std::string(what) + " port must be 1 to 65535",
                      {{"port", port}});
  }
  // The length 5 is needed because the set starts with a zero byte: without it the string would
  // end there and no character would be searched for.
  if (host && host->find_first_of(std::string("\0 \t\r\n", 5)) != std::string::npos) {
    throw DomainError(ErrorCode::Validation, std::string(what) + " host is not an address",
                      {{"host", *host}});
  }
}

// A printer missing from the profile is not checked, so a device may have one, both or neither.
void validateProfile(const HardwareProfile& p) {
  if (const auto& r = p.receiptPrinter) {
    validatePrinterAddress(r->host, r->port, "Receipt printer");
    if (r->paperWidth != 80 && r->paperWidth != 58) {
      throw DomainError(ErrorCode::Validation, "Paper width must be 80 or 58 mm",
                        {{"paperWidth", r->paperWidth}});
    }
    if (r->codePage < 0 || r->codePage > 255) {
      throw DomainError(ErrorCode::Validation, "Code page must be 0 to 255",
                        {{"codePage", r->codePage}});
    }
  }
  if (const auto& l = p.labelPrinter) {
    validatePrinterAddress(l->host, l->port, "Label printer");
    labelGeometry(*l);  // a label of no size, or larger than a label printer takes
  }
}

}  // namespace

HardwareProfile loadHardwareProfile(Database& db, const Session& session) {
  return storedRecord<HardwareProfile>(db, session, SettingScope::Device, kHardwareSettingKey);
}

DeviceHardwareService::DeviceHardwareService(Database& db, PrintHost host, Clock clock)
    : db_(db), host_(std::move(host)), clock_(orSystemClock(std::move(clock))) {}

HardwareProfile DeviceHardwareService::getProfile(const Session& session) {
  return loadHardwareProfile(db_, session);
}

// Permission and validation come before the write, so a refused profile leaves the stored one as
// it was.
HardwareProfile DeviceHardwareService::setProfile(const Session& session,
                                                  const SetProfileRequest& request) {
  assertCan(session, Permission::HardwareManage);
  validateProfile(request.profile);
  SettingsService(db_, clock_)
      .set(session, SettingScope::Device, kHardwareSettingKey, writeJson(request.profile));
  return request.profile;
}

HardwareService DeviceHardwareService::facade(const Session& session) {
  return HardwareService(host_, loadHardwareProfile(db_, session), clock_,
                         loadStoreContext(db_, session).organization.timezone);
}

PrinterList DeviceHardwareService::listPrinters(const Session& session) {
  return {facade(session).listPrinters()};
}

// Decides whether this opening belongs to a cash sale, which needs no audit entry of its own. The
// sale must be the device's latest by receipt number, made by the same user and paid at least
// partly in cash. A true answer also uses up the claim: asking again for the same sale gives
// false.
bool DeviceHardwareService::claimsCashSaleOpening(const Session& session,
                                                  const std::string& saleId) {
  const auto latest =
      db_.get(select<rows::Sale>()
                  .where(inOrg<rows::Sale>(session) && eq(&rows::Sale::deviceId, session.deviceId))
                  .orderBy(&rows::Sale::receiptSeq, Order::Desc));
  if (!latest || latest->id != saleId || latest->cashierId != session.userId ||
      !saleTookCash(db_, session, saleId)) {
    return false;
  }
  // The comparison and the update share one lock; otherwise two requests for the same sale could
  // both be told they are the first.
  std::lock_guard lock(claimsMutex_);
  // A device seen for the first time starts with an empty entry. One sale per device is enough to
  // remember, since older sales are already turned away above.
  std::string& opened = openedForSale_[session.deviceId];
  if (opened == saleId) return false;
  opened = saleId;
  return true;
}

PrintResult DeviceHardwareService::openCashDrawer(const Session& session,
                                                  const OpenDrawerRequest& request) {
  // The claim is taken before the kick and whatever its result, so a second request for the same
  // sale is treated as an opening to audit.
  const bool salesOwn = request.saleId && claimsCashSaleOpening(session, *request.saleId);
  const PrintResult result = facade(session).openCashDrawer();
  if (!salesOwn) {
    if (auto audit = drawerOpeningAudit(session, result, request.saleId, clock_())) {
      runAtomic(db_, {*audit});
    }
  }
  return result;
}

// Tries the profile from the request, not the stored one, so settings can be tested before they
// are saved. A test has no sale to belong to, so it is audited whenever a kick was tried.
PrintResult DeviceHardwareService::testCashDrawer(const Session& session,
                                                  const TestDrawerRequest& request) {
  assertCan(session, Permission::HardwareManage);
  HardwareService hardware = facade(session);
  hardware.setProfile(request.profile);
  const PrintResult result = hardware.openCashDrawer();
  if (auto audit = drawerOpeningAudit(session, result, std::nullopt, clock_())) {
    runAtomic(db_, {*audit});
  }
  return result;
}

// Settings in the request are tried in place of the stored ones; without them the stored receipt
// printer is tested.
PrintResult DeviceHardwareService::testReceiptPrinter(const Session& session,
                                                      const TestReceiptPrinterRequest& request) {
  assertCan(session, Permission::HardwareManage);
  HardwareService hardware = facade(session);
  return request.settings ? hardware.testReceiptPrinter(request.settings)
                          : hardware.testReceiptPrinter();
}

// The whole batch is checked before the printer is involved, so one bad line means that no label
// is printed. The limits 500 and 999 are also written out in the messages and must be changed
// together with the constants.
PrintResult DeviceHardwareService::printLabels(const Session& session,
                                               const PrintLabelsRequest& request) {
  assertCan(session, Permission::ProductView);
  if (request.items.size() > kMaxLabelLines) {
    throw DomainError(ErrorCode::Validation, "At most 500 products in one label batch",
                      {{"lines", request.items.size()}});
  }
  std::int64_t total = 0;
  for (const LabelItem& item : request.items) {
    if (item.copies < 0 || item.copies > kMaxLabelCopies) {
      throw DomainError(ErrorCode::Validation, "Copies must be 0 to 999",
                        {{"productId", item.productId}, {"copies", item.copies}});
    }
    total += item.copies;
  }
  // Single lines may ask for 0 copies, but the batch must come to at least one label. An empty
  // list ends here too.
  if (total == 0) throw DomainError(ErrorCode::Validation, "No labels to print");

  std::vector<ProductLabel> labels;
  // Lines with 0 copies go through the same checks, so an unknown product among them still refuses
  // the batch.
  for (const LabelItem& item : request.items) {
    auto found = findProductById(db_, session, item.productId);
    if (!found) {
      throw DomainError(ErrorCode::NotFound, "Product not found", {{"productId", item.productId}});
    }
    rows::Product product = std::move(found->product);
    // Either code will do: a missing or empty barcode is accepted as long as there is an SKU.
    if ((!product.barcode || product.barcode->empty()) && product.sku.empty()) {
      throw DomainError(ErrorCode::Validation, "Product has no barcode or SKU to print",
                        {{"productId", item.productId}});
    }
    labels.push_back({std::move(product), item.copies});
  }

  HardwareService hardware = facade(session);
  const auto& printer = hardware.getProfile().labelPrinter;
  // Without a label printer the empty batch is still handed over, so that the result comes from
  // the hardware service like any other.
  if (!printer) return hardware.printLabelGroups({});
  const rows::Organization organization = loadStoreContext(db_, session).organization;
  // The request's language wins, then the organization's locale, then French if that locale is not
  // a known language name. Arabic is kept only for a printer run through its driver.
  ReceiptLanguage language = request.language.value_or(
      enumFromName<ReceiptLanguage>(organization.locale).value_or(ReceiptLanguage::Fr));
  // Printer languages carry Latin text only: prices go in French figures there.
  if (language == ReceiptLanguage::Ar && printer->language != LabelLanguage::Driver) {
    language = ReceiptLanguage::Fr;
  }
  return hardware.printLabelGroups(
      groupLabels(labels, printer->barcodeType, organization.currency, receiptLocale(language)));
}

PrintResult DeviceHardwareService::testLabelPrinter(const Session& session,
                                                    const TestLabelPrinterRequest& request) {
  assertCan(session, Permission::HardwareManage);
  HardwareService hardware = facade(session);
  return request.settings ? hardware.testLabelPrinter(request.settings)
                          : hardware.testLabelPrinter();
}

// A port out of range, such as 0 or 65536, comes back as a failed probe, not as the exception that
// saving a profile would throw.
ProbeResult DeviceHardwareService::probe(const Session& session, const ProbeRequest& request) {
  assertCan(session, Permission::HardwareManage);
  if (request.port < 1 || request.port > 65535) {
    return {false, std::nullopt, "port must be 1 to 65535"};
  }
  return facade(session).probeNetwork(request.host, request.port);
}

}  // namespace quorvel
