/*
 * Answers substring searches over products from memory, using a sorted base with later changes
 * laid over it. A build reads the table in slices, sorts the rows by name and marks which byte
 * pairs occur in each block of 64 entries. The table watch only queues row ids; the next search
 * reads those rows into changed_ and marks their base entries stale, then scans the base, tests
 * the changed products and merges the two by name. pendingMutex_ guards the queue, state_ the base
 * and the changes.
 */
#include "services/catalog/product_text_index.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "store/read_records.hpp"
#include "store/sql.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kSlice = 20'000;   // rows per read while building
constexpr std::size_t kReadBack = 500;    // row ids per IN list
// The bar rises with the catalogue: search asks for more than the larger of this and a sixteenth
// of the base, so 32,000 products rebuild past 4096 changes and 160,000 past 10,000.
constexpr std::size_t kRebuildAt = 4096;  // changed products that make a fresh base worth it

// LIKE ignores the case of ASCII letters only; folding both sides the same way keeps a plain
// byte search answering exactly what LIKE would.
std::string foldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Packs two neighbouring bytes into a slot number for Base::pairs: "ab" is 0x61 and 0x62, giving
// 0x6162, or 24930. The caller must ensure that i + 1 is within the text. Without the unsigned
// casts a byte above 127 could turn negative and spoil the high bits.
std::uint16_t pairAt(std::string_view text, std::size_t i) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(text[i]) << 8) |
                                    static_cast<unsigned char>(text[i + 1]));
}

constexpr const char* kColumns =
    "SELECT rowid AS \"rowid\", \"organization_id\", \"category_id\", \"active\", \"name\", "
    "\"search_text\" FROM \"products\" ";
// A row of kColumns.
struct TextRow {
  static constexpr std::string_view kName = "ProductTextRow";
  std::int64_t rowid = 0;
  std::string organizationId;
  std::optional<std::string> categoryId;
  bool active = false;
  std::string name;
  std::optional<std::string> searchText;
  static constexpr auto fields() {
    using R = TextRow;
    return std::tuple{field("rowid", &R::rowid),
                      field("organizationId", &R::organizationId),
                      field("categoryId", &R::categoryId),
                      field("active", &R::active),
                      field("name", &R::name),
                      field("searchText", &R::searchText)};
  }
};

struct RowidName {
  static constexpr std::string_view kName = "ProductRowidName";
  std::int64_t rowid = 0;
  std::string name;
  static constexpr auto fields() {
    return std::tuple{field("rowid", &RowidName::rowid), field("name", &RowidName::name)};
  }
};

}  // namespace

ProductTextIndex::ProductTextIndex(Database& db) : db_(db) {
  watch_ = db_.driver().watchTable("products", [this](const std::vector<std::int64_t>& rowids) {
    // Before any build nothing is held that could go stale.
    if (!ready_.load() && !build_.running()) return;
    if (rowids.empty()) {
      // Row ids renumbered: nothing held can be trusted until the next build.
      invalidated_ = true;
      return;
    }
    std::lock_guard lock(pendingMutex_);
    pending_.insert(pending_.end(), rowids.begin(), rowids.end());
  });
}

ProductTextIndex::~ProductTextIndex() {
  // The flag comes first so that a running readBase gives up at its next slice instead of reading
  // the whole table while join waits. The watch is dropped while the members its callback uses
  // still exist.
  stopping_ = true;
  build_.join();
  watch_.reset();
}

// Binary search through byRowid, whose values are positions in entries, so the comparison looks up
// each entry's row id.
std::optional<std::uint32_t> ProductTextIndex::Base::position(std::int64_t rowid) const {
  auto it =
      std::lower_bound(byRowid.begin(), byRowid.end(), rowid,
                       [&](std::uint32_t p, std::int64_t id) { return entries[p].rowid < id; });
  if (it == byRowid.end() || entries[*it].rowid != rowid) return std::nullopt;
  return *it;
}

std::unique_ptr<ProductTextIndex::Base> ProductTextIndex::readBase() {
  // A row between reading and sorting. It carries the name for the sort alone, and its text as a
  // place in the pool, which stays valid when the pool reallocates.
  struct Read {
    std::int64_t rowid;
    std::string name;
    std::uint32_t organization, category;
    bool active;
    std::uint64_t textAt, textSize;
  };
  auto base = std::make_unique<Base>();
  std::vector<Read> reads;
  std::int64_t after = -1;
  std::vector<std::int64_t> slice;
  for (;;) {
    if (stopping_) throw std::runtime_error("the product index build was stopped");
    Rows rows = db_.execute(Stmt{std::string(kColumns) + "WHERE rowid > ? ORDER BY rowid LIMIT ?",
                                 {after, kSlice},
                                 Method::All});
    const RecordReader<TextRow> reader(rows);
    for (const Row& row : rows) {
      TextRow read = reader.read(row);
      Read r;
      r.rowid = read.rowid;
      // Ids are handed out in order of first sight: the size is taken before the insert, so the
      // first organization gets 1, the next new one 2, and a known one keeps its number.
      r.organization =
          base->organizations.try_emplace(read.organizationId, base->organizations.size() + 1)
              .first->second;
      r.category = read.categoryId
                       ? base->categories.try_emplace(*read.categoryId, base->categories.size() + 1)
                             .first->second
                       : 0;
      r.active = read.active;
      r.name = std::move(read.name);
      const std::string text = foldAscii(read.searchText.value_or(""));
      r.textAt = base->pool.size();
      r.textSize = text.size();
      base->pool += text;
      reads.push_back(std::move(r));
      after = reads.back().rowid;
    }
    if (static_cast<std::int64_t>(rows.size()) < kSlice) break;
  }
  // Byte order of the names, then row id: the order the search query gives.
  std::sort(reads.begin(), reads.end(), [](const Read& a, const Read& b) {
    if (int c = a.name.compare(b.name); c != 0) return c < 0;
    return a.rowid < b.rowid;
  });
  base->entries.reserve(reads.size());
  base->pairs.resize(1u << 16);
  // One bit per block, rounded up to whole words: 10,000 products make 157 blocks, and (156 + 64)
  // / 64 gives 3 words. Search indexes these vectors by word without a bounds check, so all must
  // have this length.
  const std::size_t words = (reads.size() / kBlock + 64) / 64;
  for (const Read& r : reads) {
    Entry e;
    e.rowid = r.rowid;
    e.textAt = r.textAt;
    e.textSize = r.textSize;
    e.organization = r.organization;
    e.category = r.category;
    e.active = r.active;
    const std::size_t block = base->entries.size() / kBlock;
    base->entries.push_back(e);
    const std::string_view text = base->text(e);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      auto& bits = base->pairs[pairAt(text, i)];
      // A pair gets its bitmap on first use; a slot left null tells search that no text in the
      // base holds that pair.
      if (!bits) bits = std::make_unique<std::vector<std::uint64_t>>(words, 0);
      (*bits)[block / 64] |= std::uint64_t{1} << (block % 64);
    }
  }
  base->pool.shrink_to_fit();
  base->byRowid.resize(base->entries.size());
  for (std::uint32_t i = 0; i < base->byRowid.size(); ++i) base->byRowid[i] = i;
  std::sort(base->byRowid.begin(), base->byRowid.end(), [&](std::uint32_t a, std::uint32_t b) {
    return base->entries[a].rowid < base->entries[b].rowid;
  });
  base->stale.assign(base->entries.size(), false);
  return base;
}

void ProductTextIndex::build() {
  // Cleared before the read, so a renumbering that arrives during it is still seen at the check
  // below.
  invalidated_ = false;
  std::unique_ptr<Base> base = readBase();
  // Taken only after the slow read, so searches go on using the old base until the swap.
  std::unique_lock lock(state_);
  base_ = std::move(base);
  // Whatever changed while the rows were read may be older in the new base: read it again.
  std::vector<std::int64_t> again = std::move(changedDuringBuild_);
  changedDuringBuild_.clear();
  changed_.clear();
  if (invalidated_) return;  // renumbered while read: the next search builds again
  {
    std::lock_guard pending(pendingMutex_);
    pending_.insert(pending_.end(), again.begin(), again.end());
  }
  ready_ = true;
}

void ProductTextIndex::buildNow() {
  build_.runNow([this] { build(); });
}

void ProductTextIndex::buildInBackground() {
  build_.start([this] { return usable(); }, [this] { build(); });
}

void ProductTextIndex::applyPending() {
  std::vector<std::int64_t> rowids;
  {
    std::lock_guard lock(pendingMutex_);
    rowids.swap(pending_);
  }
  std::sort(rowids.begin(), rowids.end());
  rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
  try {
    for (std::size_t from = 0; from < rowids.size(); from += kReadBack) {
      const std::size_t n = std::min(kReadBack, rowids.size() - from);
      Stmt stmt{
          std::string(kColumns) + "WHERE rowid IN (" + placeholderList(n) + ")", {}, Method::All};
      for (std::size_t i = 0; i < n; ++i) stmt.params.emplace_back(rowids[from + i]);
      std::map<std::int64_t, Changed> read;
      for (TextRow& row : db_.records<TextRow>(stmt)) {
        Changed c;
        c.exists = true;
        c.organizationId = std::move(row.organizationId);
        c.categoryId = std::move(row.categoryId);
        c.active = row.active;
        c.name = std::move(row.name);
        c.text = foldAscii(row.searchText.value_or(""));
        read.emplace(row.rowid, std::move(c));
      }
      for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t rowid = rowids[from + i];
        auto it = read.find(rowid);
        // An id with no row left was deleted; it is kept as a default Changed, with exists false,
        // and its base entry is marked stale like that of an edited product.
        changed_[rowid] = it == read.end() ? Changed{} : std::move(it->second);
        if (auto at = base_->position(rowid)) base_->stale[*at] = true;
        if (build_.running()) changedDuringBuild_.push_back(rowid);
      }
    }
  } catch (...) {
    // Nothing read is lost: the ids wait for the next search.
    std::lock_guard lock(pendingMutex_);
    pending_.insert(pending_.end(), rowids.begin(), rowids.end());
    throw;
  }
}

bool ProductTextIndex::matches(std::string_view text,
                               const std::vector<std::string>& pieces) const {
  for (const auto& piece : pieces) {
    if (text.find(piece) == std::string_view::npos) return false;
  }
  return true;
}

std::optional<std::vector<std::int64_t>> ProductTextIndex::search(
    const std::vector<std::string>& rawPieces, const TextIndexFilter& filter, std::size_t limit) {
  // The exchange hands the flag to one search alone, which takes the index out of use until the
  // rebuild has set ready_ again.
  if (invalidated_.exchange(false)) {
    ready_ = false;
    buildInBackground();
  }
  if (!ready_) return std::nullopt;
  bool pending;
  {
    std::lock_guard lock(pendingMutex_);
    pending = !pending_.empty();
  }
  if (pending) {
    bool rebuild;
    {
      // Applying changes writes to changed_ and stale, so it needs the lock exclusively; a
      // shared_mutex cannot be downgraded, so the scan takes a shared lock afterwards.
      std::unique_lock lock(state_);
      applyPending();
      rebuild = changed_.size() > std::max(kRebuildAt, base_->entries.size() / 16);
    }
    // Many changes make every search test them all: fold them into a fresh base while this
    // one keeps answering.
    if (rebuild) buildInBackground();
  }
  std::shared_lock lock(state_);
  // Taken only under the shared lock, as a finished build may have replaced base_ since the
  // exclusive lock was released.
  const Base& base = *base_;

  // Longest first: it is the likeliest to rule a product out.
  std::vector<std::string> pieces;
  for (const auto& p : rawPieces) pieces.push_back(foldAscii(p));
  std::sort(pieces.begin(), pieces.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

  struct Hit {
    std::int64_t rowid;
    std::string name;  // only for hits among changed products, or when merging
  };
  std::vector<Hit> hits;

  // The base, block by block, skipping blocks that miss a pair of some piece.
  const auto organization = base.organizations.find(filter.organizationId);
  std::optional<std::uint32_t> category;
  // An organization or category the base has never seen rules out the base only; changed products
  // are still tested below.
  bool baseCanMatch = organization != base.organizations.end();
  if (baseCanMatch && filter.categoryId) {
    auto it = base.categories.find(*filter.categoryId);
    if (it == base.categories.end())
      baseCanMatch = false;
    else
      category = it->second;
  }
  // Each pair once, however long the pieces: at most one per slot.
  std::vector<const std::vector<std::uint64_t>*> required;
  std::vector<bool> seen(base.pairs.size());
  for (const auto& piece : pieces) {
    // A piece of one byte has no pair and so narrows nothing; matches alone decides for it.
    for (std::size_t i = 0; baseCanMatch && i + 1 < piece.size(); ++i) {
      const std::uint16_t pair = pairAt(piece, i);
      if (seen[pair]) continue;
      seen[pair] = true;
      const auto& bits = base.pairs[pair];
      if (!bits)
        baseCanMatch = false;
      else
        required.push_back(bits.get());
    }
  }
  if (baseCanMatch) {
    const std::size_t blocks = (base.entries.size() + kBlock - 1) / kBlock;
    for (std::size_t w = 0; w * 64 < blocks && hits.size() < limit; ++w) {
      // Once per word of blocks (4096 products): is anyone still waiting for this answer?
      if (filter.superseded && filter.superseded()) return std::vector<std::int64_t>{};
      // Starts with every block allowed, and each required pair clears those lacking it. Bits past
      // the last block may stay set, but the min on end leaves them no entries to scan.
      std::uint64_t word = ~std::uint64_t{0};
      for (const auto* bits : required) word &= (*bits)[w];
      while (word && hits.size() < limit) {
        // The lowest set bit is the earliest block in name order, so stopping at limit keeps the
        // first names. Bit 3 of word 1 is block 67, entries 4288 to 4351; the next line clears
        // that bit.
        const std::size_t block = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
        word &= word - 1;
        const std::size_t end = std::min(base.entries.size(), (block + 1) * kBlock);
        for (std::size_t i = block * kBlock; i < end && hits.size() < limit; ++i) {
          const Entry& e = base.entries[i];
          if (e.organization != organization->second || base.stale[i]) continue;
          if (!filter.includeArchived && !e.active) continue;
          if (category && e.category != *category) continue;
          // The bitmaps only say that the pairs occur somewhere in the block, perhaps in different
          // products, so the text itself is still searched.
          if (matches(base.text(e), pieces)) hits.push_back({e.rowid, {}});
        }
      }
    }
  }
  if (changed_.empty()) {
    std::vector<std::int64_t> out;
    for (const Hit& h : hits) out.push_back(h.rowid);
    return out;
  }

  // Products changed since the base was built: every one is tested, then both lists merge by
  // name, which the base hits must read back.
  std::vector<Hit> changedHits;
  // Going by row id, not name, this loop cannot stop at limit: a later product may sort first.
  for (const auto& [rowid, c] : changed_) {
    if (!c.exists || c.organizationId != filter.organizationId) continue;
    if (!filter.includeArchived && !c.active) continue;
    if (filter.categoryId && c.categoryId != *filter.categoryId) continue;
    if (matches(c.text, pieces)) changedHits.push_back({rowid, c.name});
  }
  if (changedHits.empty()) {
    std::vector<std::int64_t> out;
    for (const Hit& h : hits) out.push_back(h.rowid);
    return out;
  }
  if (!hits.empty()) {
    Stmt names{"SELECT rowid AS \"rowid\", \"name\" FROM \"products\" WHERE rowid IN (" +
                   placeholderList(hits.size()) + ")",
               {},
               Method::All};
    for (const Hit& h : hits) names.params.emplace_back(h.rowid);
    std::map<std::int64_t, std::string> byRowid;
    for (RowidName& row : db_.records<RowidName>(names)) {
      byRowid.emplace(row.rowid, std::move(row.name));
    }
    for (Hit& h : hits) h.name = byRowid[h.rowid];
  }
  // Base hits are already the first ones in name order, up to limit, so nothing the scan left out
  // can belong on the page. With a limit of 20, 20 base hits and 3 changed ones sort as 23 and are
  // cut back to 20.
  hits.insert(hits.end(), changedHits.begin(), changedHits.end());
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (int c = a.name.compare(b.name); c != 0) return c < 0;
    return a.rowid < b.rowid;
  });
  if (hits.size() > limit) hits.resize(limit);
  std::vector<std::int64_t> out;
  for (const Hit& h : hits) out.push_back(h.rowid);
  return out;
}

std::size_t ProductTextIndex::memoryBytes() const {
  std::shared_lock lock(state_);
  if (!base_) return 0;
  // stale packs eight flags to a byte, and pairs counts a pointer per slot, used or not.
  std::size_t bytes = base_->pool.capacity() + base_->entries.capacity() * sizeof(Entry) +
                      base_->byRowid.capacity() * sizeof(std::uint32_t) +
                      base_->pairs.size() * sizeof(void*) + base_->stale.size() / 8;
  for (const auto& bits : base_->pairs) {
    if (bits) bytes += bits->capacity() * sizeof(std::uint64_t);
  }
  for (const auto& [rowid, c] : changed_) bytes += sizeof(c) + c.name.size() + c.text.size();
  return bytes;
}

}  // namespace quorvel
