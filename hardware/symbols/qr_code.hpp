// QR Code symbols (model 2, error correction level M, the smallest version that holds the data)
// as a square matrix of modules, built with libqrencode.
#pragma once

#include <string_view>
#include <vector>

namespace quorvel {

struct QrMatrix {
  int size = 0;                 // modules per side, quiet zone excluded
  std::vector<bool> dark = {};  // size × size, row by row, top left first
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// The symbol of the text (its UTF-8 bytes).
// DomainError VALIDATION "QR code needs data" for "" and "QR code data is too long" when the
// data does not fit the largest symbol (2331 bytes of text, more for digits).
QrMatrix encodeQr(std::string_view data);

}  // namespace quorvel
