/*
 * Reads every category of an organization as an id-to-parent map, then walks that map upwards once
 * per category to build its chain. All the walking happens in memory, so the depth of the tree
 * adds no queries.
 */
#include "services/catalog/category_chains.hpp"

#include <algorithm>
#include <optional>

namespace quorvel {
namespace {

struct CategoryParent {
  static constexpr std::string_view kName = "CategoryParent";
  std::string id;
  std::optional<std::string> parentId;
  static constexpr auto fields() {
    return std::tuple{field("id", &CategoryParent::id),
                      field("parentId", &CategoryParent::parentId)};
  }
};

}  // namespace

std::map<std::string, std::vector<std::string>> categoryChains(Database& db,
                                                               std::string_view organizationId) {
  std::map<std::string, std::optional<std::string>> parents;
  for (CategoryParent& c : db.records<CategoryParent>(
           Stmt{"SELECT \"id\", \"parent_id\" FROM \"categories\" WHERE \"organization_id\" = ?",
                {std::string(organizationId)},
                Method::All})) {
    parents[std::move(c.id)] = std::move(c.parentId);
  }
  std::map<std::string, std::vector<std::string>> chains;
  for (const auto& [id, parent] : parents) {
    std::vector<std::string> chain{id};
    std::optional<std::string> next = parent;
    // The search through the chain ends a cycle: with A under B and B under A, the chain of A is
    // A, B and stops before A repeats.
    while (next && chain.size() < kMaxCategoryChain &&
           std::find(chain.begin(), chain.end(), *next) == chain.end()) {
      chain.push_back(*next);
      auto it = parents.find(*next);
      // A parent id with no row in this organization is kept as the last link, since nothing is
      // known above it.
      next = it == parents.end() ? std::nullopt : it->second;
    }
    chains.emplace(id, std::move(chain));
  }
  return chains;
}

}  // namespace quorvel
