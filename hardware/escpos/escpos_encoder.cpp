/*
 * Appends ESC/POS commands to one growing buffer, so the order of calls is the order the printer
 * obeys. Command numbers pass through put(), which folds them into a byte, while text passes
 * through encodeCp1252 first, so the lengths announced for barcodes and QR codes count encoded
 * bytes. Alignment, weight and size are not remembered here: a caller that turns one on must also
 * turn it off.
 */
#include "hardware/escpos/escpos_encoder.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "hardware/escpos/cp1252.hpp"

namespace quorvel {

namespace {
constexpr std::int64_t ESC = 27;
constexpr std::int64_t GS = 29;
constexpr std::int64_t LF = 10;
}  // namespace

// A remainder keeps the sign of a negative value in C++, hence the added 256 before the second
// reduction: -1 becomes 255.
void EscPosEncoder::put(std::int64_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(((value % 256) + 256) % 256));
}

void EscPosEncoder::put(std::initializer_list<std::int64_t> values) {
  for (std::int64_t v : values) put(v);
}

void EscPosEncoder::putBytes(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

EscPosEncoder& EscPosEncoder::initialize() {
  put({ESC, 64, ESC, 116, codePage_});
  return *this;
}

EscPosEncoder& EscPosEncoder::align(Align a) {
  put({ESC, 97, a == Align::Left ? 0 : a == Align::Center ? 1 : 2});
  return *this;
}

EscPosEncoder& EscPosEncoder::bold(bool on) {
  put({ESC, 69, on ? 1 : 0});
  return *this;
}

// The high four bits carry width - 1 and the low four height - 1, which is why both stay within
// 1..8: size(2, 2) gives 16 + 1 = 17.
EscPosEncoder& EscPosEncoder::size(int width, int height) {
  const std::int64_t w = std::clamp(width, 1, 8);
  const std::int64_t h = std::clamp(height, 1, 8);
  put({GS, 33, (w - 1) * 16 + (h - 1)});
  return *this;
}

EscPosEncoder& EscPosEncoder::text(std::string_view s) {
  putBytes(encodeCp1252(s));
  return *this;
}

EscPosEncoder& EscPosEncoder::line(std::string_view s) {
  putBytes(encodeCp1252(s));
  put(LF);
  return *this;
}

EscPosEncoder& EscPosEncoder::feed(int lines) {
  put({ESC, 100, std::min(255, lines)});
  return *this;
}

EscPosEncoder& EscPosEncoder::barcode128(std::string_view data, int height) {
  Bytes payload = encodeCp1252(data);
  put({GS, 104, height, GS, 119, 2, GS, 72, 2});
  // The announced length includes the two bytes 123 66 that select code set B: "ABC" announces 5.
  put({GS, 107, 73, static_cast<std::int64_t>(payload.size()) + 2, 123, 66});
  putBytes(payload);
  put(LF);
  return *this;
}

EscPosEncoder& EscPosEncoder::qr(std::string_view data, int moduleSize) {
  Bytes payload = encodeCp1252(data);
  // The bytes 49 80 48 ahead of the data count too: 10 characters announce 13.
  const std::int64_t k = static_cast<std::int64_t>(payload.size()) + 3;
  put({GS, 40, 107, 4, 0, 49, 65, 50, 0});
  put({GS, 40, 107, 3, 0, 49, 67, moduleSize});
  put({GS, 40, 107, 3, 0, 49, 69, 49});
  put({GS, 40, 107, k % 256, (k / 256) % 256, 49, 80, 48});
  putBytes(payload);
  put({GS, 40, 107, 3, 0, 49, 81, 48});
  return *this;
}

EscPosEncoder& EscPosEncoder::raster(const BitImage& image, int band) {
  // Both checks precede the first append, so a refused image leaves the stream as it was; band
  // also divides below.
  if (band < 1) throw std::invalid_argument("raster: band must be positive");
  if (image.bytesPerRow < 0 || image.bytesPerRow > 0xFFFF || image.height < 0) {
    throw std::invalid_argument("raster: image too wide for GS v 0");
  }
  const auto rowBytes = static_cast<std::size_t>(image.bytesPerRow);
  const std::size_t bands = static_cast<std::size_t>((image.height + band - 1) / band);
  bytes_.reserve(bytes_.size() + bands * 8 + rowBytes * static_cast<std::size_t>(image.height));
  for (int top = 0; top < image.height; top += band) {
    const int rows = std::min(band, image.height - top);
    put({GS, 118, 48, 0, image.bytesPerRow % 256, image.bytesPerRow / 256, rows % 256, rows / 256});
    // The rows are copied in one piece rather than byte by byte through put(): an 80 mm
    // receipt carries some 72 kB of image per thousand rows.
    const std::size_t begin = static_cast<std::size_t>(top) * rowBytes;
    const std::size_t end = begin + static_cast<std::size_t>(rows) * rowBytes;
    // Clamping both ends keeps the copy inside data when it is shorter than height * bytesPerRow;
    // the insert after it makes up the difference with zeros.
    const std::size_t from = std::min(begin, image.data.size());
    const std::size_t to = std::min(end, image.data.size());
    bytes_.insert(bytes_.end(), image.data.begin() + static_cast<std::ptrdiff_t>(from),
                  image.data.begin() + static_cast<std::ptrdiff_t>(to));
    bytes_.insert(bytes_.end(), (end - begin) - (to - from), 0);
  }
  return *this;
}

EscPosEncoder& EscPosEncoder::cut() {
  put({GS, 86, 66, 3});
  return *this;
}

EscPosEncoder& EscPosEncoder::openDrawer(int pin) {
  put({ESC, 112, pin == 2 ? 0 : 1, 25, 250});
  return *this;
}

}  // namespace quorvel
