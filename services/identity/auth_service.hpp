// AuthService: sign-in with e-mail and password or with a PIN on this device, the lockout
// after repeated failures, user creation, PIN changes and sign-out, each with its audit entry.
// No password, PIN or hash is ever written to the audit log or answered.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/secret_hash.hpp"
#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/identity/identity_records.hpp"
#include "services/identity/sign_in_lockout.hpp"
#include "store/database.hpp"

namespace quorvel {

class AuthService {
 public:
  explicit AuthService(Database& db, Clock clock = {}, SecretHashing hashing = {});

  // Sign-in with e-mail (compared trimmed and lower-cased) and password. INVALID_CREDENTIALS
  // "Invalid credentials" on any failure, "Too many attempts. Try again in a minute." (details
  // lockedUntil) while the e-mail is locked; NOT_FOUND on a device that is not set up.
  Session login(std::string_view email, std::string_view password);
  // Sign-in with a user id and PIN; locks per user id, separately from the e-mail.
  Session loginWithPin(std::string_view userId, std::string_view pin);

  // The active users who may work in this device's store, by name.
  std::vector<DeviceUser> listDeviceUsers();

  // Creates an account (permission user.manage; only an owner creates an owner); answers its id.
  std::string createUser(const Session& session, const NewUser& user);
  // Sets a user's PIN: one's own with its proof (SetPinRequest), anyone else's with
  // user.manage, an owner's only by an owner. VALIDATION "PIN must be 4 to 8 digits" /
  // "Enter the current PIN or the password"; NOT_FOUND "User not found"; FORBIDDEN. A wrong
  // proof is INVALID_CREDENTIALS "Invalid credentials", audited and counted toward the lockout
  // of the sign-in it stands for (the user id for a PIN, the e-mail for a password), whose
  // lock refuses it in turn.
  void setPin(const Session& session, const SetPinRequest& request);
  // Records the sign-out.
  void logout(const Session& session);
  // Returns when the password is the signed-in user's own, entered again before something
  // that must not be left to an unattended session. Otherwise INVALID_CREDENTIALS, audited
  // PASSWORD_CONFIRM_FAILED and counted toward the lockout of the user's e-mail sign-in, whose
  // lock refuses it in turn.
  void confirmPassword(const Session& session, std::string_view password);

  // The device identity; NOT_FOUND "This device is not set up yet" without one.
  DeviceIdentity requireIdentity();
  // INVALID_CREDENTIALS "Too many attempts..." while the identifier is locked.
  void assertNotLocked(const std::string& identifier);
  // True when the user has no store access rows, or one names the store.
  bool hasStoreAccess(std::string_view userId, std::string_view storeId);

 private:
  struct Attempt;
  Session finishSignIn(const Attempt& attempt);
  // INVALID_CREDENTIALS unless the request proves that the signed-in user is at the till.
  void assertProvesOwnSecret(const Session& session, const rows::User& user,
                             const SetPinRequest& request);
  // The requested store restrictions without repeats; VALIDATION when one is not a store of
  // the session's organization.
  std::vector<std::string> storesOfOrganization(
      const Session& session, const std::optional<std::vector<std::string>>& storeIds);

  Database& db_;
  Clock clock_;
  SecretHashing hashing_;
  SignInLockout lockout_;
  // One sign-in at a time, so five failures lock an identifier however many requests race.
  std::mutex signInMutex_;
};

}  // namespace quorvel
