// A list of variant rows that is not valid does not compile: each case below adds one mistake to
// the Tint family's list, whose constructor refuses it as the compiler builds the list.
#include "requests/variant_rows.hpp"

#include <string_view>
#include <variant>

namespace qzr {

struct Red {};
struct Green {};
struct Blue {};

// The sound list, or one with a mistake in its second row.
// clang-format off
#if defined(row_without_a_name)
inline constexpr VariantRows tints{VariantRow<Red>{"Red"}, VariantRow<Green>{}, VariantRow<Blue>{"Blue"}};
#elif defined(empty_name)
inline constexpr VariantRows tints{VariantRow<Red>{"Red"}, VariantRow<Green>{""}, VariantRow<Blue>{"Blue"}};
#elif defined(repeated_name)
inline constexpr VariantRows tints{VariantRow<Red>{"Red"}, VariantRow<Green>{"Red"}, VariantRow<Blue>{"Blue"}};
#elif defined(record_in_two_rows)
inline constexpr VariantRows tints{VariantRow<Red>{"Red"}, VariantRow<Red>{"Green"}, VariantRow<Blue>{"Blue"}};
#else
inline constexpr VariantRows tints{VariantRow<Red>{"Red"}, VariantRow<Green>{"Green"}, VariantRow<Blue>{"Blue"}};
#endif
// clang-format on

using Tint = RowColumnsOf<tints>::records<std::variant>;

std::string_view tint_name(const Tint& tint) { return variant_names(tints)[tint.index()]; }

}  // namespace qzr
