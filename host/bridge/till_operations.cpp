// The register session's closing figures and its printed slip on the bridge:
// "register/report" and "receipts/printRegisterClosing". Both act for the token's session;
// the services check its permissions.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable tillOperations() {
  return {
      withSession<RegisterSessionRequest>("register/report",
                                          [](S& s, const U& u, const RegisterSessionRequest& a) {
                                            return s.registers.report(u, a);
                                          }),
      withSession<PrintRegisterClosingRequest>(
          "receipts/printRegisterClosing",
          [](S& s, const U& u, const PrintRegisterClosingRequest& a) {
            return s.receipts.printRegisterClosing(u, a);
          }),
  };
}

}  // namespace quorvel
