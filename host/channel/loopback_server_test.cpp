// The loopback channel over real HTTP: access checks, assets, commands and the bridge.
#include "host/channel/loopback_server.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "host/app/application.hpp"
#include "host/app/database_commands.hpp"
#include "host/channel/assets.hpp"
#include "host/channel/json_body.hpp"
#include "host/testing/temp_database.hpp"
#include "host/testing/test_printer.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Compresses the whole input in one call, at quality 5. `size` works both ways: it goes in as the
// capacity of the buffer and comes back as the number of bytes written.
std::string brotli(const std::string& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 64;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  // Cuts the worst-case buffer down to the compressed length; without this the asset would end in
  // a run of zero bytes after the brotli stream.
  out.resize(size);
  return out;
}

// A running channel for one test: a temporary database, a command table, a bridge with test
// operations, two brotli assets and the server on its own thread. Member order matters. The server
// is built from the tables, the assets and their bytes, so these are declared before it and
// destroyed after it.
struct Fixture {
  testing::TempDatabase t;
  CommandTable commands;
  RpcRouter rpc;
  SessionStore sessions;
  // Must stay above `assets`, whose initializer reads both compressed strings; members are
  // initialized in the order of their declaration.
  std::string indexBr = brotli("<html>start</html>");
  std::string salesBr = brotli("<html>sales</html>");
  std::vector<Asset> assets = {{"index.html", "text/html", indexBr},
                               {"sales/index.html", "text/html", salesBr}};
  std::unique_ptr<LoopbackServer> server;
  std::thread thread;
  std::string secret = "s3cr3t";
  // Written by the save_file handler on a server thread and read by the test without a lock. Read
  // it only after the answer has arrived, when the handler is done with it.
  std::string lastFileName;
  // Counts the sign-ins that have started, not those that have finished. Tests poll it until it
  // reaches 2, which means that both hashing threads are taken.
  std::atomic<int> hashesRun{0};
  // While held, a sign-in waits before its hashing: the test decides when the work may end.
  std::mutex hashingMutex;
  std::condition_variable hashingReleased;
  // Guarded by `hashingMutex`; change it through holdHashing() and releaseHashing().
  bool hashingHeld = false;

  // Registers every handler before the server exists, then follows the order the server asks for:
  // hashing operations, bind, run. It returns once a probe request is answered or 100 tries, 10 ms
  // apart, are used up, so tests can normally connect at once.
  explicit Fixture(ChannelLimits limits = {}) {
    // A client writing to a connection the server closed must see an error, not die.
    signal(SIGPIPE, SIG_IGN);
    // The statement commands serve the argument-reading cases below; the program never
    // registers them on its channel (see ProgramChannel below).
    registerStatementCommands(commands, *t.db);
    // A fixed clock makes backup names predictable: the backup test expects a file that starts
    // with 1700000000.
    registerDatabaseCommands(commands, *t.db, sessions, [] { return std::int64_t{1700000000}; });
    // A command that takes bytes instead of JSON. The second argument is the error text for a JSON
    // body: posting {"x":1} answers 400 with "expected raw bytes". On success the answer is the
    // body's length, and the decoded file name is kept for the test to compare.
    commands.addRaw("save_file", "expected raw bytes", [this](const RawRequest& r) {
      auto name = r.header("x-file-name");
      if (!name) throw CommandError("missing file name");
      lastFileName = *name;
      return json(r.body.size());
    });
    // Answers what the bridge passed in, so a test can see both the parsed arguments and the
    // session token. A request without a token shows as an empty string.
    rpc.add("test/echo", [](const json& args, const RpcContext& ctx) {
      return json{{"args", args}, {"session", ctx.sessionToken.value_or("")}};
    });
    // The three throwing operations cover the three error mappings: a DomainError becomes 422, any
    // other exception such as the runtime_error becomes 500, and a BridgeArgumentError becomes
    // 400.
    rpc.add("test/domain", [](const json&, const RpcContext&) -> json {
      throw DomainError(ErrorCode::Validation, "Invalid e-mail address", {{"field", "email"}});
    });
    rpc.add("test/fault",
            [](const json&, const RpcContext&) -> json { throw std::runtime_error("boom"); });
    rpc.add("test/badArgs", [](const json&, const RpcContext&) -> json {
      throw BridgeArgumentError("invalid args for `test/badArgs`: `pin` must be text");
    });
    // Stands for a sign-in: it holds its thread like an scrypt derivation does.
    rpc.add("test/hash", [this](const json&, const RpcContext&) -> json {
      // Counted before the wait, so that a test can see a held sign-in occupying its thread.
      ++hashesRun;
      {
        // The inner scope gives the mutex back before the sleep. Sleeping with it held would make
        // the two hashing threads take turns, and the queue would take twice as long to drain.
        std::unique_lock lock(hashingMutex);
        hashingReleased.wait(lock, [this] { return !hashingHeld; });
      }
      // The cost of one derivation. Tests rely on this length: 25 sign-ins on two threads need 13
      // rounds of 300 ms, about 3.9 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return true;
    });
    server = std::make_unique<LoopbackServer>(commands, rpc, secret, assets, limits);
    server->setHashingOperations({"test/hash"});
    // Port 0 takes any free port, so fixtures in parallel test runs do not collide. Binding before
    // the thread starts also means that port() is known to the probe below.
    server->bind(0);
    thread = std::thread([this] { server->run(); });
    httplib::Client probe("127.0.0.1", server->port());
    // A Result without a response counts as false, so the loop goes on only while the request
    // itself fails; an answer of any status ends it.
    for (int i = 0; i < 100 && !probe.Get("/"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The order matters: sign-ins still held are let go first, so none is left waiting for a release
  // that would never come. Then the server stops and its thread is joined, because destroying a
  // joinable std::thread ends the program.
  ~Fixture() {
    releaseHashing();
    server->stop();
    thread.join();
  }

  // Affects sign-ins that have not yet passed their wait; one already in its sleep runs on to its
  // end.
  void holdHashing() {
    std::lock_guard lock(hashingMutex);
    hashingHeld = true;
  }
  void releaseHashing() {
    {
      std::lock_guard lock(hashingMutex);
      hashingHeld = false;
    }
    // Wakes all waiters, since both hashing threads may be waiting; waking one would leave the
    // other blocked.
    hashingReleased.notify_all();
  }

  // A new client that carries the secret on every request. Each call opens its own, so threads of
  // a test can use it side by side without sharing a connection.
  httplib::Client client() {
    httplib::Client c("127.0.0.1", server->port());
    c.set_default_headers({{"x-quorvel-key", secret}});
    return c;
  }
  httplib::Result post(const std::string& path, const std::string& body,
                       const char* type = "application/json") {
    return client().Post(path, body, type);
  }
  // The Host value for hand-written requests. It must name our own address and port, since a
  // foreign Host is answered with 403.
  std::string host() const { return "127.0.0.1:" + std::to_string(server->port()); }
  // A session token for a user of the given role.
  std::string signIn(const std::string& role) {
    // Puts the session straight into the store, without a password or a login request. The
    // permissions come from the role, so "MANAGER" and "CASHIER" differ just as far as
    // resolvePermissions tells them apart.
    return sessions.open(
        Session{"org", "store", "device", "user", "Amina", role, resolvePermissions(role, {})});
  }
};

// A plain TCP client for what an HTTP library will not send: partial requests, floods,
// pipelines and bodies that look like requests.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      throw std::runtime_error("connect failed");
    }
    // Limits each read to 10 seconds, so that a connection the server wrongly keeps open makes a
    // test fail rather than hang.
    timeval tv{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  // Closes without reading what is left, which is also how a test plays a client that gives up on
  // its request.
  ~RawClient() { ::close(fd_); }
  // False once the peer has closed the connection.
  bool send(const std::string& data) {
    // A single ::send may take only part of the data, so the loop goes on from the first byte not
    // yet accepted. Success means that the kernel took the bytes, not that the server read them:
    // the first send after the peer closes can still succeed.
    std::size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Everything until the peer closes (or the 10 s receive time-out).
  std::string readAll() {
    std::string out;
    char buf[65536];
    for (;;) {
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      // Zero is an orderly close; a negative value is the time-out or a reset. All end the read
      // and return what has come so far, so callers judge by the text and cannot tell these
      // endings apart.
      if (n <= 0) return out;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
};

// Collects the status codes of all answers in a raw stream, in the order they were sent, so a
// pipeline may give {"200", "404", "200"}. A request line such as "GET / HTTP/1.1" does not match,
// since no three digits follow the version.
std::vector<std::string> statusLines(const std::string& stream) {
  std::vector<std::string> lines;
  std::regex status(R"(HTTP/1\.1 (\d{3}))");
  for (auto it = std::sregex_iterator(stream.begin(), stream.end(), status);
       it != std::sregex_iterator(); ++it) {
    lines.push_back((*it)[1]);
  }
  return lines;
}

// Each check is tried on its own. The Host and Origin cases carry the right secret, so their 403
// can come only from the foreign name, and the last cases show that our own origin and the cookie
// are let through.
TEST(LoopbackServer, RefusesForeignHostOriginAndMissingSecret) {
  Fixture f;
  httplib::Client anonymous("127.0.0.1", f.server->port());
  EXPECT_EQ(anonymous.Post("/rpc/test/echo", "{}", "application/json")->status, 403);
  anonymous.set_default_headers({{"x-quorvel-key", "wrong"}});
  EXPECT_EQ(anonymous.Post("/rpc/test/echo", "{}", "application/json")->status, 403);

  auto c = f.client();
  EXPECT_EQ(
      c.Post("/rpc/test/echo", {{"Host", "evil.example:80"}}, "{}", "application/json")->status,
      403);
  EXPECT_EQ(c.Post("/rpc/test/echo", {{"Origin", "http://evil.example"}}, "{}", "application/json")
                ->status,
            403);
  std::string own = "http://127.0.0.1:" + std::to_string(f.server->port());
  EXPECT_EQ(c.Post("/rpc/test/echo", {{"Origin", own}}, "{}", "application/json")->status, 200);
  // The cookie handed over by the start address works like the header.
  httplib::Client browser("127.0.0.1", f.server->port());
  auto start = browser.Get("/?k=" + f.secret);
  ASSERT_EQ(start->status, 302);
  // HttpOnly keeps page scripts from reading the secret, and SameSite=Strict keeps the browser
  // from sending it with requests that other sites start.
  EXPECT_NE(start->get_header_value("Set-Cookie").find("HttpOnly; SameSite=Strict"),
            std::string::npos);
  // The cookie is set by hand because this client does not store the one it was given.
  browser.set_default_headers({{"Cookie", std::string(kSecretCookie) + "=" + f.secret}});
  EXPECT_EQ(browser.Post("/rpc/test/echo", "{}", "application/json")->status, 200);
}

TEST(LoopbackServer, ServesAssetsByRouteCompressedOrPlainAndRefusesTraversal) {
  Fixture f;
  httplib::Client c("127.0.0.1", f.server->port());
  // Leaves bodies as they came over the wire; otherwise the client could unpack brotli itself and
  // hide which form the server sent.
  c.set_decompress(false);
  // All three spellings must reach the one asset "sales/index.html".
  for (const char* path : {"/sales", "/sales/", "/sales/index.html"}) {
    SCOPED_TRACE(path);
    auto plain = c.Get(path);
    ASSERT_EQ(plain->status, 200);
    // The fixture holds this page only in compressed form, so a readable body means that the
    // server unpacked it for this client.
    EXPECT_EQ(plain->body, "<html>sales</html>");
    EXPECT_NE(plain->get_header_value("Content-Security-Policy").find("default-src 'self'"),
              std::string::npos);
  }
  auto br = c.Get("/", {{"Accept-Encoding", "gzip, br"}});
  EXPECT_EQ(br->get_header_value("Content-Encoding"), "br");
  // For a client that accepts br the stored bytes go out unchanged, not unpacked and compressed
  // again.
  EXPECT_EQ(br->body, f.indexBr);
  // Parent steps are tried in plain form, with encoded dots and with an encoded slash as well.
  // They get the same 404 as a page that does not exist, so the answer does not tell them apart.
  for (const char* path :
       {"/../etc/passwd", "/sales/%2e%2e/index.html", "/%2e%2e%2fsales", "/missing"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(c.Get(path)->status, 404);
  }
}

TEST(LoopbackServer, CommandsAnswerResultsOrOneErrorText) {
  Fixture f;
  // One statement covers three conversions: true is bound as 1, the object as its JSON text, and
  // 18446744073709551615, too large for a signed 64-bit integer, comes back as the floating-point
  // 1.8446744073709552e19. With method "all" the answer is a list of rows, each a list of values.
  auto ok = f.post(
      "/cmd/db_execute",
      R"({"stmt":{"sql":"SELECT ?, ?, ?","params":[true,{"a":1},18446744073709551615],"method":"all"}})");
  ASSERT_EQ(ok->status, 200);
  EXPECT_EQ(json::parse(ok->body), json::parse(R"([[1,"{\"a\":1}",1.8446744073709552e19]])"));

  struct Case {
    std::string path, body;
    int status;
    std::string text;
  };
  // The statuses separate the causes: 400 for arguments or JSON that cannot be read, 401 for a
  // missing session, 404 for a command that is not registered and 500 for an SQL error. An empty
  // text means that only the status and the shape of the answer are checked, as for the cut-off
  // JSON.
  std::vector<Case> cases = {
      {"/cmd/db_execute", R"({"stmt":{"sql":"SELECT 1","method":"all"}})", 400,
       "invalid args `stmt` for command `db_execute`: missing field `params`"},
      {"/cmd/db_execute", R"({"stmt":"SELECT 1"})", 400,
       "invalid args `stmt` for command `db_execute`: invalid type: string \"SELECT 1\", expected "
       "struct Stmt"},
      {"/cmd/db_batch", R"({})", 400,
       "invalid args `stmts` for command `db_batch`: command db_batch missing required key stmts"},
      {"/cmd/db_backup", R"({"label":7})", 400,
       "invalid args `label` for command `db_backup`: invalid type: number 7, expected a string"},
      {"/cmd/db_backup", R"({"label":"x"})", 401, "Session expired; sign in again"},
      {"/cmd/db_execute", R"({"stmt":)", 400, ""},
      {"/cmd/print_raw_tcp", R"({})", 404, "Command print_raw_tcp not found"},
      {"/cmd/db_execute", R"({"stmt":{"sql":"SELECT nope","params":[],"method":"all"}})", 500,
       "no such column: nope"},
      {"/cmd/save_file", R"({"x":1})", 400, "expected raw bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = f.post(c.path, c.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    auto body = json::parse(r->body);
    // A command reports an error as one bare JSON string, while the bridge answers an object with
    // a message.
    ASSERT_TRUE(body.is_string());
    if (!c.text.empty()) {
      EXPECT_EQ(body.get<std::string>(), c.text);
    }
  }
  // A backup label full of slashes stays inside the backups folder.
  auto manager = f.client();
  // Setting default headers replaces the earlier set, so the secret has to be given again beside
  // the session.
  manager.set_default_headers({{"x-quorvel-key", f.secret}, {"x-session", f.signIn("MANAGER")}});
  // Slashes, dots and the space are dropped from the label: "../../x/y z.1" becomes "xyz1", so no
  // part of it can act as a folder.
  auto backup = manager.Post("/cmd/db_backup", R"({"label":"../../x/y z.1"})", "application/json");
  ASSERT_EQ(backup->status, 200);
  EXPECT_EQ(json::parse(backup->body),
            (f.t.dir.path() / "backups" / "1700000000-xyz1.sqlite").string());
  // One byte over the limit: 33554433 bytes where 33554432 are allowed.
  auto big = f.post("/cmd/db_execute", std::string(kMaxBodyBytes + 1, ' '));
  EXPECT_EQ(big->status, 413);
}

TEST(LoopbackServer, RawBodyHeadersArePercentDecodedOnce) {
  Fixture f;
  auto c = f.client();
  struct Case {
    const char* header;
    int status;
    const char* name;
  };
  // In "100%.csv" the percent sign is not followed by two hex digits, so it stays as it is. In
  // "a%2520b" only "%25" is decoded, to "%", which gives "a%20b"; a second pass would turn that
  // into a space.
  std::vector<Case> cases = {
      {"ventes%20du%20jour%C3%A9.csv", 200, "ventes du jour\xC3\xA9.csv"},
      {"100%.csv", 200, "100%.csv"},
      {"a%2520b", 200, "a%20b"},             // decoded once, never twice
      {"%FF.csv", 200, "\xEF\xBF\xBD.csv"},  // invalid UTF-8 becomes the replacement character
      {"a%0Ab", 500, ""},                    // a control character makes the header unusable
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.header);
    // Without this, the name left by the previous case would still be there when a request is
    // refused. The last case expects it empty, which shows that no name was recorded.
    f.lastFileName.clear();
    auto r =
        c.Post("/cmd/save_file", {{"x-file-name", k.header}}, "abc", "application/octet-stream");
    ASSERT_EQ(r->status, k.status) << r->body;
    EXPECT_EQ(f.lastFileName, k.name);
  }
}

TEST(LoopbackServer, BridgeMapsDomainErrorsAndFaults) {
  Fixture f;
  auto c = f.client();
  // The x-session header must arrive as the session token of the operation's context, and the body
  // as its arguments.
  auto echo = c.Post("/rpc/test/echo", {{"x-session", "tok"}}, R"({"a":1})", "application/json");
  EXPECT_EQ(json::parse(echo->body), json::parse(R"({"args":{"a":1},"session":"tok"})"));
  auto domain = f.post("/rpc/test/domain", "{}");
  EXPECT_EQ(domain->status, 422);
  // A domain error keeps its code and details so that the caller can point at the field; the plain
  // fault below carries a message alone.
  EXPECT_EQ(
      json::parse(domain->body),
      json::parse(
          R"({"code":"VALIDATION","message":"Invalid e-mail address","details":{"field":"email"}})"));
  auto fault = f.post("/rpc/test/fault", "{}");
  EXPECT_EQ(fault->status, 500);
  EXPECT_EQ(json::parse(fault->body), json::parse(R"({"message":"boom"})"));
  // A malformed argument is the caller's mistake, not the host's.
  auto badArgs = f.post("/rpc/test/badArgs", "{}");
  EXPECT_EQ(badArgs->status, 400);
  EXPECT_EQ(json::parse(badArgs->body),
            (json{{"message", "invalid args for `test/badArgs`: `pin` must be text"}}));
  EXPECT_EQ(f.post("/rpc/test/none", "{}")->status, 404);
  // The operation exists, so this 400 comes from the body, which is not JSON; the line before
  // shows 404 for an unknown operation.
  EXPECT_EQ(f.post("/rpc/test/echo", "{not json")->status, 400);
}

TEST(LoopbackServer, DeeplyNestedBodiesAreRefusedNotParsed) {
  Fixture f;
  // 100000 levels, enough to exhaust the stack of code that recurses once per level. Getting any
  // answer at all shows that the server survived it.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto rpc = f.post("/rpc/test/echo", deep);
  ASSERT_TRUE(rpc);
  EXPECT_EQ(rpc->status, 400);
  // Here the nesting is buried inside valid command arguments, so looking at the outer layer of
  // the body would not be enough.
  auto cmd = f.post("/cmd/db_execute",
                    R"({"stmt":{"sql":"SELECT ?","params":[)" + deep + R"(],"method":"all"}})");
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->status, 400);
  // Brackets inside strings are text, and ordinary nesting passes.
  std::string fine =
      R"({"a":[[[{"b":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}]]]})";
  EXPECT_EQ(f.post("/rpc/test/echo", fine)->status, 200);
  // The outer object, three arrays and the inner object make 5 levels; the brackets within the
  // string add none.
  EXPECT_EQ(jsonNestingDepth(fine), 5u);
}

TEST(LoopbackServer, SlowClientsCostNoWorkerAndHeaderFloodsAreCutOff) {
  Fixture f;
  std::string start = "GET / HTTP/1.1\r\nHost: " + f.host() + "\r\n";
  // More trickling clients than the pool has threads, each mid-way through its headers.
  std::vector<std::unique_ptr<RawClient>> slow;
  // 24 clients against 8 + 2 + 4 = 14 threads in the default limits. None of them sends the blank
  // line that ends the headers, and the vector keeps their connections open for the rest of the
  // test.
  for (int i = 0; i < 24; ++i) {
    slow.push_back(std::make_unique<RawClient>(f.server->port()));
    ASSERT_TRUE(slow.back()->send(start + "X-Slow: 1\r\n"));
  }
  auto c = f.client();
  // Well below the 30-second limits that would clear the slow clients away, so a request stuck
  // behind them fails here instead of getting through late.
  c.set_read_timeout(3, 0);
  auto light = c.Post("/rpc/test/echo", "{}", "application/json");
  ASSERT_TRUE(light);
  EXPECT_EQ(light->status, 200);

  // 32 MB of header lines: the connection's header memory fills, the request is refused and
  // the connection closed long before the flood is through.
  RawClient flood(f.server->port());
  ASSERT_TRUE(flood.send(start));
  std::string lines;
  // One pass of these lines is about 97 KB, already more than the 64 KB a connection may use for
  // its request line and headers.
  for (int i = 0; i < 4096; ++i) lines += "X-Flood-" + std::to_string(i) + ": aaaaaaaa\r\n";
  std::size_t sent = 0;
  while (sent < (32u << 20) && flood.send(lines)) sent += lines.size();
  // The loop can stop below 32 MB only through a failed send, that is, because the server closed
  // the connection.
  EXPECT_LT(sent, 32u << 20);
  EXPECT_EQ(c.Post("/rpc/test/echo", "{}", "application/json")->status, 200);
}

TEST(LoopbackServer, AnOverdueRequestIsClosedAtItsDeadline) {
  ChannelLimits limits;
  // Only the request deadline is shortened; the idle time-out stays at 30 seconds, so it cannot be
  // what closes this connection.
  limits.requestDeadlineSeconds = 1;
  Fixture f(limits);
  RawClient slow(f.server->port());
  ASSERT_TRUE(slow.send("GET / HTTP/1.1\r\nHost: " + f.host() + "\r\n"));
  // A header line now and then keeps an idle time-out at bay, not the deadline.
  auto begin = std::chrono::steady_clock::now();
  bool open = true;
  // Ends at the first send that fails. That may come a round or more after the server closed,
  // since a send just after the close can still succeed.
  for (int i = 0; i < 10 && open; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    open = slow.send("X-Slow: " + std::to_string(i) + "\r\n");
  }
  if (open) {
    EXPECT_EQ(slow.readAll(), "");  // the server hung up without answering
  }
  // Ten rounds of 500 ms take at least 5 seconds, so this holds only if the connection was cut off
  // before the loop ran out.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST(LoopbackServer, ARefusedRequestClosesItsConnectionAndPipelinesAnswerInOrder) {
  Fixture f;
  // No secret: refused, and the body (shaped like a request of its own) is never read as one.
  std::string smuggled = "GET /?k=x HTTP/1.1\r\nHost: " + f.host() + "\r\n\r\n";
  RawClient refused(f.server->port());
  refused.send("POST /rpc/test/echo HTTP/1.1\r\nHost: " + f.host() +
               "\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled);
  std::string answer = refused.readAll();
  EXPECT_EQ(statusLines(answer), std::vector<std::string>{"403"});
  EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos);

  // Three requests in one write: three answers, in the order asked.
  RawClient pipelined(f.server->port());
  std::string h = " HTTP/1.1\r\nHost: " + f.host() + "\r\n";
  // The last request asks for the connection to be closed, which ends readAll() at once instead of
  // after its 10-second time-out.
  pipelined.send("GET /sales" + h + "\r\nGET /missing" + h + "\r\nGET /" + h +
                 "Connection: close\r\n\r\n");
  std::string all = pipelined.readAll();
  EXPECT_EQ(statusLines(all), (std::vector<std::string>{"200", "404", "200"})) << all;
  auto sales = all.find("<html>sales</html>");
  auto start = all.find("<html>start</html>");
  ASSERT_NE(sales, std::string::npos);
  ASSERT_NE(start, std::string::npos);
  // The statuses alone could not tell the first 200 from the last, so the position of the two
  // pages settles the order.
  EXPECT_LT(sales, start);
}

// A NUL in the target would cut the path short where it is read as a C string: the start page
// for a traversal, a command or an operation for a path that names none. Refused before any
// routing or access check.
TEST(LoopbackServer, ATargetHoldingANulIsRefused) {
  Fixture f;
  struct Case {
    std::string method, target;
  };
  // Cut at the NUL, these targets would read as the start page, the sales page, the start address,
  // a command and a bridge operation. Each is tried where a shortened path would otherwise lead
  // somewhere.
  std::vector<Case> cases = {
      {"GET", "/index.html%00../../etc/passwd"},
      {"GET", "/sales%00"},
      {"GET", "/%00?k=" + f.secret},
      {"POST", "/cmd/db_recovery_key%00"},
      {"POST", "/cmd/db_recovery_key%00/x"},
      {"POST", "/rpc/test/echo%00"},
      {"POST", "/rpc/test/echo%00/more"},
  };
  // The requests carry the right secret and a manager's session, so a 400 can only come from the
  // target, not from missing access.
  const std::string manager = f.signIn("MANAGER");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    RawClient client(f.server->port());
    client.send(c.method + " " + c.target + " HTTP/1.1\r\nHost: " + f.host() +
                "\r\nx-quorvel-key: " + f.secret + "\r\nx-session: " + manager +
                "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                "Connection: close\r\n\r\n{}");
    std::string answer = client.readAll();
    EXPECT_EQ(statusLines(answer), std::vector<std::string>{"400"}) << answer;
    // These look for what a shortened path would have given away: the start page, the recovery key
    // and the echo's answer.
    EXPECT_EQ(answer.find("start</html>"), std::string::npos);
    EXPECT_EQ(answer.find(f.t.db->recoveryKey()), std::string::npos);
    EXPECT_EQ(answer.find("\"args\""), std::string::npos);
  }
  // The same paths without the NUL are served as before.
  EXPECT_EQ(f.client().Get("/index.html")->status, 200);
  EXPECT_EQ(f.post("/rpc/test/echo", "{}")->status, 200);
}

TEST(LoopbackServer, StartAddressRedirectsOnlyToAPathOfOurOwnOrigin) {
  Fixture f;
  struct Case {
    std::string target, location;
  };
  // A location that begins with two slashes would be read as another host, so the leading slashes
  // shrink to one. "%5C%5C" decodes to backslashes, which browsers treat like slashes, and falls
  // back to "/". The secret is dropped from the location, and a wrong k is redirected as well.
  std::vector<Case> cases = {
      {"//evil.example/?k=x", "/evil.example/"},
      {"/sales?k=" + f.secret, "/sales"},
      {"/?k=x", "/"},
      {"/%5C%5Cevil.example?k=x", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Written by hand so that the target reaches the server exactly as listed, without a library
    // tidying it first.
    RawClient client(f.server->port());
    client.send("GET " + c.target + " HTTP/1.1\r\nHost: " + f.host() +
                "\r\nConnection: close\r\n\r\n");
    std::string answer = client.readAll();
    EXPECT_EQ(statusLines(answer), std::vector<std::string>{"302"});
    // The line end is part of the search, so "/" matches only when it is the whole location and
    // not the start of a longer one.
    EXPECT_NE(answer.find("Location: " + c.location + "\r\n"), std::string::npos) << answer;
  }
}

TEST(LoopbackServer, ErrorAnswersCarryNosniff) {
  Fixture f;
  httplib::Client anonymous("127.0.0.1", f.server->port());
  // One request for each kind of refusal: no secret (403), unknown page (404), a failing operation
  // (500) and a broken body (400).
  std::vector<std::function<httplib::Result()>> requests = {
      [&] { return anonymous.Post("/rpc/test/echo", "{}", "application/json"); },
      [&] { return anonymous.Get("/missing"); },
      [&] { return f.post("/rpc/test/fault", "{}"); },
      [&] { return f.post("/rpc/test/echo", "{bad"); },
  };
  for (const auto& request : requests) {
    auto result = request();
    ASSERT_TRUE(result);
    EXPECT_GE(result->status, 400);
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

TEST(LoopbackServer, HashingWorkNeverQueuesLightRequestsAndNoConnectionIsReset) {
  Fixture f;
  std::atomic<int> failures{0}, hashed{0};
  std::vector<std::thread> clients;
  // 50 clients at once: half sign in (300 ms of hashing each, on two threads: nearly four
  // seconds of queued work), half make light requests. The sign-ins are held on both hashing
  // threads until the light request below has its answer.
  f.holdHashing();
  for (int i = 0; i < 50; ++i) {
    clients.emplace_back([&f, &failures, &hashed, i] {
      auto c = f.client();
      c.set_read_timeout(30, 0);  // the last sign-ins wait for all those before them
      // Odd clients sign in once and even ones send three echoes, which makes 25 sign-ins and 75
      // light requests.
      for (int k = 0; k < (i % 2 ? 1 : 3); ++k) {
        auto r = c.Post(i % 2 ? "/rpc/test/hash" : "/rpc/test/echo", "{}", "application/json");
        // An empty result is a connection that failed or was reset, so it counts as a failure just
        // like a wrong status.
        if (!r || r->status != 200) {
          ++failures;
        } else if (i % 2) {
          ++hashed;
        }
      }
    });
  }
  while (f.hashesRun < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Queued behind the sign-ins, it would wait for them until its client gave up.
  auto light = f.client().Post("/rpc/test/echo", "{}", "application/json");
  // Has to come before the join below: the signing-in clients wait for answers that the held
  // handlers cannot give.
  f.releaseHashing();
  ASSERT_TRUE(light);
  EXPECT_EQ(light->status, 200);
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures.load(), 0);
  // All sign-ins got through in the end: they were queued, not turned away.
  EXPECT_EQ(hashed.load(), 25);
}

TEST(LoopbackServer, WorkOfAClientThatGaveUpIsNotDone) {
  Fixture f;
  // Two sign-ins occupy the hashing threads...
  std::vector<std::thread> busy;
  for (int i = 0; i < 2; ++i) {
    busy.emplace_back([&f] { f.post("/rpc/test/hash", "{}"); });
  }
  while (f.hashesRun < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // ...while five more are queued by clients that close at once.
  std::string request = "POST /rpc/test/hash HTTP/1.1\r\nHost: " + f.host() +
                        "\r\nx-quorvel-key: " + f.secret +
                        "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
  // Each client is destroyed at the end of its round, so its connection closes while the request
  // still waits behind the two running sign-ins.
  for (int i = 0; i < 5; ++i) {
    RawClient gone(f.server->port());
    gone.send(request);
  }
  for (auto& t : busy) t.join();
  // Gives abandoned work time to show itself. A queued sign-in would start as soon as a thread is
  // free and raise the counter on entry, so 400 ms after the first two are done it would be
  // visible.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(f.hashesRun.load(), 2);
  // The hashing threads still serve a client that waits for its answer.
  EXPECT_EQ(f.post("/rpc/test/hash", "{}")->status, 200);
}

// Runs the real Application instead of the fixture's tables, so it checks which commands the
// program itself registers.
TEST(ProgramChannel, ServesNoRawSqlAndNoRecoveryKeyWithoutThePassword) {
  testing::TempDatabase t;
  // The Application takes over the database handle, while `t` stays in scope and outlives it.
  Application app(std::move(t.db));
  int port = app.server().bind(0);
  std::thread serving([&app] { app.server().run(); });
  std::string url = app.server().startUrl();
  // The per-run secret is read from the start address, as the window would get it; the 2 skips
  // "k=".
  std::string secret = url.substr(url.find("k=") + 2);
  auto call = [&](const std::string& path, const std::string& body,
                  const std::optional<std::string>& session) {
    httplib::Client c("127.0.0.1", port);
    httplib::Headers headers{{"x-quorvel-key", secret}};
    if (session) headers.emplace("x-session", *session);
    return c.Post(path, headers, body, "application/json");
  };
  auto session = [&](const std::string& role) {
    return app.sessions().open(
        Session{"org", "store", "device", "user", "Amina", role, resolvePermissions(role, {})});
  };
  std::string owner = session("OWNER");
  // Even an owner gets 404, not 403: the command is not registered on this channel, so no role can
  // reach it.
  EXPECT_EQ(
      call("/cmd/db_execute",
           R"({"stmt":{"sql":"UPDATE users SET role='OWNER'","params":[],"method":"run"}})", owner)
          ->status,
      404);
  EXPECT_EQ(call("/cmd/db_batch", R"({"stmts":[]})", owner)->status, 404);

  // The backup command does exist here, so a session without the right role is refused with 403,
  // unlike the 404 of the commands above.
  EXPECT_EQ(call("/cmd/db_backup", R"({"label":"x"})", session("CASHIER"))->status, 403);
  // The key is answered only by admin/showRecoveryKey, after the password is entered again:
  // no command hands it to a session alone.
  auto key = call("/cmd/db_recovery_key", "{}", session("OWNER"));
  EXPECT_EQ(key->status, 404);
  EXPECT_EQ(key->body.find(app.database().recoveryKey()), std::string::npos);
  // The server has to stop and its thread end before `app` goes out of scope, because the thread
  // is still inside its run().
  app.server().stop();
  serving.join();
}

TEST(ProgramChannel, ServesNoRawPrintingAndKeepsTheHardwareOperationsBehindTheirPermission) {
  testing::TempDatabase t;
  testing::TestPrinter printer;
  Application app(std::move(t.db));
  int port = app.server().bind(0);
  std::thread serving([&app] { app.server().run(); });
  std::string url = app.server().startUrl();
  std::string secret = url.substr(url.find("k=") + 2);
  auto post = [&](const std::string& path, const json& body,
                  const std::optional<std::string>& session = std::nullopt) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(30, 0);
    httplib::Headers headers{{"x-quorvel-key", secret}};
    if (session) headers.emplace("x-session", *session);
    return c.Post(path, headers, body.dump(), "application/json");
  };
  // The steps depend on each other: boot, then the business with its owner, then the owner's
  // login, and only then a cashier created with the owner's token.
  ASSERT_EQ(post("/rpc/app/boot", json::object())->status, 200);
  ASSERT_EQ(
      post("/rpc/setup/createBusiness",
           {{"business", {{"name", "Épicerie"}, {"locale", "fr"}, {"pricesIncludeTax", true}}},
            {"store", {{"name", "Centre"}, {"code", "ALG1"}}},
            {"device", {{"name", "Caisse 1"}, {"code", "P01"}}},
            {"owner",
             {{"name", "Samira"}, {"email", "samira@example.dz"}, {"password", "owner-secret"}}}})
          ->status,
      200);
  // Signs in through the real login operation, so the token comes from the program's own path and
  // not straight from the session store.
  auto signIn = [&](const char* email, const char* password) {
    auto answer = post("/rpc/auth/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(answer->status, 200) << answer->body;
    return json::parse(answer->body).at("token").get<std::string>();
  };
  const std::string owner = signIn("samira@example.dz", "owner-secret");
  ASSERT_EQ(post("/rpc/auth/createUser",
                 {{"name", "Amine"},
                  {"email", "amine@example.dz"},
                  {"password", "cashier-secret"},
                  {"role", "CASHIER"}},
                 owner)
                ->status,
            200);
  const std::string cashier = signIn("amine@example.dz", "cashier-secret");

  // No screen sends raw bytes, probes ports or lists queues: none of it is served, whoever asks.
  const json raw = {{"host", "127.0.0.1"}, {"port", printer.port()}, {"data", {27, 64}}};
  for (const char* command : {"print_raw_tcp", "tcp_probe", "print_raw_windows",
                              "print_bitmap_windows", "printer_list"}) {
    for (const std::string& session : {cashier, owner}) {
      SCOPED_TRACE(command);
      auto refused = post(std::string("/cmd/") + command, raw, session);
      ASSERT_TRUE(refused);
      EXPECT_EQ(refused->status, 404);
      EXPECT_EQ(json::parse(refused->body), std::string("Command ") + command + " not found");
    }
  }
  // The refusals above could still have had an effect; the printer's own count shows that nothing
  // connected to it.
  EXPECT_EQ(printer.connections(), 0);

  // The hardware layer still reaches the printer in process, for those who may ask it.
  const json probe = {{"host", "127.0.0.1"}, {"port", printer.port()}};
  auto probed = post("/rpc/hardware/probe", probe, owner);
  ASSERT_EQ(probed->status, 200) << probed->body;
  EXPECT_EQ(json::parse(probed->body).at("ok"), true);
  const json test = {{"settings",
                      {{"name", ""},
                       {"connection", "NETWORK"},
                       {"protocol", "ESC_POS"},
                       {"host", "127.0.0.1"},
                       {"port", printer.port()},
                       {"paperWidth", 80},
                       {"codePage", 16},
                       {"cutPaper", true},
                       {"openDrawerOnCash", true},
                       {"printBarcode", false},
                       {"printQr", false},
                       {"autoPrint", true},
                       {"graphics", "never"}}}};
  auto printed = post("/rpc/hardware/testReceiptPrinter", test, owner);
  ASSERT_EQ(printed->status, 200) << printed->body;
  EXPECT_EQ(json::parse(printed->body).at("ok"), true);
  // The probe's connection is a job of its own, with no bytes, and often complete before the
  // printer has even taken in the test print's: wait for both before counting connections.
  ASSERT_TRUE(printer.waitForJobs(2, std::chrono::seconds(10)));
  const auto jobs = printer.jobs();
  ASSERT_EQ(jobs.size(), 2u);
  // The probe connects and sends nothing, so exactly one of the two jobs is empty and the other
  // holds the test print.
  EXPECT_EQ(std::count_if(jobs.begin(), jobs.end(), [](const auto& job) { return job.empty(); }),
            1);
  // The count before the refused calls, compared again after them.
  const int reached = printer.connections();
  EXPECT_EQ(reached, 2);
  // The same arguments have just worked for the owner, so only the cashier's role can be the
  // reason for the refusal.
  for (const auto& [operation, args] : {std::pair{"/rpc/hardware/probe", probe},
                                        std::pair{"/rpc/hardware/testReceiptPrinter", test}}) {
    SCOPED_TRACE(operation);
    auto refused = post(operation, args, cashier);
    // The bridge reports a missing permission as a domain error, so it is 422 with the code
    // FORBIDDEN, where a command answers 403.
    EXPECT_EQ(refused->status, 422);
    EXPECT_EQ(json::parse(refused->body).at("code"), "FORBIDDEN");
  }
  // An unchanged count shows that the permission was checked before any connection to the printer
  // was made.
  EXPECT_EQ(printer.connections(), reached);
  app.server().stop();
  serving.join();
}

}  // namespace
}  // namespace quorvel
