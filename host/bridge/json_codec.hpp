// The service bridge's side of the record codec: an operation's argument object is read in
// strict mode, and a member it cannot take is the caller's mistake, named for the operation.
//   readArguments<LoginArgs>("auth/login", body)  // or BridgeArgumentError naming the member
//   writeJson(products.search(session, term))     // results: the codec's writing, as it is
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/record_fields.hpp"
#include "core/search_text.hpp"
#include "host/channel/rpc_router.hpp"
#include "store/record_codec.hpp"

namespace quorvel::bridge {

// The argument object of an operation; a body that is not an object (or null, for an
// operation without arguments) is the caller's mistake, and so is a member the record cannot
// take: "invalid args for `<operation>`: `<path>` must be <expected>", never the value itself.
template <FieldRecord R>
R readArguments(std::string_view operation, const nlohmann::json& body) {
  const std::string prefix = "invalid args for `" + std::string(operation) + "`: ";
  if (!body.is_object()) {
    if (body.is_null() && std::tuple_size_v<decltype(R::fields())> == 0) return R{};
    throw BridgeArgumentError(prefix + "expected an argument object");
  }
  try {
    return readRecord<R>(body);
  } catch (const RecordReadError& e) {
    throw BridgeArgumentError(prefix + e.what());
  }
}

}  // namespace quorvel::bridge
