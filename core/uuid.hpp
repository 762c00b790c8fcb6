// Time-ordered identifiers for new rows: UUID version 7 text (36 lower-case hexadecimal
// characters in groups 8-4-4-4-12) whose first 48 bits are the creation instant.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// A new identifier stamped with nowMs (epoch milliseconds, the operation's clock value, so all
// rows of one operation share the time prefix). The other 74 free bits come from the
// cryptographically secure generator; identifiers of one millisecond are unique but unordered.
// Throws std::invalid_argument when nowMs does not fit 48 unsigned bits, std::runtime_error when
// the generator fails.
//   uuidv7(1700000000000)  // "018bcfe5-6800-7xxx-[89ab]xxx-xxxxxxxxxxxx"
std::string uuidv7(std::int64_t nowMs);

}  // namespace quorvel
