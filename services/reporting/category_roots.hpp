// The roots categories are reported under: a category's chain of parents followed to the
// first one without a parent, at most ten steps, read once per report.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/reporting/report_records.hpp"
#include "store/database.hpp"

namespace quorvel {

// The name reports give goods without a category.
inline constexpr std::string_view kNoCategoryName = "—";

struct CategoryRoot {
  std::optional<std::string> id;  // none: goods without a category
  std::string name;
  bool operator==(const CategoryRoot&) const = default;
};

class CategoryTree {
 public:
  struct Node {
    std::optional<std::string> parentId;
    std::string name;
  };

  // Every category of the organization, archived ones too.
  static CategoryTree read(Database& db, std::string_view organizationId);
  explicit CategoryTree(std::map<std::string, Node> nodes) : nodes_(std::move(nodes)) {}

  // The first ancestor without a parent, within ten steps. A broken or too long chain leaves
  // the category as its own root; no category, or one that does not exist, gives "—".
  CategoryRoot rootOf(const std::optional<std::string>& categoryId) const;
  // The category's parent, or itself without one (one level only); "—" as rootOf.
  CategoryRoot parentOrSelf(const std::optional<std::string>& categoryId) const;

  std::vector<CategoryRootEntry> entries() const;

 private:
  std::map<std::string, Node> nodes_;
};

}  // namespace quorvel
