/*
 * Loads an organization's categories with one query into a map keyed by id, then answers from that
 * map which category another is reported under. One lookup climbs to the top and one climbs a
 * single level, and both give the same placeholder for an absent, empty or unknown id. The listing
 * applies the full climb to each category.
 */
#include "services/reporting/category_roots.hpp"

#include <tuple>

namespace quorvel {
namespace {

// The limit also ends a loop of parents: with A under B and B under A, the climb stops and the
// category becomes its own root.
constexpr int kMaxSteps = 10;

struct CategoryRow {
  static constexpr std::string_view kName = "CategoryRow";
  std::string id;
  std::optional<std::string> parentId;
  std::string name;
  static constexpr auto fields() {
    return std::tuple{field("id", &CategoryRow::id), field("parentId", &CategoryRow::parentId),
                      field("name", &CategoryRow::name)};
  }
};

CategoryRoot noCategory() {
  return {std::nullopt, std::string(kNoCategoryName)};
}

}  // namespace

CategoryTree CategoryTree::read(Database& db, std::string_view organizationId) {
  std::map<std::string, Node> nodes;
  for (CategoryRow& row : db.records<CategoryRow>(
           Stmt{"SELECT id, parent_id, name FROM categories WHERE organization_id = ?",
                {std::string(organizationId)}})) {
    nodes.emplace(std::move(row.id), Node{std::move(row.parentId), std::move(row.name)});
  }
  return CategoryTree(std::move(nodes));
}

CategoryRoot CategoryTree::rootOf(const std::optional<std::string>& categoryId) const {
  if (!categoryId || categoryId->empty()) return noCategory();
  const auto self = nodes_.find(*categoryId);
  if (self == nodes_.end()) return noCategory();
  auto at = self;
  // Step 0 looks at the category itself, so a root ten links up is still found at step 10, while
  // one eleven links up is not.
  for (int step = 0; step <= kMaxSteps; ++step) {
    if (!at->second.parentId) return {at->first, at->second.name};
    if (step == kMaxSteps) break;
    const auto parent = nodes_.find(*at->second.parentId);
    if (parent == nodes_.end()) break;
    at = parent;
  }
  return {self->first, self->second.name};
}

CategoryRoot CategoryTree::parentOrSelf(const std::optional<std::string>& categoryId) const {
  if (!categoryId || categoryId->empty()) return noCategory();
  const auto self = nodes_.find(*categoryId);
  if (self == nodes_.end()) return noCategory();
  if (self->second.parentId) {
    const auto parent = nodes_.find(*self->second.parentId);
    if (parent != nodes_.end()) return {parent->first, parent->second.name};
    // A parent missing from the map keeps its id and takes the placeholder name, unlike rootOf,
    // which falls back to the category.
    return {*self->second.parentId, std::string(kNoCategoryName)};
  }
  return {self->first, self->second.name};
}

std::vector<CategoryRootEntry> CategoryTree::entries() const {
  std::vector<CategoryRootEntry> out;
  for (const auto& [id, node] : nodes_) {
    CategoryRoot root = rootOf(id);
    out.push_back({id, node.parentId, node.name, std::move(root.id), std::move(root.name)});
  }
  return out;
}

}  // namespace quorvel
