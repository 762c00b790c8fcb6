// Labels of a catalogue product on real transports: the ZPL, TSPL and EPL jobs a network label
// printer receives, a printer that does not answer, and the driver sheet through a CUPS queue
// with a driver, read back from the queue's output file with a barcode reader.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "hardware/escpos/cp1252.hpp"
#include "hardware/labels/label_sheet.hpp"
#include "hardware/testing/symbol_reader.hpp"
#include "host/printing/desktop_print_host.hpp"
#include "host/testing/private_cups.hpp"
#include "host/testing/test_printer.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "services/hardware/device_hardware_service.hpp"
#include "services/hardware/label_batch.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

std::string run(const std::string& command) {
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return "";
  std::string out;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) {
    out += buffer.data();
  }
  return out;
}

class LabelPrintingHost : public ::testing::Test {
 protected:
  void useLabelPrinter(const LabelPrinterSettings& printer) {
    HardwareProfile profile;
    profile.labelPrinter = printer;
    hardware.setProfile(f.owner, {profile});
  }
  LabelPrinterSettings network(LabelLanguage language, int port) {
    LabelPrinterSettings s;
    s.connection = LabelConnection::Network;
    s.host = "127.0.0.1";
    s.port = port;
    s.language = language;
    return s;
  }

  testing::CatalogFixture f;
  PrintHost host = desktopPrintHost();
  DeviceHardwareService hardware{f.db, host, f.clock};
  rows::Product milk = f.create("Lait demi-écrémé 1 L", "LAI-01-00001", "6130000123455");
};

TEST_F(LabelPrintingHost, NetworkPrinterReceivesTheProductInItsLanguage) {
  struct Case {
    LabelLanguage language;
    std::string name;  // as the language's encoding writes it
    std::string code;  // EAN-13 goes as 12 digits: the printer adds the check digit
  };
  const std::string name = "Lait demi-écrémé 1 L";
  const Bytes cp1252 = encodeCp1252(name);
  for (const Case& c :
       {Case{LabelLanguage::Zpl, "^FD" + name + "^FS", "^FD613000012345^FS"},
        Case{LabelLanguage::Tspl, "\"" + std::string(cp1252.begin(), cp1252.end()) + "\"",
             "\"EAN13\",96,1,0,2,2,\"613000012345\""},
        Case{LabelLanguage::Epl, "\"" + std::string(cp1252.begin(), cp1252.end()) + "\"",
             ",E30,2,2,96,B,\"613000012345\""}}) {
    SCOPED_TRACE(c.code);
    testing::TestPrinter printer;
    useLabelPrinter(network(c.language, printer.port()));
    const PrintResult r = hardware.printLabels(f.cashier, {{{milk.id, 2}}, {}});
    EXPECT_TRUE(r.ok) << r.error.value_or("");
    EXPECT_EQ(r.printerName, "127.0.0.1:" + std::to_string(printer.port()));
    ASSERT_TRUE(printer.waitForJobs(1, 20s));
    const auto job = printer.jobs().at(0);
    const std::string sent(job.begin(), job.end());
    EXPECT_NE(sent.find(c.name), std::string::npos) << sent;
    EXPECT_NE(sent.find("80,00 DZD"), std::string::npos) << sent;
    EXPECT_NE(sent.find(c.code), std::string::npos) << sent;
  }

  // The symbol of the same label, drawn as the driver sheet draws it, scans as the product's
  // code.
  LabelPrinterSettings sheet;
  const auto symbols = testing::readSymbols(
      labelImage(productLabelJob(milk, 1, "DZD", "fr-DZ"), sheet), "label-host-" + milk.sku);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].type, "EAN-13");
  EXPECT_EQ(symbols[0].data, "6130000123455");
}

TEST_F(LabelPrintingHost, APrinterThatDoesNotAnswerIsNotReportedAsPrinted) {
  useLabelPrinter(network(LabelLanguage::Zpl, testing::closedPort()));
  PrintResult refused = hardware.printLabels(f.cashier, {{{milk.id, 1}}, {}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.code, PrintErrorCode::Unavailable);
  EXPECT_NE(refused.error->find(" unreachable: "), std::string::npos);

  // A connection that never completes: the 5 s time-out, then TIMEOUT.
  testing::BlackholePort silent;
  useLabelPrinter(network(LabelLanguage::Tspl, silent.port()));
  PrintResult timedOut = hardware.testLabelPrinter(f.owner, {});
  EXPECT_FALSE(timedOut.ok);
  EXPECT_EQ(timedOut.code, PrintErrorCode::Timeout);
  EXPECT_NE(timedOut.error->find("connection timed out"), std::string::npos);
}

TEST_F(LabelPrintingHost, DriverSheetThroughACupsQueueWithADriver) {
  testing::PrivateCups cups;
  const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "labels-queue";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  std::filesystem::permissions(out, std::filesystem::perms::all);
  const std::filesystem::path file = out / "sheet.pdf";
  cups.addDriverQueue("Etiquettes_pilote", "file://" + file.string(),
                      "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
  PrintHost cupsHost = desktopPrintHost(cups.spooler());
  DeviceHardwareService viaCups(f.db, cupsHost, f.clock);
  LabelPrinterSettings driver;  // language DRIVER, connection WINDOWS_DRIVER
  driver.name = "Etiquettes_pilote";
  HardwareProfile profile;
  profile.labelPrinter = driver;
  viaCups.setProfile(f.owner, {profile});

  const PrintResult r = viaCups.printLabels(f.cashier, {{{milk.id, 2}}, {}});
  ASSERT_TRUE(r.ok) << r.error.value_or("");
  EXPECT_EQ(r.printerName, "Etiquettes_pilote");
  for (int i = 0;
       i < 600 && (cups.activeJobs("Etiquettes_pilote") > 0 || !std::filesystem::exists(file) ||
                   std::filesystem::file_size(file) == 0);
       ++i) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << cups.errorLog();
  // One page per copy.
  const std::string info = run("pdfinfo '" + file.string() + "'");
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 2) << info;
  // The printed page, read at a label printer's resolution, scans as the product's code.
  run("pdftoppm -r 203 -gray -png -singlefile -f 1 -l 1 '" + file.string() + "' '" +
      (out / "page").string() + "'");
  EXPECT_EQ(run("zbarimg -q --nodbus '" + (out / "page.png").string() + "'"),
            "EAN-13:6130000123455\n");

  // A queue that is not there: the spooler's text, UNAVAILABLE.
  driver.name = "Absente";
  profile.labelPrinter = driver;
  viaCups.setProfile(f.owner, {profile});
  const PrintResult missing = viaCups.printLabels(f.cashier, {{{milk.id, 1}}, {}});
  EXPECT_EQ(missing.code, PrintErrorCode::Unavailable);
  EXPECT_TRUE(missing.error->starts_with("cannot open printer 'Absente': ")) << *missing.error;
}

}  // namespace
}  // namespace quorvel
