// The desktop host's printing functions for the hardware layer: network printers over TCP
// (5 s to send, 2 s to probe), raw and bitmap jobs through CUPS, the CUPS printer list.
#pragma once

#include "hardware/drivers/print_host.hpp"
#include "host/printing/cups_spooler.hpp"

namespace quorvel {

// The rasteriser and page printing are not offered (yet): graphics receipts answer UNSUPPORTED.
PrintHost desktopPrintHost(CupsSpooler spooler = CupsSpooler());

}  // namespace quorvel
