// Which transport reaches a printer: a TCP socket to a network printer, or a raw job on a
// spooler queue. One choice for receipt and label printers alike.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hardware/drivers/print_host.hpp"

namespace quorvel {

enum class PrinterReach { Network, Spooler };

// Network with a host: a TCP transport (port 9100 when 0); spooler with a queue name: a
// spooler transport; otherwise none (nullptr). A transport the host does not offer is replaced
// by one whose sends fail with "Direct printer access requires the desktop application".
std::unique_ptr<Transport> chooseTransport(PrinterReach reach,
                                           const std::optional<std::string>& address,
                                           std::int64_t port, const std::string& queueName,
                                           const PrintHost& host);

}  // namespace quorvel
