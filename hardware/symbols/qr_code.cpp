/*
 * Wraps libqrencode: picks the text or raw byte entry point, turns its failures into exceptions
 * and copies the result into a QrMatrix, so no library memory reaches the caller.
 */
#include "hardware/symbols/qr_code.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <qrencode.h>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {

QrMatrix encodeQr(std::string_view data) {
  if (data.empty()) throw DomainError(ErrorCode::Validation, "QR code needs data");
  const char* tooLong = "QR code data is too long";
  // The copy supplies the terminating NUL that c_str() needs and a string_view may lack.
  const std::string text(data);
  // Cleared so that an ERANGE left by an earlier call is not taken for data that is too long.
  errno = 0;
  // encodeString picks numeric and alphanumeric segments where they are shorter; a text with an
  // embedded NUL can only go as raw bytes.
  QRcode* raw =
      text.find('\0') == std::string::npos
          ? QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1)
          : QRcode_encodeData(static_cast<int>(text.size()),
                              reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
  if (raw == nullptr) {
    if (errno == ERANGE)
      throw DomainError(ErrorCode::Validation, tooLong, {{"bytes", data.size()}});
    throw std::runtime_error("QR encoding failed: " + std::string(std::strerror(errno)));
  }
  // Frees the symbol even if filling the matrix throws.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(raw, &QRcode_free);
  QrMatrix matrix;
  matrix.size = code->width;
  const auto cells = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
  matrix.dark.resize(cells);
  // Only the lowest bit of each byte is the colour; the others describe the module's role.
  for (std::size_t i = 0; i < cells; ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
  return matrix;
}

}  // namespace quorvel
