#include "host/bridge/import_jobs.hpp"

#include "core/domain_error.hpp"
#include "host/util/random_secret.hpp"

namespace quorvel {
namespace {

std::string ownerOf(const Session& session) {
  return session.organizationId + '\n' + session.userId;
}

}  // namespace

ImportJobs::~ImportJobs() {
  std::map<std::string, std::shared_ptr<Job>> jobs;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(jobs_);
  }
  for (auto& [id, job] : jobs) {
    if (job->thread.joinable()) job->thread.join();
  }
}

ImportProgress ImportJobs::start(const Session& session, std::int64_t total, Work work) {
  auto job = std::make_shared<Job>();
  job->owner = ownerOf(session);
  job->state.jobId = makeSecret().substr(0, 32);
  job->state.total = total;
  const ImportProgress first = job->state;
  {
    std::lock_guard lock(mutex_);
    // One import at a time per user: a second click must not write the same rows twice.
    for (const auto& [id, other] : jobs_) {
      std::lock_guard otherLock(other->mutex);
      if (other->owner == job->owner && !other->state.finished) {
        throw DomainError(ErrorCode::InvalidState, "An import is already running");
      }
    }
    jobs_.emplace(first.jobId, job);
  }
  // The job holds only itself: the thread never outlives the ImportJobs that joins it.
  job->thread = std::jthread([raw = job.get(), work = std::move(work)] {
    const auto heard = [raw](std::int64_t done, std::int64_t of) {
      std::lock_guard lock(raw->mutex);
      raw->state.done = done;
      raw->state.total = of;
    };
    std::optional<ImportCommitResult> result;
    std::exception_ptr failure;
    try {
      result = work(heard);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(raw->mutex);
    raw->state.result = std::move(result);
    raw->failure = failure;
    raw->state.finished = true;
  });
  return first;
}

ImportProgress ImportJobs::progress(const Session& session, const std::string& jobId) {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mutex_);
    auto found = jobs_.find(jobId);
    if (found == jobs_.end() || found->second->owner != ownerOf(session)) {
      throw DomainError(ErrorCode::NotFound, "Import not found");
    }
    job = found->second;
  }
  ImportProgress state;
  std::exception_ptr failure;
  {
    std::lock_guard lock(job->mutex);
    state = job->state;
    failure = job->failure;
  }
  if (!state.finished) return state;
  bool forgotten = false;
  {
    std::lock_guard lock(mutex_);
    forgotten = jobs_.erase(jobId) == 1;
  }
  // Only the caller that forgot the job waits for its thread (it is ending already).
  if (forgotten) job->thread.join();
  if (failure) std::rethrow_exception(failure);
  return state;
}

}  // namespace quorvel
