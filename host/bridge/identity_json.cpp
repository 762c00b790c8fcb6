/*
 * Translates identity records to and from the bridge's JSON. Outgoing sessions and device users
 * are built member by member, so a field added to those types stays inside the host until it is
 * listed here. Incoming requests are read the same way: only the named members are taken, and
 * whatever else a screen sends is ignored.
 */
#include "host/bridge/identity_json.hpp"

#include "store/record_json.hpp"

namespace quorvel {

nlohmann::json sessionJson(const Session& session) {
  return {{"organizationId", session.organizationId},
          {"storeId", session.storeId},
          {"deviceId", session.deviceId},
          {"userId", session.userId},
          {"userName", session.userName},
          {"role", session.role},
          {"permissions", session.permissions}};
}

// Unlike the other two writers, this one sends whole records through recordJson, so what each part
// contains is decided by the record type and not here.
nlohmann::json storeContextJson(const StoreContext& context) {
  return {{"organization", recordJson(context.organization)},
          {"store", recordJson(context.store)},
          {"device", recordJson(context.device)}};
}

nlohmann::json deviceUserJson(const DeviceUser& user) {
  return {{"id", user.id}, {"name", user.name}, {"role", user.role}, {"hasPin", user.hasPin}};
}

SetupRequest setupRequestFrom(const BridgeArgs& args) {
  SetupRequest request;
  BridgeArgs business = args.object("business");
  request.business.name = business.text("name");
  request.business.legalName = business.optionalText("legalName");
  request.business.taxId = business.optionalText("taxId");
  request.business.tradeRegister = business.optionalText("tradeRegister");
  request.business.currency = business.optionalText("currency");
  request.business.timezone = business.optionalText("timezone");
  request.business.locale = business.optionalText("locale");
  request.business.pricesIncludeTax = business.optionalBoolean("pricesIncludeTax");

  BridgeArgs store = args.object("store");
  // A missing store name becomes empty text instead of an argument error, which leaves the
  // decision to the setup service. The device name below is handled alike, while both codes are
  // read as required.
  request.store.name = store.optionalText("name").value_or("");
  request.store.code = store.text("code");
  request.store.address = store.optionalText("address");
  request.store.phone = store.optionalText("phone");

  BridgeArgs device = args.object("device");
  request.device.name = device.optionalText("name").value_or("");
  request.device.code = device.text("code");

  BridgeArgs owner = args.object("owner");
  request.owner.name = owner.text("name");
  request.owner.email = owner.text("email");
  request.owner.password = owner.text("password");
  request.owner.pin = owner.optionalText("pin");
  return request;
}

// Takes the role as plain text and does not judge it; whether the caller may create such a user is
// decided in AuthService::createUser from the session.
NewUser newUserFrom(const BridgeArgs& args) {
  NewUser user;
  user.name = args.text("name");
  user.email = args.text("email");
  user.password = args.text("password");
  user.pin = args.optionalText("pin");
  user.role = args.text("role");
  user.storeIds = args.optionalTextList("storeIds");
  return user;
}

}  // namespace quorvel
