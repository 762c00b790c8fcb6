/*
 * Fetches one address into memory with libcurl, within a size limit. download checks the address,
 * sets up a handle and runs the transfer on the calling thread, while receive collects the chunks
 * in a Transfer and reports them through the events. Afterwards the size flag, curl's result, the
 * HTTP status and the announced length are checked in that order, and the body is returned if all
 * of them hold.
 */
#include "host/updates/update_download.hpp"

#include <curl/curl.h>
#include <algorithm>

#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

// State shared between download and receive. The events and the handle are borrowed, and both
// outlive the blocking transfer.
struct Transfer {
  std::string body;
  std::int64_t maxBytes = 0;
  const DownloadEvents* events = nullptr;
  CURL* curl = nullptr;
  bool started = false;
  bool tooLarge = false;
};

size_t receive(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (!t.started) {
    t.started = true;
    curl_off_t announced = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // Refused before the started event, so a listener is not told of a total above the limit.
    if (announced > t.maxBytes) {
      t.tooLarge = true;
      // Taking fewer bytes than offered makes curl abort with a write error; tooLarge records the
      // real reason for download.
      return 0;
    }
    if (t.events->started) {
      t.events->started(announced >= 0 ? std::optional<std::int64_t>(announced) : std::nullopt);
    }
  }
  // Checked for each chunk as well, because the server may announce no length.
  if (static_cast<std::int64_t>(t.body.size() + length) > t.maxBytes) {
    t.tooLarge = true;
    return 0;
  }
  t.body.append(data, length);
  if (t.events->progress) t.events->progress(static_cast<std::int64_t>(length));
  return length;
}

// Plain HTTP only to this machine: anything else must be HTTPS.
void checkAddress(const std::string& url) {
  if (url.starts_with("https://")) return;
  for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/",
                            "http://localhost:", "http://localhost/", "http://[::1]:"}) {
    if (url.starts_with(local)) return;
  }
  throw std::runtime_error("updates are fetched over HTTPS only: " + url);
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

std::string download(const std::string& url, std::int64_t maxBytes, long timeoutMs,
                     const DownloadEvents& events) {
  checkAddress(url);
  // Runs once per process, even with several threads calling; a failed start is remembered and
  // fails later calls too.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) throw std::runtime_error("the HTTP client cannot start");
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) throw std::runtime_error("the HTTP client cannot start");
  Transfer transfer{{}, maxBytes, &events, curl.get()};
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect could lead to an address checkAddress has not seen; it is not followed and ends as
  // a status other than 200.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for time-outs, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // The whole transfer may take longer than the connection: a slow line still gets there, but
  // a stalled one (under 1 KiB/s for the time-out) is given up.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1024L);
  // Whole seconds, at least one: 15000 ms gives 15, while 500 ms would give 0, which turns the
  // stall check off.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeoutMs / 1000));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(c);
  // Has to come before the curl code, which would report this case as a mere write error.
  if (transfer.tooLarge) throw std::runtime_error("the download is larger than allowed: " + url);
  if (code == CURLE_PARTIAL_FILE) throw std::runtime_error("the download was cut short: " + url);
  if (code != CURLE_OK) {
    throw std::runtime_error(url + ": " + (error[0] ? error : curl_easy_strerror(code)));
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw std::runtime_error(url + ": HTTP status " + std::to_string(status));
  curl_off_t announced = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced >= 0 && announced != static_cast<curl_off_t>(transfer.body.size())) {
    throw std::runtime_error("the download was cut short: " + url);
  }
  return std::move(transfer.body);
}

}  // namespace quorvel
