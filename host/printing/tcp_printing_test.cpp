/*
 * Exercises the raw TCP sender and the probe over real loopback sockets: a recording printer, one
 * that never reads, a port that leaves connects unanswered and a closed port. Failure messages are
 * compared as text, because that text is part of the contract.
 */
#include "host/printing/tcp_printing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "host/testing/test_printer.hpp"

namespace quorvel {
namespace {

using testing::BlackholePort;
using testing::TestPrinter;
using namespace std::chrono_literals;

// Turns the expected exception into its text. When nothing is thrown it records a test failure and
// returns an empty string, so the caller's comparison still runs; exceptions of other types pass
// through.
std::string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no failure";
  return "";
}

TEST(PrintRawTcp, JobArrivesByteForByte) {
  TestPrinter printer;
  Bytes data;
  // The cast keeps the low 8 bits: i = 37 gives 259, stored as 3. The job is larger than the
  // printer's 65536-byte read buffer, so it has to be joined from several reads.
  for (int i = 0; i < 300000; ++i) data.push_back(static_cast<std::uint8_t>(i * 7));
  printRawTcp("127.0.0.1", printer.port(), data);
  printRawTcp("localhost", printer.port(), {});  // empty data: nothing sent, no failure
  // ASSERT stops the test here, before jobs[0] and jobs[1] are indexed.
  ASSERT_TRUE(printer.waitForJobs(2, 5s));
  auto jobs = printer.jobs();
  // Jobs are recorded as their connections end, so sorting by size puts the empty one first
  // regardless of order.
  std::sort(jobs.begin(), jobs.end(),
            [](const auto& a, const auto& b) { return a.size() < b.size(); });
  EXPECT_TRUE(jobs[0].empty());
  EXPECT_EQ(jobs[1], data);
}

TEST(PrintRawTcp, FailureTexts) {
  const int closed = testing::closedPort();
  const std::string at = "127.0.0.1:" + std::to_string(closed);
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", closed, {1}); }),
            at + " unreachable: Connection refused");
  // The zero limit is rejected before the connect, so the closed port is never tried.
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", closed, {1}, 0); }),
            at + " unreachable: cannot set a 0 duration timeout");
  // A time-out far beyond any wait still answers the refusal at once.
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", closed, {1}, 9007199254740991); }),
            at + " unreachable: Connection refused");
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", 70000, {1}); }),
            "invalid address 127.0.0.1:70000: port out of range");
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", 0, {1}); }),
            "invalid address 127.0.0.1:0: port out of range");
  for (const char* host : {"no-such-printer.invalid", "imprimante\"'; rm", "طابعة", ""}) {
    SCOPED_TRACE(host);
    // Only the prefix is compared, since the reason comes from the resolver and can differ between
    // machines.
    EXPECT_TRUE(failureOf([&] {
                  printRawTcp(host, 9100, {1});
                }).starts_with("invalid address " + std::string(host) + ":9100: "));
  }
}

TEST(PrintRawTcp, UnansweredConnectAndStalledPrinterCostTheirTimeOut) {
  BlackholePort blackhole;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", blackhole.port(), {1}, 300); }),
            "127.0.0.1:" + std::to_string(blackhole.port()) + " unreachable: connection timed out");
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Slightly under 300 ms, because the connect loop drops partial milliseconds.
  EXPECT_GE(elapsed, 290ms);
  EXPECT_LT(elapsed, 3s);

  TestPrinter stalled(TestPrinter::Mode::Stall);
  // Far more than the stalled printer's small receive buffer takes in, so the sender has to wait.
  Bytes big(16 * 1024 * 1024, 0x41);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(failureOf([&] { printRawTcp("127.0.0.1", stalled.port(), big, 300); }),
            "write failed: send timed out (the printer stopped reading)");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(TcpProbe, AnswersWithoutThrowing) {
  TestPrinter printer;
  ProbeResult ok = tcpProbe("127.0.0.1", printer.port());
  EXPECT_TRUE(ok.ok);
  ASSERT_TRUE(ok.latencyMs);
  EXPECT_LT(*ok.latencyMs, 1000);
  EXPECT_FALSE(ok.error);

  BlackholePort blackhole;
  ProbeResult slow = tcpProbe("127.0.0.1", blackhole.port(), 1);
  EXPECT_FALSE(slow.ok);
  EXPECT_FALSE(slow.latencyMs);
  EXPECT_NE(slow.error.value_or("").find("connection timed out"), std::string::npos);

  ProbeResult refused = tcpProbe("127.0.0.1", testing::closedPort());
  EXPECT_NE(refused.error.value_or("").find("refused"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
