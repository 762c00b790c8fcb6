// The shape every list operation shares: a request {filter, sort, after, limit} and an answer
// {rows, next}. next is an opaque position in the list's order (the keys of the last row
// given), sent back as after for the page that follows; a list never pages by offset.
//   ListPage<SaleListEntry> first = sales.list(session, {.filter = {.from = dayStart}});
//   ListPage<SaleListEntry> second = sales.list(session, {.after = first.next});
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"

namespace quorvel {

// The filter of a list that keeps every row it may show.
struct NoFilter {
  static constexpr std::string_view kName = "NoFilter";
  bool operator==(const NoFilter&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

// The sort of a list that has one order only.
struct FixedOrder {
  static constexpr std::string_view kName = "FixedOrder";
  bool operator==(const FixedOrder&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

// The sort of a list whose screen sorts by a column: which key (an enum of the list's keys,
// its first value when absent) and which way.
template <typename Key>
struct SortOrder {
  static constexpr std::string_view kName = "SortOrder";
  using TypeParameters = std::tuple<TypeParameter<"Key">>;
  Key by{};
  bool descending = false;
  bool operator==(const SortOrder&) const = default;
  static constexpr auto fields() {
    return std::tuple{optionalField("by", &SortOrder::by),
                      optionalField("descending", &SortOrder::descending)};
  }
};

// Which rows, in which order, from where and how many. after is the next of the page before
// (absent: from the first row); limit absent takes the list's default.
template <typename Filter, typename Sort = FixedOrder>
struct ListRequest {
  static constexpr std::string_view kName = "ListRequest";
  using TypeParameters = std::tuple<TypeParameter<"Filter">, TypeParameter<"Sort">>;
  Filter filter{};
  Sort sort{};
  std::optional<std::string> after{};
  std::optional<std::int64_t> limit{};
  static constexpr auto fields() {
    using R = ListRequest;
    return std::tuple{optionalField("filter", &R::filter), optionalField("sort", &R::sort),
                      field("after", &R::after), field("limit", &R::limit)};
  }
};

// One page of a list: its rows in the list's order, and where the next page starts (null on
// the last page).
template <typename Row>
struct ListPage {
  static constexpr std::string_view kName = "ListPage";
  using TypeParameters = std::tuple<TypeParameter<"Row">>;
  std::vector<Row> rows{};
  std::optional<std::string> next{};
  bool operator==(const ListPage&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("rows", &ListPage::rows), field("next", &ListPage::next)};
  }
};

// Most rows one page of any list holds.
inline constexpr std::int64_t kMaxListLimit = 1000;

// The page size a list takes when none is asked for, and the most it gives.
struct ListLimits {
  std::int64_t byDefault = 100;
  std::int64_t most = kMaxListLimit;
};

// The rows one page holds: the request's limit, or the list's default when none is given.
// VALIDATION "Limit must be between 1 and <most>" outside 1 to most.
//   pageLimit(std::nullopt, {.byDefault = 50, .most = 500})  // 50
std::int64_t pageLimit(std::optional<std::int64_t> limit, ListLimits limits = {});

}  // namespace quorvel
