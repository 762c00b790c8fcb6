// The HTTPS client: which addresses it takes, and that an answer far larger than any page of
// the service is refused while it arrives instead of filling the memory.
#include "services/sync/curl_transport.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/domain_error.hpp"
#include "services/sync/cloud_error.hpp"

namespace quorvel {
namespace {

// Checks the address rules with a table of inputs, then runs the real client against an httplib
// server on a free local port. Each server listens on its own thread, started after the bind has
// yielded the port, and is stopped and joined within the test. The transport tests provoke an
// oversized answer, a stopped server, a forbidden address and a cancelled request, and tell them
// apart by exception type and code.
TEST(CloudAddress, OnlyHttpsOrThisMachine) {
  struct Case {
    const char* in;
    const char* out;  // "" when refused
  } cases[] = {
      {" https://cloud.example.dz/ ", "https://cloud.example.dz"},
      {"https://cloud.example.dz:8443/base//", "https://cloud.example.dz:8443/base"},
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
      {"http://localhost:8787/", "http://localhost:8787"},
      {"http://cloud.example.dz", ""},
      {"http://127.0.0.1.evil.example", ""},
      {"http://localhost@evil.example", ""},
      {"ftp://cloud.example.dz", ""},
      {"file:///etc/passwd", ""},
      {"cloud.example.dz", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    if (*c.out) {
      EXPECT_EQ(checkServerUrl(c.in), c.out);
    } else {
      EXPECT_THROW(checkServerUrl(c.in), DomainError);
    }
  }
}

TEST(CurlTransport, RefusesAHundredMegabyteAnswerAndReportsNoServiceAsOffline) {
  httplib::Server server;
  server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(std::size_t{100} << 20, "application/json",
                             [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               // Pieces of at most 65,536 bytes spare the server from building 100
                               // MiB in memory; since every byte is a space, the offset does not
                               // matter.
                               std::string chunk(std::min<std::size_t>(length, 1 << 16), ' ');
                               (void)offset;
                               return sink.write(chunk.data(), chunk.size());
                             });
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  CloudTransport send = curlTransport();
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  try {
    send({"GET", base + "/huge", {}, ""});
    FAIL() << "taken";
  } catch (const CloudError& e) {
    // INTERNAL rather than OFFLINE shows that perform looked at the size before the general curl
    // failure.
    EXPECT_EQ(e.code(), "INTERNAL");
    EXPECT_EQ(e.message(), "The cloud's answer is larger than 32 MiB");
  }
  // With the server gone the same URL has no listener, so the next send fails to connect.
  server.stop();
  serving.join();
  try {
    send({"GET", base + "/huge", {}, ""});
    FAIL() << "reached";
  } catch (const CloudError& e) {
    EXPECT_EQ(e.code(), "OFFLINE");
  }
  // checkServerUrl throws before a connection is tried, so this needs no network.
  EXPECT_THROW(send({"GET", "http://example.com/v1/sync/pull", {}, ""}), DomainError);
}

TEST(CurlTransport, GivesUpARequestUnderWayWhenCancelled) {
  httplib::Server server;
  std::mutex lock;
  std::condition_variable released;
  bool answered = false;
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock guard(lock);
    // Holds the answer back until the client has given up. The predicate also covers a
    // notification sent before the wait begins.
    released.wait(guard, [&] { return answered; });
    res.set_content("{}", "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  CurlLimits limits;
  limits.cancel = cancel;
  CloudTransport send = curlTransport(limits);
  std::thread closing([&] {
    // Leaves the request time to reach the handler, so that the flag rises during the transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    *cancel = true;
  });
  try {
    send({"GET", "http://127.0.0.1:" + std::to_string(port) + "/slow", {}, ""});
    // Unlike FAIL, this does not return, so the handler is still released and the threads joined
    // below.
    ADD_FAILURE() << "answered";
  } catch (const CloudError& e) {
    EXPECT_EQ(e.code(), "OFFLINE");
    // The word comes from curl's message for a callback abort and rules out other OFFLINE causes,
    // such as a refused connection or a time-out.
    EXPECT_NE(e.message().find("aborted"), std::string::npos) << e.message();
  }
  {
    std::lock_guard guard(lock);
    answered = true;  // only now may the server answer: the request did not wait for it
  }
  // The handler must be released before the server is stopped and joined, or its thread would stay
  // blocked in the wait.
  released.notify_all();
  closing.join();
  server.stop();
  serving.join();
}

}  // namespace
}  // namespace quorvel
