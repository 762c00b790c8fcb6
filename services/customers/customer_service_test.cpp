// Customers and their credit accounts: creation by managers and cashiers, the computed
// balance, search, updates and their audit actions, payments and the register, statements.
#include "services/customers/customer_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/testing/domain_error_of.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/customers/testing/partners_fixture.hpp"
#include "services/register/register_service.hpp"
#include "store/testing/interposing_driver.hpp"

namespace quorvel {
namespace {

using testing::domainError;

// Every test starts from its own fixture. The base class is built before the members, so db and
// clock exist when both services take them, and a sale recorded by the fixture, a register opened
// here and a raw SQL update all reach the database that the customer service reads.
class Customers : public ::testing::Test, protected testing::PartnersFixture {
 protected:
  CustomerService customers{db, clock};
  RegisterService registers{db, clock};

  // Creates as the owner, because a customer without a limit needs customer.manage and the cashier
  // session would be refused.
  rows::Customer create(std::string name, std::optional<std::string> code = std::nullopt,
                        std::optional<std::string> phone = std::nullopt) {
    NewCustomer input;
    input.name = std::move(name);
    input.code = std::move(code);
    input.phone = std::move(phone);
    // The limit is an optional inside an optional. This assignment fills the outer one with an
    // empty inner one, which means "no limit"; leaving the outer one empty would give a limit of
    // 0, hence no credit.
    input.creditLimit = std::optional<Money>();  // no limit
    return customers.create(owner, input);
  }
  // Asks the balance function directly, without a session or permission check, so a test can
  // compare it with the figure that get returns.
  Money balance(const std::string& id) { return customerBalance(db, "org-1", id); }
  // Keeps the order of the returned rows, so comparing with a list checks the sorting as well as
  // the matching.
  std::vector<std::string> names(const CustomerSearchFilter& filter,
                                 std::optional<std::int64_t> limit = std::nullopt) {
    std::vector<std::string> out;
    for (const auto& c : customers.search(owner, {.filter = filter, .limit = limit}).rows) {
      out.push_back(c.customer.name);
    }
    return out;
  }
};

TEST_F(Customers, CreationCleansTheFieldsAndRecordsTheCustomer) {
  NewCustomer input;
  input.name = "  Amine Khelifi ";
  input.code = "  ";
  // The phone holds ordinary spaces and a no-break space (U+00A0). Both kinds must go, inside the
  // number as well as around it, to give 0555123456.
  input.phone = " 0555 12\u00a034 56 ";
  input.email = " amine@example.dz ";
  input.address = "";
  input.note = " Client fidèle ";
  const auto row = customers.create(owner, input);
  EXPECT_EQ(row.name, "Amine Khelifi");
  // A code made of spaces is stored as no code at all, and the empty address below ends the same
  // way: blank text becomes null, not an empty string.
  EXPECT_FALSE(row.code.has_value());
  EXPECT_EQ(row.phone, "0555123456");
  EXPECT_EQ(row.email, "amine@example.dz");
  EXPECT_FALSE(row.address.has_value());
  EXPECT_EQ(row.note, "Client fidèle");
  EXPECT_EQ(row.creditLimit, 0);  // no limit given: no credit
  EXPECT_TRUE(row.active);

  const auto stored = customers.get(owner, {row.id});
  EXPECT_EQ(stored.customer.name, row.name);
  EXPECT_EQ(stored.balance, 0);
  EXPECT_EQ(audits().at(0).action, "CUSTOMER_CREATED");
  // The audit holds the cleaned phone, so it agrees with the stored row and not with what was
  // typed.
  EXPECT_EQ(audits().at(0).newValue->parse()["phone"], "0555123456");
  EXPECT_EQ(outbox().at(0).entityType, "customer");
  EXPECT_EQ(outbox().at(0).operation, "CREATE");

  // An explicit null limit is "no limit".
  EXPECT_FALSE(create("Sans plafond").creditLimit.has_value());
}

TEST_F(Customers, ACashierRegistersCustomersWithoutCreditOnly) {
  NewCustomer input;
  input.name = "Yasmine";
  // The cashier may sell but lacks customer.manage. A missing limit and an explicit 0 both mean no
  // credit, so both creations pass on pos.sell alone.
  EXPECT_EQ(customers.create(cashier, input).creditLimit, 0);
  input.creditLimit = Money{0};
  EXPECT_NO_THROW(customers.create(cashier, input));

  // Taken after the two accepted creations, so the comparison at the end of the test covers the
  // refusals only.
  const auto before = writes();
  // Both values grant credit: 5000 up to a ceiling, the empty optional without one. Treating the
  // empty one like a missing limit would let a cashier hand out unlimited credit.
  for (const auto limit : {std::optional<Money>(5000), std::optional<Money>()}) {
    input.creditLimit = limit;
    const auto error = domainError([&] { customers.create(cashier, input); });
    EXPECT_EQ(error.code(), "FORBIDDEN");
    EXPECT_EQ(error.details()["permission"], "customer.manage");
  }
  // Works on a copy, so the fixture's cashier keeps its permission.
  Session noSale = cashier;
  noSale.permissions.erase(Permission::PosSell);
  // The loop ended on an explicit "no limit", which asks for customer.manage. Clearing the outer
  // optional returns to "not given", so the refusal names pos.sell.
  input.creditLimit.reset();
  EXPECT_EQ(domainError([&] { customers.create(noSale, input); }).details()["permission"],
            "pos.sell");
  EXPECT_EQ(writes(), before);
}

TEST_F(Customers, RefusedCustomersWriteNothing) {
  // The stored code that the duplicate case collides with: " card-7 " has to be trimmed and
  // compared without regard to letter case to meet CARD-7.
  create("Existing", "CARD-7");
  struct Case {
    const char* name;
    // Spoils one field of an otherwise valid customer, so each refusal has a single possible
    // cause.
    std::function<void(NewCustomer&)> edit;
    const char* code;
    const char* message;
  };
  // The two limit cases sit just outside the accepted range, -1 below zero and MAX_SAFE_INTEGER +
  // 1 above the top, and share one message.
  const std::vector<Case> cases = {
      {"blank name", [](NewCustomer& c) { c.name = " \t"; }, "VALIDATION",
       "Customer name is required"},
      {"negative limit", [](NewCustomer& c) { c.creditLimit = Money{-1}; }, "VALIDATION",
       "Credit limit must be zero or more"},
      {"limit out of range", [](NewCustomer& c) { c.creditLimit = MAX_SAFE_INTEGER + 1; },
       "VALIDATION", "Credit limit must be zero or more"},
      {"code taken in other letter case", [](NewCustomer& c) { c.code = " card-7 "; }, "DUPLICATE",
       "A customer with this code already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewCustomer input;
    input.name = "Nouveau";
    c.edit(input);
    // Read again for each case, so a failure points at the case that wrote something.
    const auto before = writes();
    const auto error = domainError([&] { customers.create(owner, input); });
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(writes(), before);
  }
  // The same code in another business is free.
  NewCustomer other;
  other.name = "Ailleurs";
  other.code = "CARD-7";
  // Codes are unique within a business, so a session of another business may reuse CARD-7.
  EXPECT_NO_THROW(customers.create(elsewhere(owner), other));
}

TEST_F(Customers, TheBalanceIsCreditSalesLessCreditRefundsLessPayments) {
  const auto amine = create("Amine");
  const auto other = create("Other");
  // Only the 600,000 put on credit becomes debt; the 400,000 in cash was settled at the till.
  const std::string sale =
      recordSale(owner, amine.id, 1'000'000,
                 {{PaymentMethod::Cash, 400'000}, {PaymentMethod::Credit, 600'000}});
  // Paid at once: owes nothing.
  recordSale(owner, amine.id, 50'000, {{PaymentMethod::Card, 50'000}});
  recordSale(owner, other.id, 70'000, {{PaymentMethod::Credit, 70'000}});  // someone else's debt
  recordReturn(owner, sale, 100'000, PaymentMethod::Credit);
  recordReturn(owner, sale, 30'000, PaymentMethod::Cash);  // refunded in hand
  registers.open(owner, {.openingFloat = 0});
  customers.recordPayment(owner, {amine.id, CustomerPaymentMethod::Card, 200'000, std::nullopt});

  // 600,000 on credit, less 100,000 refunded to the account, less 200,000 paid, leaves 300,000.
  // The card sale of 50,000 and the cash refund of 30,000 do not move the balance.
  EXPECT_EQ(balance(amine.id), 300'000);
  EXPECT_EQ(customers.get(owner, {amine.id}).balance, 300'000);
  EXPECT_EQ(balance(other.id), 70'000);
  // The balance function answers 0 for an unknown id, where get raises NOT_FOUND. The next-but-one
  // case is the same for a real id asked under the wrong business.
  EXPECT_EQ(balance("no-such-customer"), 0);
  EXPECT_EQ(customerBalance(db, "org-2", amine.id), 0);
}

TEST_F(Customers, SearchMatchesNamePhoneAndExactCode) {
  create("Hélène Bouzid", "FID-0042", "0555 12 34 56");
  create("Ahmed Benali", "FID-0043", "0661 00 00 00");
  create("Karima Ait", std::nullopt, std::nullopt);
  const auto archived = create("Ahmed Archivé");
  // The patch names only the active flag; the customer keeps its row and name but leaves the
  // default search.
  customers.update(owner, {archived.id, {.active = false}});

  EXPECT_EQ(names({}), (std::vector<std::string>{"Ahmed Benali", "Hélène Bouzid", "Karima Ait"}));
  EXPECT_EQ(names({.term = "ahmed"}), std::vector<std::string>{"Ahmed Benali"});
  // Including inactive customers puts the archived one back in its place by name, ahead of "Ahmed
  // Benali", not at the end.
  EXPECT_EQ(names({.term = "ahmed", .includeInactive = true}),
            (std::vector<std::string>{"Ahmed Archivé", "Ahmed Benali"}));
  // The typed term has no accents and the stored name does; the next check types the accents. Both
  // find the row, so the two sides are folded alike.
  EXPECT_EQ(names({.term = "helene"}), std::vector<std::string>{"Hélène Bouzid"});
  EXPECT_EQ(names({.term = "Hélène"}), std::vector<std::string>{"Hélène Bouzid"});
  // The space is dropped from the term, giving 1234, which lies inside the stored 0555123456.
  EXPECT_EQ(names({.term = "12 34"}), std::vector<std::string>{"Hélène Bouzid"});
  EXPECT_EQ(names({.term = "fid-0043"}), std::vector<std::string>{"Ahmed Benali"});
  EXPECT_TRUE(names({.term = "FID-004"}).empty());  // codes match whole
  EXPECT_TRUE(names({.term = "100%"}).empty());     // typed text is literal
  EXPECT_EQ(names({.term = "ai"}), std::vector<std::string>{"Karima Ait"});  // too short to index
  EXPECT_EQ(names({}, 1), std::vector<std::string>{"Ahmed Benali"});

  // The index follows changes of name and phone.
  const auto karima = customers.search(owner, {.filter = {.term = "karima"}}).rows.at(0);
  // Both indexed fields change in one patch. The phone is nullable, so it needs the outer optional
  // to say "change it" and the inner one to carry the new value; the name cannot be null and has
  // one level.
  customers.update(owner, {karima.customer.id,
                           {.name = "Karima Zoubir", .phone = std::optional<std::string>("0770")}});
  // The old surname must stop matching; if the former search text stayed in the index, the renamed
  // customer would still appear here.
  EXPECT_TRUE(names({.term = "karima ait"}).empty());
  EXPECT_EQ(names({.term = "zoubir"}), std::vector<std::string>{"Karima Zoubir"});
  EXPECT_EQ(names({.term = "077"}), std::vector<std::string>{"Karima Zoubir"});
  // The digits 055512 belong to another customer, whose entry has to survive the rewrite of this
  // one.
  EXPECT_TRUE(names({.term = "0555 12"}).size() == 1);

  // A row written without its search text is still found by its name.
  rows::Customer copied;
  copied.id = "copied";
  copied.organizationId = "org-1";
  copied.name = "Copied Meziane";
  // Inserts the row directly, bypassing create, which leaves the search text unset.
  db.execute(insert(copied));
  EXPECT_EQ(names({.term = "meziane"}), std::vector<std::string>{"Copied Meziane"});
  // The fallback on the name must also serve a term of two letters, which is shorter than a
  // trigram.
  EXPECT_EQ(names({.term = "ez"}), std::vector<std::string>{"Copied Meziane"});
  EXPECT_EQ(domainError([&] { customers.search(owner, {.limit = 0}); }).code(), "VALIDATION");
  EXPECT_TRUE(customers.search(elsewhere(owner), {}).rows.empty());
}

// The trigram index is asked for a long term's beginning only; the whole term still decides.
// A NUL parts words instead of ending the term.
TEST_F(Customers, ALongTermMatchesWholeAndANulNeverCutsIt) {
  create("Abderrahmane Benmansour", std::nullopt, "0555 123 456 789 012 345");
  create("Samir Haddad");
  using Names = std::vector<std::string>;
  EXPECT_EQ(names({.term = "abderrahmane benmansour"}), Names{"Abderrahmane Benmansour"});
  EXPECT_TRUE(names({.term = "abderrahmane benmansoux"}).empty());  // same first 16 characters
  // The spaces are grouped differently from the stored phone, yet both reduce to
  // 0555123456789012345.
  EXPECT_EQ(names({.term = "0555 1234 5678 9012 345"}), Names{"Abderrahmane Benmansour"});
  // The first 16 digits, 0555123456789012, agree with the stored phone and the last three do not,
  // so a match on the beginning alone would wrongly return the customer.
  EXPECT_TRUE(names({.term = "0555123456789012999"}).empty());
  EXPECT_EQ(names({.term = "Haddad"}), Names{"Samir Haddad"});
  // The length 9 is given explicitly because a string built from the bare literal would stop at
  // the NUL and search for "Haddad", which matches.
  EXPECT_TRUE(names({.term = std::string("Haddad\0qq", 9)}).empty());
  // Two mistakes would show here: cutting at the NUL leaves "Had" and dropping it leaves "Haddad",
  // and both would find Samir Haddad.
  EXPECT_TRUE(names({.term = std::string("Had\0dad", 7)}).empty());
}

// One customer a page, each page after the one before: namesakes in id order, every customer
// once, whether the matches are walked in name order or found and sorted (a term).
TEST_F(Customers, SearchResultsAreWalkedPageAfterPage) {
  const auto first = create("Samir Haddad", std::nullopt, "0555 11");
  create("Amina Haddad");
  const auto second = create("Samir Haddad", std::nullopt, "0555 22");
  create("Yacine Haddad");
  // Ids need not follow the order of creation, so the namesakes are sorted by id to know which
  // must come first. The result refers to the ids inside first and second, which outlive it.
  const auto [lower, higher] = std::minmax(first.id, second.id);
  using Ids = std::vector<std::string>;
  for (const CustomerSearchFilter& filter : {CustomerSearchFilter{}, {.term = "haddad"}}) {
    SCOPED_TRACE(filter.term);
    Ids walked;
    std::optional<std::string> after;
    // Four customers at one a page take four turns. The bound stops a cursor that never runs out,
    // and a repeated customer would then show as an extra entry in the walk.
    for (int turn = 0; turn < 5; ++turn) {
      const auto page = customers.search(owner, {.filter = filter, .after = after, .limit = 1});
      // The id is added to the name because the two namesakes would otherwise look the same,
      // hiding a swap or a repeat.
      for (const auto& c : page.rows) walked.push_back(c.customer.name + " " + c.customer.id);
      after = page.next;
      if (!after) break;
    }
    const auto all = customers.search(owner, {.filter = filter}).rows;
    ASSERT_EQ(all.size(), 4u);
    // The outer ids come from the unpaged result, while the middle two come from the sorted ids,
    // so the order of the namesakes is checked independently of the service.
    EXPECT_EQ(walked, (Ids{all[0].customer.name + " " + all[0].customer.id, "Samir Haddad " + lower,
                           "Samir Haddad " + higher, "Yacine Haddad " + all[3].customer.id}));
    EXPECT_EQ(all[0].customer.name, "Amina Haddad");
  }
  EXPECT_EQ(domainError([&] { customers.search(owner, {.limit = 1001}); }).message(),
            "Limit must be between 1 and 1000");
}

TEST_F(Customers, WithDebtOnlyLeavesOutCustomersWhoOweNothing) {
  const auto owes = create("Doit");
  const auto paidUp = create("Soldé");
  const auto inCredit = create("Avoir");
  create("Jamais");
  recordSale(owner, owes.id, 5000, {{PaymentMethod::Credit, 5000}});
  recordSale(owner, paidUp.id, 5000, {{PaymentMethod::Credit, 5000}});
  // The fixture's store requires an open register for cash, so the two cash payments below would
  // be refused without this.
  registers.open(owner, {.openingFloat = 0});
  customers.recordPayment(owner, {paidUp.id, CustomerPaymentMethod::Cash, 5000, std::nullopt});
  customers.recordPayment(owner, {inCredit.id, CustomerPaymentMethod::Cash, 1000, std::nullopt});

  // The balances are 5000, 5000 - 5000 = 0, -1000 and 0. Only a balance above zero is a debt, so
  // the customer in credit is left out along with the two at zero.
  const auto debtors = customers.search(owner, {.filter = {.withDebtOnly = true}}).rows;
  ASSERT_EQ(debtors.size(), 1u);
  EXPECT_EQ(debtors[0].customer.id, owes.id);
  EXPECT_EQ(debtors[0].balance, 5000);
  EXPECT_EQ(customers.get(owner, {inCredit.id}).balance, -1000);
}

TEST_F(Customers, UpdatesAreAuditedByWhatChanged) {
  NewCustomer input;
  input.name = "Samir";
  input.creditLimit = Money{10000};
  const auto samir = customers.create(owner, input);

  customers.update(owner, {samir.id, {.phone = std::optional<std::string>(" 0770 11 22 33 ")}});
  // The patch carries a limit equal to the stored 10000. The audit action depends on whether the
  // value changes, not on its presence, so this one counts as CUSTOMER_UPDATED.
  customers.update(owner, {samir.id, {.creditLimit = std::optional<Money>(10000)}});
  customers.update(owner, {samir.id, {.creditLimit = std::optional<Money>(20000)}});
  // Going from 20000 to no limit is a change of limit too, although the new value is null.
  customers.update(owner, {samir.id, {.creditLimit = std::optional<Money>()}});
  const auto audit = audits();
  // One entry for the creation and one for each of the four updates, in the order of the calls.
  ASSERT_EQ(audit.size(), 5u);
  EXPECT_EQ(audit[1].action, "CUSTOMER_UPDATED");
  EXPECT_EQ(audit[1].oldValue->parse()["phone"], nullptr);
  EXPECT_EQ(audit[1].newValue->parse()["phone"], "0770112233");
  EXPECT_EQ(audit[2].action, "CUSTOMER_UPDATED");
  EXPECT_EQ(audit[3].action, "CUSTOMER_CREDIT_LIMIT_CHANGED");
  EXPECT_EQ(audit[4].action, "CUSTOMER_CREDIT_LIMIT_CHANGED");
  EXPECT_EQ(outbox().back().operation, "UPDATE");

  const auto stored = customers.get(owner, {samir.id});
  EXPECT_EQ(stored.customer.phone, "0770112233");
  EXPECT_FALSE(stored.customer.creditLimit.has_value());
  EXPECT_EQ(stored.customer.name, "Samir");  // fields not in the patch keep their values

  customers.update(owner, {samir.id, {.name = " Samir B. ", .active = false}});
  EXPECT_EQ(customers.get(owner, {samir.id}).customer.name, "Samir B.");
  EXPECT_FALSE(customers.get(owner, {samir.id}).customer.active);
}

TEST_F(Customers, RefusedUpdatesWriteNothing) {
  const auto samir = create("Samir", "C-1");
  create("Other", "C-2");
  struct Case {
    const char* name;
    // Building the table runs nothing: each call waits until domainError invokes it, after the
    // writes have been counted.
    std::function<void()> call;
    const char* code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown customer",
       [&] {
         customers.update(owner, {"nope", {.name = "x"}});
       },
       "NOT_FOUND", "Customer not found"},
      {"customer of another business",
       [&] {
         customers.update(elsewhere(owner), {samir.id, {.name = "x"}});
       },
       "NOT_FOUND", "Customer not found"},
      {"blank name",
       [&] {
         customers.update(owner, {samir.id, {.name = "  "}});
       },
       "VALIDATION", "Customer name is required"},
      {"negative limit",
       [&] {
         customers.update(owner, {samir.id, {.creditLimit = std::optional<Money>(-5)}});
       },
       "VALIDATION", "Credit limit must be zero or more"},
      {"code of another customer",
       [&] {
         customers.update(owner, {samir.id, {.code = std::optional<std::string>("c-2")}});
       },
       "DUPLICATE", "A customer with this code already exists"},
      {"cashier",
       [&] {
         customers.update(cashier, {samir.id, {.name = "x"}});
       },
       "FORBIDDEN", "Missing permission: customer.manage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = writes();
    const auto error = domainError(c.call);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(writes(), before);
  }
  // Its own code in another letter case is no conflict.
  EXPECT_NO_THROW(customers.update(owner, {samir.id, {.code = std::optional<std::string>("c-1")}}));
}

TEST_F(Customers, ACustomerOfAnotherBusinessIsNeverShown) {
  const auto samir = create("Samir");
  const Session stranger = elsewhere(owner);
  const auto error = domainError([&] { customers.get(stranger, {samir.id}); });
  EXPECT_EQ(error.code(), "NOT_FOUND");
  EXPECT_EQ(error.message(), "Customer not found");
  // The error has no details, so the reply for a customer of another business says no more than
  // its message.
  EXPECT_TRUE(error.details().is_null());
  EXPECT_EQ(domainError([&] { customers.history(stranger, {samir.id}); }).code(), "NOT_FOUND");
  // Paid by card, so the closed register cannot be what refuses the call.
  EXPECT_EQ(domainError([&] {
              customers.recordPayment(stranger,
                                      {samir.id, CustomerPaymentMethod::Card, 100, std::nullopt});
            }).code(),
            "NOT_FOUND");
}

TEST_F(Customers, ACashPaymentWhileTheRegisterIsOpenEntersTheDrawer) {
  const auto amine = create("Amine");
  recordSale(owner, amine.id, 8000, {{PaymentMethod::Credit, 8000}});
  const auto open = registers.open(cashier, {.openingFloat = 1000});

  const auto payment =
      customers.recordPayment(cashier, {amine.id, CustomerPaymentMethod::Cash, 3000, " REF-1 "});
  EXPECT_EQ(enumName(payment.method), "CASH");
  EXPECT_EQ(payment.reference, "REF-1");
  EXPECT_EQ(payment.registerSessionId, open.id);
  EXPECT_EQ(payment.storeId, "store-1");
  EXPECT_EQ(payment.userId, cashier.userId);

  const auto movements = registers.movements(cashier);
  // Opening the register makes the first movement, so the payment is the second.
  ASSERT_EQ(movements.size(), 2u);
  EXPECT_EQ(enumName(movements[1].type), "CASH_IN");
  EXPECT_EQ(movements[1].amount, 3000);
  EXPECT_EQ(movements[1].reason, "Versement client: Amine");
  EXPECT_EQ(movements[1].referenceType, "customer_payment");
  // The movement points back to the payment, which lets a drawer entry be traced to the payment
  // behind it.
  EXPECT_EQ(movements[1].referenceId, payment.id);
  // The opening float of 1000 plus the 3000 received.
  EXPECT_EQ(registers.summary(cashier, {open.id}).expected, 4000);

  const auto audit = audits().back();
  EXPECT_EQ(audit.action, "CUSTOMER_PAYMENT");
  // The audit entry is filed under the customer, whereas the outbox message below is about the
  // payment.
  EXPECT_EQ(audit.entityId, amine.id);
  // The balance is the one before the payment, 8000, not the 5000 that remains after it.
  EXPECT_EQ(audit.newValue->parse(),
            (nlohmann::json{{"amount", 3000}, {"method", "CASH"}, {"balanceBefore", 8000}}));
  const auto out = outbox().back();
  EXPECT_EQ(out.entityType, "customer_payment");
  // The payment and its cash movement travel in one message, so a reader of the outbox gets both
  // together.
  EXPECT_EQ(out.payload.parse()["payment"]["id"], payment.id);
  EXPECT_EQ(out.payload.parse()["cashMovement"]["reason"], "Versement client: Amine");

  // A payment above what is owed is accepted: the customer is then in credit.
  customers.recordPayment(cashier, {amine.id, CustomerPaymentMethod::Cash, 9000, std::nullopt});
  // 8000 owed, less 3000, less 9000.
  EXPECT_EQ(balance(amine.id), -4000);
}

TEST_F(Customers, OtherMethodsNeverEnterTheDrawerButNoteTheOpenSession) {
  const auto amine = create("Amine");
  const auto open = registers.open(owner, {.openingFloat = 0});
  const auto payment =
      customers.recordPayment(owner, {amine.id, CustomerPaymentMethod::Card, 500, std::nullopt});
  // The session is noted for a card payment as well, though the drawer keeps only its opening
  // movement.
  EXPECT_EQ(payment.registerSessionId, open.id);
  EXPECT_FALSE(payment.reference.has_value());
  EXPECT_EQ(registers.movements(owner).size(), 1u);
  EXPECT_TRUE(outbox().back().payload.parse()["cashMovement"].is_null());
}

TEST_F(Customers, ACashPaymentThatLosesTheRaceWithTheClosingStaysOutOfTheCountedDrawer) {
  const auto amine = create("Amine");
  registers.open(owner, {});
  // Only the slow service works through the interposer. The registers service keeps the plain
  // database, so the closing done inside the hook does not pass through the hook itself.
  testing::InterposingDriver interposer(db.driver());
  Database racing(interposer);
  CustomerService slow(racing, clock);
  // Closes the register after the payment has read it as open and before its batch is written. The
  // retry then reads a closed register, and since the store requires an open one for cash, the
  // payment ends in a refusal.
  interposer.beforeNextBatch = [&] { registers.close(owner, {.countedCash = 0}); };
  const std::int64_t before = count("SELECT count(*) FROM customer_payments");
  EXPECT_EQ(domainError([&] {
              slow.recordPayment(owner, {amine.id, CustomerPaymentMethod::Cash, 500, std::nullopt});
            }).message(),
            "Open the register to receive cash");
  // Neither half may remain: a payment without its movement would lower the debt with no cash in
  // the drawer, and a late movement would alter a drawer already counted.
  EXPECT_EQ(count("SELECT count(*) FROM customer_payments"), before);
  EXPECT_EQ(count("SELECT count(*) FROM cash_movements WHERE type = 'CASH_IN'"), 0);
}

TEST_F(Customers, CashWithoutAnOpenRegisterNeedsAStoreThatAllowsIt) {
  const auto amine = create("Amine");
  struct Case {
    const char* name;
    CustomerPaymentRequest request;
    const char* code;
    const char* message;
  };
  // The bad amounts and the unknown customer use a card, so the closed register cannot be the
  // reason for their refusal; only the first case depends on it.
  const std::vector<Case> cases = {
      {"cash, register closed",
       {amine.id, CustomerPaymentMethod::Cash, 500, std::nullopt},
       "REGISTER_NOT_OPEN",
       "Open the register to receive cash"},
      {"zero",
       {amine.id, CustomerPaymentMethod::Card, 0, std::nullopt},
       "VALIDATION",
       "Amount must be positive"},
      {"negative",
       {amine.id, CustomerPaymentMethod::Card, -100, std::nullopt},
       "VALIDATION",
       "Amount must be positive"},
      {"out of range",
       {amine.id, CustomerPaymentMethod::Card, MAX_SAFE_INTEGER + 1, std::nullopt},
       "VALIDATION",
       "Amount must be positive"},
      {"unknown customer",
       {"nope", CustomerPaymentMethod::Card, 100, std::nullopt},
       "NOT_FOUND",
       "Customer not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = writes();
    const auto error = domainError([&] { customers.recordPayment(owner, c.request); });
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(writes(), before);
  }
  // The amount and customer are valid here, which leaves the missing permission as the only ground
  // for refusal.
  Session noPayment = cashier;
  noPayment.permissions.erase(Permission::CustomerPayment);
  EXPECT_EQ(domainError([&] {
              customers.recordPayment(noPayment, {amine.id, CustomerPaymentMethod::Card, 1, {}});
            }).code(),
            "FORBIDDEN");

  // Changes the stores directly in the database; the service must read the setting at the next
  // payment for the cash to be accepted.
  db.execute({"UPDATE stores SET require_open_register = 0", {}, Method::Run});
  const auto payment =
      customers.recordPayment(owner, {amine.id, CustomerPaymentMethod::Cash, 500, std::nullopt});
  // With no register open there is no session to note and no drawer to enter, yet the payment is
  // still recorded.
  EXPECT_FALSE(payment.registerSessionId.has_value());
  EXPECT_EQ(count("SELECT count(*) FROM cash_movements"), 0);
}

TEST_F(Customers, TheStatementListsSalesWithTheirCreditPartsAndPaymentsNewestFirst) {
  const auto amine = create("Amine");
  const auto first = recordSale(owner, amine.id, 10000,
                                {{PaymentMethod::Cash, 4000}, {PaymentMethod::Credit, 6000}});
  const auto second = recordSale(owner, amine.id, 2000, {{PaymentMethod::Card, 2000}});
  recordReturn(owner, first, 1000, PaymentMethod::Credit);
  db.execute({"UPDATE stores SET require_open_register = 0", {}, Method::Run});
  const auto p1 =
      customers.recordPayment(owner, {amine.id, CustomerPaymentMethod::Cash, 1500, std::nullopt});
  const auto p2 = customers.recordPayment(
      owner, {amine.id, CustomerPaymentMethod::Cheque, 500, std::optional<std::string>("CHQ 12")});

  const auto statement = customers.history(cashier, {amine.id});
  // 6000 on credit, less 1000 refunded to the account, less payments of 1500 and 500, leaves 3000.
  EXPECT_EQ(statement.customer.balance, 3000);
  ASSERT_EQ(statement.sales.size(), 2u);
  EXPECT_EQ(statement.sales[0].id, second);
  // A sale paid in full by card is still listed, with nothing on credit.
  EXPECT_EQ(statement.sales[0].onCredit, 0);
  EXPECT_EQ(statement.sales[1].id, first);
  EXPECT_EQ(statement.sales[1].total, 10000);
  // The refund does not reduce the total or the credit part; it is reported apart, so this sale
  // adds 6000 - 1000 = 5000 to the account.
  EXPECT_EQ(statement.sales[1].onCredit, 6000);
  EXPECT_EQ(statement.sales[1].refundedToAccount, 1000);
  ASSERT_EQ(statement.payments.size(), 2u);
  // The cheque was recorded after the cash payment, so it comes first.
  EXPECT_EQ(statement.payments[0].id, p2.id);
  EXPECT_EQ(statement.payments[1].id, p1.id);
}

}  // namespace
}  // namespace quorvel
