// Settings of receipt rasterisation that belong to the device's hardware settings: the font
// family list receipts are drawn in.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Latin and Arabic from the Noto families of Debian's fonts-noto-core, DejaVu (fonts-dejavu-core)
// for whatever they lack. The hardware settings' default receipt font.
inline constexpr std::string_view kDefaultReceiptFont = "Noto Sans, Noto Sans Arabic, DejaVu Sans";

struct RasterSettings {
  std::string fontFamilies = std::string(kDefaultReceiptFont);
};

}  // namespace quorvel
