// Error texts for a result column that does not read as its record field.
#include "store/value_codec.hpp"

namespace quorvel::detail {

void wrongColumnType(std::string_view column, std::string_view expected, const Value& got) {
  static const char* const kinds[] = {"null", "integer", "real", "text", "blob"};
  throw std::invalid_argument("column " + std::string(column) + ": expected " +
                              std::string(expected) + ", got " + kinds[got.index()]);
}

void unknownName(std::string_view column, std::string_view enumName, const std::string& stored) {
  throw std::invalid_argument("column " + std::string(column) + ": \"" + stored + "\" is not a " +
                              std::string(enumName));
}

}  // namespace quorvel::detail
