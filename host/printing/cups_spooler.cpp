/*
 * Lists the print queues of a CUPS scheduler and sends it documents over IPP. Each operation opens
 * its own connection, and failures surface as std::runtime_error with a text that says which step
 * failed. Raw, bitmap and PDF printing all end in submit(), which first creates a job and then
 * streams the document into it, cancelling the job when the document cannot be delivered. Listing
 * turns the scheduler's state, reasons and accepting flag into one status word through
 * printerStatus(), and bitmaps get their density from bitmapPpi().
 */
#include "host/printing/cups_spooler.hpp"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "hardware/raster/png_image.hpp"

namespace quorvel {

namespace {

// The first limit is in milliseconds and the second in seconds, as the two libcups calls expect.
constexpr int kConnectTimeoutMs = 5000;
constexpr double kRequestTimeoutSeconds = 30.0;

using HttpPtr = std::unique_ptr<http_t, decltype(&::httpClose)>;

// A connection of our own per operation: libcups connections are not shared between threads.
HttpPtr connect(const std::optional<CupsEndpoint>& endpoint, std::string* failure) {
  // Without an endpoint, libcups supplies the server and port from the user's own CUPS settings.
  std::string host = endpoint ? endpoint->host : ::cupsServer();
  int port = endpoint ? endpoint->port : ::ippPort();
  http_t* http = ::httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, kConnectTimeoutMs, nullptr);
  // failure is written only on this path. It carries no operation name, because each caller puts
  // its own in front.
  if (!http) {
    *failure = "the print service at " + host + " does not answer (" +
               std::string(::cupsLastErrorString()) + ")";
    return HttpPtr(nullptr, ::httpClose);
  }
  ::httpSetTimeout(http, kRequestTimeoutSeconds, nullptr, nullptr);
  return HttpPtr(http, ::httpClose);
}

// IPP numbers its success codes from 0 up to this one, so a greater value is a failure.
bool isErrorStatus(ipp_status_t status) {
  return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// A missing option and an empty one both answer nullopt, which lets callers choose a default with
// value_or. The text is copied because libcups owns the original and frees it with the list.
std::optional<std::string> option(const cups_dest_t& dest, const char* name) {
  const char* value = ::cupsGetOption(name, dest.num_options, dest.options);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

// Reasons come as one comma-separated text. The checks run from the strongest down: OFFLINE before
// ERROR before READY, so a printer that is both stopped and jammed is OFFLINE.
std::string printerStatus(int state, std::string_view reasons, bool acceptingJobs) {
  std::vector<std::string> list;
  std::stringstream in{std::string(reasons)};
  for (std::string reason; std::getline(in, reason, ',');) {
    // Drops blanks after the comma; an entry of blanks alone becomes empty and is skipped, like
    // "none", which means there is no reason.
    reason.erase(0, reason.find_first_not_of(' '));
    if (!reason.empty() && reason != "none") list.push_back(reason);
  }
  const auto has = [&](auto&& predicate) {
    return std::any_of(list.begin(), list.end(), predicate);
  };
  // Strips the severity ending so that one keyword matches at any severity: "media-jam-error" and
  // "media-jam" both give "media-jam".
  const auto base = [](const std::string& reason) {
    for (std::string_view suffix : {"-error", "-warning", "-report"}) {
      if (reason.ends_with(suffix)) return reason.substr(0, reason.size() - suffix.size());
    }
    return reason;
  };
  // A reason without an ending counts as an error, so a bare "media-empty" is as serious as
  // "media-empty-error".
  const auto severity = [](const std::string& reason) -> std::string_view {
    if (reason.ends_with("-warning")) return "warning";
    if (reason.ends_with("-report")) return "report";
    return "error";
  };

  if (state == IPP_PSTATE_STOPPED || !acceptingJobs) return "OFFLINE";
  // Severity is ignored here: "offline-report" means the printer cannot be reached just as much as
  // "offline" does.
  if (has([&](const std::string& r) {
        std::string b = base(r);
        return b == "offline" || b == "paused" || b == "shutdown" || b == "connecting-to-device";
      })) {
    return "OFFLINE";
  }
  // Keywords that count as errors even without an ending. Others need an explicit "-error": a bare
  // "media-low" leaves the printer READY.
  static const std::vector<std::string> kErrors = {"media-empty",
                                                   "media-needed",
                                                   "media-jam",
                                                   "door-open",
                                                   "cover-open",
                                                   "toner-empty",
                                                   "marker-supply-empty",
                                                   "input-tray-missing",
                                                   "output-area-full",
                                                   "interlock-open",
                                                   "other"};
  if (has([&](const std::string& r) {
        if (severity(r) != "error") return false;
        std::string b = base(r);
        return r.ends_with("-error") ||
               std::find(kErrors.begin(), kErrors.end(), b) != kErrors.end();
      })) {
    return "ERROR";
  }
  return "READY";
}

// Dots per inch that make the image widthMm wide on paper: 576 pixels over 72 mm give 203.2,
// rounded to 203. A zero width is taken as 1 mm to avoid dividing by zero, and the result is at
// least 1.
int bitmapPpi(std::int64_t widthPixels, std::uint32_t widthMm) {
  const double mm = std::max<std::uint32_t>(widthMm, 1);
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(widthPixels) * 25.4 / mm)));
}

std::vector<PrinterInfo> CupsSpooler::listPrinters() const {
  std::string failure;
  HttpPtr http = connect(endpoint_, &failure);
  if (!http) throw std::runtime_error("cannot list printers: " + failure);
  cups_dest_t* dests = nullptr;
  int count = ::cupsGetDests2(http.get(), &dests);
  // cupsFreeDests needs the array's length as well as its pointer, so the deleter carries count.
  // It also frees the list when an exception is thrown below.
  std::unique_ptr<cups_dest_t, std::function<void(cups_dest_t*)>> owned(
      dests, [count](cups_dest_t* d) { ::cupsFreeDests(count, d); });
  // A count of zero can mean failure or simply no queues. "Not found" is how the scheduler reports
  // the latter, and it gives an empty list.
  if (count == 0 && isErrorStatus(::cupsLastError()) &&
      ::cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
    throw std::runtime_error("cannot list printers: " + std::string(::cupsLastErrorString()));
  }
  std::vector<PrinterInfo> printers;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    // An instance is a saved set of options for a queue, not another printer; skipping it keeps a
    // queue from being listed twice.
    if (!d.name || !*d.name || d.instance) continue;
    PrinterInfo info;
    info.name = d.name;
    info.isDefault = d.is_default != 0;
    info.port = option(d, "device-uri");
    info.driver = option(d, "printer-make-and-model");
    // An absent state is taken as 3, idle, and an absent accepting flag as true, so a queue that
    // reports neither is READY unless its reasons say otherwise.
    const int state = std::atoi(option(d, "printer-state").value_or("3").c_str());
    const bool accepting = option(d, "printer-is-accepting-jobs").value_or("true") != "false";
    info.status = printerStatus(state, option(d, "printer-state-reasons").value_or(""), accepting);
    printers.push_back(std::move(info));
  }
  return printers;
}

// Returns once the scheduler has the whole document, which does not mean it is printed: a paused
// queue keeps the job.
void CupsSpooler::submit(const std::string& name, const std::string& title, const char* format,
                         const std::vector<std::pair<std::string, std::string>>& options,
                         std::string_view document) const {
  std::string failure;
  HttpPtr http = connect(endpoint_, &failure);
  if (!http) throw std::runtime_error("cannot open printer '" + name + "': " + failure);

  // Create-Job over our own connection. cupsCreateJob would look the queue up again through
  // the server name it advertises, which need not be the endpoint we were given.
  char uri[HTTP_MAX_URI];
  ::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.c_str());
  ipp_t* request = ::ippNewRequest(IPP_OP_CREATE_JOB);
  ::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 ::cupsUser());
  ::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  // cupsAddOption grows this array and returns the new length, so both must start empty. The
  // options are copied into the request before the array is freed.
  cups_option_t* opts = nullptr;
  int numOptions = 0;
  for (const auto& [key, value] : options) {
    numOptions = ::cupsAddOption(key.c_str(), value.c_str(), numOptions, &opts);
  }
  ::cupsEncodeOptions2(request, numOptions, opts, IPP_TAG_JOB);
  ::cupsFreeOptions(numOptions, opts);
  // cupsDoRequest frees the request itself; only the response is ours to delete, after the job id
  // has been read from it.
  ipp_t* response = ::cupsDoRequest(http.get(), request, "/");
  // Job ids start at 1, so 0 stands for no job.
  int job = 0;
  if (ipp_attribute_t* id = ::ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) {
    job = ::ippGetInteger(id, 0);
  }
  ::ippDelete(response);
  if (job == 0) {
    // Read before another libcups call can replace it.
    const ipp_status_t status = ::cupsLastError();
    // These mean that the queue is missing, not permitted or out of reach. Other statuses, such as
    // a queue that rejects jobs, are reported as a refusal.
    if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_BAD_REQUEST ||
        status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL ||
        status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_FORBIDDEN) {
      throw std::runtime_error("cannot open printer '" + name +
                               "': " + std::string(::cupsLastErrorString()));
    }
    throw std::runtime_error("printer '" + name + "' refused the job (offline?)");
  }

  if (document.empty()) {
    // The queue exists and takes jobs, and there is nothing to print: the scheduler refuses
    // an empty document, so the job is withdrawn instead of failing.
    ::cupsCancelJob2(http.get(), name.c_str(), job, 1);
    return;
  }
  const std::string total = std::to_string(document.size());
  // Cancels the job and returns the exception instead of throwing it, so each call site shows its
  // own throw. The message counts only fully sent chunks.
  const auto writeFailed = [&](std::size_t written) {
    // Leave no job waiting for a document that will never come.
    ::cupsCancelJob2(http.get(), name.c_str(), job, 0);
    return std::runtime_error("write to '" + name + "' failed (" + std::to_string(written) + "/" +
                              total + " bytes)");
  };
  // The final 1 marks this as the job's last document, so the scheduler waits for no more.
  // CONTINUE is the answer that invites the data.
  if (::cupsStartDocument(http.get(), name.c_str(), job, title.c_str(), format, 1) !=
      HTTP_STATUS_CONTINUE) {
    throw writeFailed(0);
  }
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t written = 0;
  while (written < document.size()) {
    // The last chunk takes what is left: 150000 bytes go as 65536, 65536 and 18928.
    const std::size_t n = std::min(kChunk, document.size() - written);
    if (::cupsWriteRequestData(http.get(), document.data() + written, n) != HTTP_STATUS_CONTINUE) {
      ::cupsFinishDocument(http.get(), name.c_str());
      throw writeFailed(written);
    }
    written += n;
  }
  // The scheduler judges the document only here, so a failure can still come after all bytes went
  // out and then reads "n/n bytes".
  if (isErrorStatus(::cupsFinishDocument(http.get(), name.c_str()))) throw writeFailed(written);
}

void CupsSpooler::printRaw(const std::string& printerName, const Bytes& data,
                           const std::string& docName) const {
  // The raw format bypasses CUPS filters, so printer commands arrive unchanged. The view does not
  // copy data, which is enough because submit() finishes with it before returning.
  submit(printerName, docName, CUPS_FORMAT_RAW, {},
         std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

void CupsSpooler::printBitmap(const std::string& printerName, const BitImage& image,
                              std::uint32_t widthMm) const {
  // Returns before contacting the scheduler, so an image without rows succeeds even for a printer
  // that does not exist.
  if (image.height == 0) return;
  const int ppi = bitmapPpi(image.width, widthMm);
  // Derived from the rounded ppi so that the PNG and the job option state the same density: 203
  // gives 7992, where the exact 203.2 would give 8000.
  const auto pixelsPerMetre = static_cast<std::uint32_t>(std::lround(ppi * 1000.0 / 25.4));
  const std::vector<std::uint8_t> png = encodePng(image, pixelsPerMetre);
  // The density is sent as a job option too, and fitting to the page is turned off because scaling
  // would change the width on paper.
  submit(printerName, "Ticket", "image/png",
         {{"ppi", std::to_string(ppi)}, {"position", "top-left"}, {"fit-to-page", "false"}},
         std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void CupsSpooler::printPdf(const std::string& printerName, const std::string& pdf,
                           const std::string& title) const {
  submit(printerName, title, "application/pdf", {}, pdf);
}

}  // namespace quorvel
