// sign_release: signs a release archive for the update feed with the release key.
//   sign_release KEY.pem VERSION ARCHIVE     writes ARCHIVE.minisig, prints the public key
//   sign_release KEY.pem --public-key        prints the public key (the build setting)
// The key file is an Ed25519 private key in PEM (`openssl genpkey -algorithm ed25519`); it
// stays with whoever makes releases and is never part of the sources.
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
    if (argc != 4) {
      std::cerr << "usage: sign_release KEY.pem VERSION ARCHIVE | sign_release KEY.pem "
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
    std::cout << publicKeyText(signer.publicKey()) << std::endl;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "sign_release: " << e.what() << std::endl;
    return 1;
  }
}
