/*
 * Joins the areas' tables into one list, built afresh on each call, and draws from it the sets of
 * marked names and the router's handlers.
 */
#include "host/bridge/operation.hpp"

namespace quorvel {

OperationTable allOperations() {
  OperationTable all;
  // Each area returns its table by value and the inner loop keeps it alive, so its entries can be
  // moved out.
  for (OperationTable (*area)() :
       {appOperations, identityOperations, catalogOperations, importOperations, partnersOperations,
        sellingOperations, printingOperations, textOperations, closingOperations, adminOperations,
        syncOperations, hardwareOperations, updateOperations, tillOperations, catalogueOperations,
        reportingOperations, exportOperations}) {
    for (Operation& op : area()) all.push_back(std::move(op));
  }
  return all;
}

std::set<std::string> hashingOperationNames() {
  std::set<std::string> names;
  for (const Operation& op : allOperations()) {
    if (op.hashesSecret) names.insert(op.name);
  }
  return names;
}

std::set<std::string> tillOperationNames() {
  std::set<std::string> names;
  for (const Operation& op : allOperations()) {
    if (op.forTill) names.insert(op.name);
  }
  return names;
}

void registerOperations(RpcRouter& rpc, BridgeServices& services) {
  for (Operation& op : allOperations()) {
    // The handler owns its run function but only refers to services, which must outlive the
    // handler's last call.
    rpc.add(op.name, [&services, run = std::move(op.run)](const nlohmann::json& args,
                                                          const RpcContext& ctx) {
      return run(services, args, ctx);
    });
  }
}

}  // namespace quorvel
