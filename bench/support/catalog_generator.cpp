/*
 * Fills a benchmark database with one shop, its catalogue, its sales and the stock ledger that
 * ties them together, or reads the product codes of such a database back. Both ways start from the
 * same fixed owner and search words. While generating, products, opening quantities and on-hand
 * quantities sit in vectors that share one index: sales take quantities off the on-hand vector,
 * and the stock levels are written from it at the end. The random choices come from one stream
 * seeded by the spec, so an added or removed draw shifts those after it.
 */
#include "bench/support/catalog_generator.hpp"

#include "bench/support/batch_writer.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "core/barcode.hpp"
#include "core/money.hpp"
#include "core/permissions.hpp"
#include "store/query.hpp"
#include "store/rows.hpp"
#include "store/text_normalization.hpp"

namespace quorvel::bench {
namespace {

constexpr std::array<const char*, 40> kKinds = {
    "Lait",       "Eau",     "Jus",        "Cola",      "Biscuits", "Chips",    "Yaourt",
    "Fromage",    "Savon",   "Dentifrice", "Dattes",    "Café",     "Thé",      "Sucre",
    "Farine",     "Huile",   "Riz",        "Pâtes",     "Tomate",   "Sardines", "Thon",
    "Chocolat",   "Bonbons", "Gâteau",     "Pain",      "Beurre",   "Crème",    "Miel",
    "Confiture",  "Olives",  "Sel",        "Poivre",    "Lessive",  "Javel",    "Shampoing",
    "Gel douche", "Rasoirs", "Couches",    "Mouchoirs", "Semoule"};
constexpr std::array<const char*, 16> kBrands = {
    "Ifri", "Hamoud", "Soummam", "Danone", "Candia", "Cevital", "Elio",    "Amor",
    "Bimo", "Tchina", "Rouiba",  "Ngaous", "Judy",   "Safia",   "Palmary", "Maison"};
constexpr std::array<const char*, 14> kSizes = {"33cl", "1l",   "1,5l", "2l",  "50g",
                                                "100g", "250g", "500g", "1kg", "2kg",
                                                "90g",  "75ml", "6x",   "12x"};

// The owner and the words, the same for every spec.
GeneratedCatalog emptyCatalog() {
  GeneratedCatalog out;
  out.owner = {"org-bench",
               "store-bench",
               "device-bench",
               "user-bench",
               "Nadia",
               "OWNER",
               resolvePermissions("OWNER")};
  // The words pass through normalizeSearch, as the products' searchText does, so both sides of a
  // search are in the same form.
  for (const char* word : kKinds) out.words.push_back(normalizeSearch(word));
  for (const char* word : kBrands) out.words.push_back(normalizeSearch(word));
  for (const char* word : kSizes) out.words.push_back(normalizeSearch(word));
  return out;
}

}  // namespace

std::string ean13(std::int64_t sequence) {
  char digits[32];  // room for any 64-bit sequence; the generator's stay within nine digits
  // The remainder keeps the sequence to nine digits, which with 613 makes the twelve digits the
  // check digit is computed from. Sequences 1,000,000,000 apart therefore give the same barcode.
  std::snprintf(digits, sizeof digits, "613%09lld", static_cast<long long>(sequence % 1000000000));
  return std::string(digits) + std::to_string(gtinCheckDigit(digits));
}

// The two product columns existingCatalog needs, so that it does not load whole product rows. The
// names in fields() are those the SELECT returns.
struct ProductCode {
  static constexpr std::string_view kName = "ProductCode";
  std::string id;
  std::string barcode;
  static constexpr auto fields() {
    return std::tuple{field("id", &ProductCode::id), field("barcode", &ProductCode::barcode)};
  }
};

std::optional<GeneratedCatalog> existingCatalog(Database& db) {
  GeneratedCatalog out = emptyCatalog();
  for (ProductCode& p : db.records<ProductCode>(
           Stmt{"SELECT id, barcode FROM products WHERE organization_id = ? ORDER BY id",
                {out.owner.organizationId},
                Method::All})) {
    // Both vectors grow in the same pass, which keeps productIds[i] and barcodes[i] a pair.
    out.productIds.push_back(std::move(p.id));
    out.barcodes.push_back(std::move(p.barcode));
  }
  if (out.productIds.empty()) return std::nullopt;
  return out;
}

GeneratedCatalog generateCatalog(Database& db, const CatalogSpec& spec) {
  std::mt19937_64 random(spec.seed);
  // Gives 0 to n - 1. n must not be zero, so a spec that asks for sales needs at least one product
  // and one day of span.
  auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(random() % n); };

  GeneratedCatalog out = emptyCatalog();

  // 200 days before now, so the opening stock is older than the sales as long as salesSpanDays
  // stays within 200. The LL keeps the product, 17,280,000,000, out of 32-bit arithmetic.
  const std::int64_t t0 = spec.now - 200LL * 86'400'000;
  rows::Organization org;
  org.id = out.owner.organizationId;
  org.name = "Supermarché du Bench";
  org.createdAt = org.updatedAt = t0;
  rows::Store store;
  store.id = out.owner.storeId;
  store.organizationId = org.id;
  store.code = "ALG1";
  store.name = "Alger Centre";
  store.createdAt = store.updatedAt = t0;
  rows::Device device;
  device.id = out.owner.deviceId;
  device.organizationId = org.id;
  device.storeId = store.id;
  device.code = "P01";
  device.number = 1;
  device.name = "Caisse 1";
  device.createdAt = device.updatedAt = t0;
  rows::User user;
  user.id = out.owner.userId;
  user.organizationId = org.id;
  user.name = out.owner.userName;
  user.email = "nadia@bench.dz";
  user.passwordHash = "-";
  user.role = "OWNER";
  user.createdAt = user.updatedAt = t0;
  // These four go in ahead of the batches because the rows that follow carry their ids.
  db.executeBatch({insert(org), insert(store), insert(device), insert(user)});

  BatchWriter writer(db, spec.batchSize);
  std::vector<std::string> categoryIds;
  for (std::int64_t i = 0; i < spec.categories; ++i) {
    rows::Category c;
    c.id = makeId("ca", static_cast<std::uint64_t>(i));
    c.organizationId = org.id;
    // The first eight categories are roots and the others hang under them in turn: category 13
    // gets category 5 as its parent. The tree is two levels deep, and a parent is added before its
    // children.
    c.parentId = i < 8 ? std::nullopt : std::optional(categoryIds[static_cast<std::size_t>(i % 8)]);
    c.name =
        std::string(kKinds[static_cast<std::size_t>(i) % kKinds.size()]) + " " + std::to_string(i);
    c.createdAt = c.updatedAt = t0;
    categoryIds.push_back(c.id);
    writer.add(insert(c));
  }

  // Opening quantities first, so that sales can be taken off them.
  std::vector<rows::Product> products;
  std::vector<Qty> opening;
  products.reserve(static_cast<std::size_t>(spec.products));
  for (std::int64_t i = 0; i < spec.products; ++i) {
    rows::Product p;
    p.id = makeId("pr", static_cast<std::uint64_t>(i));
    p.organizationId = org.id;
    p.sku = std::string("GEN-") + std::to_string(100000 + i);
    p.barcode = ean13(i + 1);
    p.name = std::string(kKinds[static_cast<std::size_t>(below(kKinds.size()))]) + " " +
             kBrands[static_cast<std::size_t>(below(kBrands.size()))] + " " +
             kSizes[static_cast<std::size_t>(below(kSizes.size()))] + " " +
             std::to_string(below(1000));
    // Built after the name, SKU and barcode are set, since it is made from all three.
    p.searchText = normalizeSearch(p.name, p.sku, p.barcode);
    p.categoryId =
        categoryIds.empty()
            ? std::nullopt
            : std::optional(categoryIds[static_cast<std::size_t>(below(categoryIds.size()))]);
    p.purchasePrice = 1000 + below(90000);
    // A margin of a quarter plus 0 to 4,999: a purchase price of 7,000 sells for 8,750 to 13,749.
    p.sellingPrice = p.purchasePrice + p.purchasePrice / 4 + below(5000);
    // Rates are in basis points: about a third of the products at 9 %, the rest at 19 %.
    p.vatRateBp = below(3) == 0 ? 900 : 1900;
    p.minimumStock = below(3) == 0 ? 5000 : 0;
    p.trackStock = below(50) != 0;
    p.createdAt = p.updatedAt = t0;
    out.productIds.push_back(p.id);
    out.barcodes.push_back(*p.barcode);
    // Quantities count thousandths, so this is 0 to 199 whole pieces.
    opening.push_back(1000 * below(200));
    writer.add(insert(p));
    // Moved only after insert(p) and the copies above have read it.
    products.push_back(std::move(p));
  }

  // A copy, because the opening quantities are needed unchanged for the INITIAL_STOCK movements.
  // Sales are not limited by what is left, so an entry can go below zero.
  std::vector<Qty> onHand = opening;
  // Held back until the opening movements are written, at the cost of keeping them in memory:
  // 80,000 statements with the default spec.
  std::vector<Stmt> saleMovements;
  for (std::int64_t s = 0; s < spec.sales; ++s) {
    rows::Sale sale;
    sale.id = makeId("sa", static_cast<std::uint64_t>(s));
    sale.organizationId = org.id;
    sale.storeId = store.id;
    sale.deviceId = device.id;
    sale.cashierId = user.id;
    sale.receiptSeq = s + 1;
    char number[32];
    std::snprintf(number, sizeof number, "ALG1-P01-%06lld", static_cast<long long>(s + 1));
    sale.receiptNumber = number;
    sale.currency = "DZD";
    sale.pricesIncludeTax = true;
    // Falls between salesSpanDays before now and one millisecond before now. Each time is drawn on
    // its own, so receipt numbers do not follow the order of time.
    sale.createdAt =
        spec.now - 1 - below(static_cast<std::uint64_t>(spec.salesSpanDays) * 86'400'000ULL);
    // The lines wait here because the sale's totals are known only after the last one, while the
    // sale row goes in before its lines.
    std::vector<Stmt> saleLines;
    for (std::int64_t l = 0; l < spec.linesPerSale; ++l) {
      // A few products sell far more than the rest, as in a real shop.
      const auto index = static_cast<std::size_t>(std::min<std::int64_t>(
          spec.products - 1,
          below(static_cast<std::uint64_t>(1 + below(static_cast<std::uint64_t>(spec.products))))));
      // The upper limit of the index is itself drawn, which favours low indexes: an inner draw of
      // 9 leaves only products 0 to 9 to choose from.
      const rows::Product& p = products[index];
      rows::SaleLine line;
      line.id = makeId("sl", static_cast<std::uint64_t>(s * spec.linesPerSale + l));
      line.organizationId = org.id;
      line.saleId = sale.id;
      line.lineNo = l + 1;
      line.productId = p.id;
      line.sku = p.sku;
      line.barcode = p.barcode;
      line.productName = p.name;
      line.unit = p.unit;
      line.quantity = 1000 * (1 + below(3));
      line.unitPrice = p.sellingPrice;
      line.unitCost = p.purchasePrice;
      line.vatRateBp = p.vatRateBp;
      // The division is exact, as quantity is 1,000, 2,000 or 3,000.
      line.total = p.sellingPrice * (line.quantity / 1000);
      if (spec.tenders) {
        // Prices include tax, so the tax is taken out of the total, not added to it: 11,900 at
        // 1,900 basis points holds 1,900 of tax.
        line.tax = mulDivRound(line.total, line.vatRateBp, 10000 + line.vatRateBp);
        sale.subtotal += line.total;
        sale.total += line.total;
        sale.tax += line.tax;
      }
      saleLines.push_back(insert(line));
      rows::StockMovement m;
      m.id = makeId("ms", static_cast<std::uint64_t>(s * spec.linesPerSale + l));
      m.organizationId = org.id;
      m.storeId = store.id;
      m.productId = p.id;
      m.type = MovementType::Sale;
      m.quantity = -line.quantity;
      m.unitCost = p.purchasePrice;
      m.referenceType = "sale";
      m.referenceId = sale.id;
      m.userId = user.id;
      m.deviceId = device.id;
      m.createdAt = sale.createdAt;
      saleMovements.push_back(insert(m));
      onHand[index] += m.quantity;
    }
    sale.paid = sale.total;
    writer.add(insert(sale));
    for (auto& line : saleLines) writer.add(std::move(line));
    if (spec.tenders) {
      rows::Payment payment;
      payment.id = makeId("pa", static_cast<std::uint64_t>(s));
      payment.organizationId = org.id;
      payment.storeId = store.id;
      payment.saleId = sale.id;
      // Seven in ten are cash, two card and one credit. The draw happens only with tenders on, so
      // the same seed gives different sales from the second one on when the flag changes.
      const std::int64_t kind = below(10);
      payment.method =
          kind < 7 ? PaymentMethod::Cash : (kind < 9 ? PaymentMethod::Card : PaymentMethod::Credit);
      payment.amount = payment.tendered = sale.total;
      payment.createdAt = sale.createdAt;
      writer.add(insert(payment));
    }
  }

  for (std::size_t i = 0; i < products.size(); ++i) {
    // A product that opened at zero gets no movement; its level still matches, since the sum of
    // its movements starts from zero.
    if (opening[i] == 0) continue;
    const rows::Product& p = products[i];
    rows::StockMovement m;
    m.id = makeId("mi", i);
    m.organizationId = org.id;
    m.storeId = store.id;
    m.productId = p.id;
    m.type = MovementType::InitialStock;
    m.quantity = opening[i];
    m.unitCost = p.purchasePrice;
    m.referenceType = "manual";
    m.userId = user.id;
    m.deviceId = device.id;
    m.createdAt = t0;
    writer.add(insert(m));
  }
  for (auto& stmt : saleMovements) writer.add(std::move(stmt));
  // Products without stock or sales get a level too. An opening of 5,000 and one sale of 2,000
  // leave 3,000 here, the sum of the two movements.
  for (std::size_t i = 0; i < products.size(); ++i) {
    rows::StockLevel level;
    level.organizationId = org.id;
    level.storeId = store.id;
    level.productId = products[i].id;
    level.quantity = onHand[i];
    level.updatedAt = spec.now;
    writer.add(insert(level));
  }
  writer.flush();
  return out;
}

}  // namespace quorvel::bench
