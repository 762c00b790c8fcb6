// UTF-8 checks shared by the host: texts from files, headers and the database engine may hold
// invalid sequences, which are either detected or replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

bool isValidUtf8(std::string_view s);
// Each byte that does not start a valid sequence becomes the replacement character.
std::string toValidUtf8(std::string_view s);

}  // namespace quorvel
