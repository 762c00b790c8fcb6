// Store and device codes: the short upper-case codes typed at setup, and the receipt number
// prefix built from them.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

inline constexpr std::size_t kMaxCodeLength = 8;

// The text trimmed, in upper case, with every character other than ASCII A-Z and 0-9 removed,
// at most its first 8 characters; text without any such character gives "".
//   normalizeCode(" alg-1 ")  // "ALG1"
std::string normalizeCode(std::string_view text);

// Store code, hyphen, device code, hyphen: the start of every receipt and return number.
//   receiptPrefix("ALG1", "P01")  // "ALG1-P01-"
std::string receiptPrefix(std::string_view storeCode, std::string_view deviceCode);

}  // namespace quorvel
