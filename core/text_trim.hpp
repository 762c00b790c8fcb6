// White space as the screens' script engine sees it, and trimming by it, so a text trimmed or
// normalised here compares equal with the same text handled on a screen.
#pragma once

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace quorvel {

// ASCII blanks, no-break spaces, the Unicode space separators, line and paragraph
// separators and the byte-order mark.
bool isScriptSpace(UChar32 c);

// The text without leading and trailing white space.
icu::UnicodeString trimmedUnicode(const icu::UnicodeString& text);
std::string trimmed(std::string_view text);

}  // namespace quorvel
