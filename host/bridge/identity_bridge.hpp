// The bridge operations of business setup and sign-in ("setup/...", "auth/..."): JSON in and
// out, sign-ins answered with a session token, user operations acting for the token's session.
#pragma once

#include "host/bridge/session_store.hpp"
#include "host/channel/rpc_router.hpp"
#include "services/identity/auth_service.hpp"
#include "services/identity/setup_service.hpp"
#include "store/database.hpp"

namespace quorvel {

class IdentityBridge {
 public:
  // The services run over the driver; sign-ins open their sessions in the store.
  IdentityBridge(StatementDriver& driver, SessionStore& sessions, Clock clock = {},
                 SecretHashing hashing = {});

  // Registers setup/isInitialized, setup/createBusiness, setup/getDeviceIdentity,
  // setup/loadStoreContext, auth/login, auth/loginWithPin, auth/listDeviceUsers,
  // auth/createUser, auth/setPin and auth/logout.
  void registerOn(RpcRouter& rpc);

  SetupService& setup() { return setup_; }
  AuthService& auth() { return auth_; }

 private:
  nlohmann::json signedIn(const Session& session);

  Database db_;
  SessionStore& sessions_;
  SetupService setup_;
  AuthService auth_;
};

}  // namespace quorvel
