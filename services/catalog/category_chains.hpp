// Category chains: a category stands for itself and its ancestors when promotions and
// stocktakes test whether a product falls under it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.hpp"

namespace quorvel {

// The longest chain: a category and four ancestors.
inline constexpr std::size_t kMaxCategoryChain = 5;

// For every category of the organization (archived ones too): the category itself first, then
// its parent, grandparent and so on. A chain stops at a category without parent, before an id
// already in it (a cycle) or at kMaxCategoryChain ids. One query.
std::map<std::string, std::vector<std::string>> categoryChains(Database& db,
                                                               std::string_view organizationId);

}  // namespace quorvel
