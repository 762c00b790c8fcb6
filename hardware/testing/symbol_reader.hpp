// Test helper: reads the symbols of a 1-bit image back with the zbar barcode reader, as a
// scanner at the counter would, so a test checks what was printed rather than how.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hardware/raster/bit_image.hpp"
#include "hardware/raster/png_image.hpp"

namespace quorvel::testing {

struct ReadSymbol {
  std::string type;  // zbar's name: "EAN-13", "EAN-8", "UPC-A", "CODE-128", "QR-Code"
  std::string data;
};

// Writes the image as <test temp dir>/<name>.png (kept for a look when a test fails) and answers
// every symbol zbarimg finds in it. Fails the test when zbarimg cannot be run.
inline std::vector<ReadSymbol> readSymbols(const BitImage& image, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / (name + ".png");
  writePng(image, path);
  // UPC-A is reported as itself rather than as an EAN-13 with a leading zero.
  const std::string command =
      "zbarimg -q --nodbus -Supca.enable '" + path.string() + "' 2>/dev/null";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) {
    ADD_FAILURE() << "cannot run zbarimg (package zbar-tools)";
    return {};
  }
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) {
    output += buffer.data();
  }
  std::vector<ReadSymbol> symbols;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos)
      symbols.push_back({line.substr(0, colon), line.substr(colon + 1)});
    start = end + 1;
  }
  return symbols;
}

}  // namespace quorvel::testing
