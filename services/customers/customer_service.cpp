#include "services/customers/customer_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_length.hpp"
#include "core/text_trim.hpp"
#include "core/uuid.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/customers/customer_text.hpp"
#include "services/identity/setup_service.hpp"
#include "services/register/register_service.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/keyset.hpp"
#include "store/outbox_event.hpp"
#include "store/record_json.hpp"
#include "store/tenant_filter.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {
namespace {

using rows::Customer;
using rows::CustomerPayment;

constexpr Permission kView = Permission::CustomerView;
constexpr Permission kManage = Permission::CustomerManage;

DomainError customerNotFound() {
  return DomainError(ErrorCode::NotFound, "Customer not found");
}

// SELECT every customer column and the balance, from customers.
Sql customersWithBalanceSelect() {
  Sql out("SELECT ");
  for (auto name : columnNames<Customer>()) {
    out.append(quoteIdentifier(Customer::kTable) + "." + quoteIdentifier(name) + ", ");
  }
  out.append(customerBalanceSql(col(&Customer::organizationId), col(&Customer::id)));
  return out.append(" AS balance FROM \"customers\"");
}

// A row of customersWithBalanceSelect.
struct CustomerBalanceRow {
  static constexpr std::string_view kName = "CustomerBalanceRow";
  Customer customer;
  Money balance = 0;
  static constexpr auto fields() {
    return std::tuple{spread(&CustomerBalanceRow::customer),
                      field("balance", &CustomerBalanceRow::balance)};
  }
};

// UPDATE of every column but the id, the organization and the creation time.
Stmt updateCustomerRow(const Customer& row) {
  // Writes the whole row, not just what changed, so the caller must start from the stored
  // customer; a field left at its default would overwrite the stored value. The fold visits the
  // columns in turn and skips the three that stay fixed.
  auto statement = quorvel::update<Customer>();
  std::apply(
      [&](const auto&... c) {
        (
            [&] {
              if (c.name != "id" && c.name != "organization_id" && c.name != "created_at") {
                statement.set(c.field, row.*(c.field));
              }
            }(),
            ...);
      },
      Customer::columns());
  return statement
      .where(eq(&Customer::organizationId, row.organizationId) && eq(&Customer::id, row.id))
      .stmt();
}

// Texts of three characters or more, without LIKE's special characters, can be looked up in
// the trigram index.
bool indexable(const std::string& text) {
  // A trigram index has no entry for texts under three characters, and % or _ would act as
  // wildcards in the LIKE of trigramRowids: "50%" would also match "501". Such texts go to
  // contains instead.
  return characterCount(text) >= 3 && text.find_first_of("%_") == std::string::npos;
}

// The index's work and memory grow with every trigram of its pattern (a term of a million
// characters costs it gigabytes): it is asked for the term's beginning only, and each
// candidate is then tested on its own texts.
constexpr std::size_t kIndexedCharacters = 16;

// The rowids of the customers whose column (search_text or phone) may contain the text: those
// holding its first characters, from the trigram index.
Sql trigramRowids(const char* column, const std::string& text) {
  return Sql("SELECT rowid FROM \"customers_search\" WHERE " + quoteIdentifier(column) + " LIKE ?",
             {"%" + std::string(leadingCharacters(text, kIndexedCharacters)) + "%"});
}

// The same test made row by row, for texts the index cannot answer.
Sql contains(const char* column, const std::string& text) {
  return Sql("instr(\"customers\"." + quoteIdentifier(column) + ", ?) > 0", {text});
}
Sql containsLowered(const char* column, const std::string& text) {
  return Sql("instr(lower(\"customers\"." + quoteIdentifier(column) + "), ?) > 0", {text});
}

// Rows written without a search text (by an older version, or copied in by another writer)
// are matched on the lower-cased name; an index holds just those rows, usually none.
Sql unsearchableRowids(const Session& session, const std::string& text) {
  return Sql(
      "SELECT rowid FROM \"customers\" WHERE \"organization_id\" = ? AND \"search_text\" = '' "
      "AND instr(lower(\"name\"), ?) > 0",
      {session.organizationId, text});
}

// The rowid of the customer whose code is the text, letter case ignored, from the code index.
Sql codeRowids(const Session& session, const std::string& text) {
  return Sql(
      "SELECT rowid FROM \"customers\" WHERE \"organization_id\" = ? AND lower(\"code\") = ?",
      {session.organizationId, text});
}

}  // namespace

CustomerWithBalance withBalance(const Customer& c, Money balance) {
  return {c, balance};
}

CustomerService::CustomerService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

// Shared by create and update. The limit has two layers: absent skips the test, null (no limit)
// passes, and a number must be zero or more and a safe integer, so 0 passes and -1 is refused.
void CustomerService::validate(std::string_view name,
                               const std::optional<std::optional<Money>>& limit) {
  // cleanText gives no value for a blank text, so a name of spaces alone is refused like an empty
  // one.
  if (cleanText(std::string(name)) == std::nullopt) {
    throw DomainError(ErrorCode::Validation, "Customer name is required");
  }
  if (limit && *limit && (**limit < 0 || !isSafeInteger(**limit))) {
    throw DomainError(ErrorCode::Validation, "Credit limit must be zero or more");
  }
}

// ---- Reads -------------------------------------------------------------------------------------

ListPage<CustomerWithBalance> CustomerService::search(const Session& session,
                                                      const CustomerSearchRequest& request) {
  // Namesakes fall in id order: every customer has one place. "+name" sorts a few matches
  // instead of walking the name index; both orders give the same rows and cursors.
  const auto byName = [](const char* name) {
    // The keys sit in the spread row: read through it.
    return ListOrder<CustomerWithBalance>(
        "name", {ListKey<CustomerWithBalance>{
                     SqlKey{Sql(name), Order::Asc}, KeyKind::Text,
                     [](const CustomerWithBalance& c) { return Value(c.customer.name); }},
                 ListKey<CustomerWithBalance>{
                     SqlKey{col(&Customer::id), Order::Asc}, KeyKind::Text,
                     [](const CustomerWithBalance& c) { return Value(c.customer.id); }}});
  };
  static const ListOrder<CustomerWithBalance> walked = byName("\"customers\".\"name\"");
  static const ListOrder<CustomerWithBalance> sorted = byName("+\"customers\".\"name\"");
  assertCan(session, kView);
  const std::int64_t limit = pageLimit(request.limit, kCustomerSearchLimits);
  const CustomerSearchFilter& filter = request.filter;
  Sql where("1");
  const std::string term = normalizeSearch(filter.term);
  // With a term or the debt filter the matching customers are few: they are found through
  // their indexes and sorted, rather than read in name order through the whole business.
  bool selective = false;
  if (!term.empty()) {
    // The name is matched in its stored search text (no accents, one letter case), the phone
    // without white space, the code whole.
    const std::string phone = withoutWhiteSpace(term);
    if (indexable(term) && indexable(phone)) {
      where = where && Sql("\"customers\".rowid IN (")
                           .append(trigramRowids("search_text", term))
                           .append(" UNION ALL ")
                           .append(unsearchableRowids(session, term))
                           .append(" UNION ALL ")
                           .append(trigramRowids("phone", phone))
                           .append(" UNION ALL ")
                           .append(codeRowids(session, term))
                           .append(")");
      // The index's candidates hold the term's beginning; the whole term decides. Letter case
      // is ignored in ASCII, as the index does.
      where = where && (contains("search_text", term) || containsLowered("phone", phone) ||
                        Sql("\"customers\".\"search_text\" = '' AND instr(lower("
                            "\"customers\".\"name\"), ?) > 0",
                            {term}) ||
                        Sql("lower(\"customers\".\"code\") = ?", {term}));
      selective = true;
    } else {
      where =
          where &&
          (contains("search_text", term) ||
           Sql("\"customers\".rowid IN (").append(unsearchableRowids(session, term)).append(")") ||
           contains("phone", phone) ||
           Sql("\"customers\".rowid IN (").append(codeRowids(session, term)).append(")"));
    }
  }
  if (filter.withDebtOnly) {
    // Only a customer with a credit tender can owe anything: the balance is worked out for
    // those alone, not for every customer of the business.
    Sql owes = customerBalanceSql(col(&Customer::organizationId), col(&Customer::id));
    Sql onCredit(
        "\"customers\".\"id\" IN (SELECT \"s\".\"customer_id\" FROM \"sales\" AS \"s\" JOIN "
        "\"payments\" AS \"p\" ON \"p\".\"sale_id\" = \"s\".\"id\" WHERE "
        "\"s\".\"organization_id\" = ? AND \"s\".\"customer_id\" IS NOT NULL AND "
        "\"p\".\"method\" = 'CREDIT')",
        {session.organizationId});
    where = where && onCredit && owes.append(" > 0");
    selective = true;
  }
  // Organization and archive state only filter the matches ("+" keeps the planner from
  // walking the whole business through an organization index instead).
  const char* plus = selective ? "+" : "";
  Sql scope(std::string(plus) + "\"customers\".\"organization_id\" = ?", {session.organizationId});
  if (!filter.includeInactive) {
    scope = scope && Sql(std::string(plus) + "\"customers\".\"active\" = 1");
  }
  const ListOrder<CustomerWithBalance>& order = selective ? sorted : walked;
  const KeysetPage page = order.page(request.after, limit);
  where = scope && where && page.condition();
  // The page is chosen first; balances are worked out for its rows only.
  Sql query = customersWithBalanceSelect();
  query
      .append(" WHERE \"customers\".rowid IN (SELECT \"customers\".rowid FROM \"customers\" WHERE ")
      .append(where)
      .append(page.orderByAndLimit())
      .append(") ORDER BY ")
      .append(walked.orderBy());

  std::vector<CustomerWithBalance> found;
  for (const CustomerBalanceRow& row : db_.records<CustomerBalanceRow>(query.stmt(Method::All))) {
    found.push_back(withBalance(row.customer, row.balance));
  }
  return order.finish(std::move(found), limit);
}

CustomerWithBalance CustomerService::get(const Session& session, const CustomerIdRequest& request) {
  assertCan(session, kView);
  Sql query = customersWithBalanceSelect();
  query.append(" WHERE ")
      .append(inOrg<Customer>(session) && eq(&Customer::id, request.customerId))
      .append(" LIMIT 1");
  auto row = db_.firstRecord<CustomerBalanceRow>(query.stmt(Method::Get));
  if (!row) throw customerNotFound();
  return withBalance(row->customer, row->balance);
}

CustomerStatement CustomerService::history(const Session& session,
                                           const CustomerIdRequest& request) {
  CustomerStatement statement{get(session, request), {}, {}};
  statement.sales = db_.records<StatementSale>(Stmt{
      "SELECT \"s\".\"id\", \"s\".\"receipt_number\", \"s\".\"created_at\", \"s\".\"total\", "
      "COALESCE((SELECT SUM(\"p\".\"amount\") FROM \"payments\" AS \"p\" WHERE \"p\".\"sale_id\" "
      "= \"s\".\"id\" AND \"p\".\"method\" = 'CREDIT'), 0) AS on_credit, COALESCE((SELECT "
      "SUM(\"r\".\"total_refund\") FROM \"returns\" AS \"r\" WHERE \"r\".\"sale_id\" = "
      "\"s\".\"id\" AND \"r\".\"refund_method\" = 'CREDIT'), 0) AS refunded_to_account FROM "
      "\"sales\" AS \"s\" WHERE "
      "\"s\".\"organization_id\" = ? AND \"s\".\"customer_id\" = ? ORDER BY \"s\".\"created_at\" "
      "DESC, \"s\".rowid DESC LIMIT ?",
      {session.organizationId, request.customerId, kStatementSales},
      Method::All});
  statement.payments = db_.all(select<CustomerPayment>()
                                   .where(inOrg<CustomerPayment>(session) &&
                                          eq(&CustomerPayment::customerId, request.customerId))
                                   .orderBy(&CustomerPayment::createdAt, Order::Desc)
                                   .orderBy(Sql("rowid"), Order::Desc));
  return statement;
}

// ---- Writes ------------------------------------------------------------------------------------

rows::Customer CustomerService::create(const Session& session, const NewCustomer& input) {
  // A cashier may register a customer at the till, but not give credit: any limit other than
  // the default 0, an explicit "no limit" included, needs customer.manage.
  if (!can(session, kManage)) {
    assertCan(session, Permission::PosSell);
    if (input.creditLimit && *input.creditLimit != std::optional<Money>(0)) {
      assertCan(session, kManage);
    }
  }
  validate(input.name, input.creditLimit);
  const std::optional<std::string> code = cleanText(input.code);
  assertCodeFree(session, code, std::nullopt);

  const std::int64_t now = clock_();
  Customer row;
  row.id = uuidv7(now);
  row.organizationId = session.organizationId;
  row.code = code;
  row.name = trimmed(input.name);
  row.phone = cleanPhone(input.phone);
  row.email = cleanText(input.email);
  row.address = cleanText(input.address);
  row.taxId = cleanText(input.taxId);
  row.creditLimit = input.creditLimit.value_or(Money{0});
  row.active = true;
  row.note = cleanText(input.note);
  row.searchText = normalizeSearch(row.name);
  row.createdAt = now;
  row.updatedAt = now;

  const auto json = recordJson(row);
  runAtomic(db_, {insert(row),
                  auditEntry(actorOf(session), {.action = "CUSTOMER_CREATED",
                                                .entityType = "customer",
                                                .entityId = row.id,
                                                .newValue = json,
                                                .now = now}),
                  outboxEvent(session, {.entityType = "customer",
                                        .entityId = row.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = json,
                                        .now = now})});
  return row;
}

void CustomerService::update(const Session& session, const UpdateCustomerRequest& request) {
  assertCan(session, kManage);
  const auto stored = find(session, request.customerId);
  if (!stored) throw customerNotFound();
  const CustomerPatch& patch = request.patch;
  // Checks the values the row would end up with: a field missing from the patch is taken from the
  // stored customer, so an update that leaves out the name still passes on the name already there.
  validate(patch.name.value_or(stored->name),
           patch.creditLimit ? patch.creditLimit
                             : std::optional<std::optional<Money>>(stored->creditLimit));

  // The patch goes onto a copy, because the stored row is still needed for the code and limit
  // comparisons and as the old value in the audit entry.
  Customer merged = *stored;
  if (patch.name) merged.name = trimmed(*patch.name);
  if (patch.code) merged.code = cleanText(*patch.code);
  if (patch.phone) merged.phone = cleanPhone(*patch.phone);
  if (patch.email) merged.email = cleanText(*patch.email);
  if (patch.address) merged.address = cleanText(*patch.address);
  if (patch.taxId) merged.taxId = cleanText(*patch.taxId);
  // Only the outer layer decides whether the field changes. The inner value is copied as it is, so
  // null lifts the limit and 0 withdraws credit.
  if (patch.creditLimit) merged.creditLimit = *patch.creditLimit;
  if (patch.active) merged.active = *patch.active;
  if (patch.note) merged.note = cleanText(*patch.note);
  // Computed even when the name is not in the patch, which also fills in the search text of a row
  // stored without one.
  merged.searchText = normalizeSearch(merged.name);
  // Runs only when the code differs, and leaves out the customer's own row; changing "ab1" to
  // "AB1" would otherwise collide with itself, as letter case is ignored.
  if (merged.code != stored->code) assertCodeFree(session, merged.code, stored->id);
  const std::int64_t now = clock_();
  merged.updatedAt = now;

  // Sending the current limit again does not count as a change: 5000 to 5000 is logged as
  // CUSTOMER_UPDATED, while 5000 to null is logged as a limit change.
  const bool limitChanged = patch.creditLimit && *patch.creditLimit != stored->creditLimit;
  const auto json = recordJson(merged);
  runAtomic(db_,
            {updateCustomerRow(merged),
             auditEntry(actorOf(session), {.action = limitChanged ? "CUSTOMER_CREDIT_LIMIT_CHANGED"
                                                                  : "CUSTOMER_UPDATED",
                                           .entityType = "customer",
                                           .entityId = merged.id,
                                           .oldValue = recordJson(*stored),
                                           .newValue = json,
                                           .now = now}),
             outboxEvent(session, {.entityType = "customer",
                                   .entityId = merged.id,
                                   .operation = OutboxOperation::Update,
                                   .payload = json,
                                   .now = now})});
}

rows::CustomerPayment CustomerService::recordPayment(const Session& session,
                                                     const CustomerPaymentRequest& request) {
  return recordPayment(session, request, false);
}

rows::CustomerPayment CustomerService::recordPayment(const Session& session,
                                                     const CustomerPaymentRequest& request,
                                                     bool retried) {
  assertCan(session, Permission::CustomerPayment);
  if (request.amount <= 0 || !isSafeInteger(request.amount)) {
    throw DomainError(ErrorCode::Validation, "Amount must be positive");
  }
  const CustomerWithBalance customer = get(session, {request.customerId});
  const StoreContext context = loadStoreContext(db_, session);
  const std::optional<rows::RegisterSession> open = openRegisterSession(db_, session);
  const bool cash = request.method == CustomerPaymentMethod::Cash;
  if (cash && !open && context.store.requireOpenRegister) {
    throw DomainError(ErrorCode::RegisterNotOpen, "Open the register to receive cash");
  }

  const std::int64_t now = clock_();
  CustomerPayment payment;
  payment.id = uuidv7(now);
  payment.organizationId = session.organizationId;
  payment.storeId = session.storeId;
  payment.customerId = customer.customer.id;
  payment.method = request.method;
  payment.amount = request.amount;
  payment.reference = cleanText(request.reference);
  if (open) payment.registerSessionId = open->id;
  payment.userId = session.userId;
  payment.createdAt = now;

  std::vector<Stmt> batch = {insert(payment)};
  nlohmann::json movementJson = nullptr;
  if (cash && open) {
    const auto movement =
        cashMovementRow(session, open->id, CashMovementType::CashIn, request.amount,
                        "Versement client: " + customer.customer.name, now,
                        CashMovementReference{"customer_payment", payment.id});
    batch.push_back(insertWhileOpen(session, movement));
    movementJson = recordJson(movement);
  }
  batch.push_back(
      auditEntry(actorOf(session), {.action = "CUSTOMER_PAYMENT",
                                    .entityType = "customer",
                                    .entityId = customer.customer.id,
                                    .newValue = nlohmann::json{{"amount", payment.amount},
                                                               {"method", enumName(payment.method)},
                                                               {"balanceBefore", customer.balance}},
                                    .now = now}));
  batch.push_back(outboxEvent(session, {.entityType = "customer_payment",
                                        .entityId = payment.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = nlohmann::json{{"payment", recordJson(payment)},
                                                                  {"cashMovement", movementJson}},
                                        .now = now}));
  try {
    runAtomic(db_, batch);
  } catch (const std::exception& e) {
    // The register closed meanwhile: what the store requires now decides, as for a late payment.
    if (registerClosedMeanwhile(e) && !retried) return recordPayment(session, request, true);
    throw;
  }
  return payment;
}

// ---- Helpers -----------------------------------------------------------------------------------

std::optional<Customer> CustomerService::find(const Session& session,
                                              const std::string& customerId) {
  return db_.get(
      select<Customer>().where(inOrg<Customer>(session) && eq(&Customer::id, customerId)));
}

// Throws Duplicate if another customer of the organization has the code. Archived customers are
// not filtered out, so they keep their codes; two organizations may use the same one.
void CustomerService::assertCodeFree(const Session& session, const std::optional<std::string>& code,
                                     const std::optional<std::string>& excludeId) {
  // Having no code is not a duplicate: customers without one can be as many as needed.
  if (!code) return;
  // Codes are searched without regard to letter case, so they are unique the same way.
  Sql where = inOrg<Customer>(session) && Sql("lower(\"customers\".\"code\") = lower(?)", {*code});
  if (excludeId) where = where && ne(&Customer::id, *excludeId);
  if (db_.get(select<Customer>().where(where))) {
    throw DomainError(ErrorCode::Duplicate, "A customer with this code already exists",
                      nlohmann::json{{"field", "code"}});
  }
}

}  // namespace quorvel
