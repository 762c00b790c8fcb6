// Business, store and user administration on the bridge: "admin/..." and "stores/...". Every
// one acts for the token's session; the services check its permissions and the owner rules.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable adminOperations() {
  return {
      withSession<OrganizationPatch>(
          "admin/updateOrganization",
          [](S& s, const U& u, const OrganizationPatch& a) { s.admin.updateOrganization(u, a); }),
      withSession<StorePatch>(
          "admin/updateStore",
          [](S& s, const U& u, const StorePatch& a) { s.admin.updateStore(u, a); }),
      withSession<NoArgs>("admin/listUsers",
                          [](S& s, const U& u, const NoArgs&) { return s.admin.listUsers(u); }),
      hashing(withSession<UpdateUserRequest>(
          "admin/updateUser",
          [](S& s, const U& u, const UpdateUserRequest& a) { s.admin.updateUser(u, a); })),
      // The key opens the database and every backup: answered only after the password was
      // entered again, and the showing is in the audit log.
      hashing(withSession<PasswordConfirmation>(
          "admin/showRecoveryKey",
          [](S& s, const U& u, const PasswordConfirmation& a) {
            if (!s.options.recoveryKey) throw std::logic_error("no database key on this host");
            s.admin.authorizeRecoveryKey(u, a);
            return s.options.recoveryKey();
          })),
      withSession<NoArgs>("stores/list",
                          [](S& s, const U& u, const NoArgs&) { return s.stores.list(u); }),
      withSession<NewStoreRequest>(
          "stores/create",
          [](S& s, const U& u, const NewStoreRequest& a) { return s.stores.create(u, a); }),
  };
}

}  // namespace quorvel
