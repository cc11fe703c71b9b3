// An enum table that is not valid does not compile: each case below adds one mistake to Tint's
// table, and reading its members (what every name, number and text of an enum does) refuses it.
#include "core/enum_table.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qzr {

enum class Tint : std::uint8_t { Red = 0, Green = 1, Blue = 2 };

// A name the C interfaces cannot take as it is: four characters of a longer literal.
inline constexpr std::string_view part_of_a_literal = std::string_view("Greenish").substr(0, 5);

template <>
struct EnumTable<Tint> {
  static constexpr std::string_view name = "Tint";
  // The sound table, or one with a mistake in its second row.
  // clang-format off
#if defined(number_not_its_row)
  static constexpr EnumMember<Tint> members[] = {{"Red", Tint::Red}, {"Blue", Tint::Blue}, {"Green", Tint::Green}};
#elif defined(repeated_name)
  static constexpr EnumMember<Tint> members[] = {{"Red", Tint::Red}, {"Red", Tint::Green}, {"Blue", Tint::Blue}};
#elif defined(empty_name)
  static constexpr EnumMember<Tint> members[] = {{"Red", Tint::Red}, {"", Tint::Green}, {"Blue", Tint::Blue}};
#elif defined(name_not_a_literal)
  static constexpr EnumMember<Tint> members[] = {{"Red", Tint::Red}, {part_of_a_literal, Tint::Green},
                                                 {"Blue", Tint::Blue}};
#elif defined(repeated_external_name)
  static constexpr EnumMember<Tint> members[] = {{"Red", Tint::Red},
                                                 {.name = "Green", .value = Tint::Green, .external_name = "Red"},
                                                 {"Blue", Tint::Blue}};
#else
  static constexpr EnumMember<Tint> members[] = {{"Red", Tint::Red}, {"Green", Tint::Green}, {"Blue", Tint::Blue}};
#endif
  // clang-format on
};

std::size_t tint_count() { return enum_members<Tint>().size(); }

}  // namespace qzr
