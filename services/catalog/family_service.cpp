/*
 * Creates, extends, reprices and reads product families, whose variants are ordinary product rows
 * carrying the family's id, a size and a colour. The writes that add variants check permission,
 * work out the combinations, reserve SKU and barcode numbers, gather every statement into one
 * batch and run it atomically. Price changes go through ProductService one variant at a time
 * instead. Reads meet in variants(), which fetches rows for several families at once, and
 * withGrid(), which derives the size and colour lists and the total from those rows. Each write
 * ends by returning the family through get().
 */
#include "services/catalog/family_service.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "core/barcode.hpp"
#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "core/variant_grid.hpp"
#include "services/catalog/movement_statements.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/device_counters.hpp"
#include "store/outbox_event.hpp"
#include "store/record_json.hpp"
#include "store/tenant_filter.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {
namespace {

using rows::Product;
using rows::ProductFamily;

// One cell of the grid; an absent size or colour means the family does not vary in that direction.
struct Combination {
  std::optional<std::string> size;
  std::optional<std::string> color;
};

// Every size with every colour, sizes in the outer loop; an empty list stands as one absent
// value so that a family of colours only (or sizes only) still has its variants.
std::vector<Combination> combinations(const std::vector<std::string>& sizes,
                                      const std::vector<std::string>& colors) {
  std::vector<std::optional<std::string>> s(sizes.begin(), sizes.end());
  std::vector<std::optional<std::string>> c(colors.begin(), colors.end());
  if (s.empty()) s.emplace_back();
  if (c.empty()) c.emplace_back();
  std::vector<Combination> out;
  out.reserve(s.size() * c.size());
  for (const auto& size : s) {
    for (const auto& color : c) out.push_back({size, color});
  }
  return out;
}

// T-shirt – M · Rouge, T-shirt – 42, T-shirt – Bleu.
std::string variantName(std::string_view family, const Combination& c) {
  std::string parts;
  for (const auto& part : {c.size, c.color}) {
    // Skipping absent and empty parts keeps a lone size or colour from getting a stray separator.
    if (!part || part->empty()) continue;
    if (!parts.empty()) parts += " · ";
    parts += *part;
  }
  return std::string(family) + " – " + parts;
}

std::vector<std::string> concatenated(std::vector<std::string> first,
                                      const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// The variant rows of several families with their stock in the session's store.
constexpr const char* kVariantSelect =
    "SELECT p.\"family_id\", p.\"id\" AS \"product_id\", p.\"variant_size\" AS \"size\", "
    "p.\"variant_color\" AS \"color\", p.\"sku\", p.\"barcode\", p.\"selling_price\", "
    "coalesce(l.\"quantity\", 0) AS \"stock\", p.\"active\" FROM \"products\" p "
    "LEFT JOIN \"stock_levels\" l ON l.\"product_id\" = p.\"id\" AND l.\"store_id\" = ? "
    "WHERE p.\"organization_id\" = ? AND p.\"family_id\" IN (";

// The family id sits beside the summary only to group the rows; spread reads the summary's own
// fields from the same flat result row.
struct VariantRow {
  std::string familyId;
  VariantSummary variant;
  static constexpr std::string_view kName = "FamilyVariantRow";
  static constexpr auto fields() {
    return std::tuple{field("familyId", &VariantRow::familyId), spread(&VariantRow::variant)};
  }
};

DomainError familyNotFound() {
  return DomainError(ErrorCode::NotFound, "Product family not found");
}

}  // namespace

// The database and the product service are held by reference and must outlive this object.
FamilyService::FamilyService(Database& db, ProductService& products, Clock clock)
    : db_(db), products_(products), clock_(orSystemClock(std::move(clock))) {}

FamilyWithGrid FamilyService::create(const Session& session, const FamilyInput& input) {
  assertCan(session, Permission::ProductManage);
  // A throwaway product carrying only the fields the product rules look at, so that a bad name,
  // price or rate is refused before any counter value is reserved.
  ProductInput asProduct;
  asProduct.name = input.name;
  asProduct.purchasePrice = input.purchasePrice;
  asProduct.sellingPrice = input.sellingPrice;
  asProduct.vatRateBp = input.vatRateBp;
  ProductService::validate(asProduct);

  // The cleaned lists drive the checks, the grid and the audit entry; the raw input lists are not
  // used again.
  const std::vector<std::string> sizes = cleanVariantList(input.sizes);
  const std::vector<std::string> colors = cleanVariantList(input.colors);
  if (sizes.empty() && colors.empty()) {
    throw DomainError(ErrorCode::Validation, "Give at least one size or one colour");
  }
  // Counted before the grid is built, so a huge list costs nothing.
  if (std::max<std::size_t>(sizes.size(), 1) * std::max<std::size_t>(colors.size(), 1) >
      kMaxFamilyVariants) {
    throw DomainError(ErrorCode::Validation, "Too many variants (200 max)",
                      {{"max", kMaxFamilyVariants}});
  }
  const std::vector<Combination> grid = combinations(sizes, colors);

  // One reading of the clock serves the ids, the row timestamps, the events and the audit entry,
  // so everything created here carries the same moment.
  const std::int64_t now = clock_();
  ProductFamily family;
  family.id = uuidv7(now);
  family.organizationId = session.organizationId;
  family.name = trimmed(input.name);
  family.categoryId = input.categoryId;
  family.supplierId = input.supplierId;
  family.active = true;
  family.createdAt = now;
  family.updatedAt = now;

  const std::int64_t device = products_.deviceNumber(session);
  // Takes a whole block of SKU numbers in one call: for six variants starting at 41, the rows use
  // 41 to 46 in grid order. It runs ahead of the batch and is not one of its statements.
  const std::int64_t firstSku =
      reserveCounterValues(db_, session.deviceId, "sku", static_cast<std::int64_t>(grid.size()));
  // Empty when no barcodes are wanted; otherwise it holds exactly one code per grid cell, which is
  // what lets the loop below index it with i.
  const std::vector<std::string> barcodes = input.generateBarcodes
                                                ? internalBarcodes(session, device, grid.size())
                                                : std::vector<std::string>{};

  const auto familyJson = recordJson(family);
  // The family goes in first, ahead of the variants that refer to its id. Its outbox event and
  // audit entry share the batch, so none of them is stored without the others.
  std::vector<Stmt> batch = {
      insert(family),
      outboxEvent(session, {.entityType = "product_family",
                            .entityId = family.id,
                            .operation = OutboxOperation::Create,
                            .payload = familyJson,
                            .now = now}),
      auditEntry(
          actorOf(session),
          {.action = "FAMILY_CREATED",
           .entityType = "product_family",
           .entityId = family.id,
           .newValue = nlohmann::json{{"name", family.name}, {"sizes", sizes}, {"colors", colors}},
           .now = now}),
  };
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const Combination& combo = grid[i];
    Product row;
    row.id = uuidv7(now);
    row.organizationId = session.organizationId;
    row.name = variantName(family.name, combo);
    // The SKU is made from the full variant name, so the name has to be set first.
    row.sku = generateSku(row.name, device, firstSku + static_cast<std::int64_t>(i));
    if (!barcodes.empty()) row.barcode = barcodes[i];
    // Built from the name, SKU and barcode, so it must come after all three are final.
    row.searchText = normalizeSearch(row.name, row.sku, row.barcode);
    row.categoryId = family.categoryId;
    row.supplierId = family.supplierId;
    row.purchasePrice = input.purchasePrice;
    row.sellingPrice = input.sellingPrice;
    row.vatRateBp = input.vatRateBp;
    row.unit = "PCS";
    // Without a minimum the threshold is zero.
    row.minimumStock = input.minimumStock.value_or(0);
    row.trackStock = true;
    row.active = true;
    row.familyId = family.id;
    row.variantSize = combo.size;
    row.variantColor = combo.color;
    row.createdAt = now;
    row.updatedAt = now;
    batch.push_back(insert(row));
    batch.push_back(outboxEvent(session, {.entityType = "product",
                                          .entityId = row.id,
                                          .operation = OutboxOperation::Create,
                                          .payload = recordJson(row),
                                          .now = now}));
    // The caller's map must be keyed by variantKey of the cleaned size and colour. A combination
    // without an entry simply starts with no movement, and an entry matching no combination is not
    // read.
    const auto stock = input.initialStock.find(variantKey(combo.size, combo.color));
    if (stock != input.initialStock.end() && stock->second > 0) {
      // Opening stock is written as a movement, in the same batch and after the insert of the
      // product it refers to.
      for (auto& stmt : movementStatements(session, row, MovementType::InitialStock, stock->second,
                                           std::nullopt, now)) {
        batch.push_back(std::move(stmt));
      }
    }
  }
  // Generated codes are fresh by construction; should a synced row have taken one meanwhile,
  // the unique indexes refuse the whole batch.
  runAtomic(db_, batch);
  // Read back from the database, so the caller gets the grid sorted and with the stock as stored.
  return get(session, family.id);
}

FamilyWithGrid FamilyService::addVariants(const Session& session, std::string_view familyId,
                                          const std::vector<std::string>& newSizes,
                                          const std::vector<std::string>& newColors) {
  assertCan(session, Permission::ProductManage);
  // Also refuses an unknown family. The sizes and colours come from the existing variants,
  // archived ones included, not from lists stored on the family.
  const FamilyWithGrid current = get(session, familyId);
  const std::vector<std::string> sizes = cleanVariantList(concatenated(current.sizes, newSizes));
  const std::vector<std::string> colors = cleanVariantList(concatenated(current.colors, newColors));

  // The variant with the lowest rowid serves as the model for the new rows: its prices, VAT rate,
  // unit, category, supplier and minimum stock are carried over.
  auto tmpl = db_.get(select<Product>()
                          .where(inOrg<Product>(session) && eq(&Product::familyId, familyId))
                          .orderBy(Sql("rowid")));
  if (!tmpl) throw DomainError(ErrorCode::NotFound, "Family has no variants");

  // With S and M in Rouge, adding Bleu gives four combinations; two are known here, so only S ·
  // Bleu and M · Bleu are created. A gap left in the old grid is filled the same way.
  std::set<std::string, std::less<>> existing;
  for (const auto& v : current.variants) existing.insert(variantKey(v.size, v.color));
  std::vector<Combination> missing;
  for (const Combination& combo : combinations(sizes, colors)) {
    if (!existing.contains(variantKey(combo.size, combo.color))) missing.push_back(combo);
  }
  // Returns before any counter value is reserved or audit entry written, so repeating a call that
  // adds nothing leaves no trace.
  if (missing.empty()) return current;

  const std::int64_t now = clock_();
  const std::int64_t device = products_.deviceNumber(session);
  const std::int64_t firstSku =
      reserveCounterValues(db_, session.deviceId, "sku", static_cast<std::int64_t>(missing.size()));
  // The model variant decides: if it has a barcode the new ones get generated codes, and if it has
  // none they go without.
  const std::vector<std::string> barcodes = tmpl->barcode
                                                ? internalBarcodes(session, device, missing.size())
                                                : std::vector<std::string>{};

  std::vector<Stmt> batch;
  for (std::size_t i = 0; i < missing.size(); ++i) {
    // Starts as a full copy, so every field that must differ has to be overwritten below. A field
    // added to Product that is unique to one variant needs its own line here.
    Product row = *tmpl;
    row.id = uuidv7(now);
    row.name = variantName(current.family.name, missing[i]);
    row.sku = generateSku(row.name, device, firstSku + static_cast<std::int64_t>(i));
    // Cleared explicitly when no codes were generated, so the model's own barcode can never be
    // shared.
    row.barcode = barcodes.empty() ? std::nullopt : std::optional<std::string>(barcodes[i]);
    row.searchText = normalizeSearch(row.name, row.sku, row.barcode);
    row.variantSize = missing[i].size;
    row.variantColor = missing[i].color;
    // The model may be an archived variant, and the new ones must not inherit that.
    row.active = true;
    row.createdAt = now;
    row.updatedAt = now;
    batch.push_back(insert(row));
    batch.push_back(outboxEvent(session, {.entityType = "product",
                                          .entityId = row.id,
                                          .operation = OutboxOperation::Create,
                                          .payload = recordJson(row),
                                          .now = now}));
  }
  // Records the sizes and colours as they were asked for, not the cleaned lists or the
  // combinations actually created.
  batch.push_back(auditEntry(
      actorOf(session), {.action = "FAMILY_VARIANTS_ADDED",
                         .entityType = "product_family",
                         .entityId = current.family.id,
                         .newValue = nlohmann::json{{"sizes", newSizes}, {"colors", newColors}},
                         .now = now}));
  // The new variants, their events and the audit entry are stored together or not at all.
  runAtomic(db_, batch);
  return get(session, familyId);
}

FamilyWithGrid FamilyService::setPrices(const Session& session, std::string_view familyId,
                                        const ProductPatch& patch) {
  assertCan(session, Permission::ProductManage);
  // The grid is read once and kept alive for the whole loop, so the updates do not disturb the
  // iteration. Each goes through ProductService, which applies its own handling to the patch.
  for (const VariantSummary& variant : get(session, familyId).variants) {
    products_.update(session, variant.productId, patch);
  }
  // The grid read above still holds the old prices, hence the second read.
  return get(session, familyId);
}

FamilyWithGrid FamilyService::get(const Session& session, std::string_view familyId) {
  auto family = db_.get(select<ProductFamily>().where(inOrg<ProductFamily>(session) &&
                                                      eq(&ProductFamily::id, familyId)));
  if (!family) throw familyNotFound();
  auto grids = variants(session, {family->id});
  return withGrid(std::move(*family), std::move(grids[family->id]));
}

std::vector<FamilyWithGrid> FamilyService::list(const Session& session,
                                                const FamilyListOptions& options) {
  assertCan(session, Permission::ProductView);
  auto query = select<ProductFamily>().where(inOrg<ProductFamily>(session) &&
                                             eq(&ProductFamily::active, true));
  if (options.categoryId) query.where(eq(&ProductFamily::categoryId, *options.categoryId));
  std::vector<ProductFamily> families = db_.all(query.orderBy(&ProductFamily::name));
  // Matched on both sides' search form, so "fete" finds "Robe de fête"; a business has a few
  // hundred models at most.
  if (const std::string term = normalizeSearch(options.query); !term.empty()) {
    // Filtering happens before the variants are fetched, so stock is read only for families that
    // will be returned. Erasing keeps the name order from the query.
    std::erase_if(families, [&](const ProductFamily& f) {
      return normalizeSearch(f.name).find(term) == std::string::npos;
    });
  }
  std::vector<std::string> ids;
  for (const auto& f : families) ids.push_back(f.id);
  // One query for all the listed families instead of one each.
  auto grids = variants(session, ids);
  std::vector<FamilyWithGrid> out;
  for (auto& f : families) {
    // Taken out before f is moved, because f.id is the key. A family without variants has no
    // entry, and the lookup then creates an empty one, so it is listed with an empty grid.
    auto variantsOf = std::move(grids[f.id]);
    out.push_back(withGrid(std::move(f), std::move(variantsOf)));
  }
  return out;
}

std::map<std::string, std::vector<VariantSummary>> FamilyService::variants(
    const Session& session, const std::vector<std::string>& familyIds) {
  std::map<std::string, std::vector<VariantSummary>> out;
  // With no ids there is nothing to look up, and the IN list would be left empty.
  if (familyIds.empty()) return out;
  // Parameters bind by position: the store id belongs to the join and comes first, then the
  // organization, then one value per family id appended below.
  Stmt stmt{kVariantSelect, {session.storeId, session.organizationId}, Method::All};
  for (std::size_t i = 0; i < familyIds.size(); ++i) {
    stmt.sql += i ? ", ?" : "?";
    stmt.params.emplace_back(familyIds[i]);
  }
  // Rows arrive in rowid order, which the stable sorts in withGrid keep between variants that
  // compare equal.
  stmt.sql += ") ORDER BY p.rowid";
  for (VariantRow& row : db_.records<VariantRow>(stmt)) {
    out[row.familyId].push_back(std::move(row.variant));
  }
  return out;
}

std::vector<std::string> FamilyService::internalBarcodes(const Session& session,
                                                         std::int64_t device, std::size_t count) {
  // As nextInternalBarcode does one at a time: every candidate takes a counter value, and one
  // a product already holds is passed over.
  std::vector<std::string> out;
  // Each round asks only for what is still lacking: for five codes with two already taken, the
  // first round keeps three and the next reserves two more. The loop ends with exactly count
  // codes.
  while (out.size() < count) {
    const std::int64_t want = static_cast<std::int64_t>(count - out.size());
    const std::int64_t first = reserveCounterValues(db_, session.deviceId, "barcode", want);
    // A single query checks the whole round's candidates. It looks at this organization's products
    // only, archived ones too.
    Stmt taken{
        "SELECT \"barcode\" FROM \"products\" WHERE \"organization_id\" = ? AND "
        "\"barcode\" IN (",
        {session.organizationId},
        Method::All};
    std::vector<std::string> candidates;
    for (std::int64_t i = 0; i < want; ++i) {
      candidates.push_back(generateInternalEan13(device, first + i));
      taken.sql += i ? ", ?" : "?";
      taken.params.emplace_back(candidates.back());
    }
    taken.sql += ")";
    const auto used = db_.scalars<std::string>(taken);
    const std::set<std::string, std::less<>> usedSet(used.begin(), used.end());
    for (auto& code : candidates) {
      // The free codes keep their counter order; a taken one is dropped and its number is not
      // tried again.
      if (!usedSet.contains(code)) out.push_back(std::move(code));
    }
  }
  return out;
}

FamilyWithGrid FamilyService::withGrid(rows::ProductFamily family,
                                       std::vector<VariantSummary> variants) {
  FamilyWithGrid out;
  out.family = std::move(family);
  // The sets only detect repeats: insert reports true the first time a label is seen, so each size
  // and colour enters its list once. Absent and empty labels are left out.
  std::set<std::string, std::less<>> seenSizes, seenColors;
  for (const auto& v : variants) {
    if (v.size && !v.size->empty() && seenSizes.insert(*v.size).second) {
      out.sizes.push_back(*v.size);
    }
    if (v.color && !v.color->empty() && seenColors.insert(*v.color).second) {
      out.colors.push_back(*v.color);
    }
    // Archived variants count towards the total as well, since the rows include them.
    out.totalStock += v.stock;
  }
  // Sizes have their own comparison because plain text order would put 10 before 9; colours are
  // compared as labels.
  std::stable_sort(out.sizes.begin(), out.sizes.end(),
                   [](const auto& a, const auto& b) { return compareSizes(a, b) < 0; });
  std::stable_sort(out.colors.begin(), out.colors.end(),
                   [](const auto& a, const auto& b) { return compareLabels(a, b) < 0; });
  // Size decides first and colour breaks ties. An absent size or colour is compared as an empty
  // string, so a family of colours only is ordered by colour alone.
  std::stable_sort(variants.begin(), variants.end(), [](const auto& a, const auto& b) {
    if (int c = compareSizes(a.size.value_or(""), b.size.value_or("")); c != 0) return c < 0;
    return compareLabels(a.color.value_or(""), b.color.value_or("")) < 0;
  });
  out.variants = std::move(variants);
  return out;
}

}  // namespace quorvel
