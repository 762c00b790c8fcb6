// A till killed (SIGKILL) while it applies what it receives: each page went in with its cursor
// in one transaction, so the join started again on the same folder finishes with every row once.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "services/sync/testing/sync_fixture.hpp"

namespace quorvel {
namespace {

using testing::CloudProcess;
using testing::LinkedTill;

// Kills a child process in the middle of a join and checks that a second join on the same folder
// completes the data. Till a makes 30 products with one sale each and sends them to the cloud; the
// child joins into a fresh database and prints numbers that the parent reads through a pipe to
// time the kill. The parent then opens that database, joins again and compares it with till a.
TEST(SyncCrash, ATillKilledWhileJoiningFinishesWithNothingLostOrDoubled) {
  CloudProcess cloud;
  LinkedTill a;
  a.setStore(false, true);
  for (int i = 0; i < 30; ++i) {
    auto p = a.product("Article " + std::to_string(i));
    CheckoutRequest cart;
    cart.lines = {{.productId = p.id, .quantity = 1000}};
    cart.tenders = {{PaymentMethod::Cash, 20'000}};
    a.checkout.checkout(a.owner, cart);
  }
  a.link(cloud.url());
  a.engine.sync();

  testing::TempDatabase temp;
  migrate(*temp.db);
  temp.db.reset();  // the child process opens it
  CloudLoginResult login = cloudLogin({cloud.url(), testing::kOwnerEmail, testing::kCloudPassword});
  std::string bin = QUORVEL_JOIN_CHILD_BIN, dir = temp.dir.path().string(), url = cloud.url();
  std::string org = "org-1", store = "store-1";
  // argv holds pointers into these strings, so they must outlive the spawn; the null pointer ends
  // the list.
  std::vector<char*> argv = {bin.data(), dir.data(),   url.data(), login.loginToken.data(),
                             org.data(), store.data(), nullptr};
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, bin.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held the write end, fgets would never see the end of the output if the child
  // stopped early.
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  char line[64];
  while (fgets(line, sizeof line, out)) {
    if (std::atoi(line) >= 75) break;  // a few pages in
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  fclose(out);
  // A child that had already finished reports a normal exit, and the test stops instead of passing
  // without a kill.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the join ended before it could be killed";

  auto host = testing::openTestDatabase(temp.dir.path());
  Database db(*host);
  // Some products must already be committed, or the second join would merely be a first one.
  EXPECT_GT(db.scalar<std::int64_t>({"SELECT count(*) FROM products", {}, Method::Get}), 0);
  SyncEngine again(db, "0.8.2");
  JoinResult joined = again.join({url, "", org, store, "Caisse tuée", std::nullopt});
  a.engine.sync();
  EXPECT_EQ(testing::snapshot(a.db), testing::snapshot(db));
  EXPECT_EQ(db.scalar<std::int64_t>({"SELECT count(*) FROM sales", {}, Method::Get}), 30);
  // A movement counted twice or lost would leave a level whose quantity differs from the sum of
  // its movements.
  EXPECT_EQ(db.scalar<std::int64_t>(
                {"SELECT count(*) FROM stock_levels l WHERE quantity <> (SELECT sum(quantity) FROM "
                 "stock_movements m WHERE m.store_id = l.store_id AND m.product_id = l.product_id)",
                 {},
                 Method::Get}),
            0);
  EXPECT_EQ(joined.identity.organizationId, org);
}

}  // namespace
}  // namespace quorvel
