// The channel's small rules about one request: the secret compared in constant time, the secret
// cookie, the start address's redirect, percent-decoding, and targets that hide a NUL.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Constant-time comparison of a given secret with ours (sizes differing answer false).
bool sameSecret(std::string_view given, std::string_view secret);

// The value of cookie `name` in a Cookie header, empty when absent.
std::string cookieValue(std::string_view cookieHeader, std::string_view name);

// The redirect target of the start address for a request path: always a path on our own origin.
// Leading slashes collapse to one (so "//evil.example/" stays a local path, never a
// scheme-relative address), and a path with anything but letters, digits and "/._-~" answers "/".
std::string localRedirectPath(std::string_view requestPath);

// "%" followed by two hexadecimal digits becomes that byte; everything else stays as it is.
std::string percentDecode(std::string_view text);

// True when the request target (path and query, as sent) holds a NUL, as a byte or as "%00".
// Such a target is refused: read as a C string it would stand for a shorter path than the one
// asked for ("/index.html%00../../etc/passwd" for the start page).
bool targetHoldsNul(std::string_view target);

}  // namespace quorvel
