// The printing commands over a loopback channel that serves them (the program's does not):
// answers and error texts, and a printer that does not answer holding up nobody but its caller.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "host/channel/loopback_server.hpp"
#include "host/printing/printing_commands.hpp"
#include "host/printing/printing_slots.hpp"
#include "host/testing/test_printer.hpp"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Runs a real server on its own thread for the life of a test. The handlers and the server work on
// the members above them, so the destructor has to end the thread before any member goes.
struct Channel {
  SessionStore sessions;
  std::string token = sessions.open(Session{});
  CommandTable commands;
  RpcRouter rpc;
  std::unique_ptr<LoopbackServer> server;
  std::thread thread;
  std::string secret = "k";

  Channel() {
    // The spooler points at a closed port, so printer_list fails the same way whatever print
    // queues the test machine has.
    registerPrintingCommands(commands, sessions,
                             CupsSpooler(CupsEndpoint{"127.0.0.1", testing::closedPort()}));
    server = std::make_unique<LoopbackServer>(commands, rpc, secret, std::span<const Asset>{});
    // Port 0 lets the system pick a free one. Binding happens before the thread starts, so post
    // can ask for the port as soon as the constructor returns.
    server->bind(0);
    thread = std::thread([this] { server->run(); });
  }
  ~Channel() {
    // stop makes run return and join waits for it; destroying a thread that is still joinable
    // would terminate the program.
    server->stop();
    thread.join();
  }
  httplib::Result post(const std::string& command, const json& args) {
    // A client per call lets several threads post at once without sharing a connection. The 30 s
    // read time-out is far above the printer time-outs used here, so the server's answer arrives
    // first.
    httplib::Client c("127.0.0.1", server->port());
    c.set_default_headers({{"x-quorvel-key", secret}, {"x-session", token}});
    c.set_read_timeout(30, 0);
    return c.Post("/cmd/" + command, args.dump(), "application/json");
  }
};

TEST(PrintingChannel, AnswersAndErrorTexts) {
  Channel channel;
  testing::TestPrinter printer;
  // A page without a signed-in session sends nothing anywhere.
  httplib::Client anonymous("127.0.0.1", channel.server->port());
  anonymous.set_default_headers({{"x-quorvel-key", channel.secret}});
  // The same arguments go to all three commands, since the session is resolved before any argument
  // is read.
  for (const char* command : {"print_raw_tcp", "tcp_probe", "printer_list"}) {
    auto refused = anonymous.Post(
        std::string("/cmd/") + command,
        json{{"host", "127.0.0.1"}, {"port", printer.port()}, {"data", {27, 64}}}.dump(),
        "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401) << command;
  }
  EXPECT_TRUE(printer.jobs().empty());
  auto ok = channel.post("print_raw_tcp",
                         {{"host", "127.0.0.1"}, {"port", printer.port()}, {"data", {27, 64, 10}}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, "null");
  ASSERT_TRUE(printer.waitForJobs(1, 5s));
  EXPECT_EQ(printer.jobs()[0], (std::vector<std::uint8_t>{27, 64, 10}));

  auto probe = channel.post("tcp_probe", {{"host", "127.0.0.1"}, {"port", printer.port()}});
  json answer = json::parse(probe->body);
  EXPECT_EQ(answer["ok"], true);
  EXPECT_TRUE(answer["latencyMs"].is_number_integer());
  EXPECT_TRUE(answer["error"].is_null());

  const int closed = testing::closedPort();
  auto refused =
      channel.post("print_raw_tcp", {{"host", "127.0.0.1"}, {"port", closed}, {"data", {1}}});
  EXPECT_EQ(refused->status, 500);
  // An error travels as a JSON string, so the body is parsed before its text is compared.
  EXPECT_EQ(json::parse(refused->body),
            "127.0.0.1:" + std::to_string(closed) + " unreachable: Connection refused");

  // Each case breaks one rule: port above 65535, port below 1, byte above 255, data that is no
  // array, negative time-out. Arguments are read before any socket is opened, so nothing needs to
  // listen on 9100, and the status is 400 rather than the 500 of a failed print.
  for (const json& bad :
       {json{{"host", "127.0.0.1"}, {"port", 70000}, {"data", {1}}},
        json{{"host", "127.0.0.1"}, {"port", 0}, {"data", {1}}},
        json{{"host", "127.0.0.1"}, {"port", 9100}, {"data", {256}}},
        json{{"host", "127.0.0.1"}, {"port", 9100}, {"data", "AAA"}},
        json{{"host", "127.0.0.1"}, {"port", 9100}, {"data", {1}}, {"timeoutMs", -1}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_EQ(channel.post("print_raw_tcp", bad)->status, 400);
  }
  auto list = channel.post("printer_list", json::object());
  EXPECT_EQ(list->status, 500);
  EXPECT_TRUE(json::parse(list->body).get<std::string>().starts_with("cannot list printers: "));
}

// Waits until `count` prints hold their printing slots; false when they never do.
bool slotsTaken(int count) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The server runs in this same process, so the test reads the very counter that the handlers
  // change.
  while (printingSlotsTaken() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// True while none of the prints has come back.
bool allWaiting(std::vector<std::future<httplib::Result>>& prints) {
  // A zero wait only asks whether the result is there. It answers timeout solely for work already
  // launched, so the prints must be started with std::launch::async; a deferred one would count as
  // not waiting.
  return std::all_of(prints.begin(), prints.end(),
                     [](auto& f) { return f.wait_for(0s) == std::future_status::timeout; });
}

TEST(PrintingChannel, APrinterThatDoesNotAnswerCostsOnlyItsCaller) {
  Channel channel;
  testing::BlackholePort blackhole;
  testing::TestPrinter printer;
  // Declared after the channel and the ports on purpose: a future from std::async blocks in its
  // destructor until its thread ends, so if an assertion leaves the test early, the threads finish
  // while what they captured by reference still exists.
  std::vector<std::future<httplib::Result>> stuck;
  // With 4 slots this stalls 3 prints and leaves exactly one slot for the probe.
  for (int i = 0; i < kPrintingSlots - 1; ++i) {
    stuck.push_back(std::async(std::launch::async, [&] {
      return channel.post(
          "print_raw_tcp",
          {{"host", "127.0.0.1"}, {"port", blackhole.port()}, {"data", {1}}, {"timeoutMs", 2000}});
    }));
  }
  // Without this wait the probe could run before the prints have claimed their slots, and its
  // success would prove nothing.
  ASSERT_TRUE(slotsTaken(kPrintingSlots - 1));
  auto probe = channel.post("tcp_probe", {{"host", "127.0.0.1"}, {"port", printer.port()}});
  EXPECT_EQ(json::parse(probe->body)["ok"], true);
  // Answered while the others still wait on their printer: it queued behind none of them.
  EXPECT_TRUE(allWaiting(stuck));
  for (auto& f : stuck) {
    auto r = f.get();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_NE(r->body.find("connection timed out"), std::string::npos);
  }
}

TEST(PrintingChannel, PrintsBeyondTheBoundAreRefusedAtOnce) {
  Channel channel;
  testing::BlackholePort blackhole;
  testing::TestPrinter printer;
  // The 1500 ms must outlast everything up to the refused probe, because the slots come free once
  // these prints time out.
  const json stalled = {
      {"host", "127.0.0.1"}, {"port", blackhole.port()}, {"data", {1}}, {"timeoutMs", 1500}};
  std::vector<std::future<httplib::Result>> stuck;
  for (int i = 0; i < kPrintingSlots; ++i) {
    stuck.push_back(
        std::async(std::launch::async, [&] { return channel.post("print_raw_tcp", stalled); }));
  }
  ASSERT_TRUE(slotsTaken(kPrintingSlots));
  const json good = {{"host", "127.0.0.1"}, {"port", printer.port()}, {"data", {7}}};
  auto refused = channel.post("print_raw_tcp", good);
  // At once: before any of the prints holding the slots has given up.
  EXPECT_TRUE(allWaiting(stuck));
  EXPECT_EQ(refused->status, 500);
  // The 4 is kPrintingSlots written out, so a change of that constant has to be made here too.
  EXPECT_EQ(json::parse(refused->body),
            "too many prints are waiting for their printers (4): try again when one has finished");
  // A probe needs a slot as well, but its refusal comes back as a result with ok false instead of
  // an error status.
  auto probe = json::parse(
      channel.post("tcp_probe", {{"host", "127.0.0.1"}, {"port", printer.port()}})->body);
  EXPECT_EQ(probe["ok"], false);
  // A slot is given back before its handler answers, so once every answer is in, all slots are
  // free for the print below.
  for (auto& f : stuck) EXPECT_EQ(f.get()->status, 500);
  // The slots are free again.
  EXPECT_EQ(channel.post("print_raw_tcp", good)->status, 200);
}

}  // namespace
}  // namespace quorvel
