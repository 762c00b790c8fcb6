// Imports beside the requests: progress as the work reports it, one running import per user,
// the result or the failure answered once, and nobody else's job visible.
#include "host/bridge/import_jobs.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/testing/domain_error_of.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// Work that reports one row done and then waits until the test lets it finish.
struct Gate {
  // Guards reported and open, which the test and the job's thread share.
  std::mutex mutex;
  std::condition_variable changed;
  bool reported = false;
  bool open = false;

  // The returned work keeps a pointer to this gate, so the gate must live until the job has
  // finished.
  ImportJobs::Work work(ImportCommitResult result, bool fail = false) {
    return [this, result, fail](const ProductImportService::Progress& progress) {
      // Comes before reported is set, so once waitReported returns, the job already shows 1 of 2.
      progress(1, 2);
      std::unique_lock lock(mutex);
      reported = true;
      changed.notify_all();
      // Tests open before sleeping, so a release made before the work began is not missed.
      changed.wait(lock, [this] { return open; });
      if (fail) throw DomainError(ErrorCode::Forbidden, "Missing permission: product.manage");
      return result;
    };
  }
  // Without this wait, progress could be read before the job's thread ran and still show 0 done.
  void waitReported() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return reported; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

Session user(const std::string& id) {
  Session s;
  s.organizationId = "org";
  s.userId = id;
  return s;
}

// The poll that sees the job finished also removes it, so the returned state is the one chance to
// read the result. The error of a failed import passes through here.
ImportProgress waitFinished(ImportJobs& jobs, const Session& who, const std::string& id) {
  for (;;) {
    ImportProgress p = jobs.progress(who, id);
    if (p.finished) return p;
    std::this_thread::yield();
  }
}

TEST(ImportJobs, OneImportPerUserWithItsProgressAndItsResultOnce) {
  ImportJobs jobs;
  Gate gate;
  const Session amina = user("amina");
  const ImportProgress started = jobs.start(amina, 2, gate.work({2, {}}));
  EXPECT_FALSE(started.finished);
  gate.waitReported();
  const ImportProgress running = jobs.progress(amina, started.jobId);
  EXPECT_EQ(running.done, 1);
  EXPECT_EQ(running.total, 2);
  EXPECT_FALSE(running.finished);

  // Thrown before the second job is stored or its thread started, so the running one is untouched.
  EXPECT_EQ(domainError([&] { jobs.start(amina, 1, gate.work({})); }).message(),
            "An import is already running");
  // The same answer as for an unknown id, so it does not reveal that the job exists.
  EXPECT_EQ(domainError([&] { jobs.progress(user("karim"), started.jobId); }).message(),
            "Import not found");

  gate.release();
  const ImportProgress done = waitFinished(jobs, amina, started.jobId);
  ASSERT_TRUE(done.result);
  EXPECT_EQ(done.result->imported, 2);
  EXPECT_EQ(domainError([&] { jobs.progress(amina, started.jobId); }).message(),
            "Import not found");
  // Finished, the next import may start.
  Gate next;
  // Opened in advance, so this work runs through without waiting.
  next.release();
  const ImportProgress again = jobs.start(amina, 2, next.work({1, {}}));
  EXPECT_EQ(waitFinished(jobs, amina, again.jobId).result->imported, 1);
}

TEST(ImportJobs, AFailedImportRaisesItsErrorOnceFinished) {
  ImportJobs jobs;
  Gate gate;
  gate.release();
  const Session amina = user("amina");
  const ImportProgress started = jobs.start(amina, 2, gate.work({}, true));
  const auto error = domainError([&] { waitFinished(jobs, amina, started.jobId); });
  // Thrown on the job's thread, kept there and raised again in the polling thread with its code
  // intact.
  EXPECT_EQ(error.code(), "FORBIDDEN");
  // The job is forgotten before its error is raised, so a failure is also answered just once.
  EXPECT_EQ(domainError([&] { jobs.progress(amina, started.jobId); }).message(),
            "Import not found");
}

}  // namespace
}  // namespace quorvel
