// The five requests. Each reads and checks its whole input first, then makes one store call
// that commits everything or nothing.
#include "cloud/cloud_service.hpp"

#include <cctype>
#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>

#include "cloud/cloud_failure.hpp"
#include "cloud/json_body.hpp"
#include "cloud/tokens.hpp"
#include "core/secret_hash.hpp"
#include "core/text_trim.hpp"
#include "store/text_normalization.hpp"

namespace quorvel::cloud {
namespace {

using nlohmann::json;

// These limits count bytes, not characters: "É" takes two in UTF-8. The name limit also bounds
// e-mail addresses and login tokens.
constexpr std::size_t kMaxIdLength = 64;
constexpr std::size_t kMaxNameLength = 200;
constexpr std::size_t kMaxPasswordLength = 1024;
// Applied only when registering; at sign-in a shorter password is simply compared and fails.
constexpr std::size_t kMinPasswordLength = 8;

// Invalid UTF-8 is replaced instead of making dump throw. That matters because failureResponse
// runs inside the catch blocks of handle, where a new exception would escape to the caller.
HttpResponse jsonResponse(int status, const json& body) {
  return {status, body.dump(-1, ' ', false, json::error_handler_t::replace)};
}

HttpResponse failureResponse(int status, const std::string& code, const std::string& message) {
  return jsonResponse(status, {{"code", code}, {"error", message}});
}

// A required text member: present, a string, not blank after trimming, at most `max` bytes.
std::string textMember(const json& body, const char* name, std::size_t max) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_string()) {
    throw badRequest(std::string("The request lacks ") + name);
  }
  // Trimming comes before both checks, so "   " counts as missing and surrounding spaces do not
  // use up the limit.
  std::string value = trimmed(it->get_ref<const std::string&>());
  if (value.empty()) throw badRequest(std::string("The request lacks ") + name);
  if (value.size() > max) throw badRequest(std::string(name) + " is too long");
  return value;
}

// The password as typed (never trimmed).
std::string passwordMember(const json& body) {
  auto it = body.find("password");
  if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw badRequest("The request lacks password");
  }
  const auto& password = it->get_ref<const std::string&>();
  if (password.size() > kMaxPasswordLength) throw badRequest("password is too long");
  return password;
}

json bodyObject(const HttpRequest& request) {
  json body = parseBody(request.body);
  if (!body.is_object()) throw badRequest("The body is not a JSON object");
  return body;
}

// One answer for a misshapen address, an unknown one and a wrong password, so the caller cannot
// tell them apart.
CloudFailure wrongCredentials() {
  return {401, codes::kUnauthorized, "Wrong e-mail or password"};
}

// Milliseconds since the Unix epoch. This clock can be set back or forward, so pull measures its
// wait with steady_clock instead.
std::int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// An empty clock falls back to systemNow; a caller can pass its own to control lockouts and token
// expiry.
CloudService::CloudService(CloudStore& store, ServiceLimits limits, Clock clock)
    : store_(store), limits_(limits), clock_(clock ? std::move(clock) : Clock(systemNow)) {}

// Turns whatever a request throws into an answer. Only the text of a CloudFailure reaches the
// client; storage and unexpected errors go to the log and are answered with a general message. The
// std::exception handler has to stay last, or it would catch the more specific ones.
HttpResponse CloudService::handle(const HttpRequest& request) {
  try {
    // Checked before routing, so an oversized body is neither parsed nor matched to a path. A body
    // of exactly maxBodyBytes passes.
    if (request.body.size() > limits_.maxBodyBytes) {
      throw CloudFailure(
          413, codes::kPayloadTooLarge,
          "A request body holds at most " + std::to_string(limits_.maxBodyBytes) + " bytes");
    }
    return route(request);
  } catch (const CloudFailure& e) {
    return failureResponse(e.status(), e.code(), e.what());
  } catch (const StorageError& e) {
    std::cerr << "quorvel-cloud: storage: " << e.what() << "\n";
    return failureResponse(503, codes::kUnavailable, "The service's database is unavailable");
  } catch (const std::exception& e) {
    std::cerr << "quorvel-cloud: " << request.method << " " << request.path << ": " << e.what()
              << "\n";
    return failureResponse(500, codes::kInternal, "The service failed to answer");
  }
}

HttpResponse CloudService::route(const HttpRequest& request) {
  struct Route {
    const char* path;
    const char* method;
    HttpResponse (CloudService::*handler)(const HttpRequest&);
  };
  static constexpr Route kRoutes[] = {
      {"/v1/orgs/register", "POST", &CloudService::registerOrganization},
      {"/v1/auth/login", "POST", &CloudService::login},
      {"/v1/devices/join", "POST", &CloudService::join},
      {"/v1/sync/push", "POST", &CloudService::push},
      {"/v1/sync/pull", "GET", &CloudService::pull},
  };
  // Paths match exactly. A known path with the wrong method ends in 405, and only a path absent
  // from the table reaches the 404 below.
  for (const Route& route : kRoutes) {
    if (request.path != route.path) continue;
    if (request.method != route.method) {
      throw CloudFailure(405, codes::kMethodNotAllowed,
                         std::string(route.path) + " takes " + route.method);
    }
    return (this->*route.handler)(request);
  }
  throw CloudFailure(404, codes::kNotFound, "No such request");
}

// Failures are counted per normalized e-mail. Callers run this before verifying a password, so a
// locked address costs no hashing.
void CloudService::checkNotLocked(const std::string& email, std::int64_t now) {
  if (signIns_.lockedUntil(email, now)) {
    throw CloudFailure(429, codes::kTooManyAttempts, "Too many attempts. Try again in a minute.");
  }
}

// Holds hashing_ only around the slow computation and gives it back on both ways out; a slot lost
// to an exception would stay taken for later sign-ins.
bool CloudService::verifyPassword(const std::string& password, const std::string& stored) {
  hashing_.acquire();
  try {
    bool right = verifySecret(password, stored);
    hashing_.release();
    return right;
  } catch (...) {
    hashing_.release();
    throw;
  }
}

std::string CloudService::hashPassword(const std::string& password) {
  hashing_.acquire();
  try {
    std::string stored = hashSecret(password);
    hashing_.release();
    return stored;
  } catch (...) {
    hashing_.release();
    throw;
  }
}

HttpResponse CloudService::registerOrganization(const HttpRequest& request) {
  json body = bodyObject(request);
  Registration r;
  r.organizationId = textMember(body, "organizationId", kMaxIdLength);
  r.organizationName = textMember(body, "organizationName", kMaxNameLength);
  r.deviceId = textMember(body, "deviceId", kMaxIdLength);
  r.deviceName = textMember(body, "deviceName", kMaxNameLength);
  auto email = normalizedEmailIfShaped(textMember(body, "email", kMaxNameLength));
  if (!email) throw badRequest("Invalid e-mail address");
  // The normalized form is used for the lockout and the owner lookup alike, so variants that
  // normalize to the same address share one count.
  r.email = *email;
  std::string password = passwordMember(body);
  if (password.size() < kMinPasswordLength) {
    throw badRequest("Password must be at least 8 characters");
  }
  const std::int64_t now = clock_();
  r.now = now;
  // The plain token exists only here and in the answer; the store is given its digest, which
  // authorizedDevice computes again to find the device.
  std::string token = randomToken();
  r.tokenDigest = tokenDigest(token);

  // A business registers once; a device of it links again (or another device links) with
  // the same owner's e-mail and password.
  RegisterOutcome outcome = RegisterOutcome::OrganizationExists;
  // The second attempt settles a race. Say two tills register org-1 at once: both find it absent
  // and hash their password, one is stored, and the other gets OrganizationExists. Its next round
  // finds the business, checks the password against the winner's hash and links the device as to
  // any registered business.
  for (int attempt = 0; attempt < 2 && outcome == RegisterOutcome::OrganizationExists; ++attempt) {
    if (store_.organizationExists(r.organizationId)) {
      checkNotLocked(r.email, now);
      auto stored = store_.ownerPasswordHash(r.organizationId, r.email);
      // No stored hash means this address does not own the business. It is answered and counted
      // just like a wrong password.
      if (!stored || !verifyPassword(password, *stored)) {
        signIns_.failed(r.email, now);
        throw CloudFailure(401, codes::kUnauthorized,
                           "This business is registered: wrong owner e-mail or password");
      }
      signIns_.succeeded(r.email);
      // A hash left from the first attempt must go: the business now has an owner, and this call
      // only links a device.
      r.newOwnerHash.reset();
    } else if (!r.newOwnerHash) {
      r.newOwnerHash = hashPassword(password);
    }
    outcome = store_.registerDevice(r);
  }
  switch (outcome) {
    case RegisterOutcome::Registered:
      return jsonResponse(200, {{"deviceToken", token}});
    case RegisterOutcome::DeviceRevoked:
      throw CloudFailure(403, codes::kDeviceRevoked, "This device was disconnected from the cloud");
    case RegisterOutcome::DeviceOfAnotherOrganization:
      throw CloudFailure(409, codes::kConflict, "This device is registered with another business");
    // Still the outcome only when both attempts lost the race; it leaves the switch for the 409
    // below.
    case RegisterOutcome::OrganizationExists:
      break;
  }
  throw CloudFailure(409, codes::kConflict, "The business was registered meanwhile; try again");
}

HttpResponse CloudService::login(const HttpRequest& request) {
  json body = bodyObject(request);
  auto it = body.find("email");
  if (it == body.end() || !it->is_string()) throw badRequest("The request lacks email");
  // A misshapen address becomes empty and is refused as wrong credentials below, not as a bad
  // request.
  std::string email = normalizedEmailIfShaped(it->get_ref<const std::string&>()).value_or("");
  std::string password = passwordMember(body);
  const std::int64_t now = clock_();
  if (email.empty() || email.size() > kMaxNameLength) throw wrongCredentials();
  checkNotLocked(email, now);

  std::vector<std::string> organizations;
  std::vector<OwnerAccount> accounts = store_.ownerAccounts(email);
  if (accounts.empty()) {
    // As slow as a known address, so that answers do not tell which addresses have accounts.
    static const std::string kDecoy = hashSecret("decoy password");
    // The result is ignored: with no accounts the list of organizations stays empty and the
    // request ends in the same 401.
    verifyPassword(password, kDecoy);
  }
  // One address may own several businesses, each with its own password hash. Only those this
  // password opens are listed; one match is enough to sign in.
  for (const OwnerAccount& account : accounts) {
    if (verifyPassword(password, account.passwordHash)) {
      organizations.push_back(account.organizationId);
    }
  }
  if (organizations.empty()) {
    signIns_.failed(email, now);
    throw wrongCredentials();
  }
  signIns_.succeeded(email);

  std::string token = randomToken();
  // The token is stored as a digest with its expiry: the current time plus the lifetime, both in
  // milliseconds.
  store_.saveLoginToken(tokenDigest(token), email, now + limits_.loginTokenLifetimeMs, now);
  json list = json::array();
  for (const std::string& id : organizations) {
    OrganizationSummary summary = store_.organizationSummary(id);
    json stores = json::array();
    for (const StoreSummary& s : summary.stores) {
      stores.push_back({{"id", s.id}, {"name", s.name}, {"code", s.code}});
    }
    list.push_back({{"id", summary.id},
                    {"name", summary.name},
                    {"devices", summary.devices},
                    {"stores", stores}});
  }
  return jsonResponse(200, {{"loginToken", token}, {"organizations", list}});
}

HttpResponse CloudService::join(const HttpRequest& request) {
  json body = bodyObject(request);
  std::string loginToken = textMember(body, "loginToken", kMaxNameLength);
  JoinRequest r;
  r.organizationId = textMember(body, "organizationId", kMaxIdLength);
  r.storeId = textMember(body, "storeId", kMaxIdLength);
  r.deviceName = textMember(body, "deviceName", kMaxNameLength);
  r.deviceType = "POS";
  // A missing or null deviceType keeps POS. The comparison is case-sensitive, so "pos" is refused.
  if (auto type = body.find("deviceType"); type != body.end() && !type->is_null()) {
    if (!type->is_string() || (*type != "POS" && *type != "BACKOFFICE")) {
      throw badRequest("deviceType is POS or BACKOFFICE");
    }
    r.deviceType = type->get<std::string>();
  }
  r.now = clock_();

  auto email = store_.loginTokenEmail(tokenDigest(loginToken), r.now);
  if (!email) {
    throw CloudFailure(401, codes::kUnauthorized, "The sign-in has expired: sign in again");
  }
  // An address that does not own the business gets 404, with a message that does not reveal
  // whether the business exists.
  if (!store_.ownerPasswordHash(r.organizationId, *email)) {
    throw CloudFailure(404, codes::kNotFound, "No such business for this account");
  }
  if (!store_.storeExists(r.organizationId, r.storeId)) {
    throw CloudFailure(404, codes::kNotFound, "No such store in this business");
  }
  std::string token = randomToken();
  r.tokenDigest = tokenDigest(token);
  // Unlike in registration, the device does not name itself: the store returns its id, which the
  // till learns from the identity in the answer.
  std::string deviceId = store_.joinDevice(r);
  return jsonResponse(
      200,
      {{"deviceToken", token},
       {"identity",
        {{"organizationId", r.organizationId}, {"storeId", r.storeId}, {"deviceId", deviceId}}}});
}

DeviceAccess CloudService::authorizedDevice(const HttpRequest& request) {
  std::string value = request.header("authorization").value_or("");
  constexpr std::string_view kScheme = "bearer ";
  bool bearer = value.size() > kScheme.size();
  // The scheme matches in any letter case, so "Bearer abc" yields "abc". "nonsense" is long enough
  // but fails at its first letter, leaving an empty token. The cast is needed because tolower is
  // undefined for negative char values.
  for (std::size_t i = 0; bearer && i < kScheme.size(); ++i) {
    bearer = std::tolower(static_cast<unsigned char>(value[i])) == kScheme[i];
  }
  std::string token = bearer ? trimmed(std::string_view(value).substr(kScheme.size())) : "";
  if (token.empty() || token.size() > 256) {
    throw CloudFailure(401, codes::kUnauthorized, "A device token is required");
  }
  auto device = store_.deviceByToken(tokenDigest(token));
  if (!device) throw CloudFailure(401, codes::kUnauthorized, "This device token is not valid");
  // A revoked device is still found by its token, so it gets 403 and its own code; a till can tell
  // being disconnected from holding an unknown or replaced token, which gets 401.
  if (device->revoked) {
    throw CloudFailure(403, codes::kDeviceRevoked, "This device was disconnected from the cloud");
  }
  return *device;
}

HttpResponse CloudService::push(const HttpRequest& request) {
  DeviceAccess device = authorizedDevice(request);
  json body = parseBody(request.body);
  // The business comes from the device token, never from the body, and the rows are checked
  // against it: one row naming another business refuses the whole push.
  std::vector<WireRow> rows = readPushRows(body, device.organizationId, limits_.maxPushRows);
  body = nullptr;  // the rows hold what is needed; free the parsed body before storing
  PushResult result = store_.push(device.organizationId, device.deviceId, rows);
  // Rejected rows are already JSON text, so they are joined with commas instead of being parsed
  // and dumped again. Two rows a and b give "rejected":[a,b].
  std::string text = "{\"accepted\":" + std::to_string(result.accepted) + ",\"rejected\":[";
  for (std::size_t i = 0; i < result.rejected.size(); ++i) {
    if (i > 0) text += ',';
    text += result.rejected[i];
  }
  text += "]}";
  return {200, std::move(text)};
}

HttpResponse CloudService::pull(const HttpRequest& request) {
  DeviceAccess device = authorizedDevice(request);
  PullCursor cursor = PullCursor::start();
  if (auto it = request.query.find("cursor"); it != request.query.end()) {
    auto parsed = parsePullCursor(it->second);
    if (!parsed) throw badRequest("cursor is not a cursor this service gave");
    cursor = *parsed;
  }
  std::size_t limit = limits_.defaultPullRows;
  if (auto it = request.query.find("limit"); it != request.query.end()) {
    std::size_t n = 0;
    const std::string& text = it->second;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be a number: for "50x" from_chars stops at the x, so end falls short and
    // the request is refused. Larger values than maxPullRows are lowered to it without an error.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n == 0) {
      throw badRequest("limit is a positive whole number");
    }
    limit = std::min(n, limits_.maxPullRows);
  }
  // Each call reads from the same cursor, so asking again while waiting skips nothing.
  auto pullPage = [&] {
    return store_.pull(device.organizationId, device.deviceId, cursor, limit,
                       limits_.pullByteBudget);
  };
  PullPage page = pullPage();
  // Changes held back behind a push still running come as soon as it ends: a till that asked
  // for them (a join waiting for its own device row among them) gets them in this answer when
  // that happens soon, and is told to come back when it received something meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + limits_.pullWaitForRunningPushes;
  // Waits only while there is nothing to hand out; a page with rows is answered at once. When the
  // deadline passes, the last empty page is sent as it is.
  while (page.waiting && page.rows.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    page = pullPage();
  }
  if (page.waiting && !page.rows.empty()) page.more = true;
  std::string text = "{\"rows\":[";
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    if (i > 0) text += ',';
    text += page.rows[i];
  }
  // The cursor is dumped as a JSON string, which quotes and escapes it; the rows above are JSON
  // already.
  text += "],\"cursor\":" + json(page.cursor.text()).dump() +
          ",\"more\":" + (page.more ? "true" : "false") + "}";
  return {200, std::move(text)};
}

}  // namespace quorvel::cloud
