// The cash drawer on a real encrypted database: every opening outside a cash sale leaves an
// audit entry naming who, when and from which device, with how the kick went; the opening of
// the cash sale just rung up leaves none, once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hardware/testing/fake_print_host.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/receipts/receipt_service.hpp"
#include "services/receipts/testing/receipt_fixture.hpp"
#include "store/rows/sync.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

class CashDrawer : public ::testing::Test, protected testing::ReceiptFixture {
 protected:
  testing::FakeHost fake;
  DeviceHardwareService hardware{db, fake.functions(), clock};
  ReceiptService receipts{db, fake.functions(), clock};

  CashDrawer() {
    HardwareProfile profile;
    profile.receiptPrinter = ReceiptPrinterSettings{};
    profile.receiptPrinter->connection = PrinterConnection::Network;
    profile.receiptPrinter->host = "192.168.1.50";
    profile.cashDrawer.enabled = true;
    hardware.setProfile(owner, {profile});
  }

  std::vector<rows::AuditLog> drawerAudits() {
    return db.all(
        select<rows::AuditLog>().where(Sql("\"action\" LIKE 'DRAWER_%'")).orderBy(Sql("rowid")));
  }
};

TEST_F(CashDrawer, AnOpeningOnRequestIsAuditedWithWhoWhenWhereAndHowItWent) {
  nowMs += 1000;
  EXPECT_TRUE(hardware.openCashDrawer(cashier, {}).ok);
  ASSERT_EQ(fake.sent.size(), 1u);

  fake.failure = "192.168.1.50:9100 unreachable: Connection refused";
  nowMs += 1000;
  const PrintResult failed = hardware.openCashDrawer(owner, {});
  EXPECT_FALSE(failed.ok);

  const auto audits = drawerAudits();
  ASSERT_EQ(audits.size(), 2u);
  EXPECT_EQ(audits[0].action, "DRAWER_OPENED");
  EXPECT_EQ(audits[0].userId, cashier.userId);
  EXPECT_EQ(audits[0].deviceId, cashier.deviceId);
  EXPECT_EQ(audits[0].storeId, cashier.storeId);
  EXPECT_EQ(audits[0].createdAt, nowMs - 1000);
  EXPECT_EQ(audits[0].entityType, "device");
  EXPECT_EQ(audits[0].entityId, cashier.deviceId);
  EXPECT_EQ(audits[0].newValue->parse(), (json{{"printerName", "192.168.1.50:9100"}}));
  EXPECT_EQ(audits[1].action, "DRAWER_OPEN_FAILED");
  EXPECT_EQ(audits[1].userId, owner.userId);
  EXPECT_EQ(audits[1].createdAt, nowMs);
  EXPECT_EQ(audits[1].newValue->parse(),
            (json{{"printerName", "192.168.1.50:9100"},
                  {"code", "UNAVAILABLE"},
                  {"error", "192.168.1.50:9100 unreachable: Connection refused"}}));

  // No drawer set up: nothing was kicked, nothing is recorded.
  HardwareProfile off = hardware.getProfile(owner);
  off.cashDrawer.enabled = false;
  hardware.setProfile(owner, {off});
  EXPECT_EQ(hardware.openCashDrawer(cashier, {}).code, PrintErrorCode::NotConfigured);
  EXPECT_EQ(drawerAudits().size(), 2u);
}

TEST_F(CashDrawer, TheCashSaleJustRungUpOpensItUnauditedOnceOnly) {
  // The till prints no receipt by itself and asks for the drawer of its last cash sale.
  EXPECT_TRUE(hardware.openCashDrawer(owner, {saleId}).ok);
  EXPECT_TRUE(drawerAudits().empty());
  // Asked again for the same sale, by another cashier, or for no cash sale: on request.
  EXPECT_TRUE(hardware.openCashDrawer(owner, {saleId}).ok);
  EXPECT_TRUE(hardware.openCashDrawer(cashier, {saleId}).ok);
  EXPECT_TRUE(hardware.openCashDrawer(owner, {"no-such-sale"}).ok);
  const auto audits = drawerAudits();
  ASSERT_EQ(audits.size(), 3u);
  EXPECT_EQ(audits[0].newValue->parse().at("saleId"), saleId);
  EXPECT_EQ(audits[1].userId, cashier.userId);
  EXPECT_EQ(fake.sent.size(), 4u);
}

TEST_F(CashDrawer, AReceiptOpensItForItsCashSaleAndIsAuditedForAnythingElse) {
  const auto withDrawer = [&](bool reprint) {
    return receipts.printSale(owner, {saleId, {reprint, true, ReceiptLanguage::Fr}});
  };
  EXPECT_TRUE(withDrawer(false).ok);
  EXPECT_TRUE(drawerAudits().empty());
  // A copy is no sale taking cash.
  EXPECT_TRUE(withDrawer(true).ok);
  ASSERT_EQ(drawerAudits().size(), 1u);
  EXPECT_EQ(drawerAudits()[0].action, "DRAWER_OPENED");
  EXPECT_EQ(drawerAudits()[0].newValue->parse(),
            (json{{"printerName", "192.168.1.50:9100"}, {"saleId", saleId}}));
  // Nor is a sale paid by card.
  db.execute({"UPDATE payments SET method = 'CARD'", {}, Method::Run});
  EXPECT_TRUE(withDrawer(false).ok);
  EXPECT_EQ(drawerAudits().size(), 2u);
  // Without the drawer asked, a receipt is no opening.
  EXPECT_TRUE(receipts.printSale(owner, {saleId, {true, false, ReceiptLanguage::Fr}}).ok);
  EXPECT_EQ(drawerAudits().size(), 2u);
}

}  // namespace
}  // namespace quorvel
