// Wire rows, the unit of exchange with the tills: {t, pk, d} for a row's content or {t, pk, x}
// for a deleted row. Pushed rows are checked against the synchronized tables and their columns
// before anything else looks at them; the content is kept as canonical JSON text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/synced_tables.hpp"

namespace quorvel::cloud {

inline constexpr std::size_t kMaxKeyLength = 200;

struct WireRow {
  const SyncedTable* table = nullptr;
  std::string pk;
  bool deleted = false;
  // The columns as a JSON object text, keys sorted (the same values always give the same text);
  // empty for a deleted row.
  std::string content;
  // The row's updated_at, for the tables that have one (absent for a deleted row).
  std::optional<std::int64_t> updatedAt;
};

// The rows of a push body {"rows": [...]}, every one checked: a known table, a key that matches
// the row's key columns, only columns of that table holding scalars (booleans become 1 and 0),
// an integer updated_at where the table has one, and the organization of the token.
// Throws CloudFailure: 400 naming the first malformed row, 403 for a row of another
// organization, 413 for more than maxRows rows.
std::vector<WireRow> readPushRows(const nlohmann::json& body, std::string_view organizationId,
                                  std::size_t maxRows);

// The wire form of a stored row, as JSON text: its content is spliced in as stored.
//   wireRowText("sales", "s-1", "{\"id\":\"s-1\",...}")  // {"t":"sales","pk":"s-1","d":{...}}
//   wireRowText("sales", "s-1", std::nullopt)           // {"t":"sales","pk":"s-1","x":true}
std::string wireRowText(std::string_view table, std::string_view pk,
                        const std::optional<std::string>& content);

}  // namespace quorvel::cloud
