// Register sessions, customers and their credit, the loyalty ledger and promotions on the
// bridge: "register/...", "customers/...", "loyalty/..." and "promotions/...". Every one acts
// for the token's session; the services check its permissions.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

// Builds the table that ties each operation name to one call on the registers, customers, loyalty
// or promotions service. Each entry's template argument to withSession is the request type its
// lambda receives, and the lambda hands the session first and the request second to the service.
// No state is kept between entries, so control goes straight from name to service method. Six
// entries are also wrapped in tillOperation: the open register session, reading and creating a
// customer, loyalty settings and balance, and the promotions for a cart.
OperationTable partnersOperations() {
  // The lambdas capture nothing: services and session come in as arguments on each call, so the
  // returned table holds no reference that could dangle once this function ends. Callers look
  // entries up by these exact strings, so renaming one breaks the screens that send it.
  return {
      tillOperation(withSession<NoArgs>(
          "register/getOpenSession",
          [](S& s, const U& u, const NoArgs&) { return s.registers.getOpenSession(u); })),
      withSession<OpenRegisterRequest>(
          "register/open",
          [](S& s, const U& u, const OpenRegisterRequest& a) { return s.registers.open(u, a); }),
      withSession<CashMovementRequest>(
          "register/cashMovement",
          [](S& s, const U& u, const CashMovementRequest& a) { s.registers.cashMovement(u, a); }),
      withSession<CloseRegisterRequest>(
          "register/close",
          [](S& s, const U& u, const CloseRegisterRequest& a) { return s.registers.close(u, a); }),
      withSession<RegisterSessionRequest>("register/summary",
                                          [](S& s, const U& u, const RegisterSessionRequest& a) {
                                            // The return is what gives the caller an answer.
                                            // Lambdas without a result are accepted too, as in
                                            // register/cashMovement, so dropping the return here
                                            // could go unnoticed when compiling.
                                            return s.registers.summary(u, a);
                                          }),
      withSession<RegisterMovementsRequest>(
          "register/movements",
          [](S& s, const U& u, const RegisterMovementsRequest& a) {
            return s.registers.movements(u, a);
          }),
      withSession<RegisterHistoryRequest>("register/history",
                                          [](S& s, const U& u, const RegisterHistoryRequest& a) {
                                            return s.registers.history(u, a);
                                          }),

      withSession<CustomerSearchRequest>("customers/search",
                                         [](S& s, const U& u, const CustomerSearchRequest& a) {
                                           // The search tests expect filter.term to be refused
                                           // with VALIDATION when it is longer than 200 characters
                                           // or holds a NUL or an escape character. A tab is let
                                           // through and simply matches nothing there.
                                           return s.customers.search(u, a);
                                         }),
      tillOperation(withSession<CustomerIdRequest>(
          "customers/get",
          [](S& s, const U& u, const CustomerIdRequest& a) { return s.customers.get(u, a); })),
      tillOperation(withSession<NewCustomer>(
          "customers/create",
          [](S& s, const U& u, const NewCustomer& a) { return s.customers.create(u, a); })),
      withSession<UpdateCustomerRequest>(
          "customers/update",
          [](S& s, const U& u, const UpdateCustomerRequest& a) { s.customers.update(u, a); }),
      withSession<CustomerPaymentRequest>("customers/recordPayment",
                                          [](S& s, const U& u, const CustomerPaymentRequest& a) {
                                            // A recorded payment answers with the service's
                                            // result, while customers/update above answers with
                                            // none; loyalty/saveSettings and loyalty/adjust are
                                            // the other two in these groups without one.
                                            return s.customers.recordPayment(u, a);
                                          }),
      withSession<CustomerIdRequest>(
          "customers/history",
          [](S& s, const U& u, const CustomerIdRequest& a) { return s.customers.history(u, a); }),

      tillOperation(withSession<NoArgs>(
          "loyalty/getSettings",
          [](S& s, const U& u, const NoArgs&) { return s.loyalty.getSettings(u); })),
      withSession<LoyaltySettings>(
          "loyalty/saveSettings",
          [](S& s, const U& u, const LoyaltySettings& a) { s.loyalty.saveSettings(u, a); }),
      tillOperation(withSession<CustomerIdRequest>(
          "loyalty/balance",
          [](S& s, const U& u, const CustomerIdRequest& a) { return s.loyalty.balance(u, a); })),
      withSession<LoyaltyHistoryRequest>(
          "loyalty/history",
          [](S& s, const U& u, const LoyaltyHistoryRequest& a) { return s.loyalty.history(u, a); }),
      withSession<LoyaltyAdjustRequest>(
          "loyalty/adjust",
          [](S& s, const U& u, const LoyaltyAdjustRequest& a) { s.loyalty.adjust(u, a); }),

      withSession<NoArgs>("promotions/list",
                          [](S& s, const U& u, const NoArgs&) { return s.promotions.list(u); }),
      withSession<PromotionDraft>(
          "promotions/save",
          [](S& s, const U& u, const PromotionDraft& a) { return s.promotions.save(u, a); }),
      withSession<SetPromotionActiveRequest>(
          "promotions/setActive",
          [](S& s, const U& u, const SetPromotionActiveRequest& a) {
            // Switching a promotion on or off hands back the service's result, so the return has
            // to stay.
            return s.promotions.setActive(u, a);
          }),
      tillOperation(withSession<ForCartRequest>(
          "promotions/forCart",
          [](S& s, const U& u, const ForCartRequest& a) { return s.promotions.forCart(u, a); })),
  };
}

}  // namespace quorvel
