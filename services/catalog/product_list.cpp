// The products screen's list: the catalogue by name, one keyset page at a time, so scrolling to
// the millionth product costs what the first page does.
#include "core/stock_rules.hpp"
#include "services/catalog/product_queries.hpp"
#include "services/catalog/product_service.hpp"
#include "store/keyset.hpp"

namespace quorvel {
namespace {

constexpr ListLimits kLimits{.byDefault = 200, .most = kMaxListLimit};

// A listed product with the row id that settles equal names, as the text index orders them.
struct ListedProduct {
  static constexpr std::string_view kName = "ListedProductRow";
  std::int64_t rowid = 0;
  rows::Product product;
  Qty stock = 0;
  static constexpr auto fields() {
    using L = ListedProduct;
    return std::tuple{field("rowid", &L::rowid), spread(&L::product), field("stock", &L::stock)};
  }
};

const ListOrder<ListedProduct>& byName() {
  static const ListOrder<ListedProduct> order{
      "name",
      {{SqlKey{Sql("p.\"name\""), Order::Asc}, KeyKind::Text,
        [](const ListedProduct& r) { return Value(r.product.name); }},
       {SqlKey{Sql("p.rowid"), Order::Asc}, KeyKind::Integer,
        [](const ListedProduct& r) { return Value(r.rowid); }}}};
  return order;
}

ProductWithStock withStock(ListedProduct row) {
  ProductWithStock out;
  out.stock = row.stock;
  out.stockStatus = stockStatus(row.stock, row.product.minimumStock);
  out.product = std::move(row.product);
  return out;
}

ProductListPage answer(ListPage<ListedProduct> page) {
  ProductListPage out;
  out.next = std::move(page.next);
  out.rows.reserve(page.rows.size());
  for (auto& row : page.rows) out.rows.push_back(withStock(std::move(row)));
  return out;
}

}  // namespace

ProductListPage ProductService::list(const Session& session, const ProductListRequest& request) {
  const std::int64_t limit = pageLimit(request.limit, kLimits);
  const ProductListFilter& filter = request.filter;
  const std::vector<std::string> pieces = searchPieces(filter.term);

  // The first page of a search typed key by key: the index in memory answers without
  // reading the table, in the same order as the query below.
  if (!request.after && !pieces.empty() && textIndex_->usable()) {
    const TextIndexFilter indexFilter{session.organizationId, filter.includeArchived,
                                      filter.categoryId};
    if (auto rowids =
            textIndex_->search(pieces, indexFilter, static_cast<std::size_t>(limit + 1))) {
      std::map<std::int64_t, std::size_t> rank;
      for (std::size_t i = 0; i < rowids->size(); ++i) rank.emplace((*rowids)[i], i);
      std::vector<std::optional<ListedProduct>> ordered(rowids->size());
      for (auto& [rowid, product] : productsByRowid(db_, session, *rowids)) {
        ordered[rank.at(rowid)] = ListedProduct{rowid, std::move(product.product), product.stock};
      }
      std::vector<ListedProduct> rows;
      for (auto& row : ordered) {
        if (row) rows.push_back(std::move(*row));
      }
      return answer(byName().finish(std::move(rows), limit));
    }
    textIndex_->buildInBackground();
  }

  const KeysetPage page = byName().page(request.after, limit);
  const ProductTextMatch match = matchSearchText(pieces);
  Sql sql = selectProductsWithStock(session.storeId, match.from);
  sql.text.replace(0, 7, "SELECT p.rowid AS \"rowid\", ");
  sql.append(Sql(" WHERE p.\"organization_id\" = ?", {session.organizationId}));
  if (!filter.includeArchived) sql.append(" AND p.\"active\" = 1");
  if (filter.categoryId) sql.append(Sql(" AND p.\"category_id\" = ?", {*filter.categoryId}));
  sql.append(" AND ").append(match.condition);
  sql.append(" AND ").append(page.condition()).append(page.orderByAndLimit());
  return answer(byName().finish(db_.records<ListedProduct>(sql.stmt(Method::All)), limit));
}

}  // namespace quorvel
