// The desktop host's printing functions for the hardware layer: network printers over TCP
// (5 s to send, 2 s to probe), raw, bitmap and PDF jobs through CUPS, the CUPS printer list,
// and the receipt rasteriser.
#pragma once

#include "hardware/drivers/print_host.hpp"
#include "host/printing/cups_spooler.hpp"

namespace quorvel {

// Page printing (an HTML page through a print dialog) is not offered: a driver receipt printer
// prints its receipt as a bitmap job, a driver label printer its sheet as a PDF job.
PrintHost desktopPrintHost(CupsSpooler spooler = CupsSpooler());

}  // namespace quorvel
