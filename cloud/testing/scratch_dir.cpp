// Scratch folders under the system's temporary folder.
#include <stdlib.h>

#include <stdexcept>

#include "cloud/testing/running_cloud.hpp"

namespace quorvel::cloud::testing {

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the six X's in place, so it needs this writable string, which afterwards
  // holds the folder's real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-cloud-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With ec, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace quorvel::cloud::testing
