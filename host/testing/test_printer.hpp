// Test support: a network receipt printer on a free loopback port. Records every job (the
// bytes of one connection) so tests check what reached the device, byte for byte.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::testing {

class TestPrinter {
 public:
  enum class Mode {
    Print,  // accepts and reads every job to its end
    Stall,  // accepts but never reads: a printer out of paper whose buffer is full
  };

  explicit TestPrinter(Mode mode = Mode::Print);
  ~TestPrinter();
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;

  int port() const { return port_; }

  // The jobs received so far, each complete (its connection closed).
  std::vector<std::vector<std::uint8_t>> jobs();
  // Waits until at least count jobs are complete; false when the time runs out.
  bool waitForJobs(std::size_t count, std::chrono::milliseconds timeout);
  // Connections accepted (complete or not).
  int connections() const { return connections_; }

 private:
  void run();

  Mode mode_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> jobs_;
  std::vector<int> stalled_;
  std::thread thread_;
};

// A loopback port on which a connection attempt never completes: a listener whose accept
// queue is full. Connects to it wait for their time-out.
class BlackholePort {
 public:
  BlackholePort();
  ~BlackholePort();
  int port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  int port_ = 0;
};

// A loopback port with nothing listening: connects are refused.
int closedPort();

}  // namespace quorvel::testing
