#include "services/catalog/stock_figure_index.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

#include "core/money.hpp"
#include "store/read_records.hpp"
#include "store/sql.hpp"

namespace quorvel {
namespace {

constexpr std::int64_t kSlice = 50'000;  // rows per read while building
constexpr std::size_t kReadBack = 500;   // row ids per IN list
// Notices waiting beyond this (a long day of sales with no one looking at the stock) are
// dropped, and the next read builds the figures afresh instead.
constexpr std::size_t kMaxPending = std::size_t{1} << 22;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();

struct Product {
  std::int64_t rowid = 0;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  Qty minimumStock = 0;
  std::uint32_t nameAt = 0;
  std::uint32_t nameSize = 0;
  std::uint32_t organization = 0;  // interned, from 1
  std::uint32_t category = 0;      // interned, from 1; 0 for none
  bool active = false;
  bool trackStock = false;
  bool exists = true;
};

// One product in one store. sold counts the sale lines at or after the store's window start.
struct Level {
  Qty quantity = 0;
  Money averageCost = 0;
  std::int64_t lastSaleAt = kNever;
  Qty sold = 0;
};

// A sale line as the window needs it.
struct Line {
  std::int64_t at = 0;
  std::uint32_t slot = 0;
  Qty quantity = 0;
};

// Where a counted line goes in its store's log: at its time, or at the end for a later sort.
enum class LinePlacement { InOrder, Append };

struct Store {
  std::vector<Level> levels;  // by product slot; slots beyond the end hold nothing
  std::vector<Line> lines;    // by creation time
  std::int64_t windowStart = kNever;
};

struct Sale {
  std::int64_t rowid = 0;
  std::int64_t at = 0;
  std::uint32_t store = 0;
};

// The rows the figures are read from: each record names its query's columns and FROM clause
// (kColumns) and the key its rows are taken in order of (kKey), its row id first.
struct ProductRow {
  static constexpr std::string_view kName = "FigureProductRow";
  static constexpr const char* kColumns =
      "SELECT rowid AS \"rowid\", \"organization_id\", \"category_id\", \"active\", "
      "\"track_stock\", \"name\", \"purchase_price\", \"selling_price\", \"minimum_stock\", \"id\" "
      "FROM \"products\" ";
  static constexpr const char* kKey = "rowid";
  std::int64_t rowid = 0;
  std::string organizationId;
  std::optional<std::string> categoryId;
  bool active = false;
  bool trackStock = false;
  std::string name;
  Money purchasePrice = 0;
  Money sellingPrice = 0;
  Qty minimumStock = 0;
  std::string id;
  static constexpr auto fields() {
    using R = ProductRow;
    return std::tuple{field("rowid", &R::rowid),
                      field("organizationId", &R::organizationId),
                      field("categoryId", &R::categoryId),
                      field("active", &R::active),
                      field("trackStock", &R::trackStock),
                      field("name", &R::name),
                      field("purchasePrice", &R::purchasePrice),
                      field("sellingPrice", &R::sellingPrice),
                      field("minimumStock", &R::minimumStock),
                      field("id", &R::id)};
  }
};

struct LevelRow {
  static constexpr std::string_view kName = "FigureLevelRow";
  static constexpr const char* kColumns =
      "SELECT l.rowid AS \"rowid\", l.\"store_id\", p.rowid AS product_rowid, l.\"quantity\", "
      "l.\"average_cost\" FROM \"stock_levels\" l LEFT JOIN \"products\" p ON p.\"id\" = "
      "l.\"product_id\" ";
  static constexpr const char* kKey = "l.rowid";
  std::int64_t rowid = 0;
  std::string storeId;
  std::optional<std::int64_t> productRowid;  // none for a level of no product
  Qty quantity = 0;
  Money averageCost = 0;
  static constexpr auto fields() {
    using R = LevelRow;
    return std::tuple{field("rowid", &R::rowid), field("storeId", &R::storeId),
                      field("productRowid", &R::productRowid), field("quantity", &R::quantity),
                      field("averageCost", &R::averageCost)};
  }
};

struct SaleRow {
  static constexpr std::string_view kName = "FigureSaleRow";
  static constexpr const char* kColumns =
      "SELECT rowid AS \"rowid\", \"store_id\", \"created_at\" FROM \"sales\" ";
  static constexpr const char* kKey = "rowid";
  std::int64_t rowid = 0;
  std::string storeId;
  std::int64_t createdAt = 0;
  static constexpr auto fields() {
    return std::tuple{field("rowid", &SaleRow::rowid), field("storeId", &SaleRow::storeId),
                      field("createdAt", &SaleRow::createdAt)};
  }
};

struct LineRow {
  static constexpr std::string_view kName = "FigureLineRow";
  static constexpr const char* kColumns =
      "SELECT sl.rowid AS \"rowid\", p.rowid AS product_rowid, sl.\"quantity\", s.rowid AS "
      "sale_rowid, s.\"store_id\", s.\"created_at\" FROM \"sale_lines\" sl JOIN \"sales\" s ON "
      "s.\"id\" = sl.\"sale_id\" JOIN \"products\" p ON p.\"id\" = sl.\"product_id\" ";
  static constexpr const char* kKey = "sl.rowid";
  std::int64_t rowid = 0;
  std::int64_t productRowid = 0;
  Qty quantity = 0;
  std::int64_t saleRowid = 0;
  std::string storeId;
  std::int64_t createdAt = 0;
  static constexpr auto fields() {
    using R = LineRow;
    return std::tuple{field("rowid", &R::rowid),       field("productRowid", &R::productRowid),
                      field("quantity", &R::quantity), field("saleRowid", &R::saleRowid),
                      field("storeId", &R::storeId),   field("createdAt", &R::createdAt)};
  }
};

// Every row of R's query, in slices of kSlice in key order, each passed to each.
template <typename R, typename Each>
void readInSlices(Database& db, const std::atomic<bool>& stopping, Each&& each) {
  const std::string key = R::kKey;
  for (std::int64_t after = -1;;) {
    if (stopping) throw std::runtime_error("the stock figure build was stopped");
    const Rows rows =
        db.execute(Stmt{R::kColumns + ("WHERE " + key + " > ? ORDER BY " + key + " LIMIT ?"),
                        {after, kSlice},
                        Method::All});
    const RecordReader<R> reader(rows);
    for (const Row& row : rows) {
      const R record = reader.read(row);
      after = record.rowid;
      each(record);
    }
    if (static_cast<std::int64_t>(rows.size()) < kSlice) break;
  }
}

// The rows of R's query with the row ids, read in slices of kReadBack, each id passed to each
// with its row (null when there is none); false once an each answers false.
template <typename R, typename Each>
bool readBack(Database& db, const std::vector<std::int64_t>& rowids, Each&& each) {
  for (std::size_t from = 0; from < rowids.size(); from += kReadBack) {
    const std::size_t n = std::min(kReadBack, rowids.size() - from);
    Stmt stmt{std::string(R::kColumns) + "WHERE " + R::kKey + " IN (" + placeholderList(n) + ")",
              {},
              Method::All};
    for (std::size_t i = 0; i < n; ++i) stmt.params.emplace_back(rowids[from + i]);
    std::map<std::int64_t, R> found;
    for (R& record : db.records<R>(stmt)) {
      const std::int64_t rowid = record.rowid;
      found.emplace(rowid, std::move(record));
    }
    for (std::size_t i = 0; i < n; ++i) {
      auto it = found.find(rowids[from + i]);
      if (!each(rowids[from + i], it == found.end() ? nullptr : &it->second)) return false;
    }
  }
  return true;
}

// The sort key of a row: cover without sales sorts as the largest, a missing sale as 0.
double keyOf(FigureOrder order, const Level& level, const StockPosition& position) {
  switch (order) {
    case FigureOrder::Stock:
      return static_cast<double>(level.quantity);
    case FigureOrder::Value:
      return static_cast<double>(position.value);
    case FigureOrder::Cover:
      return position.daysOfCover.value_or(std::numeric_limits<double>::infinity());
    case FigureOrder::LastSale:
      return static_cast<double>(level.lastSaleAt == kNever ? 0 : level.lastSaleAt);
    case FigureOrder::Name:
      break;
  }
  return 0;
}

// What the stock rules make of one product's kept facts at now.
StockPosition positionOf(const Product& p, const Level& l, std::int64_t now) {
  StockFacts facts;
  facts.stock = l.quantity;
  facts.averageCost = l.averageCost;
  facts.purchasePrice = p.purchasePrice;
  facts.sellingPrice = p.sellingPrice;
  facts.minimumStock = p.minimumStock;
  if (l.lastSaleAt != kNever) facts.lastSaleAt = l.lastSaleAt;
  facts.soldLast30Days = l.sold;
  return stockPosition(facts, now);
}

}  // namespace

struct StockFigureIndex::Pending {
  std::mutex mutex;
  std::vector<std::int64_t> products, levels, sales, lines;
  bool everything = false;  // rows renumbered, or too many notices: build again
  std::size_t size() const { return products.size() + levels.size() + sales.size() + lines.size(); }
};

struct StockFigureIndex::Figures {
  std::vector<Product> products;      // slots, by row id
  std::string names;                  // every name back to back
  std::vector<std::uint32_t> byName;  // slots in name order (bytes, then product id)
  std::vector<std::uint32_t> rank;    // slot -> position in byName
  std::map<std::string, std::uint32_t, std::less<>> organizations;
  std::map<std::string, std::uint32_t, std::less<>> categories;
  std::vector<std::string> categoryIds{""};  // by interned number
  std::map<std::string, std::uint32_t, std::less<>> storeIndex;
  std::vector<Store> stores;
  std::vector<Sale> sales;  // by row id
  std::int64_t lastLineRowid = 0;
  // The last line the build counted: the lines after it come from their notices.
  std::int64_t countedFrom = 0;

  std::string_view name(std::uint32_t slot) const {
    return {names.data() + products[slot].nameAt, products[slot].nameSize};
  }
  std::optional<std::uint32_t> slotOf(std::int64_t rowid) const {
    auto it = std::lower_bound(products.begin(), products.end(), rowid,
                               [](const Product& p, std::int64_t id) { return p.rowid < id; });
    if (it == products.end() || it->rowid != rowid) return std::nullopt;
    return static_cast<std::uint32_t>(it - products.begin());
  }
  std::uint32_t intern(std::map<std::string, std::uint32_t, std::less<>>& table,
                       const std::string& key) {
    auto [it, added] = table.try_emplace(key, static_cast<std::uint32_t>(table.size() + 1));
    if (added && &table == &categories) categoryIds.push_back(key);
    return it->second;
  }
  Store& store(const std::string& id) {
    auto [it, added] = storeIndex.try_emplace(id, static_cast<std::uint32_t>(stores.size()));
    if (added) stores.emplace_back();
    return stores[it->second];
  }
  Level& level(Store& store, std::uint32_t slot) {
    if (store.levels.size() <= slot) store.levels.resize(products.size());
    return store.levels[slot];
  }
  void setProduct(Product& p, const ProductRow& row) {
    p.organization = intern(organizations, row.organizationId);
    p.category = row.categoryId ? intern(categories, *row.categoryId) : 0;
    p.active = row.active;
    p.trackStock = row.trackStock;
    p.purchasePrice = row.purchasePrice;
    p.sellingPrice = row.sellingPrice;
    p.minimumStock = row.minimumStock;
    p.exists = true;
  }
  void setName(Product& p, std::string_view name) {
    p.nameAt = static_cast<std::uint32_t>(names.size());
    p.nameSize = static_cast<std::uint32_t>(name.size());
    names += name;
  }
  // A sale line counted once: the last sale, the window's quantity and the log. A build appends
  // and sorts the logs once at the end (sortLines): sales read in row order are in no time order,
  // and placing each one would move half a log per line.
  void addLine(std::uint32_t storeIndexOf, std::uint32_t slot, std::int64_t at, Qty quantity,
               LinePlacement placement) {
    Store& s = stores[storeIndexOf];
    Level& l = level(s, slot);
    l.lastSaleAt = std::max(l.lastSaleAt, at);
    if (at >= s.windowStart) l.sold += quantity;
    const Line line{at, slot, quantity};
    if (placement == LinePlacement::Append || s.lines.empty() || s.lines.back().at <= at) {
      s.lines.push_back(line);
    } else {
      auto it = std::upper_bound(s.lines.begin(), s.lines.end(), at,
                                 [](std::int64_t t, const Line& x) { return t < x.at; });
      s.lines.insert(it, line);
    }
  }
  // The level of a store and product, when the product is known.
  void setLevel(const LevelRow& row) {
    const auto slot = row.productRowid ? slotOf(*row.productRowid) : std::nullopt;
    if (!slot) return;  // a level of no product shows nowhere
    Level& l = level(store(row.storeId), *slot);
    l.quantity = row.quantity;
    l.averageCost = row.averageCost;
  }
  // Each store's log in time order, after a build appended its lines.
  void sortLines() {
    for (Store& s : stores) {
      std::stable_sort(s.lines.begin(), s.lines.end(),
                       [](const Line& a, const Line& b) { return a.at < b.at; });
    }
  }
  // A sale line counted, when its product is known.
  void countLine(const LineRow& row, LinePlacement placement) {
    const auto slot = slotOf(row.productRowid);
    if (!slot) return;
    const Sale& s = sale(row.saleRowid, row.storeId, row.createdAt);
    addLine(s.store, *slot, s.at, row.quantity, placement);
  }
  // The sale of row id, registered when first met.
  const Sale& sale(std::int64_t rowid, const std::string& storeId, std::int64_t at) {
    auto it = std::lower_bound(sales.begin(), sales.end(), rowid,
                               [](const Sale& s, std::int64_t id) { return s.rowid < id; });
    if (it != sales.end() && it->rowid == rowid) return *it;
    store(storeId);
    return *sales.insert(it, Sale{rowid, at, storeIndex.at(storeId)});
  }
  // Sale lines of the window leave or come back as its start moves to target.
  void moveWindow(Store& s, std::int64_t target) {
    if (s.windowStart == target) return;
    const auto at = [&](std::int64_t t) {
      return std::lower_bound(s.lines.begin(), s.lines.end(), t,
                              [](const Line& x, std::int64_t v) { return x.at < v; });
    };
    const Qty sign = target > s.windowStart ? -1 : 1;
    const auto from = at(std::min(s.windowStart, target));
    const auto to = at(std::max(s.windowStart, target));
    for (auto it = from; it != to; ++it) level(s, it->slot).sold += sign * it->quantity;
    s.windowStart = target;
  }
  // The store's levels with its window moved to now; nullptr for a store without any.
  const std::vector<Level>* levelsAt(std::string_view storeId, std::int64_t now) {
    auto it = storeIndex.find(storeId);
    if (it == storeIndex.end()) return nullptr;
    Store& s = stores[it->second];
    moveWindow(s, now - kSalesWindowMs);
    return &s.levels;
  }
  void renumberRanks() {
    rank.assign(products.size(), 0);
    for (std::uint32_t i = 0; i < byName.size(); ++i) rank[byName[i]] = i;
  }
  std::size_t bytes() const {
    std::size_t total = products.capacity() * sizeof(Product) + names.capacity() +
                        (byName.capacity() + rank.capacity()) * sizeof(std::uint32_t) +
                        sales.capacity() * sizeof(Sale);
    for (const Store& s : stores) {
      total += s.levels.capacity() * sizeof(Level) + s.lines.capacity() * sizeof(Line);
    }
    return total;
  }
};

StockFigureIndex::StockFigureIndex(Database& db) : db_(db), pending_(std::make_unique<Pending>()) {
  const auto watch = [this](const char* table, std::vector<std::int64_t> Pending::*list) {
    return db_.driver().watchTable(table, [this, list](const std::vector<std::int64_t>& rowids) {
      // Before any build nothing is held that could go stale.
      if (!ready_.load() && !build_.running()) return;
      std::lock_guard lock(pending_->mutex);
      if (pending_->everything) return;
      if (rowids.empty() || pending_->size() + rowids.size() > kMaxPending) {
        pending_->everything = true;
        pending_->products.clear();
        pending_->levels.clear();
        pending_->sales.clear();
        pending_->lines.clear();
        return;
      }
      auto& into = (*pending_).*list;
      into.insert(into.end(), rowids.begin(), rowids.end());
    });
  };
  watches_ = {watch("products", &Pending::products), watch("stock_levels", &Pending::levels),
              watch("sales", &Pending::sales), watch("sale_lines", &Pending::lines)};
  usable_ =
      std::all_of(watches_.begin(), watches_.end(), [](const auto& w) { return w != nullptr; });
}

StockFigureIndex::~StockFigureIndex() {
  stopping_ = true;
  build_.join();
  watches_.clear();
}

void StockFigureIndex::build() {
  {
    // Notices so far are of commits the reads below will see; kept, a sale line's notice would
    // look like a change to a line already counted and start yet another build.
    std::lock_guard lock(pending_->mutex);
    pending_->everything = false;
    pending_->products.clear();
    pending_->levels.clear();
    pending_->sales.clear();
    pending_->lines.clear();
  }
  auto f = std::make_unique<Figures>();
  if (auto counted = db_.scalar<std::int64_t>(
          Stmt{"SELECT coalesce(max(rowid), 0) FROM \"sale_lines\"", {}, Method::Get})) {
    f->countedFrom = *counted;
  }

  // Products by row id; their ids only for the name order's ties, dropped once sorted.
  std::string ids;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> idAt;
  readInSlices<ProductRow>(db_, stopping_, [&](const ProductRow& row) {
    Product p;
    p.rowid = row.rowid;
    f->setProduct(p, row);
    f->setName(p, row.name);
    const std::string& id = row.id;
    idAt.emplace_back(static_cast<std::uint32_t>(ids.size()),
                      static_cast<std::uint32_t>(id.size()));
    ids += id;
    f->products.push_back(p);
  });
  f->names.shrink_to_fit();
  f->byName.resize(f->products.size());
  for (std::uint32_t i = 0; i < f->byName.size(); ++i) f->byName[i] = i;
  std::sort(f->byName.begin(), f->byName.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (int c = f->name(a).compare(f->name(b)); c != 0) return c < 0;
    return std::string_view(ids).substr(idAt[a].first, idAt[a].second) <
           std::string_view(ids).substr(idAt[b].first, idAt[b].second);
  });
  f->renumberRanks();
  std::string().swap(ids);
  std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(idAt);

  readInSlices<LevelRow>(db_, stopping_, [&](const LevelRow& row) { f->setLevel(row); });
  readInSlices<SaleRow>(
      db_, stopping_, [&](const SaleRow& row) { f->sale(row.rowid, row.storeId, row.createdAt); });
  if (afterProductsRead_) afterProductsRead_();
  readInSlices<LineRow>(db_, stopping_, [&](const LineRow& row) {
    // A line committed once the build began may name a product the products' pass never saw:
    // it is counted from its own notice, once that product has its slot.
    if (row.rowid <= f->countedFrom) f->countLine(row, LinePlacement::Append);
  });
  f->sortLines();
  f->lastLineRowid = f->countedFrom;

  std::lock_guard lock(mutex_);
  figures_ = std::move(f);
  // Whatever changed while the rows were read is read again on the next use.
  ready_ = true;
}

void StockFigureIndex::buildNow() {
  build_.runNow([this] { build(); });
}

void StockFigureIndex::buildInBackground() {
  build_.start([this] { return !ready_ && usable_; }, [this] { build(); });
}

bool StockFigureIndex::applyPending() {
  Figures& f = *figures_;
  std::vector<std::int64_t> products, levels, sales, lines;
  {
    std::lock_guard lock(pending_->mutex);
    if (pending_->everything) return false;
    products.swap(pending_->products);
    levels.swap(pending_->levels);
    sales.swap(pending_->sales);
    lines.swap(pending_->lines);
  }
  const auto unique = [](std::vector<std::int64_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  for (auto* v : {&products, &levels, &sales, &lines}) unique(*v);
  // Products first: levels and lines of new products find their slots.
  std::vector<std::uint32_t> moved;
  bool ok = readBack<ProductRow>(db_, products, [&](std::int64_t rowid, const ProductRow* row) {
    auto slot = f.slotOf(rowid);
    if (!row) {
      // Gone (or an insert rolled back): kept out of every read.
      if (slot) f.products[*slot].exists = false;
      return true;
    }
    if (!slot) {
      // New row ids come after every known one; anything else was renumbered.
      if (!f.products.empty() && rowid < f.products.back().rowid) return false;
      f.products.push_back(Product{.rowid = rowid});
      f.rank.push_back(0);
      slot = static_cast<std::uint32_t>(f.products.size() - 1);
      f.setName(f.products[*slot], row->name);
      moved.push_back(*slot);
    } else if (f.name(*slot) != row->name) {
      f.setName(f.products[*slot], row->name);
      moved.push_back(*slot);
    } else if (!f.products[*slot].exists) {
      moved.push_back(*slot);  // back under a row id that was gone: its id may differ
    }
    f.setProduct(f.products[*slot], *row);
    return true;
  });
  if (!ok) return false;
  if (!moved.empty()) {
    // Out of the name order, then each one back in at its place. Equal names fall in product
    // id order; ids are read only for those ties.
    std::vector<bool> out(f.products.size(), false);
    for (std::uint32_t slot : moved) out[slot] = true;
    std::erase_if(f.byName, [&](std::uint32_t slot) { return out[slot]; });
    const auto idOf = [&](std::uint32_t slot) {
      return db_
          .scalar<std::string>(Stmt{"SELECT \"id\" FROM \"products\" WHERE rowid = ?",
                                    {f.products[slot].rowid},
                                    Method::Get})
          .value_or(std::string());
    };
    for (std::uint32_t slot : moved) {
      const std::string_view name = f.name(slot);
      auto first =
          std::lower_bound(f.byName.begin(), f.byName.end(), name,
                           [&](std::uint32_t s, std::string_view n) { return f.name(s) < n; });
      auto last =
          std::upper_bound(first, f.byName.end(), name,
                           [&](std::string_view n, std::uint32_t s) { return n < f.name(s); });
      if (first != last) {
        const std::string id = idOf(slot);
        first = std::lower_bound(
            first, last, id, [&](std::uint32_t s, const std::string& i) { return idOf(s) < i; });
      }
      f.byName.insert(first, slot);
    }
    f.renumberRanks();
  }

  ok = readBack<LevelRow>(db_, levels, [&](std::int64_t, const LevelRow* row) {
    // A deleted level row no longer says whose it was.
    if (!row) return false;
    f.setLevel(*row);
    return true;
  });
  if (!ok) return false;

  // A known sale that moved in time or store, or went, changes lines already counted.
  ok = readBack<SaleRow>(db_, sales, [&](std::int64_t rowid, const SaleRow* row) {
    auto it = std::lower_bound(f.sales.begin(), f.sales.end(), rowid,
                               [](const Sale& s, std::int64_t id) { return s.rowid < id; });
    if (it == f.sales.end() || it->rowid != rowid) {
      if (row) f.sale(rowid, row->storeId, row->createdAt);
      return true;
    }
    if (!row) return false;
    const auto store = f.storeIndex.find(row->storeId);
    return store != f.storeIndex.end() && store->second == it->store && row->createdAt == it->at;
  });
  if (!ok) return false;

  // Lines are only ever added: a change to one already counted needs a fresh count.
  if (!lines.empty() && lines.front() <= f.lastLineRowid) return false;
  ok = readBack<LineRow>(db_, lines, [&](std::int64_t rowid, const LineRow* row) {
    if (!row) return true;  // rolled back, or a line of no product or sale
    f.lastLineRowid = std::max(f.lastLineRowid, rowid);
    f.countLine(*row, LinePlacement::InOrder);
    return true;
  });
  return ok;
}

StockFigureIndex::Figures* StockFigureIndex::current() {
  if (!ready_ || !figures_) return nullptr;
  bool applied = false;
  try {
    applied = applyPending();
  } catch (...) {
    applied = false;
  }
  if (!applied) {
    ready_ = false;
    figures_.reset();
    return nullptr;
  }
  return figures_.get();
}

StockFigureIndex::Figures* StockFigureIndex::currentOrBuild(std::unique_lock<std::mutex>& lock) {
  Figures* f = current();
  if (!f) {
    lock.unlock();
    buildInBackground();
  }
  return f;
}

std::pair<std::int64_t, std::int64_t> StockFigureIndex::nameRanks(const Figures& f,
                                                                  std::string_view name,
                                                                  std::string_view productId) {
  const auto first =
      std::lower_bound(f.byName.begin(), f.byName.end(), name,
                       [&](std::uint32_t s, std::string_view n) { return f.name(s) < n; });
  const auto last =
      std::upper_bound(first, f.byName.end(), name,
                       [&](std::string_view n, std::uint32_t s) { return n < f.name(s); });
  std::int64_t atOrPast = last - f.byName.begin();
  std::int64_t past = atOrPast;
  // Namesakes are in product id order, save products gone (kept out of every read anyway).
  for (auto it = last; it != first;) {
    --it;
    if (!f.products[*it].exists) continue;
    const std::optional<std::string> id = db_.scalar<std::string>(Stmt{
        "SELECT \"id\" FROM \"products\" WHERE rowid = ?", {f.products[*it].rowid}, Method::Get});
    if (!id) continue;
    if (*id < productId) break;
    const std::int64_t rank = it - f.byName.begin();
    atOrPast = rank;
    if (*id > productId) past = rank;
  }
  return {atOrPast, past};
}

std::optional<FigurePage> StockFigureIndex::page(const FigureFilter& filter,
                                                 const FigurePageQuery& query) {
  std::unique_lock lock(mutex_);
  Figures* fp = currentOrBuild(lock);
  if (!fp) return std::nullopt;
  Figures& f = *fp;
  FigurePage page;
  const auto org = f.organizations.find(filter.organizationId);
  if (org == f.organizations.end()) return page;
  std::vector<char> keepCategory(f.categoryIds.size(), 1);
  if (filter.keepCategory) {
    keepCategory[0] = filter.keepCategory(std::nullopt);
    for (std::size_t c = 1; c < keepCategory.size(); ++c) {
      keepCategory[c] = filter.keepCategory(f.categoryIds[c]);
    }
  }
  const std::vector<Level>* levels = f.levelsAt(filter.storeId, filter.now);
  const Level none;
  const auto levelOf = [&](std::uint32_t slot) -> const Level& {
    return levels && slot < levels->size() ? (*levels)[slot] : none;
  };
  const auto kept = [&](std::uint32_t slot) {
    const Product& p = f.products[slot];
    return p.exists && p.active && p.trackStock && p.organization == org->second &&
           keepCategory[p.category];
  };
  const auto positionAt = [&](std::uint32_t slot) {
    return positionOf(f.products[slot], levelOf(slot), filter.now);
  };
  const bool descending = query.descending;
  // Where the cursor's name and id fall in the name order: the rows ranked below the first
  // come after it in descending name order, those ranked at or past the second come after it
  // in ascending name order and among equal figures.
  std::int64_t atOrPast = 0;
  std::int64_t past = 0;
  if (query.after)
    std::tie(atOrPast, past) = nameRanks(f, query.after->name, query.after->productId);
  const auto n = static_cast<std::uint32_t>(f.products.size());

  if (query.order == FigureOrder::Name && !query.status) {
    // The name order needs no figure: count, then walk the order from the cursor.
    for (std::uint32_t slot = 0; slot < n; ++slot) page.total += kept(slot);
    const std::int64_t size = static_cast<std::int64_t>(f.byName.size());
    std::int64_t at = descending ? size - 1 : 0;
    if (query.after) at = descending ? atOrPast - 1 : past;
    for (; at >= 0 && at < size && static_cast<std::int64_t>(page.rowids.size()) < query.limit;
         at += descending ? -1 : 1) {
      const std::uint32_t slot = f.byName[static_cast<std::size_t>(at)];
      if (kept(slot)) page.rowids.push_back(f.products[slot].rowid);
    }
    return page;
  }

  // Every other read weighs each kept row once: its key and its name rank, 16 bytes a row.
  struct Entry {
    double key;
    std::uint32_t rank;
  };
  const bool byName = query.order == FigureOrder::Name;
  const auto before = [&](const Entry& a, const Entry& b) {
    if (byName) return descending ? a.rank > b.rank : a.rank < b.rank;
    if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
    return a.rank < b.rank;
  };
  // Equal keys fall in name order whichever the direction.
  const auto comesAfterCursor = [&](const Entry& e) {
    if (!query.after) return true;
    if (byName) return descending ? e.rank < atOrPast : e.rank >= past;
    if (e.key != query.after->key)
      return descending ? e.key < query.after->key : e.key > query.after->key;
    return e.rank >= past;
  };
  std::vector<Entry> entries;
  for (std::uint32_t slot = 0; slot < n; ++slot) {
    if (!kept(slot)) continue;
    const StockPosition position = positionAt(slot);
    if (query.status && position.status != *query.status) continue;
    ++page.total;
    const Entry e{keyOf(query.order, levelOf(slot), position), f.rank[slot]};
    if (comesAfterCursor(e)) entries.push_back(e);
  }
  const auto size = static_cast<std::int64_t>(entries.size());
  const std::int64_t end = std::min(size, query.limit);
  if (end > 0) {
    // A selection then a sort of the page alone: linear in the rows, whichever the page.
    const auto e = entries.begin() + end;
    if (end < size) std::nth_element(entries.begin(), e, entries.end(), before);
    std::sort(entries.begin(), e, before);
    for (auto it = entries.begin(); it != e; ++it) {
      page.rowids.push_back(f.products[f.byName[it->rank]].rowid);
    }
  }
  return page;
}

std::optional<FigureSums> StockFigureIndex::sums(const FigureFilter& filter) {
  std::unique_lock lock(mutex_);
  Figures* fp = currentOrBuild(lock);
  if (!fp) return std::nullopt;
  Figures& f = *fp;
  FigureSums sums;
  const auto org = f.organizations.find(filter.organizationId);
  if (org == f.organizations.end()) return sums;
  const std::vector<Level>* levels = f.levelsAt(filter.storeId, filter.now);
  std::vector<FigureCategorySums> byCategory(f.categoryIds.size());
  const Level none;
  for (std::uint32_t slot = 0; slot < f.products.size(); ++slot) {
    const Product& p = f.products[slot];
    if (!p.exists || !p.active || !p.trackStock || p.organization != org->second) continue;
    const Level& l = levels && slot < levels->size() ? (*levels)[slot] : none;
    const StockPosition position = positionOf(p, l, filter.now);
    const Qty units = std::max<Qty>(0, l.quantity);
    addToTotals(sums.totals, l.quantity, position);
    FigureCategorySums& c = byCategory[p.category];
    ++c.items;
    c.units = addSaturated(c.units, units);
    c.value = addSaturated(c.value, position.value);
  }
  for (std::size_t c = 0; c < byCategory.size(); ++c) {
    if (byCategory[c].items == 0) continue;
    if (c > 0) byCategory[c].categoryId = f.categoryIds[c];
    sums.byCategory.push_back(std::move(byCategory[c]));
  }
  return sums;
}

std::size_t StockFigureIndex::memoryBytes() const {
  std::lock_guard lock(mutex_);
  return figures_ ? figures_->bytes() : 0;
}

}  // namespace quorvel
