// Shaped text for receipts: measuring, wrapping and drawing with Pango (HarfBuzz shaping, so
// Arabic letters join and right-to-left runs are ordered) in one font list and base direction.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/raster/text_direction.hpp"

typedef struct _cairo cairo_t;

namespace quorvel {

// A font of the receipt: pixel size (one pixel is one printer dot) and weight.
struct TextFont {
  int size = 24;
  bool bold = false;
};

// Where a line sits against its anchor x: its left edge, its middle or its right edge there.
enum class TextAlign { Left, Center, Right };

class TextShaper {
 public:
  // fontFamilies is a comma-separated family list ("Noto Sans, Noto Sans Arabic"); each
  // character takes the first family that has it. DomainError VALIDATION naming the list when
  // none of its families is installed.
  TextShaper(std::string_view fontFamilies, TextDirection direction);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  TextDirection direction() const { return direction_; }

  // Advance width of the text on one line, in dots.
  int width(std::string_view text, TextFont font) const;

  // The text's words (split at white space, joined by one space) filled greedily into lines no
  // wider than `width`; a word wider than a line by itself is cut between characters. An empty
  // or blank text gives one empty line.
  std::vector<std::string> wrap(std::string_view text, TextFont font, int width) const;

  // Draws the text on one line aligned against anchorX (the left edge snapped to a whole dot),
  // its baseline at `baseline`, in the cairo context's current colour.
  void draw(cairo_t* cr, std::string_view text, TextFont font, double anchorX, TextAlign align,
            double baseline) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TextDirection direction_;
};

// The text as Pango may take it: malformed UTF-8 replaced by U+FFFD and control characters
// (tabs, line breaks included) by spaces.
std::string printableText(std::string_view text);

}  // namespace quorvel
