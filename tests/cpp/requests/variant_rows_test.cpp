// The check a list of variant rows makes as the compiler builds it: a record in one row only, and a
// variant name of its own that is not empty; and what a list gives its family.
#include "requests/variant_rows.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace qzr {
namespace {

struct First {};
struct Second {};
struct Third {};

TEST(VariantRows, RefusesABadList) {
  struct Case {
    std::string_view mistake;
    bool named_and_distinct;
    bool expected;
  };
  // Each value is computed by the compiler, as a list's constructor computes its own.
  static constexpr Case cases[] = {
      {"none", variant_rows_are_named_and_distinct(VariantRow<First>{"First"}, VariantRow<Second>{"Second"}),
       true},
      {"none: one row", variant_rows_are_named_and_distinct(VariantRow<First>{"First"}), true},
      {"none: names unlike the record names",
       variant_rows_are_named_and_distinct(VariantRow<First>{"Second"}, VariantRow<Second>{"First"}), true},
      {"an empty name", variant_rows_are_named_and_distinct(VariantRow<First>{""}), false},
      {"a missing name after a good row",
       variant_rows_are_named_and_distinct(VariantRow<First>{"First"}, VariantRow<Second>{}), false},
      {"a repeated name",
       variant_rows_are_named_and_distinct(VariantRow<First>{"Same"}, VariantRow<Second>{"Other"},
                                           VariantRow<Third>{"Same"}),
       false},
      {"a record in two rows",
       variant_rows_are_named_and_distinct(VariantRow<First>{"First"}, VariantRow<First>{"Again"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mistake);
    EXPECT_EQ(c.named_and_distinct, c.expected);
  }
}

// Checked by the compiler as it builds this test.
TEST(VariantRows, NamesAndRecordsInRowOrder) {
  static constexpr VariantRows rows{VariantRow<Second>{"B"}, VariantRow<First>{"A"}, VariantRow<Third>{"C"}};
  static_assert(variant_names(rows) == std::array<std::string_view, 3>{"B", "A", "C"});
  static_assert(std::is_same_v<RowColumnsOf<rows>::records<std::tuple>, std::tuple<Second, First, Third>>);
  static_assert(RowColumnsOf<rows>::count<First> == 1 && RowColumnsOf<rows>::count<int> == 0);
}

}  // namespace
}  // namespace qzr
