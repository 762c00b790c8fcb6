/*
 * Connects the router's operation names to the setup and sign-in services. Each handler reads its
 * JSON body, calls a service and turns the result back into JSON. A sign-in stores its session and
 * answers a token; later user operations send that token and are resolved to the stored session,
 * so the body has no say in who is acting. The handlers capture this object, so it must outlive
 * the router's use of them.
 */
#include "host/bridge/identity_bridge.hpp"

#include "host/bridge/bridge_args.hpp"
#include "host/bridge/identity_json.hpp"

namespace quorvel {

using nlohmann::json;

// setup_ and auth_ are built from db_, so db_ must stay declared ahead of them in the class:
// members are initialised in declaration order, not in the order of this list.
IdentityBridge::IdentityBridge(StatementDriver& driver, SessionStore& sessions, Clock clock,
                               SecretHashing hashing)
    : db_(driver), sessions_(sessions), setup_(db_, clock, hashing), auth_(db_, clock, hashing) {}

json IdentityBridge::signedIn(const Session& session) {
  return {{"token", sessions_.open(session)}, {"session", sessionJson(session)}};
}

void IdentityBridge::registerOn(RpcRouter& rpc) {
  rpc.add("setup/isInitialized",
          [this](const json&, const RpcContext&) -> json { return setup_.isInitialized(); });
  rpc.add("setup/createBusiness", [this](const json& body, const RpcContext&) {
    return deviceIdentityJson(
        setup_.createBusiness(setupRequestFrom(BridgeArgs("setup/createBusiness", body))));
  });
  rpc.add("setup/getDeviceIdentity", [this](const json&, const RpcContext&) -> json {
    auto identity = getDeviceIdentity(db_);
    return identity ? deviceIdentityJson(*identity) : json(nullptr);
  });
  rpc.add("setup/loadStoreContext", [this](const json&, const RpcContext& ctx) {
    return storeContextJson(loadStoreContext(db_, sessions_.resolve(ctx.sessionToken)));
  });

  rpc.add("auth/login", [this](const json& body, const RpcContext&) {
    BridgeArgs args("auth/login", body);
    return signedIn(auth_.login(args.text("email"), args.text("password")));
  });
  rpc.add("auth/loginWithPin", [this](const json& body, const RpcContext&) {
    BridgeArgs args("auth/loginWithPin", body);
    return signedIn(auth_.loginWithPin(args.text("userId"), args.text("pin")));
  });
  rpc.add("auth/listDeviceUsers", [this](const json&, const RpcContext&) {
    json users = json::array();
    for (const DeviceUser& user : auth_.listDeviceUsers()) users.push_back(deviceUserJson(user));
    return users;
  });
  rpc.add("auth/createUser", [this](const json& body, const RpcContext& ctx) -> json {
    // Resolved before the body is read, so a caller without a live session is refused before
    // learning anything about its arguments.
    Session session = sessions_.resolve(ctx.sessionToken);
    return auth_.createUser(session, newUserFrom(BridgeArgs("auth/createUser", body)));
  });
  rpc.add("auth/setPin", [this](const json& body, const RpcContext& ctx) -> json {
    Session session = sessions_.resolve(ctx.sessionToken);
    BridgeArgs args("auth/setPin", body);
    auth_.setPin(session, args.text("userId"), args.text("pin"));
    return nullptr;
  });
  rpc.add("auth/logout", [this](const json&, const RpcContext& ctx) -> json {
    // The session is fetched while the token still resolves, because the audit step below needs
    // it. The dereference of the optional token also relies on this call having refused a request
    // without one.
    Session session = sessions_.resolve(ctx.sessionToken);
    // The token ends first, so a failed audit write never leaves the user signed in.
    sessions_.close(*ctx.sessionToken);
    auth_.logout(session);
    return nullptr;
  });
}

}  // namespace quorvel
