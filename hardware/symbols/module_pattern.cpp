/*
 * Expands width digits into modules, alternating from a bar, so "212" appends "11011".
 */
#include "hardware/symbols/module_pattern.hpp"

namespace quorvel {

void appendWidths(ModulePattern& pattern, const char* widths) {
  bool bar = true;
  for (const char* w = widths; *w != '\0'; ++w) {
    pattern.append(static_cast<std::size_t>(*w - '0'), bar ? '1' : '0');
    bar = !bar;
  }
}

}  // namespace quorvel
