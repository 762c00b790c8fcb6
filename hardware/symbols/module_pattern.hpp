// Module patterns: a linear barcode as a text of "1" (dark module) and "0" (light module), one
// character per module, quiet zones excluded. What every linear symbol encoder here answers.
#pragma once

#include <string>

namespace quorvel {

using ModulePattern = std::string;

// Appends a run of bar/space widths ("212222": bar 2, space 1, bar 2, ...) to a pattern, bars
// first.
void appendWidths(ModulePattern& pattern, const char* widths);

}  // namespace quorvel
