// A dict walked in place whose key or value conversion can run Python code does not compile: each
// case below makes one of them such a conversion, and reading the dict (a DictOf argument's
// conversion) refuses it. As it stands, the dict's keys are read by a hex field form and its
// values by a form over SingleFieldForm, neither of which runs Python code.
#include <cstdint>
#include <string>
#include <utility>

#include "python/classes/state/single_field_form.hpp"
#include "python/classes/values/field_forms.hpp"

namespace qzr::py {

struct Label {
  std::string text;
};

inline Result<Label> label_from_text(std::string text) { return Label{std::move(text)}; }

using LabelText = SingleFieldForm<Label, "Label.0", &label_from_text>;

template <>
struct FieldForm<Label> : LabelText {
#if defined(value_form_replaces_convert)
  // Reads the object's str(), which runs its __str__, and says nothing of it.
  static PyResult<Label> convert(PyObject* object) {
    Ref text = Ref::steal(PyObject_Str(object));
    if (!text) return fail(PyErr::fetch());
    return LabelText::convert(text.get());
  }
#endif
};

#if defined(integer_key)
using Key = std::int64_t;  // __index__
#else
using Key = FieldArgument<TraderAddress>;
#endif

#if defined(double_value)
using Value = double;  // __float__
#else
using Value = FieldArgument<Label>;
#endif

using LabelsRead = FromPython<DictOf<Key, Value, DictWalk::InPlace>>;

PyResult<LabelsRead::Stored> read_labels(PyObject* dict) { return LabelsRead::extract(dict); }

}  // namespace qzr::py
