// Test support: a till process that joins the business of a cloud service into a data folder,
// one small page at a time and slowly, printing each page's count, so that a test can kill it
// with SIGKILL while it applies and then finish the join on the same folder.
//   sync_join_child DATA_DIR SERVER_URL LOGIN_TOKEN ORGANIZATION STORE
#include <chrono>
#include <iostream>
#include <thread>

#include "host/testing/temp_database.hpp"
#include "services/sync/curl_transport.hpp"
#include "services/sync/sync_engine.hpp"

int main(int argc, char** argv) {
  using namespace quorvel;
  if (argc != 6) {
    std::cerr << "usage: sync_join_child DATA_DIR SERVER_URL LOGIN_TOKEN ORGANIZATION STORE\n";
    return 2;
  }
  auto host = testing::openTestDatabase(argv[1]);
  Database db(*host);
  CloudTransport real = curlTransport();
  SyncOptions options;
  options.pullBatch = 25;
  options.transport = [&real](const CloudRequest& request) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return real(request);
  };
  SyncEngine engine(db, "0.8.2", options);
  engine.join({argv[2], argv[3], argv[4], argv[5], "Caisse tuée", std::nullopt},
              [](std::int64_t rows) { std::cout << rows << std::endl; });
  std::cout << "joined" << std::endl;
  return 0;
}
