// The demonstration business: a grocery with its owner and a cashier, five categories and
// twelve products with opening stock, created through the ordinary services so it carries
// every audit and outbox record a real business would.
#pragma once

#include <string>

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

// Creates the demonstration business on a device that is not set up (DUPLICATE "This device
// is already set up" otherwise). Steps that fail leave what the earlier ones wrote, each of
// which was one atomic batch.
void seedDemo(Database& db, const DemoSettings& settings = {}, Clock clock = {},
              SecretHashing hashing = {});

}  // namespace quorvel
