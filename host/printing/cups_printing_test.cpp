// Printing through a real CUPS scheduler of the test's own, to the TCP test printer.
#include <gtest/gtest.h>

#include <zlib.h>
#include <chrono>
#include <thread>

#include "host/printing/cups_spooler.hpp"
#include "host/printing/printing_commands.hpp"
#include "host/testing/private_cups.hpp"
#include "host/testing/test_printer.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::PrivateCups;
using testing::TestPrinter;

// Each test drives the registered commands, as a caller of the program would, with its own device,
// session and command table. Only the scheduler is shared, so queues left behind by one test would
// be visible to the next.
class CupsPrinting : public ::testing::Test {
 protected:
  // One scheduler for the suite: starting cupsd takes a moment. Failing to start it fails
  // every test here with the reason; none is skipped.
  static void SetUpTestSuite() {
    // The exception is kept as text because the scheduler is needed by each test: SetUp then
    // reports the reason where the failure shows.
    try {
      cups_ = new PrivateCups();
    } catch (const std::exception& e) {
      startFailure_ = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete cups_;
    cups_ = nullptr;
  }

  // A fatal failure here keeps the test body from running, so the bodies can use cups_ without
  // checking it for null.
  void SetUp() override {
    ASSERT_NE(cups_, nullptr) << "the private cupsd did not start: " << startFailure_;
    registerPrintingCommands(commands_, sessions_, cups_->spooler());
  }

  // The queue points at this test's own printer, whose port is gone once the test ends. That is
  // why tests delete the queues they add.
  std::string queue(const std::string& name) {
    cups_->addRawQueue(name, "socket://127.0.0.1:" + std::to_string(printer_.port()));
    return name;
  }

  json command(const std::string& name, const json& args) {
    return commands_.find(name)->json(CommandArgs(name, args), CommandCaller{token_});
  }
  // Only CommandError is turned into text. Another exception type escapes and fails the test,
  // which keeps the error type part of what is checked.
  std::string commandError(const std::string& name, const json& args) {
    try {
      command(name, args);
    } catch (const CommandError& e) {
      return e.what();
    }
    ADD_FAILURE() << name << " did not fail";
    return "";
  }
  // Answers a JSON null when the queue is not listed, which callers test with is_null().
  json listed(const std::string& name) {
    for (const json& p : command("printer_list", json::object())) {
      if (p["name"] == name) return p;
    }
    return nullptr;
  }

  static PrivateCups* cups_;
  static std::string startFailure_;
  TestPrinter printer_;
  SessionStore sessions_;
  // Initialized from sessions_, so it must stay declared after it.
  std::string token_ = sessions_.open(Session{});
  CommandTable commands_;
};

PrivateCups* CupsPrinting::cups_ = nullptr;
std::string CupsPrinting::startFailure_;

TEST_F(CupsPrinting, ListsQueuesWithPortDriverDefaultAndStatus) {
  queue("Caisse_1");
  queue("Etiquettes");
  cups_->setDefault("Etiquettes");
  json caisse = listed("Caisse_1");
  ASSERT_TRUE(caisse.is_object()) << command("printer_list", json::object()).dump();
  EXPECT_EQ(caisse["port"], "socket://127.0.0.1:" + std::to_string(printer_.port()));
  EXPECT_EQ(caisse["status"], "READY");
  EXPECT_EQ(caisse["isDefault"], false);
  EXPECT_TRUE(caisse["driver"].is_string() || caisse["driver"].is_null());
  EXPECT_EQ(listed("Etiquettes")["isDefault"], true);
  // Compares only the number of fields: a sixth one in the listing would fail here.
  EXPECT_EQ(std::vector<std::string>({"name", "isDefault", "port", "driver", "status"}).size(),
            caisse.size());

  // The two queues become OFFLINE by different routes: one is stopped, the other still runs but
  // takes no new jobs.
  cups_->pauseQueue("Caisse_1");
  EXPECT_EQ(listed("Caisse_1")["status"], "OFFLINE");
  cups_->rejectJobs("Etiquettes");
  EXPECT_EQ(listed("Etiquettes")["status"], "OFFLINE");
  cups_->deleteQueue("Caisse_1");
  cups_->deleteQueue("Etiquettes");
  EXPECT_TRUE(listed("Caisse_1").is_null());
}

TEST_F(CupsPrinting, RawJobReachesTheDeviceUnchanged) {
  const std::string name = queue("Ticket");
  json data = json::array();
  Bytes expected;
  // 20000 bytes are 78 full rounds of the 256 values and 32 more, so the job is also long enough
  // to show a cut or a reordering.
  for (int i = 0; i < 20000; ++i) {
    data.push_back(i % 256);  // every byte value, ESC/POS commands and NULs included
    expected.push_back(static_cast<std::uint8_t>(i % 256));
  }
  EXPECT_TRUE(command("print_raw_windows", {{"printerName", name}, {"data", data}}).is_null());
  ASSERT_TRUE(printer_.waitForJobs(1, 20s)) << cups_->errorLog();
  EXPECT_EQ(printer_.jobs()[0], expected);
  // Nothing to print: no job, no failure. (The first job first leaves the queue: the backend
  // reports it done a moment after the device has it.)
  for (int i = 0; i < 100 && cups_->activeJobs(name) > 0; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(
      command("print_raw_windows", {{"printerName", name}, {"data", json::array()}}).is_null());
  // An empty document still creates a job on the scheduler, which submit() then cancels; none may
  // remain active.
  EXPECT_EQ(cups_->activeJobs(name), 0);
  EXPECT_FALSE(printer_.waitForJobs(2, 300ms));
  cups_->deleteQueue(name);
}

TEST_F(CupsPrinting, FailureTexts) {
  EXPECT_TRUE(commandError("print_raw_windows", {{"printerName", "Absente"}, {"data", {27, 64}}})
                  .starts_with("cannot open printer 'Absente': "));
  // Quotes, non-Latin letters and a slash all have to go into the printer URI, yet the message
  // must show the name exactly as given.
  for (const char* odd : {"Caisse \"1\"", "طابعة", "a/b"}) {
    SCOPED_TRACE(odd);
    EXPECT_TRUE(commandError("print_raw_windows", {{"printerName", odd}, {"data", {1}}})
                    .starts_with("cannot open printer '" + std::string(odd) + "': "));
  }
  // This queue exists but takes no jobs, so the text differs from that of a queue that cannot be
  // opened.
  const std::string name = queue("Refuse");
  cups_->rejectJobs(name);
  EXPECT_EQ(commandError("print_raw_windows", {{"printerName", name}, {"data", {1}}}),
            "printer 'Refuse' refused the job (offline?)");
  cups_->deleteQueue(name);

  // A scheduler that does not run.
  CommandTable offline;
  // A separate table, so that this spooler with no scheduler behind it does not replace the one
  // the fixture registered.
  registerPrintingCommands(offline, sessions_,
                           CupsSpooler(CupsEndpoint{"127.0.0.1", testing::closedPort()}));
  try {
    offline.find("printer_list")
        ->json(CommandArgs("printer_list", json::object()), CommandCaller{token_});
    ADD_FAILURE() << "printer_list without a scheduler answered";
  } catch (const CommandError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("cannot list printers: ")) << e.what();
  }
}

TEST_F(CupsPrinting, PausedQueueKeepsTheJobUntilResumed) {
  const std::string name = queue("EnPause");
  cups_->pauseQueue(name);
  // Pausing stops the processing, not the acceptance: the command succeeds although nothing is
  // printed yet.
  EXPECT_TRUE(command("print_raw_windows", {{"printerName", name}, {"data", {1, 2, 3}}}).is_null());
  EXPECT_EQ(cups_->activeJobs(name), 1);
  EXPECT_FALSE(printer_.waitForJobs(1, 300ms));
  // Deleted with its job waiting: the job goes with it and nothing reaches the device.
  cups_->deleteQueue(name);
  // Stricter than finding no jobs: the device was not even contacted.
  EXPECT_EQ(printer_.connections(), 0);
}

// Inflates the IDAT of a bitmap job's PNG and answers (width, height, rows).
struct DecodedPng {
  // ppm is the horizontal density in pixels per metre. rows keeps the inflated bytes as stored,
  // each row with its leading filter byte.
  std::uint32_t width = 0, height = 0, ppm = 0;
  std::string rows;
};
DecodedPng decodePng(const std::vector<std::uint8_t>& png) {
  DecodedPng out;
  // PNG integers are big-endian, whatever the machine's own order.
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
           std::uint32_t{png[at + 2]} << 8 | png[at + 3];
  };
  std::string idat;
  // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
  // 4-byte checksum, hence the step of 12 + length.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    std::uint32_t length = u32(at);
    std::string type(png.begin() + at + 4, png.begin() + at + 8);
    if (type == "IHDR") out.width = u32(at + 8), out.height = u32(at + 12);
    if (type == "pHYs") out.ppm = u32(at + 8);
    // The compressed stream may be split over several IDAT chunks, and it inflates only once they
    // are joined.
    if (type == "IDAT") idat.append(png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  // An upper bound for one bit per pixel. At 576 by 3, a row is 73 bytes with its filter byte, so
  // 219 are needed and 222 reserved; uncompress then sets size to the real length.
  uLongf size = (out.width + 15) / 8 * out.height + out.height;
  out.rows.resize(size);
  uncompress(reinterpret_cast<Bytef*>(out.rows.data()), &size,
             reinterpret_cast<const Bytef*>(idat.data()), idat.size());
  out.rows.resize(size);
  return out;
}

TEST_F(CupsPrinting, BitmapJobCarriesTheImageAtItsWidthOnPaper) {
  const std::string name = queue("Pilote");
  // One bit per pixel: 576 / 8 = 72 bytes a row, three rows, all white.
  std::string body(72 * 3, '\0');
  body[0] = '\x80';            // top-left pixel black
  body[72 * 2 + 71] = '\x01';  // bottom-right pixel black
  RawRequest request{body,
                     [&](const std::string& header) -> std::optional<std::string> {
                       if (header == "x-printer") return name;
                       if (header == "x-width") return "576";
                       if (header == "x-height") return "3";
                       // The leading plus sign is deliberate: the number parser accepts it.
                       if (header == "x-bytes-per-row") return "+72";
                       if (header == "x-width-mm") return "72";
                       return std::nullopt;
                     },
                     CommandCaller{token_}};
  EXPECT_TRUE(commands_.find("print_bitmap_windows")->raw(request).is_null());
  ASSERT_TRUE(printer_.waitForJobs(1, 20s)) << cups_->errorLog();
  // A raw queue passes the document through unfiltered, so the PNG itself reaches the device and
  // can be decoded.
  DecodedPng png = decodePng(printer_.jobs()[0]);
  EXPECT_EQ(png.width, 576u);
  EXPECT_EQ(png.height, 3u);
  // 576 * 25.4 / 72 = 203.2, rounded to 203 per inch, and 203 * 1000 / 25.4 = 7992.1 per metre.
  EXPECT_EQ(png.ppm, 7992u);  // 203 dpi: 576 dots over 72 mm
  ASSERT_EQ(png.rows.size(), 3u * 73);
  // Index 0 is the row's filter byte, so the first pixels are at 1. The bits are inverted on the
  // way: 0x80 becomes 0x7F, and the last byte's 0x01 becomes 0xFE.
  EXPECT_EQ(static_cast<std::uint8_t>(png.rows[1]), 0x7F);  // PNG greyscale: 0 is black
  EXPECT_EQ(static_cast<std::uint8_t>(png.rows[73 * 2 + 72]), 0xFE);
  cups_->deleteQueue(name);
}

TEST_F(CupsPrinting, BitmapRequestChecks) {
  // Sends one bitmap request and answers its error text, or "no error" when it passes.
  const auto run = [&](std::string body, std::map<std::string, std::string> headers) {
    RawRequest request{std::move(body),
                       [&](const std::string& h) -> std::optional<std::string> {
                         auto it = headers.find(h);
                         if (it == headers.end()) return std::nullopt;
                         return it->second;
                       },
                       CommandCaller{token_}};
    try {
      commands_.find("print_bitmap_windows")->raw(request);
    } catch (const CommandError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  std::map<std::string, std::string> ok = {{"x-printer", "Absente"},
                                           {"x-width", "576"},
                                           {"x-height", "2"},
                                           {"x-bytes-per-row", "72"},
                                           {"x-width-mm", "72"}};
  // Changes one header of the good request, or removes it when value is null, so each refusal
  // below has a single cause.
  auto with = [&](const char* key, const char* value) {
    auto h = ok;
    if (value)
      h[key] = value;
    else
      h.erase(key);
    return h;
  };
  // Two rows of 72 bytes, matching the good headers.
  const std::string body(144, '\0');
  EXPECT_EQ(run(body, with("x-printer", nullptr)), "missing header x-printer");
  EXPECT_EQ(run(body, with("x-height", nullptr)), "missing header x-height");
  EXPECT_EQ(run(body, with("x-width", "-1")), "x-width: invalid digit found in string");
  // 4294967296 is 2^32, one more than an unsigned 32-bit integer holds.
  EXPECT_EQ(run(body, with("x-width", "4294967296")),
            "x-width: number too large to fit in target type");
  EXPECT_EQ(run(body, with("x-width-mm", "")),
            "x-width-mm: cannot parse integer from empty string");
  // 71 bytes hold only 568 pixels, and two such rows make 142 bytes instead of 144. The next case
  // keeps the headers and halves the body.
  EXPECT_EQ(run(body, with("x-bytes-per-row", "71")), "bitmap size mismatch");
  EXPECT_EQ(run(body.substr(72), ok), "bitmap size mismatch");
  // The unchanged request passes the checks and fails only at the missing queue, which shows that
  // the refusals above came from the altered part.
  EXPECT_TRUE(run(body, ok).starts_with("cannot open printer 'Absente': "));
  EXPECT_EQ(commands_.find("print_bitmap_windows")->jsonBodyError, "expected raw bitmap bytes");
}

TEST(BitmapPpi, WidthOnPaper) {
  EXPECT_EQ(bitmapPpi(576, 72), 203);
  EXPECT_EQ(bitmapPpi(384, 48), 203);
  // 576 * 25.4 / 1 = 14630.4.
  EXPECT_EQ(bitmapPpi(576, 0), 14630);  // a zero width counts as one millimetre
}

TEST(PrinterStatus, FromStateAndReasons) {
  struct Case {
    int state;
    const char* reasons;
    bool accepting;
    const char* expected;
  };
  // States 3, 4 and 5 are idle, processing and stopped in IPP. The cases also fix the precedence:
  // a stopped printer with a paper jam is OFFLINE, not ERROR, and a harmless first reason does not
  // hide a serious second one.
  for (const Case& c :
       {Case{3, "none", true, "READY"}, Case{4, "", true, "READY"},
        Case{5, "paused", true, "OFFLINE"}, Case{3, "none", false, "OFFLINE"},
        Case{3, "offline-report", true, "OFFLINE"}, Case{3, "media-empty-error", true, "ERROR"},
        Case{3, "media-empty", true, "ERROR"}, Case{3, "media-low-warning", true, "READY"},
        Case{4, "toner-low-report,cover-open", true, "ERROR"},
        Case{5, "media-jam-error", true, "OFFLINE"}}) {
    SCOPED_TRACE(std::string(c.reasons) + " " + std::to_string(c.state));
    EXPECT_EQ(printerStatus(c.state, c.reasons, c.accepting), c.expected);
  }
}

}  // namespace
}  // namespace quorvel
