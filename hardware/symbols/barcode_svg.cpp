/*
 * Draws a linear barcode as one SVG string. The encoder turns the code into a pattern with one
 * character per module, the options scale it into drawing units, and the dark runs become black
 * rectangles over a white background. Encoding comes before any markup is built, so a code the
 * encoder refuses leaves no partial document.
 */
#include "hardware/symbols/barcode_svg.hpp"

#include <stdexcept>

#include "hardware/symbols/linear_symbol.hpp"

namespace quorvel {
namespace {

// The code under the bars, without the characters that would end or open markup.
std::string textUnderBars(std::string_view code) {
  // Affects only the caption: "A<b>&C" is written as "AbC" while the bars still encode all six
  // characters.
  std::string out;
  for (char c : code) {
    if (c != '<' && c != '&' && c != '>') out += c;
  }
  return out;
}

}  // namespace

std::string barcodeSvg(std::string_view code, Symbology type, const BarcodeSvgOptions& options) {
  // A zero quiet zone is accepted; a negative one would push the first bar left of the view box.
  if (options.module < 1 || options.height < 1 || options.quietZone < 0) {
    throw std::invalid_argument("barcodeSvg: module and height must be positive");
  }
  // Only the GS1 symbologies get their own bars here; the rest print as Code 128.
  const Symbology printed =
      type == Symbology::EAN13 || type == Symbology::EAN8 ? type : Symbology::CODE128;
  const ModulePattern pattern = linearPattern(code, printed);
  const int quiet = options.quietZone * options.module;
  // An EAN-13 with the default options gives 95 * 2 + 2 * 20 = 230 units.
  const int width = static_cast<int>(pattern.size()) * options.module + 2 * quiet;
  const int textHeight = options.showText ? 14 : 0;
  const int total = options.height + textHeight;
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(total);

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h +
                    "\" width=\"" + w + "\" height=\"" + h +
                    "\" shape-rendering=\"crispEdges\"><rect width=\"" + w + "\" height=\"" + h +
                    "\" fill=\"#fff\"/>";
  // The body advances i itself, by one over a light module or by a whole run over a bar, so
  // "11011" yields two rectangles and not four.
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '1') {
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < pattern.size() && pattern[i + run] == '1') ++run;
    svg += "<rect x=\"" + std::to_string(quiet + static_cast<int>(i) * options.module) +
           "\" y=\"0\" width=\"" + std::to_string(static_cast<int>(run) * options.module) +
           "\" height=\"" + std::to_string(options.height) + "\" fill=\"#000\"/>";
    i += run;
  }
  if (options.showText) {
    // Halving an integer drops the half unit, so it is put back as text: width 107 is centred at
    // "53.5".
    svg += "<text x=\"" + std::to_string(width / 2) + (width % 2 != 0 ? ".5" : "") + "\" y=\"" +
           std::to_string(options.height + 12) +
           "\" font-family=\"monospace\" font-size=\"12\" text-anchor=\"middle\">" +
           textUnderBars(code) + "</text>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace quorvel
