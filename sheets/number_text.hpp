// Numbers of spreadsheet cells as text: the shortest decimal that reads back as the same
// number (written in sheets, shown for cells read), laid out as a screen's script prints it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The shortest text that reads back as the same finite number: plain digits from 1e-6 up to
// 1e21, an exponent beyond ("1e+21", "1.5e-7"); -0 is "0".
//   shortestNumberText(0.1 + 0.2) == "0.30000000000000004"    shortestNumberText(1e6) == "1000000"
std::string shortestNumberText(double value);

// A cell's number text read back rounded to 10 decimals, in its shortest form
// ("12.300000000000001" -> "12.3"); nothing when the text is no finite number.
std::optional<std::string> roundedNumberText(std::string_view text);

}  // namespace quorvel
