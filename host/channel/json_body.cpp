// Depth scan and parsing of channel bodies.
#include "host/channel/json_body.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace quorvel {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Calls f(begin, end) for the place of every number literal outside strings, in text order:
// the order in which the parser meets the numbers of a well-formed body.
template <typename F>
void forEachNumberLiteral(std::string_view text, F&& f) {
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '-' || isDigit(c)) {
      std::size_t end = i + 1;
      while (end < text.size() && (isDigit(text[end]) || text[end] == '.' || text[end] == 'e' ||
                                   text[end] == 'E' || text[end] == '+' || text[end] == '-')) {
        ++end;
      }
      f(i, end);
      i = end - 1;
    }
  }
}

// The power of ten of a literal's leading digit: 2 for "123", -2 for "0.05", 402 for "12e401";
// nothing for a zero.
std::optional<long long> leadingPower(std::string_view literal) {
  constexpr long long kExponentCap = 1'000'000'000;
  std::size_t i = literal.starts_with('-') ? 1 : 0;
  long long power = 0;
  bool nonZero = false;
  for (; i < literal.size() && isDigit(literal[i]); ++i) {
    if (nonZero) {
      ++power;
    } else if (literal[i] != '0') {
      nonZero = true;
    }
  }
  if (i < literal.size() && literal[i] == '.') {
    long long place = 0;
    for (++i; i < literal.size() && isDigit(literal[i]); ++i) {
      ++place;
      if (!nonZero && literal[i] != '0') {
        nonZero = true;
        power = -place;
      }
    }
  }
  if (!nonZero) return std::nullopt;
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    bool negative = false;
    if (++i < literal.size() && (literal[i] == '+' || literal[i] == '-')) {
      negative = literal[i++] == '-';
    }
    long long exponent = 0;
    for (; i < literal.size() && isDigit(literal[i]); ++i) {
      exponent = std::min(exponent * 10 + (literal[i] - '0'), kExponentCap);
    }
    power += negative ? -exponent : exponent;
  }
  return power;
}

// True for a well-formed number literal too large in magnitude for a double (1e400). One too
// small (1e-400) is not: it reads as 0, as the parser reads it.
bool beyondDouble(std::string_view literal) {
  double value = 0;
  const char* end = literal.data() + literal.size();
  auto [stop, ec] = std::from_chars(literal.data(), end, value);
  if (stop != end || ec != std::errc::result_out_of_range) return false;
  const auto power = leadingPower(literal);
  return power && *power >= 0;
}

[[noreturn]] void invalidBody(const std::exception& e) {
  throw JsonBodyError(std::string("invalid JSON body: ") + e.what());
}

// The parser refuses a number beyond a double's range outright. Here it reads as an infinity of
// its sign, as a browser's JSON.parse reads it, which every whole-number and amount reader
// refuses as it refuses any number beyond 2^53, naming the field: the literal is blanked to 0
// for the parser and its value set again as the parser meets it.
nlohmann::json parseWithInfinities(std::string_view body) {
  std::string text(body);
  std::map<std::size_t, bool> negativeAt;  // the literal's place among the numbers -> its sign
  std::size_t count = 0;
  forEachNumberLiteral(body, [&](std::size_t begin, std::size_t end) {
    if (beyondDouble(body.substr(begin, end - begin))) {
      negativeAt[count] = body[begin] == '-';
      text.replace(begin, end - begin, "0" + std::string(end - begin - 1, ' '));
    }
    ++count;
  });
  std::size_t seen = 0;
  auto restore = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event != nlohmann::json::parse_event_t::value || !parsed.is_number()) return true;
    if (auto it = negativeAt.find(seen++); it != negativeAt.end()) {
      const double infinity = std::numeric_limits<double>::infinity();
      parsed = it->second ? -infinity : infinity;
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text, restore);
  } catch (const nlohmann::json::exception& e) {
    invalidBody(e);
  }
}

}  // namespace

nlohmann::json parseJsonBody(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
  if (jsonNestingDepth(body) > kMaxJsonDepth) {
    throw JsonBodyError("JSON body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    invalidBody(e);
  } catch (const nlohmann::json::out_of_range&) {
    // A number beyond the range of a double, the only range the parser checks.
    return parseWithInfinities(body);
  }
}

}  // namespace quorvel
