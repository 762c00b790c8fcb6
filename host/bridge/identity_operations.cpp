// Business setup and sign-in on the bridge: "setup/..." and "auth/...". Sign-ins answer an
// opaque token the host keeps the session behind; user operations act for that session.
#include "host/bridge/operation.hpp"
#include "host/platform/build_config.hpp"
#include "services/identity/setup_checks.hpp"

namespace quorvel {
namespace {

// Builds the tables that tie operation names to code: an entry names its argument record and gives
// a lambda that receives the shared BridgeServices and the decoded arguments. The wrapper around
// the lambda settles whether it also gets the caller's session, the session with its token, or
// neither. Both sign-ins finish in signedIn, which opens the session that later operations act for
// and that auth/logout closes. Boot and demo seeding each hold a lock from the shared services
// while they run.
struct LoginArgs {
  std::string email;
  std::string password;
  static constexpr std::string_view kName = "LoginArgs";
  // Pairs a name on the bridge with the member it stands for. A member left out of this tuple
  // stays invisible to code that walks the fields.
  static constexpr auto fields() {
    return std::tuple{field("email", &LoginArgs::email), field("password", &LoginArgs::password)};
  }
};

struct PinArgs {
  std::string userId;
  // Text rather than a number, so a PIN such as 0042 keeps its leading zeros.
  std::string pin;
  static constexpr std::string_view kName = "PinArgs";
  static constexpr auto fields() {
    return std::tuple{field("userId", &PinArgs::userId), field("pin", &PinArgs::pin)};
  }
};

// Answer of a successful sign-in: the token to send as x-session, and the session itself.
struct SignInResult {
  std::string token;
  Session session;
  static constexpr std::string_view kName = "SignInResult";
  static constexpr auto fields() {
    return std::tuple{field("token", &SignInResult::token),
                      field("session", &SignInResult::session)};
  }
};

// The last step of both sign-ins. Its session argument is the result of the login call, so a login
// that throws never gets here and no session is opened.
SignInResult signedIn(BridgeServices& s, Session session) {
  // Must come before the return, which moves the session away.
  std::string token = s.sessions.open(session);
  return {std::move(token), std::move(session)};
}

struct AppInfo {
  std::string name;
  std::string version;
  static constexpr std::string_view kName = "AppInfo";
  static constexpr auto fields() {
    return std::tuple{field("name", &AppInfo::name), field("version", &AppInfo::version)};
  }
};

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable appOperations() {
  return {
      tillOperation(withoutSession<NoArgs>("app/info",
                                           [](S&, const NoArgs&) {
                                             return AppInfo{kProductName, kVersion};
                                           })),
      withoutSession<NoArgs>("app/boot",
                             [](S& s, const NoArgs&) {
                               // The boot callback is optional, so it is tested before use. A host
                               // without one gets an error here, whereas app/notices answers an
                               // empty list.
                               if (!s.options.boot)
                                 throw std::logic_error("no boot sequence on this host");
                               // Held until the answer is built: a second app/boot waits for the
                               // first, then runs the callback again itself.
                               std::lock_guard lock(s.bootSerial);
                               return s.options.boot();
                             }),
      withoutSession<NoArgs>("app/notices",
                             [](S& s, const NoArgs&) {
                               // Both branches need the same type, hence the empty vector spelled
                               // out.
                               return s.options.notices ? s.options.notices()
                                                        : std::vector<StartupNotice>{};
                             }),
  };
}

// Setup and the sign-ins run without a session, since nobody can have one yet. Loading the store
// context, creating users, setting PINs and signing out receive the session found for the token,
// so the arguments never decide who is acting. The hashing wrapper goes around the entries that
// store or check a password or PIN, demo seeding included.
OperationTable identityOperations() {
  return {
      withoutSession<NoArgs>("setup/isInitialized",
                             [](S& s, const NoArgs&) { return s.setup.isInitialized(); }),
      withoutSession<SetupRequest>("setup/check",
                                   [](S&, const SetupRequest& a) { return setupProblems(a); }),
      hashing(withoutSession<SetupRequest>(
          "setup/createBusiness",
          [](S& s, const SetupRequest& a) { return s.setup.createBusiness(a); })),
      withoutSession<NoArgs>("setup/getDeviceIdentity",
                             [](S& s, const NoArgs&) { return getDeviceIdentity(s.db); }),
      tillOperation(withSession<NoArgs>(
          "setup/loadStoreContext",
          [](S& s, const U& u, const NoArgs&) { return loadStoreContext(s.db, u); })),
      // Two clicks must not seed twice: the second waits and then finds the device set up.
      // The answer is the demo's sign-ins, which the screen shows: they are public by design.
      hashing(withoutSession<NoArgs>("setup/seedDemo",
                                     [](S& s, const NoArgs&) {
                                       // Covers the seeding and the answer, and is released once
                                       // the lambda returns.
                                       std::lock_guard lock(s.demoSerial);
                                       seedDemo(s.db, s.options.demo, s.options.clock,
                                                s.options.hashing);
                                       // Taken from the demo options and not from the database, so
                                       // a repeated call gives the same sign-ins.
                                       return demoAccounts(s.options.demo);
                                     })),
      tillOperation(hashing(withoutSession<LoginArgs>("auth/login",
                                                      [](S& s, const LoginArgs& a) {
                                                        return signedIn(
                                                            s, s.auth.login(a.email, a.password));
                                                      }))),
      tillOperation(hashing(withoutSession<PinArgs>("auth/loginWithPin",
                                                    [](S& s, const PinArgs& a) {
                                                      // Takes a user id, as auth/listDeviceUsers gives it,
                                                      // where auth/login takes an email.
                                                      return signedIn(
                                                          s, s.auth.loginWithPin(a.userId, a.pin));
                                                    }))),
      tillOperation(withoutSession<NoArgs>(
          "auth/listDeviceUsers", [](S& s, const NoArgs&) { return s.auth.listDeviceUsers(); })),
      hashing(withSession<NewUser>(
          "auth/createUser",
          [](S& s, const U& u, const NewUser& a) { return s.auth.createUser(u, a); })),
      hashing(withSession<SetPinRequest>(
          "auth/setPin", [](S& s, const U& u, const SetPinRequest& a) { s.auth.setPin(u, a); })),
      tillOperation(
          withSessionToken<NoArgs>("auth/logout",
                                   [](S& s, const U& u, const std::string& token, const NoArgs&) {
                                     // The token ends first, so a failed audit write never leaves
                                     // the user signed in.
                                     s.sessions.close(token);
                                     // The session is still passed on after its token is closed,
                                     // because the audit entry has to say who signed out.
                                     s.auth.logout(u);
                                   })),
  };
}

}  // namespace quorvel
