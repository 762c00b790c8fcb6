/*
 * Reads and writes one organization's products, categories and stock movements through a single
 * database handle. A product write passes its field checks, reads the stored rows for a clash of
 * codes, and then runs the row, its audit entry and its outbox event as one atomic list of
 * statements. Creation is split into a preparing and a writing half, while an update merges the
 * patch into the stored row before checking it. Text search asks the in-memory index first and
 * falls back on the SQL query. The searches of one device and user share a turn, so that a newer
 * one makes the older stop and answer nothing.
 */
#include "services/catalog/product_service.hpp"

#include <nlohmann/json.hpp>

#include "core/barcode.hpp"
#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/product_unit.hpp"
#include "core/scan_normalization.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/catalog/movement_statements.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/catalog/product_validation.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/cancellable_reads.hpp"
#include "store/device_counters.hpp"
#include "store/outbox_event.hpp"
#include "store/record_json.hpp"
#include "store/rows/identity.hpp"
#include "store/tenant_filter.hpp"
#include "store/text_normalization.hpp"
#include "store/unique_violation.hpp"

namespace quorvel {
namespace {

using rows::Category;
using rows::Device;
using rows::Product;
using rows::StockMovement;

// Asked for by the product and category writes and by nextInternalBarcode. Manual movements and
// the stock check ask for inventory permissions instead.
constexpr Permission kManage = Permission::ProductManage;

DomainError productNotFound() {
  return DomainError(ErrorCode::NotFound, "Product not found");
}

// The stored form of a typed barcode: its scan form, or none when nothing is left. A wrong
// check digit is stored too: the product must be found under the code the scanner reads.
std::optional<std::string> storedBarcode(const std::optional<std::string>& typed) {
  if (!typed) return std::nullopt;
  std::string code = normalizeScan(*typed);
  // A barcode of nothing usable becomes null and not an empty string, so assertUnique skips it and
  // products without a barcode do not clash with one another.
  if (code.empty()) return std::nullopt;
  return code;
}

// The text depends on the name, SKU and barcode together, so it has to be rebuilt after the last
// of the three has its final form. A text built earlier would leave the product findable under its
// old words.
std::string productSearchText(const Product& p) {
  return normalizeSearch(p.name, p.sku, p.barcode);
}

// The validated fields of a stored or merged product.
ProductInput validatedFields(const Product& p) {
  // Carries over the name, prices, VAT rate and unit, and leaves the other input fields at their
  // defaults. It lets update pass a merged row through the same validate that prepareCreate uses.
  ProductInput input;
  input.name = p.name;
  input.purchasePrice = p.purchasePrice;
  input.sellingPrice = p.sellingPrice;
  input.vatRateBp = p.vatRateBp;
  input.unit = p.unit;
  return input;
}

// For a nullable field T is itself an optional, so only the outer level is tested here. With a
// stored brandId "b1", a patch without brandId keeps "b1", while a patch holding a null brandId
// writes null over it.
template <typename T>
void overlay(T& field, const Patch<T>& patch) {
  if (patch) field = *patch;
}

// UPDATE of every column but the id, the organization and the creation time.
Stmt updateProductRow(const Product& row) {
  auto statement = quorvel::update<Product>();
  // Walks the column list of Product, so a column added there is written by updates without a
  // change here. The fold runs the inner lambda once per column, and the three names compared are
  // column names, not member names.
  std::apply(
      [&](const auto&... c) {
        (
            [&] {
              if (c.name != "id" && c.name != "organization_id" && c.name != "created_at") {
                statement.set(c.field, row.*(c.field));
              }
            }(),
            ...);
      },
      Product::columns());
  // The organization is part of the condition as well as the id, so the statement cannot touch
  // another organization's row.
  return statement
      .where(eq(&Product::organizationId, row.organizationId) && eq(&Product::id, row.id))
      .stmt();
}

}  // namespace

ProductService::ProductService(Database& db, Clock clock)
    : db_(db),
      clock_(orSystemClock(std::move(clock))),
      textIndex_(std::make_unique<ProductTextIndex>(db)) {}

ProductService::~ProductService() = default;

// ---- Reads -------------------------------------------------------------------------------------

std::optional<ProductWithStock> ProductService::findByCode(const Session& session,
                                                           std::string_view code) {
  return findProductByCode(db_, session, code);
}

std::vector<ProductWithStock> ProductService::search(const Session& session, std::string_view term,
                                                     const SearchOptions& options) {
  // Checked before a turn is taken, so a call with a bad limit does not stop the search that is
  // running.
  checkSearchLimit(options.limit);
  std::vector<ProductWithStock> found;
  std::optional<std::vector<std::int64_t>> rowids;
  // Taking the turn supersedes the search still running under the same key. The line break keeps
  // the two ids apart: without it, device "ab" with user "c" and device "a" with user "bc" would
  // share the key "abc" and stop each other.
  const SearchTurns::Turn turn = searchTurns_.take(session.deviceId + '\n' + session.userId);
  const auto superseded = [&turn] { return turn.superseded(); };
  if (textIndex_->usable()) {
    const TextIndexFilter filter{session.organizationId, options.includeArchived,
                                 options.categoryId, superseded};
    rowids =
        textIndex_->search(searchPieces(term), filter, static_cast<std::size_t>(options.limit));
    // No value means that the index could not answer, which differs from an empty list, the answer
    // for no match. The build serves later searches; this one goes on to the query.
    if (!rowids) textIndex_->buildInBackground();
  }
  if (!rowids) {
    Rows rows;
    try {
      // The query gets the same superseded test as the index scan, so a newer search can stop
      // either of them.
      rows =
          executeCancellable(db_.driver(), productSearchStmt(session, term, options), superseded);
    } catch (const std::exception&) {
      // Stopped by the engine because a newer search took over: nobody waits for this one.
      if (turn.superseded()) return found;
      // The search still holds its turn, so the failure is a real one and the caller must see it.
      throw;
    }
    // The query may also run to its end although a newer search has begun; its rows are then
    // dropped like those of a stopped one.
    if (turn.superseded()) return found;
    return productsWithStock(rows);
  }
  if (turn.superseded()) return found;
  // Without a match there is nothing to load, and the second read is spared.
  if (rowids->empty()) return found;
  // The index gives the order; the rows come back in whatever order the engine reads them.
  std::map<std::int64_t, std::size_t> rank;
  // Maps a row id to its place in the answer. If the index gives 7, 3, 9, the ranks are 7 to 0, 3
  // to 1 and 9 to 2; rows read back as 3, 7, 9 then land in slots 1, 0 and 2.
  for (std::size_t i = 0; i < rowids->size(); ++i) rank.emplace((*rowids)[i], i);
  // The slots are optional because a product can be gone by the time its row is read. Its slot
  // stays empty and the last loop leaves it out, so the answer can be shorter than the index's
  // list.
  std::vector<std::optional<ProductWithStock>> ordered(rowids->size());
  for (auto& [rowid, product] : productsByRowid(db_, session, *rowids)) {
    ordered[rank.at(rowid)] = std::move(product);
  }
  for (auto& p : ordered) {
    if (p) found.push_back(std::move(*p));
  }
  return found;
}

std::optional<ProductWithStock> ProductService::get(const Session& session,
                                                    std::string_view productId) {
  return findProductById(db_, session, productId);
}

// ---- Writes ------------------------------------------------------------------------------------

rows::Product ProductService::create(const Session& session, const ProductInput& input) {
  assertCan(session, kManage);
  // Both numbers are passed as functions, so prepareCreate decides when they are drawn: the device
  // number after the input has passed its checks, the SKU counter only when a SKU has to be
  // generated.
  PreparedProduct prepared = prepareCreate(
      session, input, [&] { return deviceNumber(session); },
      [&] { return nextCounterValue(db_, session.deviceId, "sku"); });
  writePrepared(session, prepared);
  return prepared.row;
}

// Builds the finished row and the statements that store it, but does not run them. It does not
// check the permission, so a caller must do that first, as create does, and then hand the result
// to writePrepared.
ProductService::PreparedProduct ProductService::prepareCreate(
    const Session& session, const ProductInput& input, const std::function<std::int64_t()>& device,
    const std::function<std::int64_t()>& skuSequence) {
  validate(input);
  const std::string unit = input.unit.value_or(std::string(kDefaultUnit));
  // Needs the unit with its default already filled in, since the opening quantity is judged
  // against the unit.
  if (input.initialStock) assertQuantityFitsUnit(*input.initialStock, unit, "initialStock");
  const std::int64_t deviceNo = device();
  const std::int64_t now = clock_();

  Product row;
  row.name = trimmed(input.name);
  row.barcode = storedBarcode(input.barcode);
  row.sku = trimmed(input.sku.value_or(""));
  // A SKU of spaces counts as missing, because it was trimmed first. A typed SKU uses up no
  // counter value.
  if (row.sku.empty()) row.sku = generateSku(row.name, deviceNo, skuSequence());
  // Sees stored rows only. Two products prepared with the same SKU before either is written both
  // pass here, and the clash then shows as a unique violation in runProductWrite.
  assertUnique(session, row.sku, row.barcode);

  // One clock reading serves the id, both timestamps, the audit entry and the event, so they agree
  // on the moment of creation.
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.searchText = productSearchText(row);
  row.description = input.description;
  row.categoryId = input.categoryId;
  row.brandId = input.brandId;
  row.supplierId = input.supplierId;
  row.purchasePrice = input.purchasePrice;
  row.sellingPrice = input.sellingPrice;
  row.vatRateBp = input.vatRateBp;
  row.unit = unit;
  row.minimumStock = input.minimumStock.value_or(0);
  row.trackStock = input.trackStock.value_or(true);
  row.active = true;
  row.createdAt = now;
  row.updatedAt = now;

  // Taken once the row is complete, so that the audit entry and the event carry the same full
  // record as the insert.
  const auto json = recordJson(row);
  std::vector<Stmt> statements = {
      insert(row),
      auditEntry(actorOf(session), {.action = "PRODUCT_CREATED",
                                    .entityType = "product",
                                    .entityId = row.id,
                                    .newValue = json,
                                    .now = now}),
      outboxEvent(session, {.entityType = "product",
                            .entityId = row.id,
                            .operation = OutboxOperation::Create,
                            .payload = json,
                            .now = now}),
  };
  // The opening stock is recorded whether or not the product's stock is managed.
  if (input.initialStock && *input.initialStock != 0) {
    // The movement joins the same list as the product, so neither is stored without the other. An
    // absent opening stock and one of 0 both add nothing.
    for (auto& stmt : movementStatements(session, row, MovementType::InitialStock,
                                         *input.initialStock, std::nullopt, now)) {
      statements.push_back(std::move(stmt));
    }
  }
  return {std::move(row), std::move(statements)};
}

// Takes the path of runProductWrite, so a code taken since prepareCreate looked is reported as a
// duplicate with the field's name.
void ProductService::writePrepared(const Session& session, const PreparedProduct& product) {
  runProductWrite(session, product.row, product.statements);
}

rows::Product ProductService::update(const Session& session, std::string_view productId,
                                     const ProductPatch& patch) {
  assertCan(session, kManage);
  // Kept unchanged beside the merged row: it gives the audit entry its old value, the price
  // comparison its base and the uniqueness check the id to leave out.
  const Product stored = readProduct(session, productId);

  Product row = stored;
  overlay(row.name, patch.name);
  overlay(row.description, patch.description);
  overlay(row.categoryId, patch.categoryId);
  overlay(row.brandId, patch.brandId);
  overlay(row.supplierId, patch.supplierId);
  overlay(row.purchasePrice, patch.purchasePrice);
  overlay(row.sellingPrice, patch.sellingPrice);
  overlay(row.vatRateBp, patch.vatRateBp);
  overlay(row.unit, patch.unit);
  overlay(row.minimumStock, patch.minimumStock);
  overlay(row.trackStock, patch.trackStock);
  overlay(row.active, patch.active);
  overlay(row.familyId, patch.familyId);
  overlay(row.variantSize, patch.variantSize);
  overlay(row.variantColor, patch.variantColor);
  // The merged row is checked, not the patch alone, so a patch that changes one field is judged
  // together with the stored values of the others.
  validate(validatedFields(row));

  // The outer test asks whether the patch mentions the barcode at all. If it does, a null or blank
  // value comes out of storedBarcode as null and clears the column.
  if (patch.barcode) row.barcode = storedBarcode(*patch.barcode);
  if (std::string sku = trimmed(patch.sku.value_or("")); !sku.empty()) row.sku = sku;
  // The product's own id is left out; otherwise saving it with its SKU unchanged would find the
  // product itself and be refused.
  assertUnique(session, row.sku, row.barcode, stored.id);

  const std::int64_t now = clock_();
  // Trimming comes before the search text is built, which takes in the name.
  row.name = trimmed(row.name);
  row.searchText = productSearchText(row);
  row.updatedAt = now;

  // Compares values, not the presence of patch fields. A patch that sends the selling price 500
  // for a product already at 500 is audited as PRODUCT_UPDATED.
  const bool priceChanged = row.purchasePrice != stored.purchasePrice ||
                            row.sellingPrice != stored.sellingPrice ||
                            row.vatRateBp != stored.vatRateBp;
  const auto json = recordJson(row);
  runProductWrite(session, row,
                  {updateProductRow(row),
                   auditEntry(actorOf(session),
                              {.action = priceChanged ? "PRODUCT_PRICE_CHANGED" : "PRODUCT_UPDATED",
                               .entityType = "product",
                               .entityId = row.id,
                               .oldValue = recordJson(stored),
                               .newValue = json,
                               .now = now}),
                   outboxEvent(session, {.entityType = "product",
                                         .entityId = row.id,
                                         .operation = OutboxOperation::Update,
                                         .payload = json,
                                         .now = now})});
  return row;
}

void ProductService::setActive(const Session& session, std::string_view productId, bool active) {
  assertCan(session, kManage);
  // An archive of a product that is not the business's would audit and send a change that
  // never happened.
  const Product stored = readProduct(session, productId);
  // Only the flag and the update time are written. The search text can stay, since it does not
  // depend on the flag. A call with the state the product already has still writes an audit entry
  // and an event.
  const std::int64_t now = clock_();
  runAtomic(
      db_,
      {quorvel::update<Product>()
           .set(&Product::active, active)
           .set(&Product::updatedAt, now)
           .where(eq(&Product::organizationId, session.organizationId) &&
                  eq(&Product::id, stored.id)),
       auditEntry(actorOf(session), {.action = active ? "PRODUCT_RESTORED" : "PRODUCT_ARCHIVED",
                                     .entityType = "product",
                                     .entityId = stored.id,
                                     .now = now}),
       outboxEvent(
           session,
           {.entityType = "product",
            .entityId = stored.id,
            .operation = OutboxOperation::Update,
            .payload = nlohmann::json{{"id", stored.id}, {"active", active}, {"updatedAt", now}},
            .now = now})});
}

// Draws counter values until a code is free in the organization, since a product may already hold
// a generated code, for instance one typed in by hand. Archived products count as holders too. The
// code is returned without being stored on a product.
std::string ProductService::nextInternalBarcode(const Session& session) {
  assertCan(session, kManage);
  const std::int64_t device = deviceNumber(session);
  while (true) {
    std::string code =
        generateInternalEan13(device, nextCounterValue(db_, session.deviceId, "barcode"));
    auto taken = db_.first(
        Stmt{"SELECT 1 FROM \"products\" WHERE \"organization_id\" = ? AND \"barcode\" = ? LIMIT 1",
             {session.organizationId, code},
             Method::Get});
    if (!taken) return code;
  }
}

// ---- Categories --------------------------------------------------------------------------------

std::vector<rows::Category> ProductService::listCategories(const Session& session) {
  // Archived categories are left out, and categories with an equal sort order follow by name.
  return db_.all(select<Category>()
                     .where(inOrg<Category>(session) && eq(&Category::active, true))
                     .orderBy(&Category::sortOrder)
                     .orderBy(&Category::name));
}

rows::Category ProductService::createCategory(const Session& session, std::string_view name,
                                              const std::optional<std::string>& parentId) {
  assertCan(session, kManage);
  Category row;
  row.name = trimmed(name);
  // Tested after trimming, so a name of spaces only is refused as well.
  if (row.name.empty()) throw DomainError(ErrorCode::Validation, "Category name is required");
  const std::int64_t now = clock_();
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.parentId = parentId;
  row.createdAt = now;
  row.updatedAt = now;
  // The record as created; sort order and active flag come from the table defaults.
  nlohmann::json json = recordJson(row);
  json.erase("sortOrder");
  json.erase("active");
  runAtomic(db_, {insert(row),
                  auditEntry(actorOf(session), {.action = "CATEGORY_CREATED",
                                                .entityType = "category",
                                                .entityId = row.id,
                                                .newValue = json,
                                                .now = now}),
                  outboxEvent(session, {.entityType = "category",
                                        .entityId = row.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = json,
                                        .now = now})});
  return row;
}

// ---- Shared checks -----------------------------------------------------------------------------

std::int64_t ProductService::deviceNumber(const Session& session) {
  // The device must belong to the session's organization. An unregistered one stops both product
  // creation and internal barcodes, which build the number into their codes.
  auto device =
      db_.get(select<Device>().where(inOrg<Device>(session) && eq(&Device::id, session.deviceId)));
  if (!device) throw DomainError(ErrorCode::NotFound, "Device not registered");
  return device->number;
}

void ProductService::validate(const ProductInput& input) {
  validateProduct(input);
}

// Throws Duplicate naming the field in conflict. The SKU is looked up first, so when both codes
// are taken the error names the SKU. A product without a barcode has only its SKU checked.
void ProductService::assertUnique(const Session& session, std::string_view sku,
                                  const std::optional<std::string>& barcode,
                                  const std::optional<std::string>& excludeProductId) {
  auto holder = [&](Sql condition) {
    // There is no condition on the active flag, so an archived product keeps its SKU and barcode
    // reserved.
    auto query = select<Product>().where(inOrg<Product>(session) && condition);
    if (excludeProductId) query.where(ne(&Product::id, *excludeProductId));
    return db_.first(query.firstStmt()).has_value();
  };
  if (holder(eq(&Product::sku, sku))) {
    throw DomainError(ErrorCode::Duplicate, "SKU already in use", {{"field", "sku"}});
  }
  if (barcode && holder(eq(&Product::barcode, *barcode))) {
    throw DomainError(ErrorCode::Duplicate, "Barcode already in use", {{"field", "barcode"}});
  }
}

// ---- Stock ledger ------------------------------------------------------------------------------

void ProductService::recordMovement(const Session& session, const MovementRequest& request) {
  assertCan(session, Permission::InventoryAdjust);
  if (request.quantity == 0 || !isSafeInteger(request.quantity)) {
    throw DomainError(ErrorCode::Validation, "Quantity must be a non-zero number");
  }
  // A note of spaces only counts as no reason. The other movement types go through without a note,
  // which the audit entry then records as null.
  if (request.type == MovementType::Adjustment && trimmed(request.note.value_or("")).empty()) {
    throw DomainError(ErrorCode::Validation, "A reason is required for stock adjustments");
  }
  // Read on the writer: its cache is warm, where a read connection has just dropped its own
  // after the last commit.
  const Product product = readProduct(session, request.productId, true);
  // Comes after the read because the unit is known only from the stored product.
  assertQuantityFitsUnit(request.quantity, product.unit, "quantity");

  const std::int64_t now = clock_();
  auto statements =
      movementStatements(session, product, request.type, request.quantity, request.note, now);
  // Added to the movement's own statements, so the stock change and its audit entry are stored
  // together or not at all. The entry holds the quantity as requested.
  statements.push_back(
      auditEntry(actorOf(session),
                 {.action = "STOCK_ADJUSTED",
                  .entityType = "product",
                  .entityId = product.id,
                  .newValue = nlohmann::json{{"type", enumName(request.type)},
                                             {"quantity", request.quantity},
                                             {"note", request.note ? nlohmann::json(*request.note)
                                                                   : nlohmann::json(nullptr)}},
                  .now = now}));
  runAtomic(db_, statements);
}

std::vector<rows::StockMovement> ProductService::movements(const Session& session,
                                                           std::string_view productId,
                                                           std::int64_t limit) {
  // A bad limit is an error of the calling code, so it raises invalid_argument and not a
  // DomainError meant for the user.
  if (limit < 1 || limit > kMaxListLimit) {
    throw std::invalid_argument("movement limit must be between 1 and " +
                                std::to_string(kMaxListLimit));
  }
  // Newest first. Movements with the same creation time are ordered by row id, the higher one
  // first, which keeps their order fixed from call to call.
  return db_.all(
      select<StockMovement>()
          .where(inStore<StockMovement>(session) && eq(&StockMovement::productId, productId))
          .orderBy(&StockMovement::createdAt, Order::Desc)
          .orderBy(Sql("\"stock_movements\".rowid"), Order::Desc)
          .limit(limit));
}

// Returns only the products that disagree. Movements of +10 and -3 sum to 7: a level of 7 gives no
// row, a level of 5 gives projected 5 and ledger 7. A missing level row counts as 0, so it agrees
// with movements that cancel out. The products come from the movements, so one without any in this
// store is not listed.
std::vector<StockDrift> ProductService::verifyStock(const Session& session) {
  assertCan(session, Permission::InventoryView);
  return db_.records<StockDrift>(
      Stmt{"SELECT m.\"product_id\", coalesce(l.\"quantity\", 0) AS projected, "
           "sum(m.\"quantity\") AS ledger FROM \"stock_movements\" m LEFT JOIN \"stock_levels\" l "
           "ON l.\"store_id\" = m.\"store_id\" AND l.\"product_id\" = m.\"product_id\" "
           "WHERE m.\"organization_id\" = ? AND m.\"store_id\" = ? GROUP BY m.\"product_id\" "
           "HAVING coalesce(l.\"quantity\", 0) <> sum(m.\"quantity\") ORDER BY m.\"product_id\"",
           {session.organizationId, session.storeId},
           Method::All});
}

// ---- Private -----------------------------------------------------------------------------------

rows::Product ProductService::readProduct(const Session& session, std::string_view productId,
                                          bool forWrite) {
  Database db = forWrite ? db_.forWriting() : db_;
  auto product =
      db.get(select<Product>().where(inOrg<Product>(session) && eq(&Product::id, productId)));
  // A product of another organization gets the same answer as an unknown id.
  if (!product) throw productNotFound();
  return *product;
}

// Runs the statements of a create or an update and turns a lost race into the error the earlier
// check would have given. If two tills save SKU "A-1" at once, both pass assertUnique; the second
// write fails on the unique index, and the repeated check now finds the first row and throws
// Duplicate for "sku".
void ProductService::runProductWrite(const Session& session, const rows::Product& row,
                                     const std::vector<Stmt>& statements) {
  try {
    runAtomic(db_, statements);
  } catch (const std::exception& e) {
    // Failures of another kind go on to the caller unchanged.
    if (!isUniqueViolation(e)) throw;
    // The row that won the race is stored now: the same check names the code it took.
    assertUnique(session, row.sku, row.barcode, row.id);
    // Reached when the repeated check finds no holder, for instance because the other row is gone
    // again; the original violation is then passed on, so the failed write is not mistaken for a
    // success.
    throw;
  }
}

}  // namespace quorvel
