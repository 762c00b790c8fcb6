// A supermarket-sized business for benchmarks: one organization, store, device and owner,
// categories, products with valid EAN-13 barcodes, their stock and a history of sales, all
// derived from a seed and written in large batches (never one service call per product).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "store/database.hpp"

namespace quorvel::bench {

struct CatalogSpec {
  std::uint32_t seed = 1;
  std::int64_t products = 100'000;
  std::int64_t categories = 60;
  std::int64_t sales = 20'000;  // spread over the salesSpanDays days before now
  std::int64_t linesPerSale = 4;
  std::int64_t salesSpanDays = 120;
  // Sales carry their totals and tax and one payment each (cash, card or credit), as the
  // reports read them; off, sales hold lines only, as the catalogue benchmarks always had.
  bool tenders = false;
  std::int64_t now = 1'750'000'000'000;
  std::int64_t batchSize = 5'000;  // statements per batch
};

struct GeneratedCatalog {
  Session owner;                        // OWNER permissions, the generated store and device
  std::vector<std::string> productIds;  // in creation order
  std::vector<std::string> barcodes;    // productIds[i] carries barcodes[i]
  std::vector<std::string> words;       // words every product name is made of
};

// A valid EAN-13 of Algeria (613) around a nine-digit sequence: ean13(1) is "6130000000014".
std::string ean13(std::int64_t sequence);

// Fills a freshly migrated database. Every product has a level row in the store and an
// INITIAL_STOCK movement; each sale has its lines, SALE movements and level changes, so the
// ledger matches the levels. The same spec always gives the same rows (ids included).
GeneratedCatalog generateCatalog(Database& db, const CatalogSpec& spec = {});

// What generateCatalog answered, read back from a database it filled earlier (kept between
// runs for the large catalogue); nothing when it holds no generated products.
std::optional<GeneratedCatalog> existingCatalog(Database& db);

}  // namespace quorvel::bench
