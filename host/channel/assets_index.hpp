// The generated table of embedded assets (written by the embed_assets build tool).
#pragma once

#include <span>

#include "host/channel/assets.hpp"

namespace quorvel {

// Sorted by path.
std::span<const Asset> embeddedAssets();

}  // namespace quorvel
