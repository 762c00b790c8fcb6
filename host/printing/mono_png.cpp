/*
 * Builds a complete PNG in memory: the image rows are copied with a filter byte in front and their
 * bits inverted, deflated in one call to zlib, then framed as chunks behind the PNG signature. The
 * chunk order matters, with IHDR first and IEND last.
 */
#include "host/printing/mono_png.hpp"

#include <zlib.h>

#include <stdexcept>

namespace quorvel {

namespace {

void putU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the CRC covers type and data, so both are joined in body
// first. type must have at least four characters.
void chunk(std::string& out, const char* type, const std::string& data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  putU32(out, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
}

}  // namespace

std::string monoPng(const BitImage& image, std::uint32_t pixelsPerMetre) {
  if (image.width < 1 || image.height < 1) {
    throw std::invalid_argument("PNG image needs a size of at least one pixel");
  }
  // Multiplied in 64 bits so that a large bytesPerRow cannot overflow. 48 bytes hold 384 dots, so
  // a width of 385 is refused.
  if (std::int64_t{image.bytesPerRow} * 8 < image.width) {
    throw std::invalid_argument("bitmap rows are narrower than the image");
  }
  // Rounds up to whole bytes: 10 dots take (10 + 7) / 8 = 2.
  const auto rowBytes = static_cast<std::size_t>((image.width + 7) / 8);
  const auto height = static_cast<std::size_t>(image.height);
  const auto perRow = static_cast<std::size_t>(image.bytesPerRow);

  // In a greyscale PNG bit 1 is white; in the receipt image bit 1 is black.
  std::string raw;
  raw.reserve(height * (rowBytes + 1));
  for (std::size_t r = 0; r < height; ++r) {
    raw.push_back(0);  // filter: none
    for (std::size_t c = 0; c < rowBytes; ++c) {
      const std::size_t at = r * perRow + c;
      // A missing byte counts as 0, which the inversion turns into eight white dots.
      std::uint8_t v = at < image.data.size() ? image.data[at] : 0;
      raw.push_back(static_cast<char>(~v));
    }
  }
  uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("cannot compress the bitmap");
  }
  // compress2 has replaced the worst-case size with the real one.
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putU32(header, static_cast<std::uint32_t>(image.width));
  putU32(header, static_cast<std::uint32_t>(image.height));
  header += std::string("\x01\x00\x00\x00\x00",
                        5);  // depth 1, greyscale, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  if (pixelsPerMetre > 0) {
    std::string phys;
    putU32(phys, pixelsPerMetre);
    putU32(phys, pixelsPerMetre);
    phys.push_back(1);  // unit: metre
    chunk(png, "pHYs", phys);
  }
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

}  // namespace quorvel
