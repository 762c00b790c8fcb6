// The UI's static files embedded in the program, each stored Brotli-compressed and keyed by its
// path, with the route fallback (".html", then "/index.html") used to serve screens by route.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

struct Asset {
  std::string_view path;  // e.g. "sales/index.html"
  std::string_view contentType;
  std::string_view compressed;  // Brotli stream
};

// Finds the asset for a request path ("/sales", "/sales/", "/app.js"); nullopt when none exists
// or the path tries to leave the asset tree.
std::optional<Asset> findAsset(std::string_view requestPath);
// The same lookup over a given table sorted by path.
std::optional<Asset> findAsset(std::span<const Asset> table, std::string_view requestPath);

// Decompresses an asset for clients that do not accept Brotli; throws std::runtime_error when
// the stored stream is damaged.
std::string decompressAsset(const Asset& asset);

std::size_t assetCount();

}  // namespace quorvel
