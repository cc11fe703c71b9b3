// The rows of a tagged family of the request dict form: each names an alternative's record type
// and the variant name it is written under ({"t": "Order"}). A family's list (signed_intents.hpp,
// request.hpp) is a constant VariantRows in its variant's order, which checks its rows as it is
// built: the compiler refuses a record in two rows and a missing, empty or repeated name. Its
// variant is read off the list (core/row_list.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "core/row_list.hpp"

namespace qzr {

template <class Record>
struct VariantRow {
  using record = Record;
  std::string_view variant;
};

// Whether every row names a record of its own and a variant name of its own that is not empty (a
// row written without a name has an empty one).
template <class... Record>
constexpr bool variant_rows_are_named_and_distinct(const VariantRow<Record>&... rows) {
  if (!RowColumns<std::tuple<VariantRow<Record>...>>::records_distinct) return false;
  const std::array<std::string_view, sizeof...(Record)> names{rows.variant...};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) return false;
  }
  return true;
}

namespace variant_rows_detail {
// Never defined and not constexpr: a list of rows that breaks the rule calls it while the compiler
// builds the list, so the compiler's error names the rule.
void every_variant_row_has_a_record_and_a_nonempty_name_of_its_own();

// A function of its own rather than a branch in the constructor: where the records alone break the
// rule, GCC would find that the constructor can never be constant and say so without the rule.
consteval void refuse_unless(bool named_and_distinct) {
  if (!named_and_distinct) every_variant_row_has_a_record_and_a_nonempty_name_of_its_own();
}
}  // namespace variant_rows_detail

// A family's list of rows, built only by the compiler and only from rows that
// variant_rows_are_named_and_distinct accepts: `VariantRows{VariantRow<Genesis>{"Genesis"}, ...}`.
template <class... Record>
class VariantRows {
 public:
  consteval VariantRows(VariantRow<Record>... rows) : names_{rows.variant...} {
    variant_rows_detail::refuse_unless(variant_rows_are_named_and_distinct(rows...));
  }

  // The variant names in row order: the name of the variant's alternative I is entry I. Only a
  // VariantRows has them: a std::tuple of rows, which nothing checked, does not.
  friend constexpr std::array<std::string_view, sizeof...(Record)> variant_names(const VariantRows& rows) {
    return rows.names_;
  }

 private:
  std::array<std::string_view, sizeof...(Record)> names_;
};

// A list's columns are those of its rows: `RowColumnsOf<list>::records<std::variant>` is its family's
// variant.
template <class... Record>
struct RowColumns<VariantRows<Record...>> : RowColumns<std::tuple<VariantRow<Record>...>> {};

}  // namespace qzr
