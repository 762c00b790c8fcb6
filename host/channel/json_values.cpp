// JSON <-> Value for statement parameters and result rows.
#include "host/channel/json_values.hpp"

namespace quorvel {

// Converts values between JSON and the database's types, one value at a time, with rows built on
// top. The two directions are not inverses: true binds as 1 and comes back as 1, and a blob leaves
// as [1,2], which would bind as the text "[1,2]".
Value valueFromJson(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return std::monostate{};
    case nlohmann::json::value_t::boolean:
      return std::int64_t{j.get<bool>() ? 1 : 0};
    case nlohmann::json::value_t::number_integer:
      return j.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      // 9223372036854775807 still fits; one more becomes a double, which may round the low digits
      // of larger values.
      if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
      return static_cast<double>(u);
    }
    case nlohmann::json::value_t::number_float:
      return j.get<double>();
    case nlohmann::json::value_t::string:
      return j.get<std::string>();
    default:
      return j.dump();
  }
}

nlohmann::json valueToJson(const Value& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<T, Blob>) {
          nlohmann::json arr = nlohmann::json::array();
          for (auto b : x) arr.push_back(b);
          return arr;
        } else
          return x;
      },
      v);
}

nlohmann::json rowsToJson(const Rows& rows) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& row : rows) {
    // Each row is an array in column order, so a reader must know the columns by position.
    nlohmann::json r = nlohmann::json::array();
    for (const auto& v : row) r.push_back(valueToJson(v));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace quorvel
