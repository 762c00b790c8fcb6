/*
 * Runs an installation on a worker thread and keeps its progress for other threads to read. start
 * launches run, which goes through check, backup, preparation and restart, and an exception from a
 * step ends in the Failed state with its text. The mutex guards both the progress and the thread
 * handle, and it is not held during the long steps, so progress() answers promptly.
 */
#include "host/updates/update_installer.hpp"

namespace quorvel {

UpdateInstaller::UpdateInstaller(Updater& updater, std::function<void(const std::string&)> backup,
                                 std::function<void(const std::string&)> restart)
    : updater_(updater), backup_(std::move(backup)), restart_(std::move(restart)) {}

// The worker uses this object's members, so it must end before they are destroyed.
UpdateInstaller::~UpdateInstaller() {
  wait();
}

InstallProgress UpdateInstaller::start(const std::string& version) {
  std::lock_guard lock(mutex_);
  const InstallState state = progress_.state;
  if (state == InstallState::BackingUp || state == InstallState::Downloading ||
      state == InstallState::Restarting) {
    return progress_;
  }
  // A failed run leaves a finished but joinable thread, and assigning over that would terminate
  // the program. Joining under the lock cannot deadlock: setting Failed is the worker's last use
  // of the mutex.
  if (worker_.joinable()) worker_.join();
  progress_ = {InstallState::BackingUp, version, 0, std::nullopt, std::nullopt};
  worker_ = std::thread([this, version] { run(version); });
  return progress_;
}

InstallProgress UpdateInstaller::progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

void UpdateInstaller::wait() {
  std::thread worker;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock but joined outside it, because run needs the mutex to finish.
    worker.swap(worker_);
  }
  if (worker.joinable()) worker.join();
}

void UpdateInstaller::run(const std::string& version) {
  const auto fail = [this](const std::string& error) {
    std::lock_guard lock(mutex_);
    progress_.state = InstallState::Failed;
    progress_.error = error;
  };
  try {
    // A copy that could not install is refused before anything else; nothing is downloaded
    // before the database copy exists, and a failed backup stops here.
    updater_.assertInstallable(version);
    backup_("pre-update-" + version);
    {
      std::lock_guard lock(mutex_);
      progress_.state = InstallState::Downloading;
    }
    DownloadEvents events;
    events.started = [this](std::optional<std::int64_t> total) {
      std::lock_guard lock(mutex_);
      progress_.total = total;
    };
    events.progress = [this](std::int64_t chunk) {
      std::lock_guard lock(mutex_);
      progress_.received += chunk;
    };
    updater_.prepare(version, events);
    {
      std::lock_guard lock(mutex_);
      progress_.state = InstallState::Restarting;
    }
    // If this returns normally, the state stays Restarting and later starts are turned away.
    restart_(version);
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

}  // namespace quorvel
