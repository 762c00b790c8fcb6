// Raw printing and probing over TCP (port 9100 printers): a connect bounded by a time-out,
// all bytes sent under a send time-out, and the failure texts the printer drivers classify.
#pragma once

#include <cstdint>
#include <string>

#include "hardware/drivers/print_host.hpp"
#include "hardware/escpos/bytes.hpp"

namespace quorvel {

inline constexpr std::int64_t kRawTcpTimeoutMs = 5000;
inline constexpr std::int64_t kProbeTimeoutMs = 2000;

// Connects to the first address of host:port within timeoutMs, sends every byte (each send
// waiting at most timeoutMs), shuts the sending side and closes. Empty data sends nothing.
// Throws std::runtime_error with the host's text:
//   "invalid address <host>:<port>: <reason>"   the name or port cannot be used
//   "cannot resolve <host>"                     the resolver answered no address
//   "<host>:<port> unreachable: <reason>"       refused, no route, "connection timed out",
//                                               "cannot set a 0 duration timeout"
//   "write failed: <reason>"                    the connection broke or stalled while sending
void printRawTcp(const std::string& host, std::int64_t port, const Bytes& data,
                 std::int64_t timeoutMs = kRawTcpTimeoutMs);

// Whether a connection to host:port is established within timeoutMs; never throws for an
// unreachable printer: the failure is the answer's error.
ProbeResult tcpProbe(const std::string& host, std::int64_t port,
                     std::int64_t timeoutMs = kProbeTimeoutMs);

}  // namespace quorvel
