// One update installation at a time, run beside the program: the "pre-update-" backup first,
// then the download with its progress, the signature check and the unpacking (Updater), then
// the restart into the new version. The screens start it and read its progress.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "host/updates/updater.hpp"

namespace quorvel {

enum class InstallState { Idle, BackingUp, Downloading, Restarting, Failed };

template <>
struct EnumNames<InstallState> {
  static constexpr std::string_view kName = "InstallState";
  static constexpr std::array<std::pair<InstallState, std::string_view>, 5> kValues = {{
      {InstallState::Idle, "IDLE"},
      {InstallState::BackingUp, "BACKING_UP"},
      {InstallState::Downloading, "DOWNLOADING"},
      {InstallState::Restarting, "RESTARTING"},
      {InstallState::Failed, "FAILED"},
  }};
};

struct InstallProgress {
  static constexpr std::string_view kName = "InstallProgress";
  InstallState state = InstallState::Idle;
  std::string version;
  std::int64_t received = 0;
  std::optional<std::int64_t> total;  // none while the server has not announced it
  std::optional<std::string> error;   // with FAILED
  static constexpr auto fields() {
    using P = InstallProgress;
    return std::tuple{field("state", &P::state), field("version", &P::version),
                      field("received", &P::received), field("total", &P::total),
                      field("error", &P::error)};
  }
};

class UpdateInstaller {
 public:
  // backup: makes the database copy with that label (throws on failure); restart: ends this
  // program and starts the prepared version.
  UpdateInstaller(Updater& updater, std::function<void(const std::string& label)> backup,
                  std::function<void(const std::string& version)> restart);
  ~UpdateInstaller();

  Updater& updater() { return updater_; }
  // Starts installing the offered version; a second start while one runs changes nothing.
  InstallProgress start(const std::string& version);
  InstallProgress progress() const;
  // Waits for the running installation (tests).
  void wait();

 private:
  void run(const std::string& version);

  Updater& updater_;
  std::function<void(const std::string&)> backup_;
  std::function<void(const std::string&)> restart_;
  mutable std::mutex mutex_;
  InstallProgress progress_;
  std::thread worker_;
};

}  // namespace quorvel
