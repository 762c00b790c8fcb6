// CustomerService: the customers shared by every store of a business, their credit limits,
// the payments they make against what they owe (cash ones entering the open register) and
// their account statement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/session.hpp"
#include "services/clock.hpp"
#include "services/customers/customer_records.hpp"
#include "store/database.hpp"
#include "store/rows/partners.hpp"

namespace quorvel {

class CustomerService {
 public:
  explicit CustomerService(Database& db, Clock clock = {});

  // customer.view: customers of the business by name, each with its balance. The term matches
  // a part of the name (accents and letter case ignored), a part of the phone (white space
  // ignored) or the whole code (letter case ignored); a page at a time. VALIDATION "Limit must
  // be between 1 and 1000" / "Invalid list position".
  ListPage<CustomerWithBalance> search(const Session& session,
                                       const CustomerSearchRequest& request = {});

  // customer.view: NOT_FOUND "Customer not found" for an id outside the business.
  CustomerWithBalance get(const Session& session, const CustomerIdRequest& request);

  // customer.manage; or pos.sell for a customer without credit (no limit given, or 0).
  // VALIDATION "Customer name is required" / "Credit limit must be zero or more";
  // DUPLICATE "A customer with this code already exists".
  rows::Customer create(const Session& session, const NewCustomer& input);

  // customer.manage: applies the patch; audited CUSTOMER_CREDIT_LIMIT_CHANGED when the limit
  // changes, CUSTOMER_UPDATED otherwise. NOT_FOUND, and the errors of create.
  void update(const Session& session, const UpdateCustomerRequest& request);

  // customer.payment (and customer.view): a payment against the balance; a cash one while the
  // device's register is open also enters the drawer. VALIDATION "Amount must be positive";
  // REGISTER_NOT_OPEN "Open the register to receive cash" for cash without an open register
  // where the store requires one. A payment above the balance is accepted.
  rows::CustomerPayment recordPayment(const Session& session,
                                      const CustomerPaymentRequest& request);

  // customer.view: the account statement.
  CustomerStatement history(const Session& session, const CustomerIdRequest& request);

  // VALIDATION "Customer name is required" for a blank name, "Credit limit must be zero or
  // more" for a given limit that is negative or beyond the money range.
  static void validate(std::string_view name, const std::optional<std::optional<Money>>& limit);

 private:
  // retried: the second attempt after the register closed between the reads and the batch.
  rows::CustomerPayment recordPayment(const Session& session, const CustomerPaymentRequest& request,
                                      bool retried);
  std::optional<rows::Customer> find(const Session& session, const std::string& customerId);
  void assertCodeFree(const Session& session, const std::optional<std::string>& code,
                      const std::optional<std::string>& excludeId);

  Database& db_;
  Clock clock_;
};

}  // namespace quorvel
