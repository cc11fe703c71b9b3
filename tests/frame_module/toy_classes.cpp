// The member tables of the toy classes (toy_classes.hpp), one add_members per class, and what the
// frame's conversion traits answer for a DictOf or a list argument: whether they run Python code,
// whether their values outlive the call (tests/refused holds the refusals built on the answers).
#include "toy_classes.hpp"

namespace qzr::py {

// Registers every Python-visible member of ToyValue through one Members list. Quoted strings after
// a function are its Python parameter names, and a trailing =None marks a parameter the caller may
// leave out.
void ClassDef<frametest::ToyValue>::add_members(TypeBuilder& builder) {
  // The Getter and the Setter share the name number and the same doc text, so number can be read
  // and written, while label and items can only be read. items has no doc text. Add and Pow each
  // take a second, reflected function for when the toy is the right-hand operand.
  Members<Constructor<frametest::make_toy, "number", "label=None", "items=None">,
          Method<"describe", frametest::describe>, Method<"add", frametest::add_to_number, "amount">,
          // reads through const ToyValue& but conflicts with every other borrow
          ExclusiveMethod<"describe_exclusively", frametest::describe>,
          Method<"scaled_sum", frametest::scaled_sum, "scale", "offset">,
          Method<"triple", frametest::triple, "x", "y", "z">,
          Method<"options", frametest::options, "a", "b=None", "c=None">,
          Method<"same_number", frametest::same_number, "other">,
          Method<"same_or_none", frametest::same_or_none, "other=None">,
          Method<"absorb", frametest::absorb, "other">,
          Method<"adopt_items", frametest::adopt_items, "other">, Method<"append", frametest::append, "item">,
          Method<"fail", frametest::fail_with_fault>, Method<"call_back", frametest::call_back, "callable">,
          ClassMethod<"from_label", frametest::from_label, "label">,
          ClassMethod<"default", frametest::default_toy>, StaticMethod<"zero", frametest::zero_toy>,
          StaticMethod<"sum_of", frametest::sum_of, "a", "b">,
          Getter<"number", frametest::number_of, "The toy's number.">,
          Setter<"number", frametest::set_number, "The toy's number.">,
          Getter<"label", frametest::label_of, "The label.">, Getter<"items", frametest::items_of>,
          Repr<frametest::toy_repr>, Str<frametest::toy_str>, Int<frametest::toy_int>,
          Float<frametest::toy_float>, Neg<frametest::toy_neg>, Abs<frametest::toy_abs>,
          Hash<frametest::toy_hash>, Len<frametest::toy_len>, RichCompare<frametest::toy_compare>,
          Add<frametest::plus, frametest::reflected_plus>,
          Pow<frametest::toy_pow, frametest::toy_reflected_pow>, GetItem<frametest::toy_item, "index">,
          SetItem<frametest::toy_set_item, "index", "value">>::add_to<frametest::ToyValue>(builder);
}

// PointValue gets getters for x and y but no setters. Its only comparison is Eq, wrapped in
// Comparisons, with Hash registered beside it.
void ClassDef<frametest::PointValue>::add_members(TypeBuilder& builder) {
  Members<Constructor<frametest::make_point, "x", "y">, Getter<"x", frametest::point_x>,
          Getter<"y", frametest::point_y>, Method<"moved", frametest::moved, "dx", "dy">,
          Comparisons<Eq<frametest::point_eq>>, Hash<frametest::point_hash>,
          Repr<frametest::point_repr>>::add_to<frametest::PointValue>(builder);
}

// ColorValue is built from a name, and its Red, Green and Blue are class attributes, read from the
// class rather than from an instance.
void ClassDef<frametest::ColorValue>::add_members(TypeBuilder& builder) {
  // Int gives a colour an integer form, and RichCompare supplies its comparisons through one
  // function.
  Members<Constructor<frametest::color_from_name, "name">, ClassAttribute<"Red", frametest::red>,
          ClassAttribute<"Green", frametest::green>, ClassAttribute<"Blue", frametest::blue>,
          Repr<frametest::color_repr>, Int<frametest::color_int>,
          RichCompare<frametest::color_compare>>::add_to<frametest::ColorValue>(builder);
}

// UnitValue's constructor takes no arguments, and repr is its only other member.
void ClassDef<frametest::UnitValue>::add_members(TypeBuilder& builder) {
  Members<Constructor<frametest::make_unit>, Repr<frametest::unit_repr>>::add_to<frametest::UnitValue>(
      builder);
}

// Each entry instantiates echo at one type under the parameter name v. Each Python name therefore
// picks one conversion, from fixed-width integers through 128-bit ones, text, bytes, lists, Object
// and a class instance.
void ClassDef<frametest::ConversionsValue>::add_members(TypeBuilder& builder) {
  // Only optional gives v a default of None. The last five entries use their own functions rather
  // than echo.
  Members<StaticMethod<"i8", frametest::echo<std::int8_t>, "v">,
          StaticMethod<"u8", frametest::echo<std::uint8_t>, "v">,
          StaticMethod<"i32", frametest::echo<std::int32_t>, "v">,
          StaticMethod<"i64", frametest::echo<std::int64_t>, "v">,
          StaticMethod<"u64", frametest::echo<std::uint64_t>, "v">,
          StaticMethod<"i128", frametest::echo<__int128>, "v">,
          StaticMethod<"u128", frametest::echo<unsigned __int128>, "v">,
          StaticMethod<"boolean", frametest::echo<bool>, "v">,
          StaticMethod<"double", frametest::echo<double>, "v">,
          StaticMethod<"text", frametest::echo<std::string>, "v">,
          StaticMethod<"bytes", frametest::echo<Bytes>, "v">,
          StaticMethod<"list", frametest::echo<std::vector<std::int64_t>>, "v">,
          StaticMethod<"texts", frametest::echo<std::vector<std::string>>, "v">,
          StaticMethod<"optional", frametest::echo<std::optional<std::int64_t>>, "v=None">,
          StaticMethod<"object", frametest::echo<Object>, "v">,
          StaticMethod<"point", frametest::echo<frametest::PointValue>, "v">,
          StaticMethod<"pair", frametest::make_pair, "number", "text">,
          StaticMethod<"nothing", frametest::nothing>,
          StaticMethod<"not_implemented", frametest::not_implemented>,
          StaticMethod<"checked_half", frametest::checked_half, "number">,
          StaticMethod<"checked_even", frametest::checked_even,
                       "number">>::add_to<frametest::ConversionsValue>(builder);
}

// OpaqueValue has no Constructor entry, only a text getter and a length.
void ClassDef<frametest::OpaqueValue>::add_members(TypeBuilder& builder) {
  Members<Getter<"text", frametest::opaque_text>, Len<frametest::opaque_len>>::add_to<frametest::OpaqueValue>(
      builder);
}

// Here number is a Method, not a Getter, so Python calls it as number() instead of reading it as
// an attribute.
void ClassDef<frametest::ScratchValue>::add_members(TypeBuilder& builder) {
  Members<Method<"number", frametest::scratch_number>,
          Getter<"label", frametest::scratch_label>>::add_to<frametest::ScratchValue>(builder);
}

// BrokenValue's only member is a getter, and it has no Constructor entry.
void ClassDef<frametest::BrokenValue>::add_members(TypeBuilder& builder) {
  Members<Getter<"number", frametest::broken_number>>::add_to<frametest::BrokenValue>(builder);
}

// answer and itself are class attributes, read from the class, beside a number getter read from
// each instance.
void ClassDef<frametest::FlakyValue>::add_members(TypeBuilder& builder) {
  Members<ClassAttribute<"answer", frametest::flaky_answer>,
          ClassAttribute<"itself", frametest::flaky_itself>,
          Getter<"number", frametest::flaky_number>>::add_to<frametest::FlakyValue>(builder);
}

// The single class attribute takes the name __qualname__, a name that every Python type already
// carries.
void ClassDef<frametest::BadAttributeValue>::add_members(TypeBuilder& builder) {
  Members<ClassAttribute<"__qualname__", frametest::bad_qualname>>::add_to<frametest::BadAttributeValue>(
      builder);
}

// A getter and a method both take the name number, so one Members list hands the builder the same
// name twice.
void ClassDef<frametest::DuplicateNameValue>::add_members(TypeBuilder& builder) {
  Members<
      Getter<"number", frametest::duplicate_number>,
      Method<"number", frametest::duplicate_number_again>>::add_to<frametest::DuplicateNameValue>(builder);
}

// The inner Members list adds a Repr, and the outer list adds the same Repr again. The repr slot
// is therefore filled twice, once through a nested list.
void ClassDef<frametest::DuplicateSlotValue>::add_members(TypeBuilder& builder) {
  Members<Members<Repr<frametest::duplicate_repr>>,
          Repr<frametest::duplicate_repr>>::add_to<frametest::DuplicateSlotValue>(builder);
}

// Which dicts a DictOf may walk in place (DictWalk::InPlace): those whose key and value conversions
// run no Python code. The compiler refuses an in-place walk of any other.
static_assert(walkable_in_place<frametest::PointValue, std::string>);  // an instance copied, a str
// A shared borrow of an instance and a plain Object both pass, because reading them runs no Python
// code, whatever they later allow.
static_assert(walkable_in_place<const frametest::ToyValue&, Object>);  // a shared borrow, any object
static_assert(walkable_in_place<Dict, bool>);
// The two traits answer separately: BytesView passes as an in-place value here, yet
// conversion_value_outlives_call refuses it below.
static_assert(walkable_in_place<std::optional<Bytes>, BytesView>);
static_assert(!walkable_in_place<std::int64_t, std::string>);  // __index__
// An unsigned byte as the value is refused just as the int64 key above is.
static_assert(!walkable_in_place<std::string, std::uint8_t>);
static_assert(!walkable_in_place<std::string, double>);                       // __float__
static_assert(!walkable_in_place<std::string, std::optional<std::int64_t>>);  // as the value's own
static_assert(!walkable_in_place<std::string, std::vector<std::string>>);     // iteration

// Which keys, values and elements a DictOf or a list argument may hold: those whose values outlive
// the call, copied out of their objects. The compiler refuses any other.
static_assert(conversion_value_outlives_call<frametest::PointValue>);  // an instance copied
// The answer carries through nesting: an optional of a vector of Bytes outlives the call because
// each layer holds a copy.
static_assert(conversion_value_outlives_call<std::optional<std::vector<Bytes>>>);
static_assert(!conversion_value_outlives_call<const frametest::PointValue*>);  // an instance's borrow
// Object is refused here, even though the in-place walk above accepts it as a value.
static_assert(!conversion_value_outlives_call<Object>);
static_assert(!conversion_value_outlives_call<BytesView>);  // the bytes' buffer

}  // namespace qzr::py
