// EscPosEncoder: builds an ESC/POS byte stream command by command (initialise, alignment,
// emphasis, sizes, text, feeds, Code 128, QR, raster image, cut, drawer pulse). The only place
// this program writes ESC/POS commands.
#pragma once

#include <cstdint>
#include <string_view>

#include "hardware/escpos/bytes.hpp"
#include "hardware/raster/bit_image.hpp"

namespace quorvel {

enum class Align { Left, Center, Right };

// Every operation appends its bytes and answers the encoder, so calls chain:
//   Bytes b = EscPosEncoder().initialize().align(Align::Center).line("Merci").cut().encode();
// A value outside 0..255 that reaches the stream is reduced modulo 256.
class EscPosEncoder {
 public:
  // codePage: the printer's character table (ESC t n); 16 is Windows-1252.
  explicit EscPosEncoder(int codePage = 16) : codePage_(codePage) {}

  // ESC @ (reset), then ESC t codePage.
  EscPosEncoder& initialize();
  // ESC a n: 0 left, 1 centre, 2 right.
  EscPosEncoder& align(Align a);
  // ESC E n.
  EscPosEncoder& bold(bool on);
  // GS ! n with width and height clamped to 1..8.
  EscPosEncoder& size(int width, int height);
  // The text in Windows-1252, no line feed.
  EscPosEncoder& text(std::string_view s);
  // The text, then LF.
  EscPosEncoder& line(std::string_view s = {});
  // ESC d n, n at most 255.
  EscPosEncoder& feed(int lines = 1);
  // CODE128 in code set B with the human-readable text below: height in dots, module width 2.
  EscPosEncoder& barcode128(std::string_view data, int height = 60);
  // QR Code model 2, error correction M, module size `moduleSize`.
  EscPosEncoder& qr(std::string_view data, int moduleSize = 6);
  // The 1-bit image as GS v 0 in bands of at most `band` rows: for each band 29 118 48 0,
  // bytesPerRow and the band's rows as two bytes each (low first), then the rows' bytes; a byte
  // missing from the image's data is sent as 0. std::invalid_argument for band < 1 or a row
  // wider than 65535 bytes.
  EscPosEncoder& raster(const BitImage& image, int band = 128);
  // GS V 66 3: feed 3 units, then a partial cut.
  EscPosEncoder& cut();
  // ESC p m 25 250: pulse on pin 2 (m = 0) or pin 5 (m = 1 for any other pin).
  EscPosEncoder& openDrawer(int pin = 2);

  const Bytes& encode() const { return bytes_; }
  Bytes take() { return std::move(bytes_); }

 private:
  void put(std::int64_t value);
  void put(std::initializer_list<std::int64_t> values);
  void putBytes(const Bytes& bytes);

  int codePage_;
  Bytes bytes_;
};

}  // namespace quorvel
