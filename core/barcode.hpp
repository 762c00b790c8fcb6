// Barcodes: GS1 check digits and validity, UPC-E expansion, the alternative keys under which one
// physical barcode may have been stored, symbology guessing, and the shop's own codes and SKUs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Symbologies reported by detectSymbology and understood by label printing.
enum class Symbology { EAN13, UPCA, EAN8, UPCE, QR, CODE39, CODE128 };

// The stored and printed name of a symbology ("EAN13", "CODE128", ...).
const char* symbologyName(Symbology s);
// Reads a symbology name as written by symbologyName; nothing for any other text.
std::optional<Symbology> symbologyFromName(std::string_view name);

// GS1 modulo-10 check digit of a number given without its check digit.
//   gtinCheckDigit("203000000001") == 2
// Throws std::invalid_argument when the text holds anything but ASCII digits.
int gtinCheckDigit(std::string_view digits);

// True for an 8, 12, 13 or 14 digit number whose last digit is its correct check digit.
bool isValidGtin(std::string_view code);

// The 12-digit UPC-A form of an 8-digit UPC-E code (number system 0 or 1), when that form is a
// valid GTIN; nothing otherwise.  upceToUpca("01234565") == "012345000065"
std::optional<std::string> upceToUpca(std::string_view code);

// Keys under which a normalized code may be stored, the code itself first: its UPC-A expansion
// when it is UPC-E, and the 12/13-digit forms with and without a leading zero. No duplicates.
//   barcodeLookupKeys("01234565") == {"01234565", "012345000065", "0012345000065"}
std::vector<std::string> barcodeLookupKeys(std::string_view code);

// Best guess of the symbology of a normalized code (GS1 numbers only when their check digit is
// right, then QR for long texts and web addresses, CODE39 for its character set, else CODE128).
Symbology detectSymbology(std::string_view code);

// The symbology a shelf label prints the code in: EAN13 or EAN8 when the code is one (unless the
// printer prefers CODE128), CODE128 for everything else.
Symbology detectSymbologyForLabel(std::string_view code, std::optional<Symbology> preferred);

// An in-store EAN-13: "2", the device number on two digits, the sequence on nine, check digit.
//   generateInternalEan13(3, 1) == "2030000000012"
// Throws std::range_error for a device number outside 0-99 or a sequence outside 0-999999999.
std::string generateInternalEan13(std::int64_t deviceNumber, std::int64_t sequence);

// A SKU from the first three Latin letters of the name (accents dropped, "PRD" when there are
// none, padded with X), the device number on two digits and the sequence on at least five.
//   generateSku("Lait", 1, 42) == "LAI-01-00042"
std::string generateSku(std::string_view productName, std::int64_t deviceNumber,
                        std::int64_t sequence);

}  // namespace quorvel
