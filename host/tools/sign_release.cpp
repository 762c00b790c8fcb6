// sign_release: signs a release archive for the update feed with the release key.
//   sign_release KEY.pem VERSION ARCHIVE [URL]  writes ARCHIVE.minisig and, given the address
//                                               the archive will have, the feed's latest.json
//                                               beside it; prints the public key
//   sign_release KEY.pem --public-key           prints the public key (the build setting)
// The key file is an Ed25519 private key in PEM (`openssl genpkey -algorithm ed25519`); it
// stays with whoever makes releases and is never part of the sources.
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/updates/minisign.hpp"
#include "host/updates/release_manifest.hpp"

using namespace quorvel;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[2]) == "--public-key") {
      std::cout << publicKeyText(MinisignSigner(readFile(argv[1])).publicKey()) << std::endl;
      return 0;
    }
    if (argc != 4 && argc != 5) {
      std::cerr << "usage: sign_release KEY.pem VERSION ARCHIVE [URL] | sign_release KEY.pem "
                   "--public-key\n";
      return 2;
    }
    const std::string version = argv[2];
    versionParts(version);
    const MinisignSigner signer(readFile(argv[1]));
    const std::string signature = signer.sign(readFile(argv[3]), releaseComment(version));
    const std::string out = std::string(argv[3]) + ".minisig";
    std::ofstream(out, std::ios::binary) << signature;
    std::cerr << "wrote " << out << "\n";
    if (argc == 5) {
      const std::time_t now = std::time(nullptr);
      std::tm utc{};
      gmtime_r(&now, &utc);
      char date[32];
      std::strftime(date, sizeof date, "%FT%TZ", &utc);
      const nlohmann::json manifest = {
          {"version", version},
          {"notes", ""},
          {"pub_date", date},
          {"platforms",
           {{std::string(kUpdateTarget), {{"url", argv[4]}, {"signature", signature}}}}}};
      const auto feed = std::filesystem::path(argv[3]).parent_path() / "latest.json";
      std::ofstream(feed) << manifest.dump(2) << "\n";
      std::cerr << "wrote " << feed.string() << "\n";
    }
    std::cout << publicKeyText(signer.publicKey()) << std::endl;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "sign_release: " << e.what() << std::endl;
    return 1;
  }
}
