// One bridge operation as its area's table declares it: the name, the argument record, the
// service call and whether it acts for a signed-in session. JSON and TypeScript come from the
// records' field lists, so a table line is all an operation needs.
//   withSession<CodeArgs>("products/findByCode", [](BridgeServices& s, const Session& u,
//                                                   const CodeArgs& a) {
//     return s.products.findByCode(u, a.code);
//   })
#pragma once

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/bridge/bridge_services.hpp"
#include "host/bridge/json_codec.hpp"
#include "host/bridge/ts_types.hpp"
#include "host/channel/rpc_router.hpp"
#include "store/read_lane.hpp"

namespace quorvel {

// The argument record of an operation that takes none.
struct NoArgs {
  static constexpr std::string_view kName = "NoArgs";
  static constexpr auto fields() { return std::tuple{}; }
};

struct Operation {
  std::string name;
  bool needsSession = true;
  // Derives a secret hash (sign-in, new user, PIN): served apart from the light requests.
  bool hashesSecret = false;
  std::function<nlohmann::json(BridgeServices&, const nlohmann::json& args, const RpcContext&)> run;
  // The TypeScript types of the argument object and of the result.
  std::function<std::pair<std::string, std::string>(bridge::TsRegistry&)> types;
  // On the road of a sale or of signing in at the till: served apart from the back office's
  // requests, its reads on the till's own read connection (TillReads).
  bool forTill = false;
};

using OperationTable = std::vector<Operation>;

namespace detail {

template <typename Args, typename R>
std::pair<std::string, std::string> typesOf(bridge::TsRegistry& ts) {
  return {bridge::tsType<Args>(ts, bridge::TsUse::Argument),
          bridge::tsType<R>(ts, bridge::TsUse::Result)};
}

template <typename F, typename... In>
nlohmann::json resultJson(F& fn, In&&... in) {
  using R = std::invoke_result_t<F&, In...>;
  if constexpr (std::is_void_v<R>) {
    fn(std::forward<In>(in)...);
    return nullptr;
  } else {
    return writeJson(fn(std::forward<In>(in)...));
  }
}

}  // namespace detail

// An operation for the session behind the x-session token: the token is resolved first (an
// unknown one answers UNAUTHENTICATED whatever the arguments), then the arguments are read.
// fn(BridgeServices&, const Session&, const Args&).
template <typename Args, typename F>
Operation withSession(std::string name, F fn) {
  using R = std::invoke_result_t<F&, BridgeServices&, const Session&, const Args&>;
  return {name, true, false,
          [name, fn](BridgeServices& s, const nlohmann::json& body,
                     const RpcContext& ctx) mutable -> nlohmann::json {
            Session session = s.sessions.resolve(ctx.sessionToken);
            Args args = bridge::readArguments<Args>(name, body);
            return detail::resultJson(fn, s, std::as_const(session), std::as_const(args));
          },
          detail::typesOf<Args, R>};
}

// The same, for an operation that also needs the token itself (signing out ends it).
// fn(BridgeServices&, const Session&, const std::string& token, const Args&).
template <typename Args, typename F>
Operation withSessionToken(std::string name, F fn) {
  using R =
      std::invoke_result_t<F&, BridgeServices&, const Session&, const std::string&, const Args&>;
  return {name, true, false,
          [name, fn](BridgeServices& s, const nlohmann::json& body,
                     const RpcContext& ctx) mutable -> nlohmann::json {
            Session session = s.sessions.resolve(ctx.sessionToken);
            Args args = bridge::readArguments<Args>(name, body);
            return detail::resultJson(fn, s, std::as_const(session), *ctx.sessionToken,
                                      std::as_const(args));
          },
          detail::typesOf<Args, R>};
}

// An operation open before sign-in (setup, sign-in itself, the boot).
// fn(BridgeServices&, const Args&).
template <typename Args, typename F>
Operation withoutSession(std::string name, F fn) {
  using R = std::invoke_result_t<F&, BridgeServices&, const Args&>;
  return {name, false, false,
          [name, fn](BridgeServices& s, const nlohmann::json& body,
                     const RpcContext&) mutable -> nlohmann::json {
            Args args = bridge::readArguments<Args>(name, body);
            return detail::resultJson(fn, s, std::as_const(args));
          },
          detail::typesOf<Args, R>};
}

// The same operation, marked as deriving a secret hash.
inline Operation hashing(Operation op) {
  op.hashesSecret = true;
  return op;
}

// The same operation, made at the till: nothing the back office runs, however long, makes it
// wait for a thread or a read connection.
inline Operation tillOperation(Operation op) {
  op.forTill = true;
  op.run = [run = std::move(op.run)](BridgeServices& s, const nlohmann::json& args,
                                     const RpcContext& ctx) {
    TillReads till;
    return run(s, args, ctx);
  };
  return op;
}

// Every area's table, in the order the generated TypeScript lists them.
OperationTable appOperations();
OperationTable identityOperations();
OperationTable catalogOperations();
OperationTable importOperations();
OperationTable catalogueOperations();
OperationTable partnersOperations();
OperationTable sellingOperations();
OperationTable printingOperations();
OperationTable hardwareOperations();
OperationTable updateOperations();
OperationTable textOperations();
OperationTable closingOperations();
OperationTable adminOperations();
OperationTable syncOperations();
OperationTable tillOperations();
OperationTable reportingOperations();
OperationTable exportOperations();
OperationTable allOperations();

// The names of the operations marked hashing(), and of those marked tillOperation().
std::set<std::string> hashingOperationNames();
std::set<std::string> tillOperationNames();

// Registers every operation of allOperations() on the router, bound to the services.
void registerOperations(RpcRouter& rpc, BridgeServices& services);

}  // namespace quorvel
