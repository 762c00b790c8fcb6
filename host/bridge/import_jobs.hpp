// Product imports running beside the requests: a commit of thousands of rows outlasts any
// request, so the screen starts it and then asks how far it got until it is finished.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/record_fields.hpp"
#include "core/session.hpp"
#include "services/catalog/import_records.hpp"
#include "services/catalog/product_import_service.hpp"

namespace quorvel {

// How far an import got; result is there once finished.
struct ImportProgress {
  std::string jobId;
  std::int64_t done = 0;
  std::int64_t total = 0;
  bool finished = false;
  std::optional<ImportCommitResult> result;

  static constexpr std::string_view kName = "ImportProgress";
  static constexpr auto fields() {
    using P = ImportProgress;
    return std::tuple{field("jobId", &P::jobId), field("done", &P::done), field("total", &P::total),
                      field("finished", &P::finished), field("result", &P::result)};
  }
};

class ImportJobs {
 public:
  using Work = std::function<ImportCommitResult(const ProductImportService::Progress&)>;

  ImportJobs() = default;
  // Waits for the imports still running.
  ~ImportJobs();
  ImportJobs(const ImportJobs&) = delete;
  ImportJobs& operator=(const ImportJobs&) = delete;

  // Runs the work on a thread of its own for the session's user and answers its first state;
  // INVALID_STATE "An import is already running" while another of the same user runs.
  ImportProgress start(const Session& session, std::int64_t total, Work work);
  // The job's state for the user who started it (NOT_FOUND "Import not found" for anyone
  // else or an unknown id). A finished job is answered once more with its result, or its
  // failure is raised as the commit itself would have raised it, and then forgotten.
  ImportProgress progress(const Session& session, const std::string& jobId);

 private:
  struct Job {
    std::string owner;  // organization and user
    std::mutex mutex;
    ImportProgress state;
    std::exception_ptr failure;
    std::jthread thread;
  };
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
};

}  // namespace quorvel
