// How deep a JSON text nests, measured before it is parsed: a reader of bodies from outside
// refuses deep documents before they reach the parser (they overflow its stack).
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// Deepest nesting of arrays and objects in the text (brackets inside strings do not count).
std::size_t jsonNestingDepth(std::string_view text);

}  // namespace quorvel
