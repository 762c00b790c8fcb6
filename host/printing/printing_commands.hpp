// Registers the printing commands of the channel: printer_list, print_raw_tcp,
// print_raw_windows (a raw CUPS job), print_bitmap_windows (a CUPS job through the queue's
// driver) and tcp_probe. Each answers its result or one error text.
#pragma once

#include "host/bridge/session_store.hpp"
#include "host/channel/command_table.hpp"
#include "host/printing/cups_spooler.hpp"

namespace quorvel {

// Every command acts for a signed-in user (x-session): a page without a session cannot send
// bytes to a printer or a network address.
void registerPrintingCommands(CommandTable& table, SessionStore& sessions,
                              CupsSpooler spooler = CupsSpooler());

}  // namespace quorvel
