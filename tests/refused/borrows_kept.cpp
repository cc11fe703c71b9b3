// A DictOf or a list argument whose keys, values or elements borrow from their Python objects does
// not compile: each case below makes one of them such a borrow, which would dangle once the item
// is released (the list's, or the end of the dict's snapshot of items) or the instance's borrow
// is gone, and reading the argument refuses it. As it stands, both hold copies: a dict of
// instances of a class to bytes, and a list of bytes.
#include <optional>
#include <vector>

#include "python/frame/frame.hpp"

namespace qzr::py {

struct Counter {
  long count;
};

template <>
struct ClassDef<Counter> {
  static constexpr const char* name = "Counter";
  static constexpr const char* doc = "";
  static constexpr bool frozen = true;
  static void add_members(TypeBuilder& builder);
};

#if defined(object_key)
using Key = Object;
#elif defined(class_borrow_key)
using Key = const Counter*;
#else
using Key = Counter;
#endif

#if defined(bytes_view_value)
using Value = BytesView;
#elif defined(optional_bytes_view_value)
using Value = std::optional<BytesView>;
#else
using Value = Bytes;
#endif

#if defined(object_element)
using Element = Object;
#elif defined(bytes_view_element)
using Element = BytesView;
#else
using Element = Bytes;
#endif

using CountersRead = FromPython<DictOf<Key, Value, DictWalk::Snapshot>>;
using ListRead = FromPython<std::vector<Element>>;

PyResult<CountersRead::Stored> read_counters(PyObject* dict) { return CountersRead::extract(dict); }
PyResult<ListRead::Stored> read_list(PyObject* list) { return ListRead::extract(list); }

}  // namespace qzr::py
