// Test support: LibreOffice headless, the spreadsheet program users open our files with. One
// start converts every file of a test, with a profile of its own in a temporary folder, so a
// user's running LibreOffice is never asked and tests can run side by side.
#pragma once

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quorvel::testing {

class LibreOffice {
 public:
  LibreOffice() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-lo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
  }
  ~LibreOffice() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  LibreOffice(const LibreOffice&) = delete;
  LibreOffice& operator=(const LibreOffice&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  // A file of the test's folder with those bytes.
  std::filesystem::path file(const std::string& name, const std::string& bytes) const {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // soffice --convert-to target for all inputs at once (infilter: the import filter's options,
  // as "CSV:59,34,UTF8,1"); answers the folder the converted files are in.
  std::filesystem::path convert(const std::vector<std::filesystem::path>& inputs,
                                const std::string& target, const std::string& infilter = "") {
    const auto out = folder_ / ("out" + std::to_string(++runs_));
    std::vector<std::string> argv = {
        "timeout",      "300",
        "soffice",      "-env:UserInstallation=file://" + (folder_ / "profile").string(),
        "--headless",   "--norestore",
        "--nolockcheck"};
    if (!infilter.empty()) argv.push_back("--infilter=" + infilter);
    argv.insert(argv.end(), {"--convert-to", target, "--outdir", out.string()});
    for (const auto& input : inputs) argv.push_back(input.string());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "timeout", nullptr, nullptr, args.data(), environ) != 0) {
      throw std::runtime_error("cannot start soffice");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw std::runtime_error("soffice failed (is libreoffice-calc-nogui installed?)");
    }
    return out;
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("soffice wrote no " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path folder_;
  int runs_ = 0;
};

}  // namespace quorvel::testing
