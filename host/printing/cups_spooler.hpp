// The print spooler on Linux: CUPS through libcups. Lists the queues with a coarse status,
// sends raw jobs (the bytes reach the device unchanged), bitmap jobs that the queue's own
// driver renders at a given width on paper, and PDF documents (label sheets) for its driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/drivers/print_host.hpp"
#include "hardware/escpos/bytes.hpp"
#include "hardware/raster/bit_image.hpp"

namespace quorvel {

// Where the CUPS scheduler listens: a host name or address with a port, or a local socket path
// (port ignored).
struct CupsEndpoint {
  std::string host;
  int port = 631;
};

class CupsSpooler {
 public:
  // Without an endpoint: the user's configured server (CUPS_SERVER, client.conf, the local
  // scheduler), read at each call.
  explicit CupsSpooler(std::optional<CupsEndpoint> endpoint = std::nullopt)
      : endpoint_(std::move(endpoint)) {}

  // Every queue, in the scheduler's order. Throws std::runtime_error when the scheduler cannot
  // be asked ("cannot list printers: <reason>").
  std::vector<PrinterInfo> listPrinters() const;

  // One raw job. Throws std::runtime_error:
  //   "cannot open printer '<name>': <reason>"           no such queue, or no scheduler
  //   "printer '<name>' refused the job (offline?)"      the queue does not accept jobs
  //   "write to '<name>' failed (<written>/<total> bytes)"
  // Empty data prints nothing once the queue is known to take jobs.
  void printRaw(const std::string& printerName, const Bytes& data,
                const std::string& docName = "POS") const;

  // One job of the image as PNG, at the resolution that makes it widthMm wide on paper,
  // placed at the top left; the queue's filters cut a long receipt into pages. An image of
  // height 0 prints nothing. Same failure texts as printRaw.
  void printBitmap(const std::string& printerName, const BitImage& image,
                   std::uint32_t widthMm) const;

  // One job of the PDF document, which the queue's filters and driver turn into the printer's
  // language. Same failure texts as printRaw.
  void printPdf(const std::string& printerName, const std::string& pdf,
                const std::string& title) const;

 private:
  void submit(const std::string& printerName, const std::string& title, const char* format,
              const std::vector<std::pair<std::string, std::string>>& options,
              std::string_view document) const;

  std::optional<CupsEndpoint> endpoint_;
};

// The coarse status of a queue from its IPP printer-state (3 idle, 4 processing, 5 stopped),
// its printer-state-reasons and whether it accepts jobs: "OFFLINE" when stopped, not accepting
// or reported offline, paused or shut down; "ERROR" when a reason is an error (media empty or
// jammed, door open, ...); else "READY".
std::string printerStatus(int state, std::string_view reasons, bool acceptingJobs);

// Dots per inch that make widthPixels cover widthMm on paper, rounded, at least 1.
int bitmapPpi(std::int64_t widthPixels, std::uint32_t widthMm);

}  // namespace quorvel
