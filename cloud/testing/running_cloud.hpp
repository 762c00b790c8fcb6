// Test support: the cloud service on one engine, served over HTTP on a free loopback port,
// with a fresh empty store per instance. Typed tests run on both engines through
// CloudEngines.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cloud/cloud_service.hpp"
#include "cloud/cloud_store.hpp"
#include "cloud/http_server.hpp"
#include "cloud/postgres_engine.hpp"
#include "cloud/sqlite_engine.hpp"
#include "cloud/testing/cloud_client.hpp"
#include "cloud/testing/private_postgres.hpp"

namespace quorvel::cloud::testing {

// A unique empty folder, removed with its contents on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct OnSqlite {
  static constexpr const char* kName = "sqlite";
  ScratchDir dir;
  std::unique_ptr<SqlEngine> make() { return std::make_unique<SqliteEngine>(dir.path()); }
};

struct OnPostgres {
  static constexpr const char* kName = "postgresql";
  std::unique_ptr<SqlEngine> make() {
    return std::make_unique<PostgresEngine>(sharedPostgres().freshDatabase(), 8);
  }
};

using CloudEngines = ::testing::Types<OnSqlite, OnPostgres>;

struct EngineNames {
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};

template <typename Engine>
struct RunningCloud {
  Engine engineFactory;
  std::unique_ptr<SqlEngine> engine = engineFactory.make();
  CloudStore store{*engine};
  CloudService service;
  HttpServer server;
  int port = 0;
  CloudClient client{0};

  explicit RunningCloud(ServiceLimits limits = {}, CloudService::Clock clock = {})
      : service((store.createSchema(), store), limits, std::move(clock)),
        server([this](const HttpRequest& r) { return service.handle(r); }, serverOptions(limits)) {
    port = server.start();
    client = CloudClient(port);
  }

  static ServerOptions serverOptions(const ServiceLimits& limits) {
    ServerOptions options;
    options.maxBodyBytes = limits.maxBodyBytes;
    return options;
  }
};

}  // namespace quorvel::cloud::testing
