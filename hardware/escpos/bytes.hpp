// Bytes: what goes to a printer, built in memory in one pass and sent as one job.
// A plain byte vector so any transport (socket, spooler) can take it as it is.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvel {

using Bytes = std::vector<std::uint8_t>;

}  // namespace quorvel
