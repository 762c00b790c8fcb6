/*
 * Turns scanned or typed codes into symbologies and lookup keys, and builds the shop's own codes.
 * The GS1 check digit underlies most of it: validation recomputes it, UPC-E expansion is accepted
 * only if the result validates, and symbology detection tries these checks before looser rules.
 * Label detection then narrows that answer to what a label prints. The functions share no mutable
 * state, so they can be called in any order.
 */
#include "core/barcode.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/text_length.hpp"

namespace quorvel {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// True for an empty text as well, so callers that need digits to be present must check the length
// themselves.
bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), isDigit);
}

// Only the text is folded to lower case, and only for ASCII letters, so the prefix must be given
// in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isCode39Character(char c) {
  return (c >= 'A' && c <= 'Z') || isDigit(c) || c == ' ' || c == '-' || c == '.' || c == '$' ||
         c == '/' || c == '+' || c == '%';
}

// Never shortens: a text already at or beyond the width comes back unchanged.
std::string padLeft(std::string text, std::size_t width, char fill) {
  if (text.size() < width) text.insert(0, width - text.size(), fill);
  return text;
}

// Serves both directions of the name conversion. A new enumerator needs a row here and a larger
// array size, or symbologyName throws for it.
constexpr std::array<std::pair<Symbology, const char*>, 7> kSymbologyNames{{
    {Symbology::EAN13, "EAN13"},
    {Symbology::UPCA, "UPCA"},
    {Symbology::EAN8, "EAN8"},
    {Symbology::UPCE, "UPCE"},
    {Symbology::QR, "QR"},
    {Symbology::CODE39, "CODE39"},
    {Symbology::CODE128, "CODE128"},
}};

}  // namespace

const char* symbologyName(Symbology s) {
  for (const auto& [symbology, name] : kSymbologyNames) {
    if (symbology == s) return name;
  }
  throw std::invalid_argument("unknown symbology");
}

std::optional<Symbology> symbologyFromName(std::string_view name) {
  for (const auto& [symbology, text] : kSymbologyNames) {
    if (name == text) return symbology;
  }
  return std::nullopt;
}

// Weights alternate 3, 1, 3 from the right, whatever the length. For 203000000001 the sum is 1 x 3
// + 3 x 1 + 2 x 1 = 8, so the digit is 2.
int gtinCheckDigit(std::string_view digits) {
  if (!allDigits(digits)) throw std::invalid_argument("gtinCheckDigit expects digits only");
  int sum = 0;
  std::size_t position = 0;  // from the right, the rightmost being 0
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++position) {
    int digit = *it - '0';
    sum += position % 2 == 0 ? digit * 3 : digit;
  }
  // The outer modulo turns 10 into 0 when the sum is already a multiple of ten, as it is for an
  // empty text.
  return (10 - sum % 10) % 10;
}

bool isValidGtin(std::string_view code) {
  std::size_t n = code.size();
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  if (!allDigits(code)) return false;
  return gtinCheckDigit(code.substr(0, n - 1)) == code[n - 1] - '0';
}

// The number system and check digit are carried over unchanged; only the six digits between them
// expand. 04252614 has d6 = 1, so 425261 becomes 4210000526 and the result is 042100005264.
std::optional<std::string> upceToUpca(std::string_view code) {
  if (code.size() != 8 || !allDigits(code)) return std::nullopt;
  char numberSystem = code[0];
  if (numberSystem != '0' && numberSystem != '1') return std::nullopt;
  const char d1 = code[1], d2 = code[2], d3 = code[3], d4 = code[4], d5 = code[5], d6 = code[6];
  const char check = code[7];

  std::string middle;
  // The last of the six digits tells where the dropped zeros belong. Each branch must yield ten
  // digits to make twelve in all.
  switch (d6) {
    case '0':
    case '1':
    case '2':
      middle = {d1, d2, d6, '0', '0', '0', '0', d3, d4, d5};
      break;
    case '3':
      middle = {d1, d2, d3, '0', '0', '0', '0', '0', d4, d5};
      break;
    case '4':
      middle = {d1, d2, d3, d4, '0', '0', '0', '0', '0', d5};
      break;
    default:
      middle = {d1, d2, d3, d4, d5, '0', '0', '0', '0', d6};
      break;
  }
  std::string upca;
  upca.reserve(12);
  upca += numberSystem;
  upca += middle;
  upca += check;
  // The check digit belongs to the expanded number, so it can be verified only now.
  if (!isValidGtin(upca)) return std::nullopt;
  return upca;
}

std::vector<std::string> barcodeLookupKeys(std::string_view code) {
  std::vector<std::string> keys;
  keys.reserve(4);
  auto add = [&keys](std::string key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  };
  // Added unconditionally, so the result is never empty, even for an empty code.
  add(std::string(code));
  if (code.size() == 8) {
    if (auto upca = upceToUpca(code)) add(std::move(*upca));
  }
  // Only the keys present before this step get their zero-padded or zero-stripped form.
  const std::size_t base = keys.size();
  for (std::size_t i = 0; i < base; ++i) {
    // A copy, because add may grow the vector and a reference into it could then dangle.
    const std::string key = keys[i];
    if (!allDigits(key)) continue;
    if (key.size() == 12) {
      add("0" + key);
    } else if (key.size() == 13 && key[0] == '0') {
      add(key.substr(1));
    }
  }
  return keys;
}

Symbology detectSymbology(std::string_view code) {
  if (allDigits(code)) {
    // Length is tested along with validity because isValidGtin also accepts 14 digits. Numbers
    // that match none of these fall through and usually end as CODE39, whose set includes digits.
    if (code.size() == 13 && isValidGtin(code)) return Symbology::EAN13;
    if (code.size() == 12 && isValidGtin(code)) return Symbology::UPCA;
    if (code.size() == 8 && isValidGtin(code)) return Symbology::EAN8;
    // Comes after EAN8, so a code valid under both readings, such as 12345670, is reported as
    // EAN8.
    if (code.size() == 8 && upceToUpca(code)) return Symbology::UPCE;
  }
  if (characterCount(code) > 48 || startsWithIgnoringCase(code, "http://") ||
      startsWithIgnoringCase(code, "https://")) {
    return Symbology::QR;
  }
  if (!code.empty() && std::all_of(code.begin(), code.end(), isCode39Character)) {
    return Symbology::CODE39;
  }
  return Symbology::CODE128;
}

// The preference matters only when it is CODE128; any other value leaves the detected symbology in
// place. A UPC-A number prints as CODE128.
Symbology detectSymbologyForLabel(std::string_view code, std::optional<Symbology> preferred) {
  Symbology detected = detectSymbology(code);
  if (detected == Symbology::EAN13 || detected == Symbology::EAN8) {
    return preferred == Symbology::CODE128 ? Symbology::CODE128 : detected;
  }
  return Symbology::CODE128;
}

std::string generateInternalEan13(std::int64_t deviceNumber, std::int64_t sequence) {
  // These limits keep the fields at two and nine digits. padLeft doesn't truncate, so larger
  // values would make the code longer than 13 digits.
  if (deviceNumber < 0 || deviceNumber > 99) throw std::range_error("deviceNumber must be 0-99");
  if (sequence < 0 || sequence > 999999999) throw std::range_error("sequence out of range");
  // Appended piece by piece: GCC 12 misreads "literal" + string as an overlapping copy.
  std::string data(1, '2');
  data += padLeft(std::to_string(deviceNumber), 2, '0');
  data += padLeft(std::to_string(sequence), 9, '0');
  // Computed over the twelve digits gathered so far, so it must be appended last.
  data += static_cast<char>('0' + gtinCheckDigit(data));
  return data;
}

std::string generateSku(std::string_view productName, std::int64_t deviceNumber,
                        std::int64_t sequence) {
  UErrorCode status = U_ZERO_ERROR;
  // NFD splits an accented letter into its base letter and combining marks, which lets the loop
  // below drop the marks alone.
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU NFD normalizer unavailable");
  icu::UnicodeString decomposed =
      nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                         productName.data(), static_cast<int32_t>(productName.size()))),
                     status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU NFD normalization failed");

  // Combining diacritical marks go before upper-casing, so É gives E rather than being dropped.
  icu::UnicodeString base;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    if (c < 0x0300 || c > 0x036F) base.append(c);
    // Advances by one or two UTF-16 units, so a surrogate pair is read as one character.
    i += U16_LENGTH(c);
  }
  // The root locale keeps the result independent of the machine's language; Turkish rules would
  // turn i into a dotted capital that the A to Z test rejects.
  base.toUpper(icu::Locale::getRoot());

  std::string letters;
  for (int32_t i = 0; i < base.length() && letters.size() < 3; ++i) {
    char16_t c = base.charAt(i);
    // Other characters are skipped, not counted, so "7up citron" gives UPC.
    if (c >= u'A' && c <= u'Z') letters += static_cast<char>(c);
  }
  if (letters.empty()) letters = "PRD";
  // Only ever pads, as the loop stops at three letters: "Ab" becomes ABX.
  letters.resize(3, 'X');

  return letters + "-" + padLeft(std::to_string(deviceNumber), 2, '0') + "-" +
         padLeft(std::to_string(sequence), 5, '0');
}

}  // namespace quorvel
