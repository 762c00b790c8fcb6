// Scan normalization: turns what a barcode scanner or keyboard delivered into the code under
// which products are stored, undoing a US-keyboard scanner typing on an AZERTY layout.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Characters the scanner sends around each code, removed once when present.
struct ScanOptions {
  std::string_view prefix;
  std::string_view suffix;
};

// Removes control characters, surrounding white space and the configured prefix and suffix;
// a code of at least four characters made of digits and AZERTY digit-row symbols, with at least
// one such symbol other than '-', is read back as digits. The result may be empty.
//   normalizeScan("&\xC3\xA9\"'(") == "12345"      normalizeScan("123-456") == "123-456"
std::string normalizeScan(std::string_view raw, const ScanOptions& options = {});

}  // namespace quorvel
