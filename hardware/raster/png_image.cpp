/*
 * Turns a 1-bit bitmap into a complete PNG held in memory. encodePng checks the size, builds
 * inverted scanlines, compresses them with zlib and frames each part through chunk. pngDataUrl and
 * writePng both start from those bytes, one passing them through base64, the other to a file.
 * Nothing is kept between calls, and failures leave as exceptions.
 */
#include "hardware/raster/png_image.hpp"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace quorvel {
namespace {

using Png = std::vector<std::uint8_t>;

void putU32(Png& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data, then the CRC-32 of type and data.
void chunk(Png& out, const char (&type)[5], const Png& data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  // An offset, not a pointer, since the inserts below may reallocate the buffer. The length field
  // before it stays outside the CRC.
  const std::size_t body = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putU32(out, static_cast<std::uint32_t>(
                  ::crc32(0, out.data() + body, static_cast<uInt>(out.size() - body))));
}

std::string base64(const Png& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One byte left: 0x4D splits into 19 and 16 and gives "TQ==". Empty input enters neither branch
  // and gives an empty string.
  if (i + 1 == bytes.size()) {
    const std::uint32_t n = bytes[i] << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const BitImage& image, std::uint32_t pixelsPerMetre) {
  if (image.width < 1 || image.height < 1) {
    throw std::invalid_argument("PNG image needs a size of at least one pixel");
  }
  // Widened to 64 bits so the product cannot overflow. Two bytes hold 16 dots, so a width of 17 is
  // refused.
  if (std::int64_t{image.bytesPerRow} * 8 < image.width) {
    throw std::invalid_argument("bitmap rows are narrower than the image");
  }
  const auto rowBytes = static_cast<std::size_t>((image.width + 7) / 8);
  const auto height = static_cast<std::size_t>(image.height);
  const auto perRow = static_cast<std::size_t>(image.bytesPerRow);

  // In a greyscale PNG bit 1 is white; in the image bit 1 is black.
  Png raw;
  raw.reserve(height * (rowBytes + 1));
  for (std::size_t r = 0; r < height; ++r) {
    raw.push_back(0);  // filter: none
    for (std::size_t c = 0; c < rowBytes; ++c) {
      // Steps by the image's own row size, which may exceed rowBytes; the surplus bytes are
      // skipped. Past the data, 0 inverts to 0xFF, white.
      const std::size_t at = r * perRow + c;
      const std::uint8_t v = at < image.data.size() ? image.data[at] : 0;
      raw.push_back(static_cast<std::uint8_t>(~v));
    }
  }
  // The worst case for this input size, so compress2 has room; it then sets packedSize to the
  // bytes used, and the resize drops the rest.
  uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
  Png packed(packedSize);
  if (::compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("cannot compress the bitmap");
  }
  packed.resize(packedSize);

  Png png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Png header;
  putU32(header, static_cast<std::uint32_t>(image.width));
  putU32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(),
                {1, 0, 0, 0, 0});  // depth 1, greyscale, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  if (pixelsPerMetre > 0) {
    Png phys;
    putU32(phys, pixelsPerMetre);
    putU32(phys, pixelsPerMetre);
    phys.push_back(1);  // unit: metre
    chunk(png, "pHYs", phys);
  }
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", {});
  return png;
}

std::string pngDataUrl(const BitImage& image) {
  return "data:image/png;base64," + base64(encodePng(image));
}

void writePng(const BitImage& image, const std::filesystem::path& path) {
  // Encoded before the file is opened, so a refused image does not truncate an existing file.
  const std::vector<std::uint8_t> png = encodePng(image);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open or write leaves the stream in a failed state, and flushing brings out errors
  // still waiting in the buffer.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quorvel
