// Lookup and decompression of the embedded UI files.
#include "host/channel/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include <stdexcept>
#include <vector>

#include "host/channel/assets_index.hpp"

namespace quorvel {
namespace {

// Answers a pointer into the table, or null when no path is equal; the pointer is good only as
// long as the table is.
const Asset* exact(std::span<const Asset> table, std::string_view path) {
  // The table is sorted by path.
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const Asset& a, std::string_view p) { return a.path < p; });
  return it != table.end() && it->path == path ? &*it : nullptr;
}

// Rejects anything that could name a file outside the tree: "..", ".", backslashes and NUL
// bytes. The HTTP layer has already percent-decoded the path, so "%2e%2e" arrives as "..".
std::optional<std::string> cleanPath(std::string_view raw) {
  std::string decoded(raw);
  std::string out;
  std::size_t start = 0;
  // With <= the text after the last slash is handled too; end is then the full size, so start
  // passes it and the loop stops.
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    std::string_view seg(decoded.data() + start, end - start);
    if (seg == "." || seg == ".." || seg.find('\\') != std::string_view::npos ||
        seg.find('\0') != std::string_view::npos) {
      return std::nullopt;
    }
    // Empty segments are dropped, so "/help//faq/" becomes "help/faq" and "/" becomes an empty
    // path.
    if (!seg.empty()) {
      if (!out.empty()) out.push_back('/');
      out.append(seg);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<Asset> findAsset(std::string_view requestPath) {
  return findAsset(embeddedAssets(), requestPath);
}

std::optional<Asset> findAsset(std::span<const Asset> table, std::string_view requestPath) {
  auto path = cleanPath(requestPath);
  if (!path) return std::nullopt;
  if (path->empty()) {
    if (auto* a = exact(table, "index.html")) return *a;
    return std::nullopt;
  }
  // The file itself wins, then a page, then a folder's index: "help" tries "help", "help.html" and
  // "help/index.html".
  for (const std::string& candidate : {*path, *path + ".html", *path + "/index.html"}) {
    if (auto* a = exact(table, candidate)) return *a;
  }
  return std::nullopt;
}

std::string decompressAsset(const Asset& asset) {
  std::string out;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::size_t availIn = asset.compressed.size();
  const auto* nextIn = reinterpret_cast<const std::uint8_t*>(asset.compressed.data());
  // Starts at this value so that the loop runs at least once.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::vector<std::uint8_t> buffer(1 << 16);
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t availOut = buffer.size();
    std::uint8_t* nextOut = buffer.data();
    // The decoder moves nextIn and availIn forward itself, so they carry over between turns, while
    // the 64 KiB output buffer is offered afresh each time. What it filled is the buffer size less
    // availOut.
    result = BrotliDecoderDecompressStream(state, &availIn, &nextIn, &availOut, &nextOut, nullptr);
    out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - availOut);
  }
  // Freed before the check, so the throw below does not leak it.
  BrotliDecoderDestroyInstance(state);
  // All the input was offered at once, so a decoder still asking for more means a truncated asset,
  // and that is an error as well.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    throw std::runtime_error("damaged embedded asset: " + std::string(asset.path));
  }
  return out;
}

std::size_t assetCount() {
  return embeddedAssets().size();
}

}  // namespace quorvel
