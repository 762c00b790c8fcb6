// The demonstration business: a grocery with its owner and a cashier, five categories and
// twelve products with opening stock, created through the ordinary services so it carries
// every audit and outbox record a real business would.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"
#include "core/secret_hash.hpp"
#include "services/clock.hpp"
#include "store/database.hpp"

namespace quorvel {

// The demo accounts' sign-in details, the seed's own settings (the demo is meant to be
// entered by anyone trying the program).
struct DemoSettings {
  std::string ownerEmail = "gerant@demo.quorvel.dz";
  std::string cashierEmail = "caisse@demo.quorvel.dz";
  std::string password = "demo2024";  // 8 characters, both accounts
  std::string ownerPin = "1234";
  std::string cashierPin = "5678";
};

// One of the demo's sign-ins, as the screen shows it once the demo is loaded.
struct DemoAccount {
  static constexpr std::string_view kName = "DemoAccount";
  std::string name;
  std::string role;  // OWNER or CASHIER
  std::string email;
  std::string password;
  std::string pin;
  bool operator==(const DemoAccount&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("name", &DemoAccount::name), field("role", &DemoAccount::role),
                      field("email", &DemoAccount::email),
                      field("password", &DemoAccount::password), field("pin", &DemoAccount::pin)};
  }
};

inline constexpr std::string_view kDemoOwnerName = "Yacine Meziane";
inline constexpr std::string_view kDemoCashierName = "Lina Bouzid";

// The owner's and the cashier's sign-ins the seed creates.
std::vector<DemoAccount> demoAccounts(const DemoSettings& settings = {});

// Creates the demonstration business on a device that is not set up (DUPLICATE "This device
// is already set up" otherwise). Steps that fail leave what the earlier ones wrote, each of
// which was one atomic batch.
void seedDemo(Database& db, const DemoSettings& settings = {}, Clock clock = {},
              SecretHashing hashing = {});

}  // namespace quorvel
