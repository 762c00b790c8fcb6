// Reading CSV text as spreadsheet programs save it: comma or semicolon separated (whichever
// the first line holds more of), fields quoted anywhere with doubled quotes inside.
//   parseCsv("Nom;Prix vente\nEau 1,5L;40,00")  // {{"Nom", "Prix vente"}, {"Eau 1,5L", "40,00"}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheets/read_limits.hpp"

namespace quorvel {

// The rows of the text, after a leading byte order mark. A line feed, a carriage return or
// both end a row outside quotes; rows whose fields are all blank are dropped. A quote never
// closed is DomainError VALIDATION naming the line it opened on (the rest of the file would
// otherwise read as one field); more fields than limits.maxCells is VALIDATION too.
std::vector<std::vector<std::string>> parseCsv(std::string_view text,
                                               const ReadLimits& limits = {});

}  // namespace quorvel
