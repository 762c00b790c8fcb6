// Row records of customers and suppliers with their payments and the loyalty ledger.
// Fields are the columns in column order; rows read back by position (store/table.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/customer_payment_method.hpp"
#include "core/loyalty.hpp"
#include "store/json_text.hpp"
#include "store/table.hpp"

namespace quorvel::rows {

// Describes five tables about customers and suppliers as plain structs, each giving its table
// name, its default values and, through columns(), a tuple that pairs each column name with a
// pointer to the member holding it. columns() is static, so generic table code can learn the shape
// of a row without having one. The records check and compute nothing: the caller fills them in,
// and links such as customerId or supplierId are bare ids. A new member joins the defaulted
// comparison at once, but it reaches the tuple only when an entry is added there, at the same
// position.
struct Customer {
  static constexpr std::string_view kName = "Customer";
  static constexpr std::string_view kTable = "customers";

  std::string id;
  std::string organizationId;
  std::optional<std::string> code;
  std::string name;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  std::optional<std::string> taxId;
  // A fresh record holds 0 here, not an empty value, and the two do not compare equal. Code that
  // means to store no value must reset the optional.
  std::optional<std::int64_t> creditLimit = 0;
  bool active = true;
  std::optional<std::string> note;
  // Not recomputed when name is assigned, so code that changes name must set this as well.
  std::string searchText;  // normalizeSearch of the name, so names match without their accents

  // Compares the timestamps too, so two reads of one customer differ once updatedAt has moved. Two
  // empty optionals are equal, but an empty note and a note holding an empty string are not.
  bool operator==(const Customer&) const = default;
  // Five columns follow the two timestamps, so positions cannot be carried over from a similar
  // record: created_at is the eighth entry here but the tenth in Supplier.
  static constexpr auto columns() {
    return std::tuple{column("id", &Customer::id),
                      column("organization_id", &Customer::organizationId),
                      column("code", &Customer::code),
                      column("name", &Customer::name),
                      column("phone", &Customer::phone),
                      column("email", &Customer::email),
                      column("address", &Customer::address),
                      column("created_at", &Customer::createdAt),
                      column("updated_at", &Customer::updatedAt),
                      column("tax_id", &Customer::taxId),
                      column("credit_limit", &Customer::creditLimit),
                      column("active", &Customer::active),
                      column("note", &Customer::note),
                      column("search_text", &Customer::searchText)};
  }
};

// Tied to a customer and a store but to no sale, so the row alone does not tell which sales the
// money settles.
struct CustomerPayment {
  static constexpr std::string_view kName = "CustomerPayment";
  static constexpr std::string_view kTable = "customer_payments";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string customerId;
  // Starts as Cash, so a caller that forgets to set the method records a cash payment.
  CustomerPaymentMethod method = CustomerPaymentMethod::Cash;
  std::int64_t amount = 0;
  std::optional<std::string> reference;
  std::optional<std::string> registerSessionId;
  std::string userId;
  std::int64_t createdAt = 0;

  bool operator==(const CustomerPayment&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &CustomerPayment::id),
                      column("organization_id", &CustomerPayment::organizationId),
                      column("store_id", &CustomerPayment::storeId),
                      column("customer_id", &CustomerPayment::customerId),
                      column("method", &CustomerPayment::method),
                      column("amount", &CustomerPayment::amount),
                      column("reference", &CustomerPayment::reference),
                      column("register_session_id", &CustomerPayment::registerSessionId),
                      column("user_id", &CustomerPayment::userId),
                      column("created_at", &CustomerPayment::createdAt)};
  }
};

// One change of points for a customer. The row holds no running balance, and points is signed:
// entries of 50, -20 and 5 add up to 35.
struct LoyaltyEntry {
  static constexpr std::string_view kName = "LoyaltyEntry";
  static constexpr std::string_view kTable = "loyalty_entries";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string customerId;
  LoyaltyEntryKind kind = LoyaltyEntryKind::Adjust;
  std::int64_t points = 0;
  // saleId and returnId are separate optionals, so an entry can name a sale, a return, both or
  // neither. Test each before use.
  std::optional<std::string> saleId;
  std::optional<std::string> returnId;
  std::optional<std::string> note;
  std::optional<std::string> userId;
  std::int64_t createdAt = 0;

  bool operator==(const LoyaltyEntry&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &LoyaltyEntry::id),
                      column("organization_id", &LoyaltyEntry::organizationId),
                      column("store_id", &LoyaltyEntry::storeId),
                      column("customer_id", &LoyaltyEntry::customerId),
                      column("kind", &LoyaltyEntry::kind),
                      column("points", &LoyaltyEntry::points),
                      column("sale_id", &LoyaltyEntry::saleId),
                      column("return_id", &LoyaltyEntry::returnId),
                      column("note", &LoyaltyEntry::note),
                      column("user_id", &LoyaltyEntry::userId),
                      column("created_at", &LoyaltyEntry::createdAt)};
  }
};

// Has no kName, unlike the customer records above, so a template that reads T::kName does not
// compile for it.
struct Supplier {
  static constexpr std::string_view kTable = "suppliers";

  std::string id;
  std::string organizationId;
  std::string name;
  std::optional<std::string> company;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> taxId;
  bool active = true;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Supplier&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &Supplier::id),
                      column("organization_id", &Supplier::organizationId),
                      column("name", &Supplier::name),
                      column("company", &Supplier::company),
                      column("phone", &Supplier::phone),
                      column("email", &Supplier::email),
                      column("address", &Supplier::address),
                      column("tax_id", &Supplier::taxId),
                      column("active", &Supplier::active),
                      column("created_at", &Supplier::createdAt),
                      column("updated_at", &Supplier::updatedAt)};
  }
};

struct SupplierPayment {
  static constexpr std::string_view kTable = "supplier_payments";

  std::string id;
  std::string organizationId;
  std::string storeId;
  std::string supplierId;
  // Can be empty, so a payment can be recorded against the supplier without naming a purchase.
  std::optional<std::string> purchaseId;
  // Plain text, unlike the enum in CustomerPayment. The type accepts any string and the default is
  // an empty one, so the caller must set one of the listed words.
  std::string method;  // CASH | CARD | TRANSFER | CHEQUE
  std::int64_t amount = 0;
  std::optional<std::string> reference;
  // Only a flag: the row carries no register session id, so the session cannot be looked up from
  // here.
  bool fromRegister = false;
  std::string userId;
  std::int64_t createdAt = 0;

  bool operator==(const SupplierPayment&) const = default;
  static constexpr auto columns() {
    return std::tuple{column("id", &SupplierPayment::id),
                      column("organization_id", &SupplierPayment::organizationId),
                      column("store_id", &SupplierPayment::storeId),
                      column("supplier_id", &SupplierPayment::supplierId),
                      column("purchase_id", &SupplierPayment::purchaseId),
                      column("method", &SupplierPayment::method),
                      column("amount", &SupplierPayment::amount),
                      column("reference", &SupplierPayment::reference),
                      column("from_register", &SupplierPayment::fromRegister),
                      column("user_id", &SupplierPayment::userId),
                      column("created_at", &SupplierPayment::createdAt)};
  }
};

}  // namespace quorvel::rows
