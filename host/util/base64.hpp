// Base64 as screens send file bytes inside a JSON argument (the browser's btoa / FileReader
// data URLs): standard alphabet, padded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The bytes, or nothing when the text is not base64 (line breaks are allowed).
//   decodeBase64("UEsDBA==") == std::string("PK\x03\x04")
std::optional<std::string> decodeBase64(std::string_view text);

// The bytes as base64 text, padded, without line breaks (what atob reads back).
//   encodeBase64(std::string("PK\x03\x04")) == "UEsDBA=="
std::string encodeBase64(std::string_view bytes);

}  // namespace quorvel
