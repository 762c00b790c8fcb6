// Updates on the bridge: "updates/check" asks the feed for a newer version, "updates/lastError"
// says why the last check failed, "updates/install" starts installing the offer (backup,
// download, signature, restart) and "updates/progress" follows it. For those who manage the
// settings.
#include "core/permissions.hpp"
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

struct InstallArgs {
  static constexpr std::string_view kName = "InstallArgs";
  std::string version;
  static constexpr auto fields() { return std::tuple{field("version", &InstallArgs::version)}; }
};

using S = BridgeServices;
using U = Session;

UpdateInstaller& updatesOf(S& s, const U& u) {
  assertCan(u, Permission::SettingsManage);
  if (!s.options.updates) throw std::logic_error("updates are not available in this program");
  return *s.options.updates;
}

}  // namespace

OperationTable updateOperations() {
  return {
      withSession<NoArgs>(
          "updates/check",
          [](S& s, const U& u, const NoArgs&) { return updatesOf(s, u).updater().check(); }),
      withSession<NoArgs>(
          "updates/lastError",
          [](S& s, const U& u, const NoArgs&) { return updatesOf(s, u).updater().lastError(); }),
      withSession<InstallArgs>(
          "updates/install",
          [](S& s, const U& u, const InstallArgs& a) { return updatesOf(s, u).start(a.version); }),
      withSession<NoArgs>(
          "updates/progress",
          [](S& s, const U& u, const NoArgs&) { return updatesOf(s, u).progress(); }),
  };
}

}  // namespace quorvel
