// libcurl behind CloudTransport: one easy handle per request (cycles are 20 s apart, so
// connection reuse buys nothing worth a shared handle's locking).
#include "services/sync/curl_transport.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/text_trim.hpp"
#include "services/sync/cloud_error.hpp"

namespace quorvel {
namespace {

// Sends each request over its own curl handle and turns the outcome into a CloudResponse or an
// exception. curlTransport wraps a copy of the limits in a function that runs perform per request.
// perform passes the URL through checkServerUrl, then sets up the handle; during the transfer curl
// calls collect to gather the body in a local Answer and, when a cancel flag was given, cancelled
// to poll it. Requests share just the one-time libcurl initialisation and that flag.
void initCurlOnce() {
  static std::once_flag once;
  // If the lambda throws, the once_flag stays unset and the next call tries the initialisation
  // again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw std::runtime_error("libcurl could not be initialised");
    }
  });
}

struct UrlHandle {
  CURLU* url = curl_url();
  ~UrlHandle() { curl_url_cleanup(url); }
  // curl allocates the text, so it is copied and then freed with curl_free. A missing part gives
  // an empty string, which checkServerUrl relies on to notice an absent host.
  std::string part(CURLUPart which) const {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
  }
};

struct Answer {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  std::size_t bytes = size * count;
  // Checked before appending, so the body never grows past the limit: at 32 MiB, 33,554,432 bytes
  // pass and one more stops the transfer.
  if (answer->body.size() + bytes > answer->limit) {
    answer->tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  answer->body.append(data, bytes);
  return bytes;
}

// curl calls this repeatedly during a transfer; a non-zero result aborts it, and perform then
// reports OFFLINE like other transfer failures.
int cancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

CloudResponse perform(const CurlLimits& limits, const CloudRequest& request) {
  // Only the check counts here: the cleaned copy is dropped and request.url is sent as given.
  checkServerUrl(request.url);
  Easy easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) throw std::runtime_error("libcurl could not make a request handle");
  CURL* h = easy.get();
  Headers headers(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    curl_slist* grown = curl_slist_append(headers.get(), (name + ": " + value).c_str());
    if (!grown) throw std::bad_alloc();
    // Appending to a non-empty list returns the same head, so the old pointer must be released
    // first; reset alone would free the list just extended. When the append fails, headers still
    // owns the old list.
    headers.release();
    headers.reset(grown);
  }
  // An empty Expect header: no 100-continue round trip before each push body.
  curl_slist* grown = curl_slist_append(headers.get(), "Expect:");
  if (!grown) throw std::bad_alloc();
  headers.release();
  headers.reset(grown);

  Answer answer{.body = {}, .limit = limits.maxAnswerBytes, .tooLarge = false};
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // Never follow a redirect: it could lead from https:// to a plain address.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.transferTimeoutMs);
  // Keeps curl from using signals for time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  // Refuses by the announced length where there is one; collect covers answers that announce none.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxAnswerBytes));
  if (limits.cancel) {
    // curl skips the progress callback unless NOPROGRESS is switched off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, cancelled);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, limits.cancel.get());
  }
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl does not copy the body, so request must outlive the transfer. The explicit size lets a
    // body containing zero bytes go out whole.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    throw std::invalid_argument("unsupported cloud request method " + request.method);
  }

  CURLcode rc = curl_easy_perform(h);
  // Must come before the general test: a stop by collect surfaces as CURLE_WRITE_ERROR and would
  // otherwise be reported as OFFLINE.
  if (answer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    throw CloudError("INTERNAL", "The cloud's answer is larger than " +
                                     std::to_string(limits.maxAnswerBytes >> 20) + " MiB");
  }
  if (rc != CURLE_OK) {
    std::string detail = errorText[0] ? errorText : curl_easy_strerror(rc);
    throw offline("The cloud service could not be reached: " + detail);
  }
  // An HTTP error such as 500 is still a complete answer: it is returned with its status, not
  // thrown.
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return {status, std::move(answer.body)};
}

DomainError badAddress(const std::string& message) {
  return DomainError(ErrorCode::Validation, message, {{"field", "serverUrl"}});
}

}  // namespace

std::string checkServerUrl(std::string_view text) {
  // Trimmed first, because a trailing space would hide the slash behind it.
  std::string url = trimmed(text);
  while (!url.empty() && url.back() == '/') url.pop_back();
  initCurlOnce();
  UrlHandle parsed;
  if (!parsed.url || curl_url_set(parsed.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    throw badAddress("Invalid cloud address");
  }
  std::string scheme = parsed.part(CURLUPART_SCHEME);
  std::string host = parsed.part(CURLUPART_HOST);
  if (host.empty()) throw badAddress("Invalid cloud address");
  bool local = host == "127.0.0.1" || host == "localhost";
  if (scheme != "https" && !(scheme == "http" && local)) {
    throw badAddress("The cloud address must start with https://");
  }
  return url;
}

CloudTransport curlTransport(CurlLimits limits) {
  initCurlOnce();
  return [limits](const CloudRequest& request) { return perform(limits, request); };
}

}  // namespace quorvel
