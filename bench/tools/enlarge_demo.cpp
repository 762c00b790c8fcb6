// Grows the demonstration business of a data folder to a supermarket's catalogue for the
// till's browser benchmark: products with EAN-13 barcodes and their stock in the demo store,
// written in large batches on the same encrypted database the host opens.
//
//   enlarge_demo <data-dir> [products]   prints the barcodes of the first 200 added products
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "bench/support/batch_writer.hpp"
#include "bench/support/catalog_generator.hpp"
#include "host/database/host_database.hpp"
#include "host/database/open_database.hpp"
#include "host/platform/key_protection.hpp"
#include "services/identity/setup_service.hpp"
#include "store/database.hpp"
#include "store/rows.hpp"
#include "store/text_normalization.hpp"

namespace {

using namespace quorvel;

// Product names are drawn from this list and the brands below. The draws use std::size, so entries
// can be added freely, but a longer list changes which names a given seed produces.
constexpr const char* kKinds[] = {"Lait",   "Eau",     "Jus",     "Cola",   "Biscuits", "Chips",
                                  "Yaourt", "Fromage", "Savon",   "Café",   "Thé",      "Sucre",
                                  "Farine", "Huile",   "Riz",     "Pâtes",  "Tomate",   "Thon",
                                  "Miel",   "Olives",  "Lessive", "Semoule"};
constexpr const char* kBrands[] = {"Ifri", "Hamoud", "Soummam", "Candia", "Cevital",
                                   "Elio", "Amor",   "Bimo",    "Rouiba", "Ngaous"};

// Returns the process exit code: 0 once the rows are written, 1 when the folder has no device
// identity. A count of zero or less adds no rows and prints no barcodes.
int run(const std::filesystem::path& dir, std::int64_t count) {
  auto opened = openDatabase(dir, 1700000000, KeyProtector::forCurrentUser());
  // Settings go on while the connection is still held here; the next line moves it into the host.
  applyConnectionSettings(opened.connection);
  HostDatabase host(dir, std::move(opened));
  Database db(host);
  const auto identity = getDeviceIdentity(db);
  if (!identity) {
    std::cerr << "enlarge_demo: the data folder holds no business (load the demo first)\n";
    return 1;
  }
  // The seed is fixed, so repeated runs of one build draw the same catalogue and benchmark results
  // stay comparable.
  std::mt19937_64 random(7);
  // Gives 0 to n - 1, and n must not be zero.
  auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(random() % n); };
  constexpr std::int64_t now = 1'750'000'000'000;
  bench::BatchWriter writer(db, 5000);
  for (std::int64_t i = 0; i < count; ++i) {
    rows::Product p;
    p.id = bench::makeId("pr", static_cast<std::uint64_t>(i));
    p.organizationId = identity->organizationId;
    p.sku = "GEN-" + std::to_string(100000 + i);
    // The printing loop at the end recomputes barcodes with the same i + 1, so both places must
    // change together.
    p.barcode = bench::ean13(i + 1);
    p.name = std::string(kKinds[below(std::size(kKinds))]) + " " +
             kBrands[below(std::size(kBrands))] + " " + std::to_string(below(1000));
    p.searchText = normalizeSearch(p.name, p.sku, p.barcode);
    p.purchasePrice = 1000 + below(90000);
    // Adds a quarter with integer division: 1003 gives 1003 + 250 = 1253.
    p.sellingPrice = p.purchasePrice + p.purchasePrice / 4;
    p.vatRateBp = below(3) == 0 ? 900 : 1900;
    p.createdAt = p.updatedAt = now;
    rows::StockLevel level;
    level.organizationId = identity->organizationId;
    level.storeId = identity->storeId;
    level.productId = p.id;
    // Stock runs from 1000000 to 1999000 in steps of 1000.
    level.quantity = 1000 * (1000 + below(1000));
    level.updatedAt = now;
    writer.add(insert(p));
    writer.add(insert(level));
  }
  // Flushed before the checkpoint, since the last batch may hold fewer than 5000 rows.
  writer.flush();
  // SQLite copies the write-ahead log into the database file and cuts the log to zero bytes, so
  // the benchmark doesn't start with a large log.
  host.execute({"PRAGMA wal_checkpoint(TRUNCATE)", {}, Method::All});
  for (std::int64_t i = 0; i < std::min<std::int64_t>(count, 200); ++i) {
    std::cout << bench::ean13(i + 1) << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: enlarge_demo <data-dir> [products]\n";
    return 2;
  }
  try {
    return run(argv[1], argc > 2 ? std::atoll(argv[2]) : 100'000);
  } catch (const std::exception& e) {
    std::cerr << "enlarge_demo: " << e.what() << "\n";
    return 1;
  }
}
