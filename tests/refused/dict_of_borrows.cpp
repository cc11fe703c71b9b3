// A DictOf whose key or value borrows from its Python object does not compile: each case below
// makes one of them such a borrow, whose pair would dangle once the snapshot of the items or the
// instance's borrow is gone, and reading the dict (a DictOf argument's conversion) refuses it. As
// it stands, the dict holds copies: instances of a class to bytes.
#include <optional>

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

using CountersRead = FromPython<DictOf<Key, Value, DictWalk::Snapshot>>;

PyResult<CountersRead::Stored> read_counters(PyObject* dict) { return CountersRead::extract(dict); }

}  // namespace qzr::py
