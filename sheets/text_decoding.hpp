// The text of a file a user brings, whatever its encoding: UTF-8 as it is, UTF-16 when it
// starts with its byte order mark, and otherwise Windows-1252, what spreadsheet programs on
// French and Arabic Windows save as "CSV".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The length of the well-formed UTF-8 sequence starting at text[at], 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

bool isUtf8(std::string_view text);

// UTF-8 text of the bytes: unchanged when they are UTF-8 (a byte order mark stays, for the
// reader to drop); decoded from UTF-16 after an FF FE or FE FF byte order mark; else each
// byte read as Windows-1252 (its five unassigned bytes as the C1 controls of the same number).
//   decodeTextFile("caf\xE9") == "café"     decodeTextFile("\x80") == "€"
std::string decodeTextFile(std::string_view bytes);

}  // namespace quorvel
