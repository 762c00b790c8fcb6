// Unique-violation test on error texts.
#include "store/unique_violation.hpp"

#include <algorithm>
#include <cctype>

namespace quorvel {

bool isUniqueViolation(std::string_view errorText) {
  // Must stay in lower case, because the comparison lowers only the characters of the error text.
  constexpr std::string_view needle = "unique constraint failed";
  auto lower = [](char c) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for non-ASCII bytes.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  auto it = std::search(errorText.begin(), errorText.end(), needle.begin(), needle.end(),
                        [&](char a, char b) { return lower(a) == b; });
  return it != errorText.end();
}

bool isUniqueViolation(const std::exception& error) {
  return isUniqueViolation(std::string_view(error.what()));
}

}  // namespace quorvel
