// Test support: a CUPS scheduler of the test's own (configuration, spool and state under a
// temporary directory, its own loopback port), never the machine's. Queues are added and
// changed through IPP as an administrator would. Starting fails loudly when cupsd cannot run.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "host/printing/cups_spooler.hpp"

namespace quorvel::testing {

class PrivateCups {
 public:
  // Starts cupsd in the foreground and waits until it answers; std::runtime_error (with the
  // scheduler's error log) when it does not within 15 s.
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  CupsEndpoint endpoint() const { return {"127.0.0.1", port_}; }
  CupsSpooler spooler() const { return CupsSpooler(endpoint()); }

  // A raw queue (no driver: jobs reach the device unfiltered) on the device URI, enabled and
  // accepting jobs. Throws std::runtime_error with the scheduler's message on failure.
  void addRawQueue(const std::string& name, const std::string& deviceUri);
  // A queue with a driver (the PPD file's filters turn jobs into the device's format) on the
  // device URI, which may be a file ("file:///...": the scheduler writes each job's output
  // there).
  void addDriverQueue(const std::string& name, const std::string& deviceUri,
                      const std::filesystem::path& ppd);
  void pauseQueue(const std::string& name);  // stopped: jobs wait, the queue reads as stopped
  void rejectJobs(const std::string& name);  // no longer accepts jobs
  void deleteQueue(const std::string& name);
  void setDefault(const std::string& name);

  // Jobs of the queue not yet completed (pending, held or processing).
  int activeJobs(const std::string& name);

  std::string errorLog() const;

 private:
  void adminRequest(int operation, const std::string& name, const std::string& deviceUri = "",
                    const std::filesystem::path& ppd = {});

  std::filesystem::path root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace quorvel::testing
