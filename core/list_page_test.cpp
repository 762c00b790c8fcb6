/*
 * Holds pageLimit to returning the asked row count, or the list's default when none is asked, and
 * to refusing a count outside 1 to the list's most.
 */
#include "core/list_page.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"

namespace quorvel {
namespace {

TEST(ListPage, APageHoldsTheAskedRowsWithinTheListsBounds) {
  const ListLimits history{.byDefault = 50, .most = 500};
  struct Case {
    std::optional<std::int64_t> limit;
    ListLimits limits;
    std::int64_t rows;  // 0: refused
  };
  // Both edges are tried from each side: 1 and 1000 pass with the default limits while 0 and 1001
  // are refused, and 501 fails under history's own cap.
  const Case cases[] = {
      {std::nullopt, {}, 100},
      {std::nullopt, history, 50},
      {1, {}, 1},
      {1000, {}, 1000},
      {500, history, 500},
      {0, {}, 0},
      {-3, {}, 0},
      {1001, {}, 0},
      {501, history, 0},
      {INT64_MAX, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit ? std::to_string(*c.limit) : "none");
    if (c.rows > 0) {
      EXPECT_EQ(pageLimit(c.limit, c.limits), c.rows);
    } else {
      const DomainError e = testing::domainError([&] { pageLimit(c.limit, c.limits); });
      EXPECT_EQ(e.code(), "VALIDATION");
      EXPECT_EQ(e.message(), "Limit must be between 1 and " + std::to_string(c.limits.most));
    }
  }
}

}  // namespace
}  // namespace quorvel
