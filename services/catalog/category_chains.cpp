/*
 * Reads the parent link of every category of one organization in a single query, then follows
 * those links in memory, once per category, to list its ids upwards.
 */
#include "services/catalog/category_chains.hpp"

#include <algorithm>
#include <optional>

#include "store/value_codec.hpp"

namespace quorvel {

std::map<std::string, std::vector<std::string>> categoryChains(Database& db,
                                                               std::string_view organizationId) {
  std::map<std::string, std::optional<std::string>> parents;
  for (const Row& row : db.execute(Stmt{"SELECT \"id\", \"parent_id\" FROM \"categories\" WHERE "
                                        "\"organization_id\" = ?",
                                        {std::string(organizationId)},
                                        Method::All})) {
    parents[valueAt<std::string>(row, 0)] = valueAt<std::optional<std::string>>(row, 1);
  }
  std::map<std::string, std::vector<std::string>> chains;
  for (const auto& [id, parent] : parents) {
    std::vector<std::string> chain{id};
    std::optional<std::string> next = parent;
    // With A under B and B under A, the chain of A ends as A, B, because A is already in it.
    while (next && chain.size() < kMaxCategoryChain &&
           std::find(chain.begin(), chain.end(), *next) == chain.end()) {
      chain.push_back(*next);
      // A parent the query did not return stays in the chain as its last id.
      auto it = parents.find(*next);
      next = it == parents.end() ? std::nullopt : it->second;
    }
    chains.emplace(id, std::move(chain));
  }
  return chains;
}

}  // namespace quorvel
