/*
 * Answers questions about past sales and passes print attempts on to the print log. The list is
 * one query that grows with the session's reach and the filters given, and a keyset position cuts
 * it into pages. A single sale is found by id or receipt number, and both ways go through the
 * visible-sale reads, which get the session. These methods work on db_; writer_ is set up here for
 * returns.
 */
#include "services/sales/sales_service.hpp"

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/permissions.hpp"
#include "core/text_trim.hpp"
#include "services/sales/business_day.hpp"
#include "services/sales/print_log.hpp"
#include "services/sales/sale_reads.hpp"
#include "store/keyset.hpp"
#include "store/query.hpp"
#include "store/tenant_filter.hpp"

namespace quorvel {
namespace {

// The typed text without the LIKE wildcards, so that it only ever matches literally.
std::string withoutWildcards(const std::string& text) {
  // Wildcards are dropped, not escaped: "A_1" searches for "A1", and a text of wildcards alone
  // becomes empty and matches any number.
  std::string out;
  for (char c : text) {
    if (c != '%' && c != '_') out += c;
  }
  return out;
}

std::string upperAscii(std::string text) {
  for (char& c : text) {
    // Changes only a to z, so the bytes of accented letters stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

SalesService::SalesService(Database& db, Clock clock)
    : db_(db), writer_(db.forWriting()), clock_(orSystemClock(std::move(clock))) {}

ListPage<SaleListEntry> SalesService::list(const Session& session, const SaleListRequest& request) {
  // Sales of the same millisecond fall in id order: every sale has one place.
  static const ListOrder<SaleListEntry> newest(
      "newest", {listKey(Sql("s.\"created_at\""), &SaleListEntry::createdAt, Order::Desc),
                 listKey(Sql("s.\"id\""), &SaleListEntry::id, Order::Desc)});
  const bool all = saleReach(session) == SaleReach::Everyone;
  const std::int64_t limit = pageLimit(request.limit);
  // The position continues after the last sale seen instead of counting rows, so sales recorded
  // meanwhile do not shift the next page.
  const KeysetPage page = newest.page(request.after, limit);
  const SaleListFilter& filter = request.filter;

  Sql query(
      "SELECT s.\"id\", s.\"receipt_number\", s.\"created_at\", s.\"total\", "
      "COALESCE(u.\"name\", '') AS cashier_name, "
      "(SELECT COALESCE(SUM(quantity), 0) FROM sale_lines WHERE sale_id = s.id) AS item_count, "
      "(SELECT COALESCE(SUM(total_refund), 0) FROM returns WHERE sale_id = s.id) AS refunded "
      "FROM \"sales\" s LEFT JOIN \"users\" u ON u.\"id\" = s.\"cashier_id\" "
      "WHERE s.\"organization_id\" = ? AND s.\"store_id\" = ?",
      {session.organizationId, session.storeId});
  // Placed in the query itself, so a page is filled with the session's own sales before the limit
  // applies.
  if (!all) query.append(Sql(" AND s.\"cashier_id\" = ?", {session.userId}));
  if (filter.from) query.append(Sql(" AND s.\"created_at\" >= ?", {*filter.from}));
  if (filter.to) query.append(Sql(" AND s.\"created_at\" < ?", {*filter.to}));
  if (filter.day) {
    const InstantRange day = businessDay(db_, session, *filter.day);
    query.append(Sql(" AND s.\"created_at\" >= ? AND s.\"created_at\" < ?", {day.from, day.to}));
  }
  if (filter.receiptNumber) {
    std::string pattern = "%";
    pattern += withoutWildcards(*filter.receiptNumber);
    pattern += '%';
    query.append(Sql(" AND s.\"receipt_number\" LIKE ?", {std::move(pattern)}));
  }
  // Goes last, because the ordering and limit must follow the last condition.
  query.append(" AND ").append(page.condition()).append(page.orderByAndLimit());

  return newest.finish(db_.records<SaleListEntry>(query.stmt(Method::All)), limit);
}

std::optional<rows::Sale> SalesService::findByReceiptNumber(const Session& session,
                                                            const ReceiptNumberRequest& request) {
  return readVisibleSaleByNumber(db_, session, upperAscii(trimmed(request.receiptNumber)));
}

SaleDetail SalesService::getDetail(const Session& session, const SaleIdRequest& request) {
  return saleDetailOf(db_, session, readVisibleSale(db_, session, request.saleId));
}

void SalesService::recordPrint(const Session& session, const PrintRecordRequest& request) {
  quorvel::recordPrint(db_, session, request, clock_());
}

}  // namespace quorvel
