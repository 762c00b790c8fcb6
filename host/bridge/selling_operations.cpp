// Checkout and past sales on the bridge: "checkout/..." and "sales/...". Every one acts for the
// token's session; the services check its permissions.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

// Builds the list of named handlers, where each lambda hands the resolved session and the decoded
// request to one service call. The four checkout entries are wrapped in tillOperation around
// withSession, while the sales entries use withSession alone, so a new entry must be put on the
// right side of that split.
OperationTable sellingOperations() {
  // The handlers keep no state of their own: what they need comes in through s, u and a. A lambda
  // that returns a value makes it the answer, whereas sales/recordPrint has no return and so
  // answers nothing.
  return {
      tillOperation(withSession<CheckoutRequest>(
          "checkout/checkout",
          [](S& s, const U& u, const CheckoutRequest& a) { return s.checkout.checkout(u, a); })),
      tillOperation(withSession<CheckoutRequest>(
          "checkout/quote",
          [](S& s, const U& u, const CheckoutRequest& a) { return s.checkout.quote(u, a); })),
      tillOperation(withSession<CartScanRequest>(
          "checkout/scan",
          [](S& s, const U& u, const CartScanRequest& a) { return s.checkout.scan(u, a); })),
      tillOperation(withSession<CartAddRequest>(
          "checkout/add",
          [](S& s, const U& u, const CartAddRequest& a) { return s.checkout.add(u, a); })),

      withSession<SaleListRequest>(
          "sales/list",
          [](S& s, const U& u, const SaleListRequest& a) { return s.sales.list(u, a); }),
      withSession<ReceiptNumberRequest>("sales/findByReceiptNumber",
                                        [](S& s, const U& u, const ReceiptNumberRequest& a) {
                                          // Passing u along matters, because the service checks
                                          // permissions against that session.
                                          return s.sales.findByReceiptNumber(u, a);
                                        }),
      withSession<SaleIdRequest>(
          "sales/getDetail",
          [](S& s, const U& u, const SaleIdRequest& a) { return s.sales.getDetail(u, a); }),
      withSession<ReturnRequest>(
          "sales/createReturn",
          [](S& s, const U& u, const ReturnRequest& a) { return s.sales.createReturn(u, a); }),
      withSession<PrintRecordRequest>(
          "sales/recordPrint",
          [](S& s, const U& u, const PrintRecordRequest& a) { s.sales.recordPrint(u, a); }),
  };
}

}  // namespace quorvel
