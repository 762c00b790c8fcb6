// List cursors: the opaque next and after texts of a list page. A cursor holds the name of the
// list's order and the sort keys of one row, its id last, so the page that follows starts right
// after that row wherever it now stands, whatever was written before it meanwhile.
//   std::string next = encodeCursor("newest", {sale.createdAt, sale.id});
//   std::vector<Value> keys = decodeCursor("newest", kinds, *request.after);
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/statement.hpp"

namespace quorvel {

// What one key of a cursor holds. RealOrNull: a key kept in memory where a missing figure
// sorts past every number (a product's cover without sales).
enum class KeyKind { Integer, Real, Text, RealOrNull };

// The longest cursor taken in: far beyond the keys of any real row.
inline constexpr std::size_t kMaxCursorLength = 65536;

// The cursor of a row's keys in the named order (which names the direction too, so that a
// cursor of one order is never read in another). Keys are integers, reals, texts or null.
std::string encodeCursor(std::string_view order, const std::vector<Value>& keys);

// The keys of a cursor that encodeCursor made for the same order, each of its kind; VALIDATION
// "Invalid list position" {"field": "after"} for any other text (made for another order, with
// other keys, altered, longer than kMaxCursorLength). An integer key is also a real.
std::vector<Value> decodeCursor(std::string_view order, std::span<const KeyKind> kinds,
                                std::string_view cursor);

}  // namespace quorvel
