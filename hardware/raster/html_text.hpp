// Text placed in the printable HTML pages (receipt page, label sheet): every character that could
// open markup or end an attribute written as a character reference.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// & < > " and ' become &amp; &lt; &gt; &quot; &#39;.
std::string escapeHtml(std::string_view text);

}  // namespace quorvel
