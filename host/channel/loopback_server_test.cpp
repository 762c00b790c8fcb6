// The loopback channel over real HTTP: access checks, assets, commands and the bridge.
#include "host/channel/loopback_server.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "core/domain_error.hpp"
#include "host/app/database_commands.hpp"
#include "host/channel/assets.hpp"
#include "host/testing/temp_database.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

std::string brotli(const std::string& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 64;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

struct Fixture {
  testing::TempDatabase t;
  CommandTable commands;
  RpcRouter rpc;
  std::string indexBr = brotli("<html>start</html>");
  std::string salesBr = brotli("<html>sales</html>");
  std::vector<Asset> assets = {{"index.html", "text/html", indexBr},
                               {"sales/index.html", "text/html", salesBr}};
  std::unique_ptr<LoopbackServer> server;
  std::thread thread;
  std::string secret = "s3cr3t";
  std::string lastFileName;

  Fixture() {
    registerDatabaseCommands(commands, *t.db, [] { return std::int64_t{1700000000}; });
    commands.addRaw("save_file", "expected raw bytes", [this](const RawRequest& r) {
      auto name = r.header("x-file-name");
      if (!name) throw CommandError("missing file name");
      lastFileName = *name;
      return json(r.body.size());
    });
    rpc.add("test/echo", [](const json& args, const RpcContext& ctx) {
      return json{{"args", args}, {"session", ctx.sessionToken.value_or("")}};
    });
    rpc.add("test/domain", [](const json&, const RpcContext&) -> json {
      throw DomainError(ErrorCode::Validation, "Invalid e-mail address", {{"field", "email"}});
    });
    rpc.add("test/fault",
            [](const json&, const RpcContext&) -> json { throw std::runtime_error("boom"); });
    rpc.add("test/badArgs", [](const json&, const RpcContext&) -> json {
      throw BridgeArgumentError("invalid args for `test/badArgs`: `pin` must be text");
    });
    server = std::make_unique<LoopbackServer>(commands, rpc, secret, assets);
    server->bind(0);
    thread = std::thread([this] { server->run(); });
    httplib::Client probe("127.0.0.1", server->port());
    for (int i = 0; i < 100 && !probe.Get("/"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Fixture() {
    server->stop();
    thread.join();
  }

  httplib::Client client() {
    httplib::Client c("127.0.0.1", server->port());
    c.set_default_headers({{"x-quorvel-key", secret}});
    return c;
  }
  httplib::Result post(const std::string& path, const std::string& body,
                       const char* type = "application/json") {
    return client().Post(path, body, type);
  }
};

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
  EXPECT_NE(start->get_header_value("Set-Cookie").find("HttpOnly; SameSite=Strict"),
            std::string::npos);
  browser.set_default_headers({{"Cookie", std::string(kSecretCookie) + "=" + f.secret}});
  EXPECT_EQ(browser.Post("/rpc/test/echo", "{}", "application/json")->status, 200);
}

TEST(LoopbackServer, ServesAssetsByRouteCompressedOrPlainAndRefusesTraversal) {
  Fixture f;
  httplib::Client c("127.0.0.1", f.server->port());
  c.set_decompress(false);
  for (const char* path : {"/sales", "/sales/", "/sales/index.html"}) {
    SCOPED_TRACE(path);
    auto plain = c.Get(path);
    ASSERT_EQ(plain->status, 200);
    EXPECT_EQ(plain->body, "<html>sales</html>");
    EXPECT_NE(plain->get_header_value("Content-Security-Policy").find("default-src 'self'"),
              std::string::npos);
  }
  auto br = c.Get("/", {{"Accept-Encoding", "gzip, br"}});
  EXPECT_EQ(br->get_header_value("Content-Encoding"), "br");
  EXPECT_EQ(br->body, f.indexBr);
  for (const char* path :
       {"/../etc/passwd", "/sales/%2e%2e/index.html", "/%2e%2e%2fsales", "/missing"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(c.Get(path)->status, 404);
  }
}

TEST(LoopbackServer, CommandsAnswerResultsOrOneErrorText) {
  Fixture f;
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
    ASSERT_TRUE(body.is_string());
    if (!c.text.empty()) {
      EXPECT_EQ(body.get<std::string>(), c.text);
    }
  }
  // A backup label full of slashes stays inside the backups folder.
  auto backup = f.post("/cmd/db_backup", R"({"label":"../../x/y z.1"})");
  ASSERT_EQ(backup->status, 200);
  EXPECT_EQ(json::parse(backup->body),
            (f.t.dir.path() / "backups" / "1700000000-xyz1.sqlite").string());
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
  std::vector<Case> cases = {
      {"ventes%20du%20jour%C3%A9.csv", 200, "ventes du jour\xC3\xA9.csv"},
      {"100%.csv", 200, "100%.csv"},
      {"a%2520b", 200, "a%20b"},             // decoded once, never twice
      {"%FF.csv", 200, "\xEF\xBF\xBD.csv"},  // invalid UTF-8 becomes the replacement character
      {"a%0Ab", 500, ""},                    // a control character makes the header unusable
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.header);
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
  auto echo = c.Post("/rpc/test/echo", {{"x-session", "tok"}}, R"({"a":1})", "application/json");
  EXPECT_EQ(json::parse(echo->body), json::parse(R"({"args":{"a":1},"session":"tok"})"));
  auto domain = f.post("/rpc/test/domain", "{}");
  EXPECT_EQ(domain->status, 422);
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
  EXPECT_EQ(f.post("/rpc/test/echo", "{not json")->status, 400);
}

}  // namespace
}  // namespace quorvel
