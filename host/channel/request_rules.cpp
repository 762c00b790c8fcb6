// Secret, cookie, redirect, decoding and target rules of the channel.
#include "host/channel/request_rules.hpp"

#include <openssl/crypto.h>

namespace quorvel {
namespace {

// Stateless checks on the text of one request; nothing is kept between calls. The NUL check rests
// on decoding: targetHoldsNul runs percentDecode, which reads its digits through hexValue, and
// then searches the result. The redirect rule goes by a list of allowed characters and never
// decodes, so an escape fails at its percent sign.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool safePathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '.' || c == '_' || c == '-' || c == '~';
}

}  // namespace

bool sameSecret(std::string_view given, std::string_view secret) {
  // The sizes must match first: CRYPTO_memcmp reads secret.size() bytes from both sides, and a
  // shorter given would be read past its end.
  return given.size() == secret.size() &&
         CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

std::string cookieValue(std::string_view cookies, std::string_view name) {
  std::size_t pos = 0;
  while (pos < cookies.size()) {
    std::size_t end = cookies.find(';', pos);
    if (end == std::string_view::npos) end = cookies.size();
    std::string_view part = cookies.substr(pos, end - pos);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    // The strict size test keeps the index of '=' inside part, and that '=' stops "key" from
    // matching "key2=1".
    if (part.size() > name.size() && part.substr(0, name.size()) == name &&
        part[name.size()] == '=') {
      return std::string(part.substr(name.size() + 1));
    }
    pos = end + 1;
  }
  return "";
}

std::string localRedirectPath(std::string_view path) {
  std::size_t first = path.find_first_not_of('/');
  if (first == std::string_view::npos) return "/";
  std::string_view rest = path.substr(first);
  for (char c : rest) {
    if (!safePathChar(c)) return "/";
  }
  std::string out(1, '/');
  out.append(rest);
  return out;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      // Steps over both digits; output is never decoded again, so "%2541" gives "%41", not "A".
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool targetHoldsNul(std::string_view target) {
  return percentDecode(target).find('\0') != std::string::npos;
}

}  // namespace quorvel
