// ProductTextIndex: the products' search texts held in memory in name order, so that search
// as you type answers from the first keystroke without reading the table. Blocks of products
// carry which two-byte pairs their texts hold; a term's pairs skip every block that cannot
// match, and the scan stops as soon as the page is full.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/catalog/background_build.hpp"
#include "store/database.hpp"

namespace quorvel {

// Which products a search keeps besides the text: the organization's, active ones unless
// archived are asked for, and of one exact category when given.
struct TextIndexFilter {
  std::string_view organizationId;
  bool includeArchived = false;
  std::optional<std::string_view> categoryId;
  // Asked between stretches of the scan: true stops it, and the search answers nothing (a
  // newer keystroke's search has made it moot).
  std::function<bool()> superseded = {};
};

class ProductTextIndex {
 public:
  // Watches the products table of db from now on. Nothing is read until a build.
  explicit ProductTextIndex(Database& db);
  ~ProductTextIndex();
  ProductTextIndex(const ProductTextIndex&) = delete;
  ProductTextIndex& operator=(const ProductTextIndex&) = delete;

  // False when the driver cannot report row changes: the index would go stale, so it never
  // answers.
  bool usable() const { return watch_ != nullptr; }
  bool ready() const { return ready_.load(); }

  // Reads every product and answers from then on (rethrows what the read throws).
  void buildNow();
  // Starts one build on a thread of its own unless one ran or runs already; until it ends,
  // searches answer nothing and the caller uses its own path. A failed build (the table not
  // created yet) lets the next call try again.
  void buildInBackground();

  // The row ids of the products whose search text contains every piece (pieces as
  // searchPieces makes them), kept by the filter, in name order (bytes, then row id), at most
  // limit. Nothing when the index is not ready; an empty list when filter.superseded stopped it.
  std::optional<std::vector<std::int64_t>> search(const std::vector<std::string>& pieces,
                                                  const TextIndexFilter& filter, std::size_t limit);

  // Memory held by the texts, names, entries and block maps, for the report and tests.
  std::size_t memoryBytes() const;

  // Products in one block: the unit of skipping.
  static constexpr std::size_t kBlock = 64;

 private:
  // Names are not kept: the base's order stands for them, and the few hits that must be
  // merged with changed products have theirs read back.
  struct Entry {
    std::int64_t rowid = 0;
    std::uint64_t textAt : 40 = 0;
    std::uint64_t textSize : 24 = 0;
    std::uint32_t organization = 0;   // interned, from 1
    std::uint32_t category : 31 = 0;  // interned, from 1; 0 for none
    std::uint32_t active : 1 = 0;
  };
  // A product changed since the base was built (or gone when !exists).
  struct Changed {
    bool exists = false;
    std::string organizationId;
    std::optional<std::string> categoryId;
    bool active = false;
    std::string name;
    std::string text;
  };
  // The immutable part, rebuilt only when the changes pile up.
  struct Base {
    std::string pool;                    // every folded search text, back to back
    std::vector<Entry> entries;          // name order
    std::vector<std::uint32_t> byRowid;  // positions in entries, ordered by row id
    std::map<std::string, std::uint32_t, std::less<>> organizations;
    std::map<std::string, std::uint32_t, std::less<>> categories;
    // For each two-byte pair present, one bit per block holding it.
    std::vector<std::unique_ptr<std::vector<std::uint64_t>>> pairs;  // 65536 slots
    std::vector<bool> stale;  // entries superseded by changed_
    std::string_view text(const Entry& e) const { return {pool.data() + e.textAt, e.textSize}; }
    std::optional<std::uint32_t> position(std::int64_t rowid) const;
  };

  // Every product, read in slices by row id so that no more than a slice of rows is held.
  std::unique_ptr<Base> readBase();
  // Reads the products pending_ names into changed_ (caller holds state_ exclusively).
  void applyPending();
  // The build run by the thread or by buildNow.
  void build();
  bool matches(std::string_view text, const std::vector<std::string>& pieces) const;

  Database& db_;
  std::shared_ptr<void> watch_;
  std::mutex pendingMutex_;
  std::vector<std::int64_t> pending_;  // row ids changed since they were last read

  mutable std::shared_mutex state_;
  std::unique_ptr<Base> base_;
  std::map<std::int64_t, Changed> changed_;
  // Row ids read into changed_ while a rebuild runs: the new base may predate them.
  std::vector<std::int64_t> changedDuringBuild_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> invalidated_{false};

  BackgroundBuild build_;
};

}  // namespace quorvel
