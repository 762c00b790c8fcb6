/*
 * Runs a separate cupsd under a fresh temporary directory and drives it through the CUPS client
 * library on a loopback port. The constructor lays out the directories, writes both configuration
 * files, forks the scheduler and retries a connect until one succeeds, so a constructed object has
 * a scheduler that has answered. Queue changes all pass through adminRequest, which opens and
 * closes a connection per call. The destructor stops the process first and then deletes the
 * directory.
 */
#include "host/testing/private_cups.hpp"

#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "host/testing/test_printer.hpp"

namespace quorvel::testing {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";

// A failed open also puts the stream in a failed state, so the single check after the write covers
// both.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

PrivateCups::PrivateCups() {
  // Checked before anything is created, so this failure leaves nothing to tidy up and names the
  // package to install.
  if (::access(kCupsd, X_OK) != 0) {
    throw std::runtime_error(std::string(kCupsd) +
                             " is missing: install cups-daemon (scripts/install-deps.sh)");
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-cups-XXXXXX").string();
  // mkdtemp replaces the X's inside the string, so pattern holds the real path afterwards. It
  // creates the directory with mode 0700, which the chmod below widens.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  root_ = pattern;
  // The scheduler runs backends as an unprivileged user when started as root: the spool must be
  // reachable by it.
  ::chmod(root_.c_str(), 0755);
  // Parents come before children, and the chmod sets each mode explicitly because the process
  // umask may narrow what create_directories makes.
  for (const char* dir : {"conf", "spool", "spool/tmp", "cache", "state", "log"}) {
    std::filesystem::create_directories(root_ / dir);
    ::chmod((root_ / dir).c_str(), 0755);
  }
  // Must be chosen before cupsd.conf is written, as the Listen line carries it.
  port_ = closedPort();
  const std::string r = root_.string();
  // Everything the scheduler writes is directed under root_, while ServerBin and DataDir point to
  // the installed filters and data. FileDevice Yes permits the file: device URIs that
  // addDriverQueue may be given.
  writeFile(root_ / "conf/cups-files.conf", "ServerRoot " + r +
                                                "/conf\n"
                                                "RequestRoot " +
                                                r +
                                                "/spool\n"
                                                "TempDir " +
                                                r +
                                                "/spool/tmp\n"
                                                "CacheDir " +
                                                r +
                                                "/cache\n"
                                                "StateDir " +
                                                r +
                                                "/state\n"
                                                "AccessLog " +
                                                r +
                                                "/log/access_log\n"
                                                "ErrorLog " +
                                                r +
                                                "/log/error_log\n"
                                                "PageLog " +
                                                r +
                                                "/log/page_log\n"
                                                "ServerBin /usr/lib/cups\n"
                                                "DataDir /usr/share/cups\n"
                                                "Printcap " +
                                                r +
                                                "/state/printcap\n"
                                                "FileDevice Yes\n"
                                                "SystemGroup root\n");
  // No authentication is required, so adminRequest can send administrator operations without a
  // password. Listening on the loopback address and turning browsing off keep the queues local to
  // this machine.
  writeFile(root_ / "conf/cupsd.conf",
            "LogLevel warn\n"
            "Listen 127.0.0.1:" +
                std::to_string(port_) +
                "\n"
                "Browsing No\n"
                "BrowseLocalProtocols none\n"
                "WebInterface No\n"
                "DefaultAuthType None\n"
                "DefaultEncryption Never\n"
                "JobRetryInterval 1\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork cupsd");
  if (pid_ == 0) {
    // With -f the scheduler stays in the foreground, so pid_ is cupsd itself and can be signalled
    // and waited for. If exec fails, _exit ends the child without running the exit handlers copied
    // from the parent, and the loop below sees the child gone.
    const std::string conf = r + "/conf/cupsd.conf";
    const std::string files = r + "/conf/cups-files.conf";
    ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A constructor that throws runs no destructor: stop the scheduler and remove the directory
  // here before the failure goes up.
  const auto fail = [this](const std::string& what) {
    // The log lies under root_, so it has to be read before the directory is removed.
    std::runtime_error error(what + errorLog());
    // Skipped once the child has been reaped: with -1, kill would signal every process it may
    // reach and waitpid would wait for any child.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    return error;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child runs and its pid once it has exited. That call reaps it,
    // so pid_ is cleared before fail could signal a number no longer ours.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw fail("cupsd exited at start: ");
    }
    // A successful connect is the readiness test; no request is sent. Each attempt waits at most
    // 200 ms, and the 15 s deadline is checked after a failed one.
    http_t* http = ::httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1,
                                  200, nullptr);
    if (http) {
      ::httpClose(http);
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      throw fail("cupsd does not answer on port " + std::to_string(port_) + ": ");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Waits for the scheduler to end before deleting the directory, since a running one could still
// write there.
PrivateCups::~PrivateCups() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// Gives an empty string when the log does not exist yet, so it can be appended to a message at any
// point of the start.
std::string PrivateCups::errorLog() const {
  std::ifstream in(root_ / "log/error_log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sends one IPP operation about the named queue and throws with the scheduler's message if it is
// refused. The device URI is used only when adding or modifying; a non-empty ppd is uploaded with
// the request.
void PrivateCups::adminRequest(int operation, const std::string& name, const std::string& deviceUri,
                               const std::filesystem::path& ppd) {
  http_t* http =
      ::httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) throw std::runtime_error("cannot reach the private cupsd");
  ipp_t* request = ::ippNewRequest(static_cast<ipp_op_t>(operation));
  char uri[1024];
  ::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.c_str());
  ::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 ::cupsUser());
  // CUPS creates queues stopped and rejecting jobs, so both states are set along with the device.
  if (operation == IPP_OP_CUPS_ADD_MODIFY_PRINTER) {
    ::ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceUri.c_str());
    ::ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ::ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  }
  // Both calls free the request themselves, so only the response is deleted below.
  ipp_t* response = ppd.empty() ? ::cupsDoRequest(http, request, "/admin/")
                                : ::cupsDoFileRequest(http, request, "/admin/", ppd.c_str());
  // Status and message are saved before the cleanup; the message is copied because the library
  // owns its text and later calls may replace it.
  const ipp_status_t status = ::cupsLastError();
  const std::string message = ::cupsLastErrorString();
  ::ippDelete(response);
  ::httpClose(http);
  // Status codes up to this one report success, some with remarks.
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
    throw std::runtime_error("cupsd refused " +
                             std::string(::ippOpString(static_cast<ipp_op_t>(operation))) +
                             " for " + name + ": " + message);
  }
}

void PrivateCups::addRawQueue(const std::string& name, const std::string& deviceUri) {
  // Without a PPD, adminRequest sends no file and the queue stays raw.
  adminRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name, deviceUri);
}

void PrivateCups::addDriverQueue(const std::string& name, const std::string& deviceUri,
                                 const std::filesystem::path& ppd) {
  adminRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name, deviceUri, ppd);
}

void PrivateCups::pauseQueue(const std::string& name) {
  adminRequest(IPP_OP_PAUSE_PRINTER, name);
}

void PrivateCups::rejectJobs(const std::string& name) {
  adminRequest(IPP_OP_CUPS_REJECT_JOBS, name);
}

void PrivateCups::deleteQueue(const std::string& name) {
  adminRequest(IPP_OP_CUPS_DELETE_PRINTER, name);
}

void PrivateCups::setDefault(const std::string& name) {
  adminRequest(IPP_OP_CUPS_SET_DEFAULT, name);
}

int PrivateCups::activeJobs(const std::string& name) {
  http_t* http =
      ::httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) throw std::runtime_error("cannot reach the private cupsd");
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, not just the current one.
  int count = ::cupsGetJobs2(http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  ::cupsFreeJobs(count, jobs);
  ::httpClose(http);
  // A failed query returns -1 and is reported as 0, the same as an empty queue.
  return count < 0 ? 0 : count;
}

}  // namespace quorvel::testing
