/*
 * Adds customers, one customer's credit history, an open register session and promotions to a
 * database that already holds a generated catalogue. Each generator copies the organization from
 * the catalogue's owner into its rows and sends them through its own BatchWriter, flushed before
 * returning. Only the customers use random draws; the others compute their values from the loop
 * index. Sales histories number their ids from firstReceipt, so repeated calls of the same
 * generator on one database need ranges that do not overlap.
 */
#include "bench/support/partners_generator.hpp"

#include <array>
#include <random>

#include "bench/support/batch_writer.hpp"
#include "services/register/register_service.hpp"
#include "store/query.hpp"
#include "store/rows.hpp"
#include "store/text_normalization.hpp"

namespace quorvel::bench {
namespace {

constexpr std::array<const char*, 24> kFirstNames = {
    "Amine", "Yacine", "Karim",  "Sofiane", "Mehdi",   "Walid",  "Nassim", "Riad",
    "Samir", "Hakim",  "Nadia",  "Amel",    "Yasmine", "Lina",   "Sarah",  "Meriem",
    "Imane", "Hélène", "Chérif", "Zoé",     "Farid",   "Rachid", "Kenza",  "Lydia"};
constexpr std::array<const char*, 32> kSurnames = {
    "Benali",   "Khelifi", "Bouzid",   "Haddad",  "Meziane", "Saidi",     "Amrani",   "Belkacem",
    "Cherifi",  "Djebbar", "Ferhat",   "Ghezali", "Hamdi",   "Ikhlef",    "Kaci",     "Lounis",
    "Mansouri", "Nait",    "Ouali",    "Rahmani", "Slimani", "Tahar",     "Yahiaoui", "Zerrouki",
    "Aït Ali",  "Bensaïd", "Chaouche", "Derbal",  "Éloufi",  "Guerroudj", "Hadjadj",  "Kaddour"};

}  // namespace

GeneratedPartners generateCustomers(Database& db, const GeneratedCatalog& catalog,
                                    const PartnersSpec& spec) {
  std::mt19937_64 random(spec.seed);
  auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(random() % n); };
  GeneratedPartners out;
  for (const char* surname : kSurnames) out.surnames.push_back(surname);

  BatchWriter writer(db, spec.batchSize);
  for (std::int64_t i = 0; i < spec.customers; ++i) {
    rows::Customer c;
    c.id = makeId("cu", static_cast<std::uint64_t>(i));
    c.organizationId = catalog.owner.organizationId;
    // 24 first names, 32 surnames and 100 numbers make 76,800 combinations, so with 50,000
    // customers some names repeat and only the id tells them apart.
    c.name = std::string(kFirstNames[static_cast<std::size_t>(below(kFirstNames.size()))]) + " " +
             kSurnames[static_cast<std::size_t>(below(kSurnames.size()))] + " " +
             std::to_string(below(100));
    c.searchText = normalizeSearch(c.name);
    // Always ten digits: 0, then 5, 6 or 7, then a number from 10,000,000 to 99,999,998, whose
    // lower bound guarantees eight digits.
    c.phone = "0" + std::to_string(5 + below(3)) + std::to_string(10'000'000 + below(89'999'999));
    // The number follows the customer's index, so the codes run FID-100000, FID-100003, FID-100006
    // and so on.
    if (i % 3 == 0) c.code = "FID-" + std::to_string(100000 + i);
    // One customer in four gets a limit of 500,000; the others get an explicit zero, which is not
    // the same as an empty optional.
    c.creditLimit = below(4) == 0 ? std::optional<Money>(500'000) : std::optional<Money>(0);
    // Drawn independently of i, so the order of customerIds is not the order of createdAt.
    c.createdAt = c.updatedAt = spec.now - below(400LL * 86'400'000);
    out.customerIds.push_back(c.id);
    writer.add(insert(c));
  }
  writer.flush();
  return out;
}

void generateCreditHistory(Database& db, const GeneratedCatalog& catalog,
                           const std::string& customerId, std::int64_t sales,
                           std::int64_t firstReceipt, std::int64_t now) {
  const Session& owner = catalog.owner;
  BatchWriter writer(db, 5'000);
  for (std::int64_t s = 0; s < sales; ++s) {
    // The sale, its two payments and the customer's payment share this number under different
    // prefixes. After 1,000 sales from receipt 1, the next call should start at 1,001.
    const auto n = static_cast<std::uint64_t>(firstReceipt + s);
    rows::Sale sale;
    sale.id = makeId("cs", n);
    sale.organizationId = owner.organizationId;
    sale.storeId = owner.storeId;
    sale.deviceId = owner.deviceId;
    sale.cashierId = owner.userId;
    sale.customerId = customerId;
    sale.receiptSeq = firstReceipt + s;
    sale.receiptNumber = "CR-" + std::to_string(firstReceipt + s);
    sale.currency = "DZD";
    // Runs from 10,000 to 14,900 in steps of 100 and starts over every fifty sales.
    sale.total = 10'000 + s % 50 * 100;
    sale.paid = sale.total;
    // One sale a minute, oldest first, the last one a minute before now.
    sale.createdAt = now - (sales - s) * 60'000;
    writer.add(insert(sale));
    for (const PaymentMethod method : {PaymentMethod::Cash, PaymentMethod::Credit}) {
      const bool cash = method == PaymentMethod::Cash;
      rows::Payment p;
      p.id = makeId(cash ? "pc" : "pk", n);
      p.organizationId = owner.organizationId;
      p.storeId = owner.storeId;
      p.saleId = sale.id;
      p.method = method;
      // The credit part is the remainder, not a second half, so the two payments add up to the
      // total whatever its parity.
      p.amount = cash ? sale.total / 2 : sale.total - sale.total / 2;
      p.tendered = p.amount;
      p.createdAt = sale.createdAt;
      writer.add(insert(p));
    }
    rows::CustomerPayment payment;
    payment.id = makeId("cp", n);
    payment.organizationId = owner.organizationId;
    payment.storeId = owner.storeId;
    payment.customerId = customerId;
    payment.method = CustomerPaymentMethod::Cash;
    // Less than the credit part, which is at least 5,000, so the debt grows with every sale: the
    // first one leaves 5,000 - 2,000 = 3,000.
    payment.amount = 2'000;
    payment.userId = owner.userId;
    // One millisecond later places the payment after its own sale and before the next.
    payment.createdAt = sale.createdAt + 1;
    writer.add(insert(payment));
  }
  writer.flush();
}

std::string generateRegisterDay(Database& db, const GeneratedCatalog& catalog, std::int64_t sales,
                                std::int64_t firstReceipt, std::int64_t now) {
  const Session& owner = catalog.owner;
  // Chosen so that the last sale falls two seconds before now. With three sales the session opens
  // at now - 7,000 and they follow at now - 6,000, now - 4,000 and now - 2,000.
  const std::int64_t opened = now - sales * 2'000 - 1'000;
  rows::RegisterSession session;
  session.id = makeId("rs", static_cast<std::uint64_t>(firstReceipt));
  session.organizationId = owner.organizationId;
  session.storeId = owner.storeId;
  session.deviceId = owner.deviceId;
  session.status = "OPEN";
  session.openedBy = owner.userId;
  session.openedAt = opened;
  session.openingFloat = 500'000;

  BatchWriter writer(db, 5'000);
  writer.add(insert(session));
  // The opening float is also a movement, so the session's cash can be followed from its movements
  // alone.
  writer.add(insert(cashMovementRow(owner, session.id, CashMovementType::Opening,
                                    session.openingFloat, std::nullopt, opened)));
  for (std::int64_t s = 0; s < sales; ++s) {
    const auto n = static_cast<std::uint64_t>(firstReceipt + s);
    const std::int64_t at = opened + 1'000 + s * 2'000;
    rows::Sale sale;
    sale.id = makeId("ds", n);
    sale.organizationId = owner.organizationId;
    sale.storeId = owner.storeId;
    sale.deviceId = owner.deviceId;
    sale.cashierId = owner.userId;
    sale.registerSessionId = session.id;
    sale.receiptSeq = firstReceipt + s;
    sale.receiptNumber = "DAY-" + std::to_string(firstReceipt + s);
    sale.currency = "DZD";
    // Runs from 1,000 to 15,400 and repeats every 97 sales.
    sale.total = 1'000 + s % 97 * 150;
    sale.paid = sale.total;
    sale.createdAt = at;
    writer.add(insert(sale));
    rows::CashMovement movement =
        cashMovementRow(owner, session.id, CashMovementType::Sale, sale.total, std::nullopt, at,
                        CashMovementReference{"sale", sale.id});
    // Replaces the id set by cashMovementRow with one that follows from the receipt number.
    movement.id = makeId("cm", n);
    writer.add(insert(movement));
    // Starts with the first sale and alternates: cash out after sales 0 and 1,000, refund after
    // 500 and 1,500.
    if (s % 500 == 0) {
      rows::CashMovement out = cashMovementRow(
          owner, session.id, s % 1000 == 0 ? CashMovementType::CashOut : CashMovementType::Refund,
          2'500, "Dépôt", at + 1);
      out.id = makeId("co", n);
      writer.add(insert(out));
    }
  }
  writer.flush();
  return session.id;
}

// Kind, target and state all derive from i, so they are linked: even promotions run now and are
// Percent or Price, odd ones are stopped and are Amount or BuyXGetY. The catalogue must hold a
// product once count exceeds 1, as the product index is a remainder by its size.
void generatePromotions(Database& db, const GeneratedCatalog& catalog, std::int64_t count,
                        std::int64_t now) {
  const Session& owner = catalog.owner;
  BatchWriter writer(db, 5'000);
  for (std::int64_t i = 0; i < count; ++i) {
    rows::Promotion p;
    p.id = makeId("po", static_cast<std::uint64_t>(i));
    p.organizationId = owner.organizationId;
    p.name = "Promo " + std::to_string(i);
    switch (i % 4) {
      case 0:
        p.kind = PromotionKind::Percent;
        // i is a multiple of four here, so the values are 500, 900, 1,300, 1,700 and 2,100 basis
        // points.
        p.valueBp = 500 + i % 20 * 100;
        break;
      case 1:
        p.kind = PromotionKind::Amount;
        p.amount = 100 + i % 7 * 50;
        break;
      case 2:
        p.kind = PromotionKind::Price;
        p.amount = 5'000 + i % 11 * 500;
        break;
      default:
        p.kind = PromotionKind::BuyXGetY;
        p.buyQty = 2 + i % 3;
        p.getQty = 1;
    }
    // Targets: a few categories, a handful of products, or (rarely) everything.
    if (i % 10 == 0) {
      p.appliesTo = PromotionTarget::All;
    } else {
      p.appliesTo = PromotionTarget::Selection;
      nlohmann::json categories = nlohmann::json::array();
      nlohmann::json products = nlohmann::json::array();
      for (std::int64_t k = 0; k < 3; ++k) {
        // Ids are rebuilt as generateCatalog makes them, without a lookup; 60 is the default
        // number of categories, and a smaller catalogue would leave some ids without a category.
        // Promotion 9 gets categories 3, 4 and 5.
        categories.push_back(makeId("ca", static_cast<std::uint64_t>((i * 7 + k) % 60)));
      }
      for (std::int64_t k = 0; k < 5; ++k) {
        // Steps of 17 spread the choice, wrapping at the end: promotion 1 takes products 131, 148,
        // 165, 182 and 199 of a large catalogue. The five are distinct whenever it holds more than
        // 68 products.
        const auto index = static_cast<std::size_t>(
            (i * 131 + k * 17) % static_cast<std::int64_t>(catalog.productIds.size()));
        products.push_back(catalog.productIds[index]);
      }
      p.categoryIds = JsonText::of(categories);
      p.productIds = JsonText::of(products);
    }
    // Every other promotion runs now; the rest are stopped in one of four ways.
    if (i % 2 == 1) {
      // Promotions 1, 3, 5 and 7 are in turn paused, ended yesterday, tied to another store and
      // due to start tomorrow; then the cycle repeats.
      switch (i / 2 % 4) {
        case 0:
          p.active = false;
          break;
        case 1:
          p.endsAt = now - 86'400'000;
          break;
        case 2:
          p.storeIds = JsonText::of(nlohmann::json::array({"another-store"}));
          break;
        default:
          p.startsAt = now + 86'400'000;
      }
    } else {
      p.startsAt = now - 30LL * 86'400'000;
      p.endsAt = now + 30LL * 86'400'000;
      p.storeIds = JsonText::of(nlohmann::json::array({owner.storeId}));
    }
    p.createdAt = p.updatedAt = now - (count - i) * 60'000;
    writer.add(insert(p));
  }
  writer.flush();
}

}  // namespace quorvel::bench
