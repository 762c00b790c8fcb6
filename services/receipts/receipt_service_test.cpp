/*
 * Exercises ReceiptService and DeviceHardwareService against a seeded database and a network
 * printer that only records bytes. A test stores a hardware profile with configure(), prints, then
 * compares the recorded bytes with a stream built from the document that saleReceipt or
 * returnReceipt gives for the same row. The rows written to the print record, the audit log and
 * the sync queue are checked as well. Both services share one RecordingHost, so host.sent lists
 * their output in the order it was sent.
 */
#include "services/receipts/receipt_service.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/escpos/receipt_streams.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/receipts/testing/receipt_fixture.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

// Network transports that record the bytes sent, or fail with a given text.
struct RecordingHost {
  // One entry per successful send; a send that throws adds nothing.
  std::vector<Bytes> sent;
  // Empty means that sends succeed. It is read at each send, so a test can change it after the
  // services have been built.
  std::string failure;

  struct Recording : Transport {
    // A reference rather than a copy, so that bytes land in the test's host and outlive the
    // short-lived transport.
    RecordingHost& host;
    std::string where;
    Recording(RecordingHost& h, std::string w) : host(h), where(std::move(w)) {}
    std::string description() const override { return where; }
    void send(const Bytes& bytes) override {
      if (!host.failure.empty()) throw std::runtime_error(host.failure);
      host.sent.push_back(bytes);
    }
  };

  // The returned function captures this RecordingHost, which must therefore stay in place and
  // outlive the services holding it. Only the TCP transport is supplied, which is why probing is
  // answered as not supported further down.
  PrintHost functions() {
    PrintHost h;
    h.tcpTransport = [this](const std::string& host, std::int64_t port) {
      return std::make_unique<Recording>(*this, host + ":" + std::to_string(port));
    };
    return h;
  }
};

// Member order matters: both services are built from f and host, so those two must be declared
// before them.
class ReceiptServiceTest : public ::testing::Test {
 protected:
  testing::ReceiptFixture f;
  RecordingHost host;
  ReceiptService receipts{f.db, host.functions(), f.clock};
  DeviceHardwareService hardware{f.db, host.functions(), f.clock};

  ReceiptPrinterSettings networkPrinter() {
    ReceiptPrinterSettings s;
    s.connection = PrinterConnection::Network;
    s.host = "10.0.0.9";
    return s;
  }
  // Replaces the whole profile of the owner's device. The drawer is enabled unless told otherwise,
  // so an absent pulse in a test comes from the print flow and not from the setting.
  void configure(std::optional<ReceiptPrinterSettings> printer, bool drawer = true) {
    HardwareProfile profile;
    profile.receiptPrinter = std::move(printer);
    profile.cashDrawer.enabled = drawer;
    hardware.setProfile(f.owner, {profile});
  }
};

TEST_F(ReceiptServiceTest, SaleDocumentFromTheStoredRows) {
  ReceiptDocument d = receipts.saleReceipt(f.owner, f.saleId, ReceiptLanguage::Fr);
  EXPECT_EQ(d.header.businessName, "Épicerie du Centre");
  EXPECT_EQ(d.header.lines, std::vector<std::string>{"Centre"});
  EXPECT_EQ(d.meta, (std::vector<ReceiptPair>{{"N°", "ALG1-POS1-000042"},
                                              {"Date", "15/12/2025 12:33"},
                                              {"Caissier", "Samira"},
                                              {"Caisse", "POS1"},
                                              {"Client", "Yacine Benali"}}));
  // The line before its discount, the discount once under it; the weighed line with its unit.
  EXPECT_EQ(d.items[0],
            (ReceiptItem{"Lait demi-écrémé 1L", "2 x 13,50", "27,00", "Promo lait -3,00"}));
  // The stored quantity 1500 reads as 1,5 kg, and the stored total 1699 as 16,99.
  EXPECT_EQ(d.items[1], (ReceiptItem{"Pommes Golden", "1,5 kg x 11,33", "16,99", std::nullopt}));
  // 43,99 is 27,00 + 16,99, both before discount; less 3,00 it gives 40,99. The tax is already
  // inside that total and is not added to it.
  EXPECT_EQ(d.totals, (std::vector<ReceiptTotal>{{"Sous-total", "43,99", false},
                                                 {"Remise", "-3,00", false},
                                                 {"TOTAL", "40,99 DZD", true},
                                                 {"dont TVA", "6,55", false}}));
  // Earned 40, redeemed 100: -60; the balance counts every entry of the customer.
  EXPECT_EQ(d.payments, (std::vector<ReceiptPair>{{"Espèces - Reçu", "50,00"},
                                                  {"Rendu", "9,01"},
                                                  {"Points fidélité", "-60 (solde 440)"}}));
}

TEST_F(ReceiptServiceTest, VisibilityAndMissingDocuments) {
  // The cashier did not record the sale and may not see every sale.
  DomainError e =
      testing::domainError([&] { receipts.saleReceipt(f.cashier, f.saleId, ReceiptLanguage::Fr); });
  EXPECT_EQ(e.code(), "FORBIDDEN");
  e = testing::domainError([&] { receipts.saleReceipt(f.owner, "nope", ReceiptLanguage::Fr); });
  EXPECT_EQ(e.message(), "Sale not found");
  // The sale exists, but under another organization, so knowing its id is not enough to read it.
  Session otherOrg = f.owner;
  otherOrg.organizationId = "org-2";
  EXPECT_THROW(receipts.saleReceipt(otherOrg, f.saleId, ReceiptLanguage::Fr), DomainError);
  // EXPECT_THROW also accepts subclasses of the named type, so the inner catch is what rules out a
  // DomainError.
  EXPECT_THROW(
      {
        try {
          receipts.returnReceipt(f.owner, "nope", ReceiptLanguage::Fr);
        } catch (const DomainError&) {
          FAIL() << "a missing return is a plain error";
        }
      },
      std::runtime_error);
}

// One of the two units of line-1 comes back: half of its 24.00 after discount is 12.00. It is
// negative as an item and positive as the cash handed over.
TEST_F(ReceiptServiceTest, ReturnDocument) {
  ReceiptDocument d =
      receipts.returnReceipt(f.owner, f.returnId, ReceiptLanguage::En, Reprint::Yes);
  EXPECT_EQ(d.title, "RETURN RECEIPT");
  EXPECT_EQ(d.meta[2], (ReceiptPair{"Original receipt", "ALG1-POS1-000042"}));
  EXPECT_EQ(d.meta[3], (ReceiptPair{"Reason", "Produit abîmé"}));
  EXPECT_EQ(d.items,
            (std::vector<ReceiptItem>{{"Lait demi-écrémé 1L", "1", "-12.00", std::nullopt}}));
  EXPECT_EQ(d.payments, (std::vector<ReceiptPair>{{"Cash", "12.00"}}));
  EXPECT_TRUE(d.isReprint);
}

TEST_F(ReceiptServiceTest, PrintSaleSendsTheDocumentsStreamAndRecordsIt) {
  configure(networkPrinter());
  // The options are, in order, reprint, openDrawer and language.
  PrintOutcome outcome =
      receipts.printSale(f.owner, {f.saleId, {false, true, ReceiptLanguage::Fr}});
  EXPECT_EQ(outcome, (PrintOutcome{true, std::nullopt, std::nullopt}));
  ASSERT_EQ(host.sent.size(), 1u);
  // The expected stream is built from the stored sale through saleReceipt, so this checks that
  // printing sends that same document, plus the pulse.
  EXPECT_EQ(host.sent[0],
            textReceiptStream(receipts.saleReceipt(f.owner, f.saleId, ReceiptLanguage::Fr),
                              networkPrinter(), DrawerPulse::Yes));
  auto prints = f.prints();
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(enumName(prints[0].documentType), "SALE");
  EXPECT_EQ(prints[0].documentId, f.saleId);
  EXPECT_EQ(prints[0].status, "PRINTED");
  EXPECT_EQ(prints[0].printerName, "10.0.0.9:9100");
  EXPECT_FALSE(prints[0].isReprint);
  EXPECT_EQ(prints[0].userId, f.owner.userId);
  // An original print leaves no reprint entry.
  EXPECT_EQ(f.count("SELECT count(*) FROM audit_logs WHERE action = 'RECEIPT_REPRINTED'"), 0);
}

TEST_F(ReceiptServiceTest, ReprintIsAuditedAndShowsThePrintingDevice) {
  configure(networkPrinter());
  // Another device of the business reprints: its till code, the stored sale's facts.
  rows::Device other;
  // The device needs its own row, since the receipt takes the till code from the session's device
  // and not from the sale.
  other.id = "device-2";
  other.organizationId = f.owner.organizationId;
  other.storeId = f.owner.storeId;
  other.code = "POS2";
  other.number = 2;
  other.name = "Caisse 2";
  f.db.execute(insert(other));
  Session elsewhere = f.owner;
  elsewhere.deviceId = "device-2";
  // Profiles are kept per device, so device-2 needs its own before it can print.
  hardware.setProfile(elsewhere, {[&] {
                        HardwareProfile p;
                        p.receiptPrinter = networkPrinter();
                        return p;
                      }()});
  // Nothing has been printed yet, so it is the flag alone that makes this a copy. With no language
  // given, the organization's applies, here French.
  EXPECT_TRUE(receipts.printSale(elsewhere, {f.saleId, {true, false, std::nullopt}}).ok);
  ReceiptDocument copy =
      receipts.saleReceipt(elsewhere, f.saleId, ReceiptLanguage::Fr, Reprint::Yes);
  EXPECT_EQ(copy.meta[3], (ReceiptPair{"Caisse", "POS2"}));
  EXPECT_EQ(host.sent.at(0), textReceiptStream(copy, networkPrinter(), DrawerPulse::No));
  EXPECT_TRUE(f.prints().at(0).isReprint);
  EXPECT_EQ(f.count("SELECT count(*) FROM audit_logs WHERE action = 'RECEIPT_REPRINTED' "
                    "AND entity_type = 'sale' AND entity_id = 'sale-1'"),
            1);
  // Reprinting needs sale.reprint.
  Session noReprint = f.owner;
  // Works on a copy of the session, so f.owner keeps its permission.
  noReprint.permissions.erase(Permission::SaleReprint);
  EXPECT_EQ(receipts.printSale(noReprint, {f.saleId, {true, false, std::nullopt}}).error,
            "Missing permission: sale.reprint");
}

// Once a receipt has printed, another print is a copy whatever the screen says: marked, audited
// and refused without sale.reprint.
TEST_F(ReceiptServiceTest, APrintAfterASuccessfulOneIsACopyWhateverTheScreenSays) {
  configure(networkPrinter());
  ASSERT_TRUE(receipts.printSale(f.owner, {f.saleId, {false, false, std::nullopt}}).ok);
  Session noReprint = f.owner;
  noReprint.permissions.erase(Permission::SaleReprint);
  EXPECT_EQ(receipts.printSale(noReprint, {f.saleId, {false, false, std::nullopt}}).error,
            "Missing permission: sale.reprint");
  // Still one: the refusal came before anything was sent.
  EXPECT_EQ(host.sent.size(), 1u);
  ASSERT_TRUE(receipts.printSale(f.owner, {f.saleId, {false, false, std::nullopt}}).ok);
  // The request did not ask for a copy, yet the stream equals the one built with Reprint::Yes.
  EXPECT_EQ(
      host.sent.at(1),
      textReceiptStream(receipts.saleReceipt(f.owner, f.saleId, ReceiptLanguage::Fr, Reprint::Yes),
                        networkPrinter(), DrawerPulse::No));
  // Three requests, one entry: neither the original nor the refused attempt counts as a reprint.
  EXPECT_EQ(f.count("SELECT count(*) FROM audit_logs WHERE action = 'RECEIPT_REPRINTED'"), 1);
}

TEST_F(ReceiptServiceTest, FailuresAreAnswersAndRecorded) {
  // expected is what the cashier sees; recordedError is the printer's own text as stored with the
  // attempt.
  struct Case {
    std::optional<ReceiptPrinterSettings> printer;
    std::string failure;
    PrintOutcome expected;
    std::optional<std::string> recordedError;
  };
  // The simulated failures are all thrown as the same exception type, so only their text can tell
  // them apart: "connection timed out" gives Timeout although the message also says "unreachable".
  const Case cases[] = {
      {std::nullopt,
       "",
       {false, "No receipt printer is configured on this till (Hardware).",
        PrintErrorCode::NotConfigured},
       "No receipt printer is configured on this device."},
      {networkPrinter(),
       "10.0.0.9:9100 unreachable: Connection refused",
       {false,
        "Printer unreachable: check it is on, connected and has paper. (10.0.0.9:9100 "
        "unreachable: Connection refused)",
        PrintErrorCode::Unavailable},
       "10.0.0.9:9100 unreachable: Connection refused"},
      {networkPrinter(),
       "10.0.0.9:9100 unreachable: connection timed out",
       {false,
        "The printer is not responding (timeout). (10.0.0.9:9100 unreachable: connection timed "
        "out)",
        PrintErrorCode::Timeout},
       "10.0.0.9:9100 unreachable: connection timed out"},
      {networkPrinter(),
       "write failed: Broken pipe",
       {false, "Printing failed. (write failed: Broken pipe)", PrintErrorCode::Failed},
       "write failed: Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    configure(c.printer);
    host.failure = c.failure;
    EXPECT_EQ(receipts.printSale(f.owner, {f.saleId, {}}), c.expected);
    // prints() lists the oldest first, so back() is the attempt just made.
    auto last = f.prints().back();
    EXPECT_EQ(last.status, "FAILED");
    EXPECT_EQ(last.error, c.recordedError);
  }
  // A sale that does not exist: the message, nothing recorded.
  const auto before = f.prints().size();
  // host.failure is still set from the last case. The answer is nonetheless about the sale,
  // because reading it fails before the printer is used.
  EXPECT_EQ(receipts.printSale(f.owner, {"nope", {}}),
            (PrintOutcome{false, "Sale not found", std::nullopt}));
  EXPECT_EQ(f.prints().size(), before);
}

// The request succeeds and the bytes equal those of the French document, so the replacement is
// silent for the caller.
TEST_F(ReceiptServiceTest, ArabicOnAnEscPosPrinterPrintsInFrench) {
  configure(networkPrinter());
  EXPECT_TRUE(receipts.printSale(f.owner, {f.saleId, {false, false, ReceiptLanguage::Ar}}).ok);
  EXPECT_EQ(host.sent.at(0),
            textReceiptStream(receipts.saleReceipt(f.owner, f.saleId, ReceiptLanguage::Fr),
                              networkPrinter(), DrawerPulse::No));
}

// configure() enables the drawer, so the missing pulse shows that returns ignore that setting.
TEST_F(ReceiptServiceTest, PrintReturnNeverOpensTheDrawer) {
  configure(networkPrinter());
  EXPECT_TRUE(receipts.printReturn(f.owner, {f.returnId, false, ReceiptLanguage::Fr}).ok);
  EXPECT_EQ(host.sent.at(0),
            textReceiptStream(receipts.returnReceipt(f.owner, f.returnId, ReceiptLanguage::Fr),
                              networkPrinter(), DrawerPulse::No));
  EXPECT_EQ(enumName(f.prints().at(0).documentType), "RETURN");
  EXPECT_EQ(receipts.printReturn(f.owner, {"nope", false, std::nullopt}).error, "Return not found");
}

TEST_F(ReceiptServiceTest, HardwareProfileIsTheDeviceSetting) {
  // A device with no stored setting reads as a default profile rather than as an error.
  EXPECT_EQ(hardware.getProfile(f.owner), HardwareProfile{});
  // The cashier may read the profile, as shown below, but not change it.
  DomainError e = testing::domainError([&] { hardware.setProfile(f.cashier, {}); });
  EXPECT_EQ(e.details(), nlohmann::json({{"permission", "hardware.manage"}}));

  HardwareProfile profile;
  profile.receiptPrinter = networkPrinter();
  profile.receiptPrinter->paperWidth = 58;
  hardware.setProfile(f.owner, {profile});
  EXPECT_EQ(hardware.getProfile(f.owner), profile);
  EXPECT_EQ(hardware.getProfile(f.cashier), profile);  // same device
  EXPECT_EQ(f.count("SELECT count(*) FROM settings WHERE scope = 'DEVICE' AND scope_id = "
                    "'device-1' AND key = 'hardware'"),
            1);
  EXPECT_EQ(f.count("SELECT count(*) FROM audit_logs WHERE action = 'SETTINGS_CHANGED' AND "
                    "entity_id = 'DEVICE:hardware'"),
            1);
  EXPECT_EQ(f.count("SELECT count(*) FROM sync_queue WHERE entity_type = 'settings' AND "
                    "entity_id = 'DEVICE:device-1:hardware'"),
            1);
  hardware.setProfile(f.owner, {HardwareProfile{}});
  // Saving again replaces the device's row instead of adding a second one. The UPDATE below has no
  // WHERE clause and relies on this single row.
  EXPECT_EQ(f.count("SELECT count(*) FROM settings"), 1);

  // A stored object lacking newer members reads them at their defaults.
  f.db.execute({"UPDATE settings SET value = ?",
                {std::string(R"({"cashDrawer":{"enabled":true}})")},
                Method::Run});
  HardwareProfile read = hardware.getProfile(f.owner);
  EXPECT_TRUE(read.cashDrawer.enabled);
  EXPECT_EQ(read.scanner, ScannerSettings{});

  struct Bad {
    std::int64_t port;
    std::int64_t paper;
    std::int64_t codePage;
  };
  // Each row departs from 9100, 80 and 16 in a single value, so each rejection has one cause.
  // Ports 0 and 65536 lie just outside the range 1 to 65535.
  for (const Bad& b : {Bad{0, 80, 16}, Bad{65536, 80, 16}, Bad{9100, 57, 16}, Bad{9100, 80, 256}}) {
    HardwareProfile p;
    p.receiptPrinter = networkPrinter();
    p.receiptPrinter->port = b.port;
    p.receiptPrinter->paperWidth = b.paper;
    p.receiptPrinter->codePage = b.codePage;
    EXPECT_EQ(testing::domainError([&] { hardware.setProfile(f.owner, {p}); }).code(),
              "VALIDATION");
  }
}

TEST_F(ReceiptServiceTest, DeviceOperationsUseTheStoredProfile) {
  EXPECT_EQ(hardware.openCashDrawer(f.cashier, {}).code, PrintErrorCode::NotConfigured);
  configure(networkPrinter());
  EXPECT_TRUE(hardware.openCashDrawer(f.cashier, {}).ok);
  // Index 0 is the pulse alone: the unconfigured attempt before it sent nothing.
  EXPECT_EQ(host.sent.at(0), drawerPulseStream(networkPrinter()));
  EXPECT_TRUE(hardware.testReceiptPrinter(f.owner, {}).ok);
  // Opening the drawer is open to the cashier, while the test print is not.
  EXPECT_EQ(testing::domainError([&] { hardware.testReceiptPrinter(f.cashier, {}); }).code(),
            "FORBIDDEN");
  EXPECT_EQ(hardware.probe(f.owner, {"10.0.0.9", 9100}).error, "Probe not supported");
  EXPECT_EQ(hardware.probe(f.owner, {"", 9100}).error, "Probe not supported");
  // The port is checked before support for probing, so this answer differs from the two above.
  EXPECT_EQ(hardware.probe(f.owner, {"10.0.0.9", 0}).error, "port must be 1 to 65535");
  EXPECT_TRUE(hardware.listPrinters(f.cashier).printers.empty());
}

}  // namespace
}  // namespace quorvel
