// Error text for a result column whose stored type does not match the record field.
#include "store/value_codec.hpp"

namespace quorvel::detail {

void wrongColumnType(std::string_view column, std::string_view expected, const Value& got) {
  static const char* const kinds[] = {"null", "integer", "real", "text", "blob"};
  throw std::invalid_argument("column " + std::string(column) + ": expected " +
                              std::string(expected) + ", got " + kinds[got.index()]);
}

}  // namespace quorvel::detail
