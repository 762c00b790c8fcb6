#include "services/customers/customer_service.hpp"

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/uuid.hpp"
#include "services/customers/customer_balance.hpp"
#include "services/customers/customer_text.hpp"
#include "services/identity/setup_service.hpp"
#include "services/identity/text_rules.hpp"
#include "services/register/register_service.hpp"
#include "store/atomic_write.hpp"
#include "store/audit_entry.hpp"
#include "store/outbox_event.hpp"
#include "store/record_json.hpp"
#include "store/tenant_filter.hpp"
#include "store/text_normalization.hpp"

namespace quorvel {
namespace {

using rows::Customer;
using rows::CustomerPayment;

constexpr const char* kView = "customer.view";
constexpr const char* kManage = "customer.manage";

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
  return out.append(" FROM \"customers\"");
}

CustomerWithBalance customerWithBalanceFromRow(Row row) {
  const Money balance = valueAt<std::int64_t>(row, columnCount<Customer>());
  row.pop_back();
  return withBalance(recordFromRow<Customer>(row), balance);
}

// UPDATE of every column but the id, the organization and the creation time.
Stmt updateCustomerRow(const Customer& row) {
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

}  // namespace

CustomerWithBalance withBalance(const Customer& c, Money balance) {
  return {c.id,    c.organizationId, c.code,   c.name, c.phone,     c.email,     c.address,
          c.taxId, c.creditLimit,    c.active, c.note, c.createdAt, c.updatedAt, balance};
}

CustomerService::CustomerService(Database& db, Clock clock)
    : db_(db), clock_(orSystemClock(std::move(clock))) {}

void CustomerService::validate(std::string_view name,
                               const std::optional<std::optional<Money>>& limit) {
  if (cleanText(std::string(name)) == std::nullopt) {
    throw DomainError(ErrorCode::Validation, "Customer name is required");
  }
  if (limit && *limit && (**limit < 0 || !isSafeInteger(**limit))) {
    throw DomainError(ErrorCode::Validation, "Credit limit must be zero or more");
  }
}

// ---- Reads -------------------------------------------------------------------------------------

std::vector<CustomerWithBalance> CustomerService::search(const Session& session,
                                                         const CustomerSearchRequest& request) {
  assertCan(session, kView);
  if (request.limit < 1 || request.limit > kMaxCustomerSearchLimit) {
    throw DomainError(ErrorCode::Validation, "Limit must be between 1 and 1000");
  }
  Sql where = inOrg<Customer>(session);
  if (!request.includeInactive) where = where && eq(&Customer::active, true);
  const std::string term = normalizeSearch(request.term);
  if (!term.empty()) {
    // The stored search text matches names whatever their accents; the lower-cased name also
    // covers rows written before that text existed.
    Sql searchText("\"customers\".\"search_text\" LIKE ? ESCAPE '\\'", {containsPattern(term)});
    Sql name("lower(\"customers\".\"name\") LIKE ? ESCAPE '\\'", {containsPattern(term)});
    Sql phone("\"customers\".\"phone\" LIKE ? ESCAPE '\\'",
              {containsPattern(withoutWhiteSpace(term))});
    Sql code("lower(COALESCE(\"customers\".\"code\", '')) = ?", {term});
    where = where && (searchText || name || phone || code);
  }
  if (request.withDebtOnly) {
    Sql owes = customerBalanceSql(col(&Customer::organizationId), col(&Customer::id));
    where = where && owes.append(" > 0");
  }
  Sql query = customersWithBalanceSelect();
  query.append(" WHERE ").append(where).append(" ORDER BY \"customers\".\"name\" ASC LIMIT ?");
  query.params.push_back(request.limit);

  std::vector<CustomerWithBalance> found;
  for (Row& row : db_.execute(query.stmt(Method::All))) {
    found.push_back(customerWithBalanceFromRow(std::move(row)));
  }
  return found;
}

CustomerWithBalance CustomerService::get(const Session& session, const CustomerIdRequest& request) {
  assertCan(session, kView);
  Sql query = customersWithBalanceSelect();
  query.append(" WHERE ")
      .append(inOrg<Customer>(session) && eq(&Customer::id, request.customerId))
      .append(" LIMIT 1");
  auto row = db_.first(query.stmt(Method::Get));
  if (!row) throw customerNotFound();
  return customerWithBalanceFromRow(std::move(*row));
}

CustomerStatement CustomerService::history(const Session& session,
                                           const CustomerIdRequest& request) {
  CustomerStatement statement{get(session, request), {}, {}};
  const Rows sales = db_.execute(Stmt{
      "SELECT \"s\".\"id\", \"s\".\"receipt_number\", \"s\".\"created_at\", \"s\".\"total\", "
      "COALESCE((SELECT SUM(\"p\".\"amount\") FROM \"payments\" AS \"p\" WHERE \"p\".\"sale_id\" "
      "= \"s\".\"id\" AND \"p\".\"method\" = 'CREDIT'), 0), COALESCE((SELECT "
      "SUM(\"r\".\"total_refund\") FROM \"returns\" AS \"r\" WHERE \"r\".\"sale_id\" = "
      "\"s\".\"id\" AND \"r\".\"refund_method\" = 'CREDIT'), 0) FROM \"sales\" AS \"s\" WHERE "
      "\"s\".\"organization_id\" = ? AND \"s\".\"customer_id\" = ? ORDER BY \"s\".\"created_at\" "
      "DESC, \"s\".rowid DESC LIMIT ?",
      {session.organizationId, request.customerId, kStatementSales},
      Method::All});
  for (const Row& row : sales) {
    statement.sales.push_back({valueAt<std::string>(row, 0), valueAt<std::string>(row, 1),
                               valueAt<std::int64_t>(row, 2), valueAt<std::int64_t>(row, 3),
                               valueAt<std::int64_t>(row, 4), valueAt<std::int64_t>(row, 5)});
  }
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
    assertCan(session, "pos.sell");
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
  validate(patch.name.value_or(stored->name),
           patch.creditLimit ? patch.creditLimit
                             : std::optional<std::optional<Money>>(stored->creditLimit));

  Customer merged = *stored;
  if (patch.name) merged.name = trimmed(*patch.name);
  if (patch.code) merged.code = cleanText(*patch.code);
  if (patch.phone) merged.phone = cleanPhone(*patch.phone);
  if (patch.email) merged.email = cleanText(*patch.email);
  if (patch.address) merged.address = cleanText(*patch.address);
  if (patch.taxId) merged.taxId = cleanText(*patch.taxId);
  if (patch.creditLimit) merged.creditLimit = *patch.creditLimit;
  if (patch.active) merged.active = *patch.active;
  if (patch.note) merged.note = cleanText(*patch.note);
  merged.searchText = normalizeSearch(merged.name);
  if (merged.code != stored->code) assertCodeFree(session, merged.code, stored->id);
  const std::int64_t now = clock_();
  merged.updatedAt = now;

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
  assertCan(session, "customer.payment");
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
  payment.customerId = customer.id;
  payment.method = std::string(enumName(request.method));
  payment.amount = request.amount;
  payment.reference = cleanText(request.reference);
  if (open) payment.registerSessionId = open->id;
  payment.userId = session.userId;
  payment.createdAt = now;

  std::vector<Stmt> batch = {insert(payment)};
  nlohmann::json movementJson = nullptr;
  if (cash && open) {
    const auto movement = cashMovementRow(session, open->id, CashMovementType::CashIn,
                                          request.amount, "Versement client: " + customer.name, now,
                                          CashMovementReference{"customer_payment", payment.id});
    batch.push_back(insert(movement));
    movementJson = recordJson(movement);
  }
  batch.push_back(
      auditEntry(actorOf(session), {.action = "CUSTOMER_PAYMENT",
                                    .entityType = "customer",
                                    .entityId = customer.id,
                                    .newValue = nlohmann::json{{"amount", payment.amount},
                                                               {"method", payment.method},
                                                               {"balanceBefore", customer.balance}},
                                    .now = now}));
  batch.push_back(outboxEvent(session, {.entityType = "customer_payment",
                                        .entityId = payment.id,
                                        .operation = OutboxOperation::Create,
                                        .payload = nlohmann::json{{"payment", recordJson(payment)},
                                                                  {"cashMovement", movementJson}},
                                        .now = now}));
  runAtomic(db_, batch);
  return payment;
}

// ---- Helpers -----------------------------------------------------------------------------------

std::optional<Customer> CustomerService::find(const Session& session,
                                              const std::string& customerId) {
  return db_.get(
      select<Customer>().where(inOrg<Customer>(session) && eq(&Customer::id, customerId)));
}

void CustomerService::assertCodeFree(const Session& session, const std::optional<std::string>& code,
                                     const std::optional<std::string>& excludeId) {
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
