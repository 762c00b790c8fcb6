// The statements that read a business's rows in change order: the pages of a pull, and the
// question whether changes wait that may not be handed out yet. Shared by the store and by the
// check that each one is answered from an index as the history grows.
#pragma once

namespace quorvel::cloud::queries {

// Rows of one table first stored after a position and by a transaction below the high water,
// by that first position. Values: organization, table, position (tx, seq), high water, the
// pulling device, limit.
inline constexpr const char* kWalkTable =
    "SELECT pk, created_tx, created_seq, content FROM cloud_rows WHERE organization_id = ? AND "
    "tbl = ? AND (created_tx, created_seq) > (?, ?) AND created_tx < ? AND deleted = 0 AND "
    "origin <> ? ORDER BY created_tx, created_seq LIMIT ?";

// Changes after a position and below the point every transaction had ended by, in position
// order. Values: organization, position (tx, seq), that point, the pulling device, limit.
inline constexpr const char* kChangesAfter =
    "SELECT tbl, pk, tx, seq, deleted, content FROM cloud_rows WHERE organization_id = ? AND "
    "(tx, seq) > (?, ?) AND tx < ? AND origin <> ? ORDER BY tx, seq LIMIT ?";

// Whether another device's changes were stored by a transaction at or past a point (in change
// order, so that the index is the one way to answer without reading the rest of the table).
// Values: organization, the point, the pulling device.
inline constexpr const char* kChangesFrom =
    "SELECT 1 FROM cloud_rows WHERE organization_id = ? AND tx >= ? AND origin <> ? "
    "ORDER BY tx, seq LIMIT 1";

}  // namespace quorvel::cloud::queries
