// The daily closing report on the bridge: "closing/...", for the token's session; the service
// checks its permissions.
#include "host/bridge/operation.hpp"

namespace quorvel {
namespace {

using S = BridgeServices;
using U = Session;

}  // namespace

OperationTable closingOperations() {
  return {
      withSession<DayClosingRequest>(
          "closing/report",
          [](S& s, const U& u, const DayClosingRequest& a) { return s.closing.report(u, a); }),
      withSession<PrintDayClosingRequest>(
          "closing/print",
          [](S& s, const U& u, const PrintDayClosingRequest& a) { return s.closing.print(u, a); }),
  };
}

}  // namespace quorvel
