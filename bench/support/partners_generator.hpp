// Customers, credit histories, a busy register day and a shelf of promotions for the partner
// benchmarks, written in large batches on top of a generated catalogue; the same spec always
// gives the same rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/catalog_generator.hpp"
#include "store/database.hpp"

namespace quorvel::bench {

struct PartnersSpec {
  std::uint32_t seed = 7;
  std::int64_t customers = 50'000;
  std::int64_t now = 1'750'000'000'000;
  std::int64_t batchSize = 5'000;
};

struct GeneratedPartners {
  std::vector<std::string> customerIds;  // in creation order
  std::vector<std::string> surnames;     // the surnames customer names are made of
};

// Customers with first name and surname, a phone and, for one in three, a card code.
GeneratedPartners generateCustomers(Database& db, const GeneratedCatalog& catalog,
                                    const PartnersSpec& spec = {});

// For the customer: the given number of sales partly on credit, and as many payments.
// Sales take receipt numbers from firstReceipt on.
void generateCreditHistory(Database& db, const GeneratedCatalog& catalog,
                           const std::string& customerId, std::int64_t sales,
                           std::int64_t firstReceipt, std::int64_t now);

// An open register session of the catalogue's device holding the given number of cash sales,
// each with its SALE movement, plus a few refunds and manual movements. Answers its id.
std::string generateRegisterDay(Database& db, const GeneratedCatalog& catalog, std::int64_t sales,
                                std::int64_t firstReceipt, std::int64_t now);

// Promotions of every kind and target; every other one runs at now (the others are paused,
// over, for another store or for another weekday).
void generatePromotions(Database& db, const GeneratedCatalog& catalog, std::int64_t count,
                        std::int64_t now);

}  // namespace quorvel::bench
