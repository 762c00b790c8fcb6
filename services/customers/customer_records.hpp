// The records of customers and their credit accounts: a customer with the balance owed, the
// search options, a new customer, the patch of an update, a payment received and the account
// statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/customer_payment_method.hpp"
#include "core/list_page.hpp"
#include "core/money.hpp"
#include "core/record_fields.hpp"
#include "store/rows/partners.hpp"

namespace quorvel {

// A customer's row and the balance owed (positive: the customer owes the shop; negative: the
// shop owes the customer). The balance is computed on every read, never stored; the search
// text is the program's own and stays out of the answer.
struct CustomerWithBalance {
  static constexpr std::string_view kName = "CustomerWithBalance";
  rows::Customer customer{};
  Money balance = 0;

  bool operator==(const CustomerWithBalance&) const = default;
  static constexpr auto fields() {
    using C = CustomerWithBalance;
    return std::tuple{spreadExcept(&C::customer, &rows::Customer::searchText),
                      field("balance", &C::balance)};
  }
};

CustomerWithBalance withBalance(const rows::Customer& customer, Money balance);

// The customers of the business by name, 200 a page by default and 1000 at most.
inline constexpr ListLimits kCustomerSearchLimits{.byDefault = 200, .most = kMaxListLimit};

struct CustomerSearchFilter {
  static constexpr std::string_view kName = "CustomerSearchFilter";
  std::string term{};            // name part, phone digits or the exact code; empty: everyone
  bool includeInactive = false;  // archived customers too
  bool withDebtOnly = false;     // only customers who owe something
  static constexpr auto fields() {
    using R = CustomerSearchFilter;
    return std::tuple{searchText(optionalField("term", &R::term)),
                      optionalField("includeInactive", &R::includeInactive),
                      optionalField("withDebtOnly", &R::withDebtOnly)};
  }
};

using CustomerSearchRequest = ListRequest<CustomerSearchFilter>;

struct CustomerIdRequest {
  static constexpr std::string_view kName = "CustomerIdRequest";
  std::string customerId{};
  static constexpr auto fields() {
    return std::tuple{field("customerId", &CustomerIdRequest::customerId)};
  }
};

// A customer to create. Texts are trimmed and blank ones stored as null; white space is
// removed from the phone. creditLimit absent: 0 (no credit); null: no limit.
struct NewCustomer {
  static constexpr std::string_view kName = "NewCustomer";
  std::string name{};
  std::optional<std::string> code{};
  std::optional<std::string> phone{};
  std::optional<std::string> email{};
  std::optional<std::string> address{};
  std::optional<std::string> taxId{};
  std::optional<std::optional<Money>> creditLimit{};
  std::optional<std::string> note{};
  static constexpr auto fields() {
    using R = NewCustomer;
    return std::tuple{field("name", &R::name),
                      field("code", &R::code),
                      field("phone", &R::phone),
                      field("email", &R::email),
                      field("address", &R::address),
                      field("taxId", &R::taxId),
                      amountField("creditLimit", &R::creditLimit),
                      field("note", &R::note)};
  }
};

// The fields an update changes: absent keeps, null clears (where the field may be empty).
struct CustomerPatch {
  static constexpr std::string_view kName = "CustomerPatch";
  std::optional<std::string> name{};
  std::optional<std::optional<std::string>> code{};
  std::optional<std::optional<std::string>> phone{};
  std::optional<std::optional<std::string>> email{};
  std::optional<std::optional<std::string>> address{};
  std::optional<std::optional<std::string>> taxId{};
  std::optional<std::optional<Money>> creditLimit{};
  std::optional<bool> active{};  // false archives the customer
  std::optional<std::optional<std::string>> note{};
  static constexpr auto fields() {
    using R = CustomerPatch;
    return std::tuple{field("name", &R::name),
                      field("code", &R::code),
                      field("phone", &R::phone),
                      field("email", &R::email),
                      field("address", &R::address),
                      field("taxId", &R::taxId),
                      amountField("creditLimit", &R::creditLimit),
                      field("active", &R::active),
                      field("note", &R::note)};
  }
};

struct UpdateCustomerRequest {
  static constexpr std::string_view kName = "UpdateCustomerRequest";
  std::string customerId{};
  CustomerPatch patch{};
  static constexpr auto fields() {
    return std::tuple{field("customerId", &UpdateCustomerRequest::customerId),
                      field("patch", &UpdateCustomerRequest::patch)};
  }
};

struct CustomerPaymentRequest {
  static constexpr std::string_view kName = "CustomerPaymentRequest";
  std::string customerId{};
  CustomerPaymentMethod method = CustomerPaymentMethod::Cash;
  Money amount = 0;  // above 0; more than the balance leaves the customer in credit
  std::optional<std::string> reference{};
  static constexpr auto fields() {
    using R = CustomerPaymentRequest;
    return std::tuple{field("customerId", &R::customerId), field("method", &R::method),
                      amountField("amount", &R::amount), field("reference", &R::reference)};
  }
};

// A sale on the account statement with what of it went on the account and came back to it.
struct StatementSale {
  static constexpr std::string_view kName = "StatementSale";
  std::string id{};
  std::string receiptNumber{};
  std::int64_t createdAt = 0;
  Money total = 0;
  Money onCredit = 0;           // the sale's CREDIT tenders
  Money refundedToAccount = 0;  // its returns refunded to the account
  bool operator==(const StatementSale&) const = default;
  static constexpr auto fields() {
    using R = StatementSale;
    return std::tuple{field("id", &R::id),
                      field("receiptNumber", &R::receiptNumber),
                      field("createdAt", &R::createdAt),
                      field("total", &R::total),
                      field("onCredit", &R::onCredit),
                      field("refundedToAccount", &R::refundedToAccount)};
  }
};

inline constexpr std::int64_t kStatementSales = 500;

// The account statement: the customer with balance, the latest sales (newest first, at most
// kStatementSales) and every payment (newest first).
struct CustomerStatement {
  static constexpr std::string_view kName = "CustomerStatement";
  CustomerWithBalance customer{};
  std::vector<StatementSale> sales{};
  std::vector<rows::CustomerPayment> payments{};
  static constexpr auto fields() {
    using R = CustomerStatement;
    return std::tuple{field("customer", &R::customer), field("sales", &R::sales),
                      field("payments", &R::payments)};
  }
};

}  // namespace quorvel
