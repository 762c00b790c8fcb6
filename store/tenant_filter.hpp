// Tenant filters: the conditions that scope a read to the session's organization, or to its
// organization and store, on any table record that carries those columns.
#pragma once

#include "core/session.hpp"
#include "store/query.hpp"

namespace quorvel {

// "table"."organization_id" = the session's organization.
//   select<rows::Customer>().where(inOrg<rows::Customer>(session) && ...)
template <TableRecord R>
Sql inOrg(const Session& session) {
  return eq(&R::organizationId, session.organizationId);
}

// The organization filter and "table"."store_id" = the session's store.
template <TableRecord R>
Sql inStore(const Session& session) {
  return inOrg<R>(session) && eq(&R::storeId, session.storeId);
}

}  // namespace quorvel
