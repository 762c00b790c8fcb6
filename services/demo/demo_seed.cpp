/*
 * Builds a demonstration shop by calling the setup, sign-in and product services in the order a
 * person would. The business has to exist before its owner can log in, and the session from that
 * login is then passed to the calls that create the cashier, the categories and the products.
 * Category ids are gathered in a map by name, and the product table refers to its categories
 * through those names. The account list is rebuilt from the settings without reading the database,
 * so it matches the seeded accounts only when given the same settings.
 */
#include "services/demo/demo_seed.hpp"

#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "services/catalog/product_service.hpp"
#include "services/identity/auth_service.hpp"
#include "services/identity/setup_service.hpp"

namespace quorvel {
namespace {

struct DemoProduct {
  const char* name;
  const char* category;
  double purchase;  // whole currency units
  double selling;
  // Hundredths of a percent: 1900 is 19 %, 900 is 9 %.
  std::int64_t vatRateBp;
  // Whole pieces or kilos; the seed multiplies by QTY_SCALE, so 35 kg is stored as 35000.
  std::int64_t initialUnits;
  const char* unit;
  const char* barcode;  // nullptr: none
};

// Category texts must match the names the seed creates, letter for letter. The declared size must
// follow the number of rows: a missing row would be filled with null pointers. The toothpaste
// opens with 4 units against a minimum of 5, which gives the demo one product that is low on
// stock.
constexpr std::array<DemoProduct, 12> kProducts = {{
    {"Canette de cola 33 cl", "Boissons", 55, 80, 1900, 120, "PCS", "6139000000117"},
    {"Boisson gazeuse 1 L", "Boissons", 70, 100, 1900, 60, "PCS", "6139000000223"},
    {"Eau minérale 1,5 L", "Boissons", 25, 40, 900, 200, "PCS", "6139000000339"},
    {"Jus d'orange 1 L", "Boissons", 120, 170, 1900, 40, "PCS", "6139000000445"},
    {"Biscuits au chocolat", "Biscuits & snacks", 30, 50, 1900, 80, "PCS", "6139000000551"},
    {"Chips nature 50 g", "Biscuits & snacks", 35, 60, 1900, 50, "PCS", "6139000000667"},
    {"Lait pasteurisé 1 L", "Produits laitiers", 85, 110, 900, 90, "PCS", "6139000000773"},
    {"Yaourt nature", "Produits laitiers", 18, 30, 900, 150, "PCS", "6139000000889"},
    {"Fromage en portions", "Produits laitiers", 160, 230, 1900, 25, "PCS", "6139000000995"},
    {"Savon 90 g", "Hygiène", 70, 110, 1900, 30, "PCS", "6139000001107"},
    {"Dentifrice 75 ml", "Hygiène", 150, 220, 1900, 4, "PCS", "6139000001213"},
    {"Dattes Deglet Nour au kilo", "Alimentation", 600, 900, 0, 35, "KG", nullptr},
}};

Money minorUnits(double wholeUnits) {
  return static_cast<Money>(std::llround(wholeUnits * 100));
}

}  // namespace

void seedDemo(Database& db, const DemoSettings& settings, Clock clock, SecretHashing hashing) {
  SetupService setup(db, clock, hashing);
  AuthService auth(db, clock, hashing);
  ProductService products(db, clock);

  SetupRequest request;
  request.business.name = "Supérette Les Oliviers";
  request.business.legalName = "SARL Les Oliviers Distribution";
  request.business.taxId = "000216001234567";
  request.business.tradeRegister = "16/00-0987654 B 19";
  request.store = {"Les Oliviers — Alger Centre", "ALG1", "12 rue Didouche Mourad, Alger",
                   "023 45 67 89"};
  request.device = {"Caisse 1", "P01"};
  request.owner = {std::string(kDemoOwnerName), settings.ownerEmail, settings.password,
                   settings.ownerPin};
  setup.createBusiness(request);

  const Session owner = auth.login(settings.ownerEmail, settings.password);

  NewUser cashier;
  cashier.name = std::string(kDemoCashierName);
  cashier.email = settings.cashierEmail;
  cashier.password = settings.password;
  cashier.pin = settings.cashierPin;
  cashier.role = "CASHIER";
  auth.createUser(owner, cashier);

  std::map<std::string, std::string> categories;
  const std::string food = products.createCategory(owner, "Alimentation").id;
  categories["Alimentation"] = food;
  // These three hang under the food category, so it must be created first to supply the parent id.
  for (const char* name : {"Boissons", "Biscuits & snacks", "Produits laitiers"}) {
    categories[name] = products.createCategory(owner, name, food).id;
  }
  categories["Hygiène"] = products.createCategory(owner, "Hygiène").id;

  for (const DemoProduct& p : kProducts) {
    ProductInput input;
    input.name = p.name;
    // A null pointer must not be assigned to a string, so a product without a barcode leaves the
    // field unset.
    if (p.barcode) input.barcode = p.barcode;
    // A category name that was not created above throws here instead of quietly giving an empty
    // id.
    input.categoryId = categories.at(p.category);
    input.purchasePrice = minorUnits(p.purchase);
    input.sellingPrice = minorUnits(p.selling);
    input.vatRateBp = p.vatRateBp;
    input.unit = p.unit;
    input.minimumStock = 5 * QTY_SCALE;
    input.initialStock = p.initialUnits * QTY_SCALE;
    products.create(owner, input);
  }
}

std::vector<DemoAccount> demoAccounts(const DemoSettings& settings) {
  return {{std::string(kDemoOwnerName), "OWNER", settings.ownerEmail, settings.password,
           settings.ownerPin},
          {std::string(kDemoCashierName), "CASHIER", settings.cashierEmail, settings.password,
           settings.cashierPin}};
}

}  // namespace quorvel
