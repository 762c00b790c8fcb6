// The hardware profile as the device keeps it: written whole, read back over the default
// profile, and a profile another version wrote, or a damaged one, still loads.
#include <gtest/gtest.h>

#include "hardware/testing/fake_print_host.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "store/record_codec.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

HardwareProfile networkProfile() {
  HardwareProfile profile;
  ReceiptPrinterSettings printer;
  printer.connection = PrinterConnection::Network;
  printer.host = "10.0.0.9";
  printer.graphics = GraphicsMode::Never;
  profile.receiptPrinter = printer;
  profile.cashDrawer.enabled = true;
  profile.scanner.prefix = "]C1";
  return profile;
}

TEST(HardwareProfileSetting, RoundTripAndLenientReading) {
  const HardwareProfile profile = networkProfile();
  EXPECT_EQ(readStoredRecord<HardwareProfile>(writeJson(profile)), profile);

  json stored = {{"receiptPrinter", {{"name", "EPSON"}, {"paperWidth", 58}, {"cutPaper", "yes"}}},
                 {"cashDrawer", {{"enabled", true}}},
                 {"scanner", nullptr}};
  HardwareProfile read = readStoredRecord<HardwareProfile>(stored);
  ASSERT_TRUE(read.receiptPrinter);
  EXPECT_EQ(read.receiptPrinter->name, "EPSON");
  EXPECT_EQ(read.receiptPrinter->paperWidth, 58);
  EXPECT_TRUE(read.receiptPrinter->cutPaper);  // wrong type keeps the default
  EXPECT_EQ(read.receiptPrinter->port, 9100);  // absent member: its default
  EXPECT_FALSE(read.receiptPrinter->graphics);
  EXPECT_EQ(read.scanner, ScannerSettings{});
  EXPECT_TRUE(read.cashDrawer.enabled);
  EXPECT_FALSE(read.labelPrinter);
  EXPECT_EQ(readStoredRecord<HardwareProfile>("not an object"), HardwareProfile{});
  EXPECT_EQ(writeJson(HardwareProfile{})["receiptPrinter"], nullptr);

  // A number beyond what an integer member holds is of another type too: it keeps the
  // default instead of wrapping to a negative port.
  stored["receiptPrinter"]["port"] = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(readStoredRecord<HardwareProfile>(stored).receiptPrinter->port, 9100);
}

TEST(HardwareProfileSetting, AProfileFromAnotherVersionOrDamagedStillLoads) {
  testing::CatalogFixture f;
  testing::FakeHost fake;
  DeviceHardwareService hardware{f.db, fake.functions(), f.clock};
  EXPECT_EQ(hardware.getProfile(f.cashier), HardwareProfile{});
  hardware.setProfile(f.owner, {networkProfile()});
  EXPECT_EQ(hardware.getProfile(f.cashier), networkProfile());

  auto storedAs = [&](const std::string& text) {
    f.db.execute({"UPDATE settings SET value = ? WHERE scope = 'DEVICE' AND key = 'hardware'",
                  {text},
                  Method::Run});
    return hardware.getProfile(f.cashier);
  };
  // A newer version's profile: a member this one does not know, a graphics mode it does not
  // know, a label printer whose numbers came back as text.
  const HardwareProfile newer = storedAs(
      R"({"receiptPrinter":{"connection":"NETWORK","host":"10.0.0.9","graphics":"sometimes",)"
      R"("paperWidth":58},"labelPrinter":{"name":"Etiquettes","widthMm":"40"},)"
      R"("customerDisplay":{"port":"COM3"}})");
  ASSERT_TRUE(newer.receiptPrinter);
  EXPECT_EQ(newer.receiptPrinter->host, "10.0.0.9");
  EXPECT_EQ(newer.receiptPrinter->paperWidth, 58);
  EXPECT_EQ(newer.receiptPrinter->graphics, std::nullopt);
  ASSERT_TRUE(newer.labelPrinter);
  EXPECT_EQ(newer.labelPrinter->name, "Etiquettes");
  EXPECT_EQ(newer.labelPrinter->widthMm, 50);
  EXPECT_EQ(storedAs("{\"receiptPrinter\": "), HardwareProfile{});
  EXPECT_EQ(storedAs("[]"), HardwareProfile{});
}

}  // namespace
}  // namespace quorvel
