// The printing commands: printer_list, print_raw_tcp, print_raw_windows (a raw CUPS job),
// print_bitmap_windows (a CUPS job through the queue's driver) and tcp_probe. Each answers its
// result or one error text. The program does not serve them on its channel (no screen needs
// them; the hardware layer prints in process through desktopPrintHost); tests and tools do.
#pragma once

#include "host/bridge/session_store.hpp"
#include "host/channel/command_table.hpp"
#include "host/printing/cups_spooler.hpp"

namespace quorvel {

// Every command acts for a signed-in user (x-session): a page without a session cannot send
// bytes to a printer or a network address. Never registered on the program's channel: any
// signed-in page could then send any bytes to any address and port.
void registerPrintingCommands(CommandTable& table, SessionStore& sessions,
                              CupsSpooler spooler = CupsSpooler());

}  // namespace quorvel
