// Identity records as they cross the service bridge: sessions, device identities, store
// contexts and device users out; setup requests and new users in. Nothing here carries a
// password, PIN or hash out.
#pragma once

#include <nlohmann/json.hpp>

#include "core/session.hpp"
#include "host/bridge/bridge_args.hpp"
#include "services/identity/identity_records.hpp"

namespace quorvel {

nlohmann::json sessionJson(const Session& session);
nlohmann::json storeContextJson(const StoreContext& context);
nlohmann::json deviceUserJson(const DeviceUser& user);

SetupRequest setupRequestFrom(const BridgeArgs& args);
NewUser newUserFrom(const BridgeArgs& args);

}  // namespace quorvel
