// Argument reading with the channel's error form.
#include "host/channel/command_args.hpp"

#include "host/channel/json_values.hpp"

namespace quorvel {
namespace {

// Reads arguments out of a command's JSON body and reports each unreadable one as an ArgsError.
// The typed readers go through required, which goes through member, so an absent key and an
// explicit null look the same to them. The optional readers test member for null first and then
// call the required reader, so a present value of the wrong type still fails. Returned references
// point into the body or at kNull, which lets an absent key be answered without a copy; the body
// must therefore outlive them.
const nlohmann::json kNull = nullptr;

std::string typeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean `" + j.dump() + "`";
    case nlohmann::json::value_t::string:
      return "string " + j.dump();
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "number " + j.dump();
  }
}

}  // namespace

void CommandArgs::fail(const char* name, const std::string& reason) const {
  throw ArgsError("invalid args `" + std::string(name) + "` for command `" + command_ +
                  "`: " + reason);
}

const nlohmann::json& CommandArgs::member(const char* name) const {
  if (!body_.is_object()) return kNull;
  auto it = body_.find(name);
  return it == body_.end() ? kNull : *it;
}

const nlohmann::json& CommandArgs::required(const char* name) const {
  const auto& j = member(name);
  if (j.is_null()) {
    fail(name, "command " + command_ + " missing required key " + name);
  }
  return j;
}

std::string CommandArgs::text(const char* name) const {
  const auto& j = required(name);
  if (!j.is_string()) fail(name, "invalid type: " + typeName(j) + ", expected a string");
  return j.get<std::string>();
}

std::optional<std::string> CommandArgs::optionalText(const char* name) const {
  if (member(name).is_null()) return std::nullopt;
  return text(name);
}

std::int64_t CommandArgs::integer(const char* name, std::int64_t min, std::int64_t max) const {
  const auto& j = required(name);
  // The parsed type decides, not the value: 5 is accepted, but 5.0 parses as a float and is
  // refused.
  if (!j.is_number_integer()) fail(name, "invalid type: " + typeName(j) + ", expected an integer");
  // Non-negative JSON integers parse as unsigned: they are compared as unsigned against both
  // bounds, so a value above the int64 range cannot wrap into it.
  bool inRange = j.is_number_unsigned()
                     ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                           (min <= 0 || j.get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
                     : j.get<std::int64_t>() >= min && j.get<std::int64_t>() <= max;
  // With min -5 and max 10, 7 arrives unsigned and is tested against max alone, since -5 cast to
  // unsigned would be a huge bound; -8 arrives signed and fails min.
  if (!inRange) {
    fail(name, "invalid value: " + j.dump() + ", expected an integer from " + std::to_string(min) +
                   " to " + std::to_string(max));
  }
  return j.get<std::int64_t>();
}

std::optional<std::int64_t> CommandArgs::optionalInteger(const char* name, std::int64_t min,
                                                         std::int64_t max) const {
  if (member(name).is_null()) return std::nullopt;
  return integer(name, min, max);
}

Stmt CommandArgs::readStmt(const char* name, const nlohmann::json& j) const {
  if (!j.is_object()) fail(name, "invalid type: " + typeName(j) + ", expected struct Stmt");
  // Presence is settled before the lookups below, because operator[] on a const object must not be
  // given a missing key. A field holding null passes here and fails its type check.
  for (const char* field : {"sql", "params", "method"}) {
    if (!j.contains(field)) fail(name, std::string("missing field `") + field + "`");
  }
  const auto& sql = j["sql"];
  const auto& params = j["params"];
  const auto& method = j["method"];
  if (!sql.is_string())
    fail(name, "invalid type: " + typeName(sql) + ", expected a string for `sql`");
  if (!params.is_array())
    fail(name, "invalid type: " + typeName(params) + ", expected a sequence for `params`");
  if (!method.is_string())
    fail(name, "invalid type: " + typeName(method) + ", expected a string for `method`");
  Stmt stmt{sql.get<std::string>(), {}, parseMethod(method.get<std::string>())};
  stmt.params.reserve(params.size());
  for (const auto& p : params) stmt.params.push_back(valueFromJson(p));
  return stmt;
}

Stmt CommandArgs::stmt(const char* name) const {
  return readStmt(name, required(name));
}

std::vector<Stmt> CommandArgs::stmts(const char* name) const {
  const auto& j = required(name);
  if (!j.is_array()) fail(name, "invalid type: " + typeName(j) + ", expected a sequence");
  std::vector<Stmt> out;
  out.reserve(j.size());
  // One bad element fails the whole list, and the error names the list argument without the
  // element's position.
  for (const auto& s : j) out.push_back(readStmt(name, s));
  return out;
}

}  // namespace quorvel
