// Cloud sync and the outbox on the bridge: "sync/..." and "outbox/...". The device token
// stays in the host: no answer here carries it.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

struct JoinProgress {
  static constexpr std::string_view kName = "JoinProgress";
  std::int64_t rows = 0;
  static constexpr auto fields() { return std::tuple{field("rows", &JoinProgress::rows)}; }
};

}  // namespace

OperationTable syncOperations() {
  return {
      withSession<NoArgs>("sync/status",
                          [](S& s, const U&, const NoArgs&) { return s.sync.status(); }),
      withSession<RecentConflictsRequest>("sync/recentConflicts",
                                          [](S& s, const U&, const RecentConflictsRequest& a) {
                                            return s.sync.recentConflicts(a);
                                          }),
      hashing(withSession<LinkRequest>(
          "sync/link", [](S& s, const U& u, const LinkRequest& a) { return s.sync.link(u, a); })),
      withSession<NoArgs>("sync/unlink", [](S& s, const U& u, const NoArgs&) { s.sync.unlink(u); }),
      withSession<NoArgs>("sync/sync", [](S& s, const U&, const NoArgs&) { return s.sync.sync(); }),
      // Before setup: a new device signs in to the cloud and joins a business there.
      withoutSession<CloudLoginRequest>(
          "sync/cloudLogin", [](S&, const CloudLoginRequest& a) { return cloudLogin(a); }),
      withoutSession<JoinRequest>("sync/join",
                                  [](S& s, const JoinRequest& a) { return s.sync.join(a); }),
      withoutSession<NoArgs>(
          "sync/joinProgress",
          [](S& s, const NoArgs&) { return JoinProgress{s.sync.joinProgress()}; }),

      withSession<NoArgs>(
          "outbox/stats",
          [](S& s, const U& u, const NoArgs&) { return s.outbox.stats(u.organizationId); }),
  };
}

}  // namespace quorvel
