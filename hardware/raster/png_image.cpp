/*
 * Turns a 1-bit image into PNG bytes through a Cairo image surface, then offers them as a base64
 * data URL or writes them to a file. Both outputs go through encodePng, so they share its handling
 * of empty images and its errors.
 */
#include "hardware/raster/png_image.hpp"

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <cairo.h>

namespace quorvel {
namespace {

// Cairo hands over the PNG in successive pieces; closure is the vector they are appended to.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three: 4 bytes reserve 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One byte left over gives two characters and two pads: 255 becomes "/w==".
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

std::vector<std::uint8_t> encodePng(const BitImage& image) {
  // Cairo cannot make a zero-sized PNG; an empty image is shown as one white dot.
  const int width = std::max(1, image.width);
  const int height = std::max(1, image.height);
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
  // Cairo reports a failed creation through the surface's status, not through a null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot make the PNG surface: ") +
                             cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  cairo_surface_flush(surface.get());
  unsigned char* pixels = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // The stride is in bytes and may exceed width * 4, so each row's start is computed from it.
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) *
                                                              static_cast<std::size_t>(stride));
    for (int x = 0; x < width; ++x) row[x] = isBlack(image, x, y) ? 0xff000000u : 0xffffffffu;
  }
  // Cairo must be told that the pixels were changed behind its back before it reads them again.
  cairo_surface_mark_dirty(surface.get());
  std::vector<std::uint8_t> png;
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), &appendBytes, &png);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + cairo_status_to_string(status));
  }
  return png;
}

std::string pngDataUrl(const BitImage& image) {
  return "data:image/png;base64," + base64(encodePng(image));
}

void writePng(const BitImage& image, const std::filesystem::path& path) {
  // Encoding comes before the file is opened, so a failed encoding does not truncate an existing
  // file.
  const std::vector<std::uint8_t> png = encodePng(image);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Flushing pushes out buffered bytes so that late write errors show; a failed open or write also
  // ends here, since the stream stays in its failed state.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quorvel
