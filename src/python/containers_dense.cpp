// Dense vectors, dense matrices and n-dimensional arrays, with their numpy export.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/mat.hpp"
#include "core/math/mdn_array.hpp"
#include "core/math/vec.hpp"
#include "python/containers_common.hpp"

namespace plivex::containers {

namespace {

// One copy straight from the container's storage; an ImportError of numpy or a MemoryError of the
// allocation reaches the caller unchanged, and the container is only read.
template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> make_array(const std::vector<py::ssize_t>& shape,
                                                                      const T* items) {
  // The empty constructor call lets numpy allocate and own the memory, so the result outlives the
  // container and later changes on either side do not show on the other. The c_style flag gives
  // row-major strides without gaps, which the single block copy below depends on.
  py::array_t<T, py::array::c_style | py::array::forcecast> out(shape);
  // The count comes from the shape and not from the container, so a caller must pass a shape whose
  // extents multiply to no more items than the pointer holds. An empty shape list means a
  // zero-dimensional array, whose size is 1 and not 0.
  const py::ssize_t n = out.size();
  // An empty container may hand over a null pointer, and memcpy requires valid pointers even for
  // zero bytes, hence the test. The byte count is n times the item size: 12 doubles are 96 bytes.
  if (n > 0) std::memcpy(out.mutable_data(), items, static_cast<size_t>(n) * sizeof(T));
  return out;
}

}  // namespace

// The full shape: every extent up to the last one that is not 1, so (1, 4) keeps its 4
// items, (3, 1, 4) its 12, and an extent of 0 gives an empty array.
template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> get_ndarray(const zr::math::mdn_array_t<T>& a) {
  const auto& ext = a.get_shape().get_ushape();
  // This is the number of leading extents to keep, not an index: it stays 0 when every extent is
  // 1, which leads to a zero-dimensional array holding the one item.
  size_t last = 0;
  // The loop runs over all extents without stopping early, because a 1 may stand between larger
  // ones. For 3, 1, 4 followed by ones it sets last to 1 at k = 0, skips k = 1 and ends with 3
  // from k = 2, so the middle 1 stays in the shape. An extent of 0 differs from 1 and is kept as
  // well.
  for (size_t k = 0; k < ext.size(); ++k)
    if (ext[k] != 1) last = k + 1;
  // Only trailing ones are dropped, so the product of the kept extents equals the product of all
  // of them and the copy still covers the whole array.
  std::vector<py::ssize_t> shape(ext.begin(), ext.begin() + static_cast<std::ptrdiff_t>(last));
  return make_array<T>(shape, a.get_data().data());
}

// The matrix stores its items row by row, as a C-ordered numpy array does, so its storage can be
// copied as one block without transposing. A 2 x 3 matrix gives shape (2, 3) with item (1, 0) at
// position 3.
template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> get_ndarray_mat(const zr::math::mat_t<T>& m) {
  // Both extents are passed even when one is 0, so an empty matrix keeps its rows and columns in
  // the numpy shape and copies nothing.
  return make_array<T>({static_cast<py::ssize_t>(m.get_rows()), static_cast<py::ssize_t>(m.get_cols())},
                       m.get_data());
}

// A vector becomes a one-dimensional array, neither a row nor a column matrix; an empty one gives
// shape (0,).
template <class T>
py::array_t<T, py::array::c_style | py::array::forcecast> get_ndarray_vec(const zr::math::vec_t<T>& v) {
  // The braces build a list with one extent, the length. With parentheses the vector constructor
  // would instead make a shape of that many zero extents.
  return make_array<T>({static_cast<py::ssize_t>(v.get_item_count())}, v.get_data());
}

namespace {

// Guards the calls that take an item count from Python. It bounds what a std::vector of T can
// address and says nothing about free memory: a count that passes may still fail in the
// allocation, which pybind11 reports as MemoryError.
template <class T>
void check_count(uint64_t n) {
  // max_size depends on the item type, so the limit in items is lower for double than for float.
  // The temporary vector is empty and allocates nothing; a count equal to the limit passes.
  if (n > std::vector<T>().max_size()) throw py::value_error("item count exceeds the maximum size");
}

// A double's exact decimal expansion has at most 767 significant digits, so "%.800g" already writes
// what any larger precision writes; printf would build a buffer of the precision's size (seconds
// and gigabytes per item at 2^31 - 1). Negative decimals count as 0.
inline int clamp_decimals(int d) { return d < 0 ? 0 : (d > 800 ? 800 : d); }

// Builds the text item by item, each piece being the formatted number followed by the delimiter,
// except after the last item. Items 1.5 and 2 with the delimiter ", " and 5 decimals give "1.5,
// 2". Two formats are made: one with clamped decimals that really prints, and one with the
// decimals as given that is only measured to find the room for the delimiter.
template <class T>
std::string vec_text(const zr::math::vec_t<T>& v, const std::optional<std::string>& delimiter, int decimals) {
  if (v.is_empty()) return "{empty}";
  // The cap applies to each piece, number and delimiter together, and not to the whole text, whose
  // length grows with the number of items.
  constexpr size_t piece_max = 42;
  // Sixteen characters are enough for any int: the longest format comes from -2147483648, with 14
  // characters and the terminator.
  char number_format[16], written_format[16];
  std::snprintf(number_format, sizeof number_format, "%%.%dg", clamp_decimals(decimals));
  // The joining format (the item format, then the delimiter) holds 42 characters of the format as
  // given, so the delimiter keeps the room it leaves.
  std::snprintf(written_format, sizeof written_format, "%%.%dg", decimals);
  // None from Python arrives as an empty optional and joins the items with nothing between them;
  // the single space is only the default of the Python argument.
  std::string delim = delimiter ? *delimiter : std::string();
  // The format has at most 14 characters, so the room is at least 28 and the unsigned subtraction
  // cannot wrap. With 5 decimals the format is "%.5g", 4 characters, which leaves 38 for the
  // delimiter; with 10 decimals it leaves 37.
  const size_t room = piece_max - std::strlen(written_format);
  // A longer delimiter is cut once here, before the loop, so every piece starts from the same
  // shortened text.
  if (delim.size() > room) delim.resize(room);
  std::string text;
  char buf[64];
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int r = std::snprintf(buf, sizeof buf, number_format, static_cast<double>(v.get(i)));
#pragma GCC diagnostic pop
    // snprintf returns the length the full text would have had, which can exceed the buffer.
    // Taking the smaller of that and 63 keeps the string inside what was written: a result of 70
    // yields 63 characters. A negative result, a formatting error, yields an empty piece.
    std::string piece(buf, r > 0 ? std::min<size_t>(static_cast<size_t>(r), sizeof buf - 1) : 0);
    if (i + 1 < n) piece += delim;
    // The cut comes after the delimiter is appended, so a long number pushes the delimiter out.
    // The double 0.1 with 800 decimals prints as 57 characters; 42 of them remain and the next
    // number follows directly.
    if (piece.size() > piece_max) piece.resize(piece_max);
    text += piece;
  }
  return text;
}

// One scan serves four Python methods: want_max picks the direction, and absolute compares
// magnitudes instead of signed values. For -3, 2, -3 the plain minimum is (-3, 0) and the absolute
// maximum is (3, 0). T has to be a signed type, since the start value for a maximum is the negated
// largest value.
template <class T>
py::tuple find_extreme(const zr::math::vec_t<T>& v, bool want_max, bool absolute) {
  const T big = std::numeric_limits<T>::max();
  // The start value is the far end of the range, so ordinary items replace it at once. The negated
  // maximum is used because numeric_limits min of a floating-point type is the smallest positive
  // normal number, not the lowest value.
  T best = want_max ? -big : big;
  // Stays at this value when no item replaces the start value, as for an empty vector; callers
  // recognise that case by the index and not by the returned number.
  uint64_t at = no_index;
  for (size_t i = 0; i < v.size(); ++i) {
    // With absolute set, the magnitude is also what gets returned, so the sign of the item found
    // is lost. A caller who needs it reads the vector again at the returned index.
    T x = absolute ? std::fabs(v.get(i)) : v.get(i);
    // The comparison is strict, so among equal items the first one keeps its index. A NaN compares
    // false in both directions and is passed over.
    if (want_max ? x > best : x < best) {
      best = x;
      at = i;
    }
  }
  // The value is returned as a double for both item types, and widening a float is exact. For an
  // empty vector the first entry is just the start value and carries no information.
  return py::make_tuple(static_cast<double>(best), at);
}

// Registers one Python class per item type, named by the suffix, such as vec_float. Methods that
// take an index or a range are wrapped in lambdas that test it first, since the container does
// not; methods whose arguments cannot lead outside the storage are bound directly. A new binding
// with an index needs the same kind of wrapper.
template <class T>
void declare_vec(py::module_& m, const std::string& suffix) {
  using V = zr::math::vec_t<T>;
  // The shared_ptr holder lets Python and C++ own one vector together. The suffix must be one of
  // the words item_words knows, because any other word is described as double-precision in the
  // class docstring.
  py::class_<V, std::shared_ptr<V>> c(m, ("vec_" + suffix).c_str(),
                                      ("A dense vector of " + item_words(suffix) + " items.").c_str());
  c.def(py::init<>(), "An empty vector.")
      .def(py::init([](uint64_t n) {
        // The test runs before the constructor, so a refused count raises ValueError without any
        // allocation being tried.
        check_count<T>(n);
        return V(n);
      }),
           py::arg("count"), "A vector of count zeros.")
      .def(py::init([](uint64_t n, T value) {
        check_count<T>(n);
        return V(n, value);
      }),
           py::arg("count"), py::arg("value"), "A vector of count copies of the value.")
      .def("__len__", &V::get_item_count, "The number of items.")
      .def("__str__", &vec_text<T>, py::arg("delimiter") = " ", py::arg("decimals") = 5,
           "The items as text ('%.<decimals>g' each, joined by the delimiter); '{empty}' when empty.")
      .def("__repr__", &vec_text<T>, py::arg("delimiter") = " ", py::arg("decimals") = 5,
           "The items as text ('%.<decimals>g' each, joined by the delimiter); '{empty}' when empty.")
      .def("__getitem__",
           [](const V& v, int32_t i) {
             // The parameter is signed so that a negative index arrives here and raises
             // IndexError; it does not count from the end as in a Python list. The test must
             // precede the cast, which would turn -1 into 2^64 - 1 and put that number into the
             // error message.
             if (i < 0) throw py::index_error("negative index");
             check_index(static_cast<uint64_t>(i), v.size(), "vector");
             return v.get(static_cast<uint64_t>(i));
           },
           py::arg("index"), "The item at the index; IndexError beyond the length.")
      .def("__setitem__",
           [](V& v, uint64_t i, T x) {
             // The index is unsigned here, so pybind11 already refuses a negative one with
             // TypeError before this body runs; only the upper bound is left to test.
             check_index(i, v.size(), "vector");
             v.set(i, x);
           },
           py::arg("index"), py::arg("value"), "Replaces the item at the index; IndexError beyond the length.");
  // The iterator class is nested in the vector class, so the float and double versions both carry
  // the name iterator without clashing. The size callback is asked again at each step, and the
  // item callback runs only after that test, which is why it can read without a check of its own.
  bind_index_iterator<V>(
      c, [](const V& v) { return v.size(); }, [](const V& v, size_t i) { return v.get(i); });
  // The operators are bound to the same methods as add_new, sub_new and mul_by_item_new further
  // down, so both spellings give the same result and neither operand changes. The product is
  // item-wise; the scalar product is the separate dot.
  c.def("__add__", &V::add_new, py::arg("other"), "A new vector of the item-wise sums (over the shorter length).")
      .def("__sub__", &V::sub_new,
           py::arg("other"), "A new vector of the item-wise differences (over the shorter length).")
      .def("__mul__", &V::mul_by_item_new,
           py::arg("other"), "A new vector of the item-wise products (over the shorter length).")
      .def("to_string", &vec_text<T>, py::arg("delimiter") = " ", py::arg("decimals") = 5,
           "The items as text ('%.<decimals>g' each, joined by the delimiter); '{empty}' when empty.")
      .def("get_data",
           [](const V& v) -> py::object {
             // An empty vector has no item 0 to read, so None stands for it. The declared return
             // type is a plain Python object because the two returns have different types.
             if (v.is_empty()) return py::none();
             return py::float_(static_cast<double>(v.get(0)));
           },
           "The first item, or None when empty.")
      .def("clear", &V::clear, py::arg("release"), "Removes every item (with release, frees the memory too).")
      .def("assign",
           [](V& v, uint64_t n, T x) {
             // Checked before the call, so a refused count leaves the old content in place.
             check_count<T>(n);
             v.assign(n, x);
           },
           py::arg("count"), py::arg("value"), "Replaces the content by count copies of the value.")
      .def("resize",
           [](V& v, uint64_t n, T x) {
             // The count is the new total length and not an increment, so it is compared with the
             // limit as it stands; expand, which takes an increment, needs another test.
             check_count<T>(n);
             v.resize(n, x);
           },
           py::arg("count"), py::arg("value"), "Cuts to count items or appends copies of the value up to count.")
      .def("expand",
           [](V& v, uint64_t n, T x) {
             // Written as a subtraction because size plus n could wrap around for an n near 2^64
             // and then look small. The size never exceeds max_size, so the difference cannot go
             // below zero.
             if (n > v.values.max_size() - v.size()) throw py::value_error("item count exceeds the maximum size");
             v.expand(n, x);
           },
           py::arg("count"), py::arg("value"), "Appends count copies of the value.")
      .def("insert_to_end", &V::insert_to_end, py::arg("other"), "Appends the items of another vector of the class.")
      .def("insert_at",
           [](V& v, uint64_t i, T x) {
             // The bound is size + 1 because the position just behind the last item is a valid
             // place to insert. With 3 items the indexes 0 to 3 pass and 3 appends; 4 raises an
             // error whose text gives the size as 4.
             check_index(i, v.size() + 1, "insert");
             v.insert_at(i, x);
           },
           py::arg("index"), py::arg("value"), "Inserts the value before the index (the length appends); IndexError "
           "beyond it.")
      .def("insert_at",
           [](V& v, uint64_t i, uint64_t n, T x) {
             // Two limits apply here: the index as in the single-item form, then the room left for
             // n more items. Both are tested before the vector changes. Python reaches this
             // overload by passing three arguments instead of two.
             check_index(i, v.size() + 1, "insert");
             if (n > v.values.max_size() - v.size()) throw py::value_error("item count exceeds the maximum size");
             v.insert_at(i, n, x);
           },
           py::arg("index"), py::arg("count"), py::arg("value"), "Inserts count copies of the value before the "
           "index; IndexError beyond the length.")
      .def("get_item_count", &V::get_item_count, "The number of items.")
      .def("size", &V::size, "The number of items.")
      .def("is_empty", &V::is_empty, "True without items.")
      .def("get",
           [](const V& v, uint64_t i) {
             check_index(i, v.size(), "vector");
             return v.get(i);
           },
           py::arg("index"), "The item at the index; IndexError beyond the length.")
      .def("set",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.set(i, x);
           },
           py::arg("index"), py::arg("value"), "Replaces the item at the index; IndexError beyond the length.")
      .def("mul_item_value",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.mul_item_value(i, x);
           },
           py::arg("index"), py::arg("value"), "Multiplies the item at the index by the value; IndexError beyond "
           "the length.")
      .def("add_one",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.add_one(i, x);
           },
           py::arg("index"), py::arg("value"), "Adds the value to the item at the index; IndexError beyond the "
           "length.")
      .def("mul_one",
           [](V& v, uint64_t i, T x) {
             check_index(i, v.size(), "vector");
             v.mul_one(i, x);
           },
           py::arg("index"), py::arg("value"), "Multiplies the item at the index by the value; IndexError beyond "
           "the length.")
      .def("assign_from", &V::assign_from, py::arg("other"), "Replaces the content by a copy of another vector.")
      .def("set_data",
           [](V& v, const py::sequence& seq) {
             // The whole sequence is converted before the vector is touched. If an item is not a
             // number, the TypeError leaves the old content intact, and Python code run by the
             // conversion of an item cannot meet a half-filled vector.
             std::vector<T> items = sequence_items<T>(seq);
             // The swap costs the same for any length, and the old items are freed with the local
             // vector at the end. The vector takes the length of the sequence, whatever it was
             // before.
             v.values.swap(items);
           },
           py::arg("items"), "Replaces the content by the numbers of a sequence.")
      .def("set_data_part",
           [](V& v, uint64_t i, uint64_t n, const V& src, uint64_t si) {
             // Both ranges use the same count but different vectors, so each needs its own test.
             // For a target of 5 items, index 3 with count 2 passes, while count 3 fails because
             // only 2 items remain. Nothing is copied unless both pass.
             check_range(i, n, v.size(), "target");
             check_range(si, n, src.size(), "source");
             v.set_data_part(i, n, src, si);
           },
           py::arg("index"), py::arg("count"), py::arg("other"), py::arg("other_index"),
           "Copies count items of another vector from other_index on to index on; IndexError for a range outside "
           "either.")
      .def("fill_from", &V::fill_from,
           py::arg("other"), "Copies another vector over the first items; False when it is longer.")
      .def("get_part",
           [](const V& v, uint64_t i, uint64_t n) {
             // A count of 0 is accepted for each index up to and including the length, so asking
             // for the part behind the last item gives an empty vector and not an error.
             check_range(i, n, v.size(), "part");
             return v.get_part(i, n);
           },
           py::arg("index"), py::arg("count"), "A new vector of count items from the index on; IndexError for a "
           "range outside.")
      .def("is_equal", &V::is_equal,
           py::arg("other"), "True when both are non-empty, of one length and equal item by item (within a small "
           "tolerance).")
      .def("fill_all_zeros", &V::fill_all_zeros, "Sets every item to 0.")
      .def("fill_all_ones", &V::fill_all_ones, "Sets every item to 1.")
      .def("set_value_to_all", &V::set_value_to_all, py::arg("value"), "Sets every item to the value.")
      .def("is_all_zero", &V::is_all_zero, "True when every item is 0.")
      .def("sum_items", &V::sum_items, "The sum of the items.")
      .def("sum_abs_items", &V::sum_abs_items, "The sum of the absolute values.")
      .def("sum_positive_items", &V::sum_positive_items, "The sum of the positive items.")
      .def("sum_negative_items", &V::sum_negative_items, "The sum of the negative items.")
      .def("length_sq", &V::length_sq, "The squared Euclidean length.")
      .def("length", &V::length, "The Euclidean length.")
      .def("dot", &V::dot, py::arg("other"), "The dot product (over the shorter length).")
      .def("get_nonzero_item_count", &V::calc_nonzero_item_count, "The number of non-zero items.")
      .def("calc_1_item_count", &V::calc_1_item_count, "The number of items equal to 1.")
      .def("calc_integer_item_count", &V::calc_integer_item_count, "The number of integral items.")
      .def("are_all_items_integers", &V::are_all_items_integers, "True when every item is integral.")
      .def("add_num", &V::add_num, py::return_value_policy::reference_internal,
           py::arg("value"), "Adds the value to every item; returns this vector.")
      .def("add_num_new", &V::add_num_new, py::arg("value"), "A new vector with the value added to every item.")
      .def("sub_num", &V::sub_num, py::return_value_policy::reference_internal,
           py::arg("value"), "Subtracts the value from every item; returns this vector.")
      .def("sub_num_new", &V::sub_num_new, py::arg("value"), "A new vector with the value subtracted from every item.")
      .def("mul_num", &V::mul_num, py::return_value_policy::reference_internal,
           py::arg("value"), "Multiplies every item by the value; returns this vector.")
      .def("mul_num_new", &V::mul_num_new, py::arg("value"), "A new vector with every item multiplied by the value.")
      .def("div_num", &V::div_num, py::return_value_policy::reference_internal,
           py::arg("value"), "Divides every item by the value (nothing for 0); returns this vector.")
      .def("div_num_new", &V::div_num_new,
           py::arg("value"), "A new vector with every item divided by the value (a copy for 0).")
      .def("minus", &V::minus, py::return_value_policy::reference_internal, "Negates every item; returns this vector.")
      .def("minus_new", &V::minus_new, "A new vector of the negated items.")
      .def("add", &V::add, py::return_value_policy::reference_internal,
           py::arg("other"), "Adds another vector item by item (over the shorter length); returns this vector.")
      .def("sub", &V::sub, py::return_value_policy::reference_internal,
           py::arg("other"), "Subtracts another vector item by item (over the shorter length); returns this vector.")
      .def("mul_by_item", &V::mul_by_item, py::return_value_policy::reference_internal,
           py::arg("other"), "Multiplies by another vector item by item (over the shorter length); returns this "
           "vector.")
      .def("div_by_item", &V::div_by_item, py::return_value_policy::reference_internal,
           py::arg("other"), "Divides by another vector item by item (over the shorter length); returns this vector.")
      .def("add_new", &V::add_new, py::arg("other"), "A new vector of the item-wise sums (over the shorter length).")
      .def("sub_new", &V::sub_new,
           py::arg("other"), "A new vector of the item-wise differences (over the shorter length).")
      .def("mul_by_item_new", &V::mul_by_item_new,
           py::arg("other"), "A new vector of the item-wise products (over the shorter length).")
      .def("div_by_item_new", &V::div_by_item_new,
           py::arg("other"), "A new vector of the item-wise quotients (over the shorter length).")
      .def("normalize", &V::normalize, py::return_value_policy::reference_internal,
           "Scales the vector to length 1 (nothing for length 0); returns this vector.")
      .def("is_normalized", &V::is_normalized, "True when the vector has length 1.")
      .def("find_min", [](const V& v) { return find_extreme(v, false, false); },
           "(smallest item, its index); index no_index when empty.")
      .def("find_max", [](const V& v) { return find_extreme(v, true, false); },
           "(largest item, its index); index no_index when empty.")
      .def("find_abs_min", [](const V& v) { return find_extreme(v, false, true); },
           "(smallest absolute value, its index); index no_index when empty.")
      .def("find_abs_max", [](const V& v) { return find_extreme(v, true, true); },
           "(largest absolute value, its index); index no_index when empty.")
      .def("find_min_max",
           [](const V& v) {
             // Finds both ends in one pass. The start values are crossed, lo at the top of the
             // range and hi at the bottom, so that the first ordinary item replaces both.
             const T big = std::numeric_limits<T>::max();
             T lo = big, hi = -big;
             bool found = false;
             for (size_t i = 0; i < v.size(); ++i) {
               const T x = v.get(i);
               // The two tests are independent and not an if with an else, since one item can be
               // both extremes: for the single item 4, hi and lo both become 4. For 3, -1, 5 the
               // pair goes from (3, 3) to (-1, 3) to (-1, 5).
               if (x > hi) hi = x, found = true;
               if (x < lo) lo = x, found = true;
             }
             // The flag comes first because the two numbers are only the start values when nothing
             // was found; a caller has to test it before using them.
             return py::make_tuple(found, static_cast<double>(lo), static_cast<double>(hi));
           },
           "(found, smallest item, largest item); found is False when empty.")
      .def("get_ndarray", &get_ndarray_vec<T>, "A numpy array copy of the items.");
}

// rows × cols must not overflow and must fit the storage.
template <class T>
void check_shape(uint64_t rows, uint64_t cols) {
  // Division shows the overflow without causing it, and the test for 0 columns guards that
  // division. With 2^33 rows and 2^31 columns the product would wrap to 0 and look like an empty
  // matrix; the quotient is 2^33 - 1, so the row count exceeds it and the shape is refused.
  if (cols != 0 && rows > std::numeric_limits<uint64_t>::max() / cols)
    throw py::value_error("rows x columns overflows");
  // The product is exact once the test above has passed. A shape with 0 rows or 0 columns counts
  // as zero items and is accepted.
  check_count<T>(rows * cols);
}

// The matrix counterpart of find_extreme: it scans the row-major storage as one flat run and
// returns a flat position, which find_min and find_max split into row and column. Between equal
// items the one earliest in row-major order wins.
template <class T>
py::tuple mat_extreme(const zr::math::mat_t<T>& m, bool want_max) {
  const T big = std::numeric_limits<T>::max();
  T best = want_max ? -big : big;
  uint64_t at = no_index;
  const T* d = m.get_data();
  // The comma joins both assignments into the one statement the if controls, so value and position
  // always change together.
  for (uint64_t i = 0; i < m.size(); ++i)
    if (want_max ? d[i] > best : d[i] < best) best = d[i], at = i;
  return py::make_tuple(static_cast<double>(best), at);
}

// Works like declare_vec for the matrix class. Its signatures also name the vector class of the
// same item type, as in multv or get_row_data, so that class has to be registered first for the
// generated signatures to show its Python name. Index errors take two forms here: wrappers that
// return an item or a sum raise IndexError, while the row and column operations bound directly
// report False.
template <class T>
void declare_mat(py::module_& m, const std::string& suffix) {
  using M = zr::math::mat_t<T>;
  using V = zr::math::vec_t<T>;
  // Row and column are tested separately because a column that is too large can still give a
  // position inside the storage. In a 2 x 3 matrix, (0, 4) would land on position 4, which is item
  // (1, 1). The lambda captures nothing, so the methods below can each hold a copy.
  auto in_shape = [](const M& a, uint64_t r, uint64_t col) {
    check_index(r, a.get_rows(), "row");
    check_index(col, a.get_cols(), "column");
  };
  // Used for the methods that return the matrix itself by reference. pybind11 then hands back the
  // Python object that already exists for it, so calls can be chained on one matrix without
  // copying it.
  const auto ref = py::return_value_policy::reference_internal;
  py::class_<M, std::shared_ptr<M>> c(m, ("mat_" + suffix).c_str(),
                                      ("A dense row-major matrix of " + item_words(suffix) + " items.").c_str());
  c.def(py::init<>(), "An empty 0 x 0 matrix.")
      .def(py::init([](uint64_t r, uint64_t col, T v) {
        // The constructor receives rows and columns separately, so their product has to be proved
        // representable before it runs.
        check_shape<T>(r, col);
        return M(r, col, v);
      }),
           py::arg("rows"), py::arg("cols"), py::arg("value"), "A rows x cols matrix holding the value everywhere.")
      .def("__len__", &M::get_item_count, "The number of items (rows x cols).")
      .def("__add__", &M::add_new,
           py::arg("other"), "A new matrix of the item-wise sums; empty (logged) for different sizes.")
      .def("__sub__", &M::sub_new,
           py::arg("other"), "A new matrix of the item-wise differences; empty (logged) for different sizes.")
      .def("get_data",
           [](const M& a) -> py::object {
             // The size is tested and not the row count, because a matrix may have rows and still
             // hold no items.
             if (a.size() == 0) return py::none();
             return py::float_(static_cast<double>(a.get_data()[0]));
           },
           "The first item, or None when empty.")
      .def("set_data",
           [](M& a, const py::sequence& seq) {
             // Conversion comes before the count test, so a sequence with a bad item raises
             // TypeError even when its length is wrong as well.
             std::vector<T> items = sequence_items<T>(seq);
             // Rows and columns stay as they are, so the number of items must match exactly; a 2 x
             // 3 matrix takes 6. Without this test the storage length would no longer equal rows
             // times columns, and checked indexes could point outside it.
             if (items.size() != a.size()) return false;
             a.values.swap(items);
             return true;
           },
           py::arg("items"), "Replaces the items (row-major) by the numbers of a sequence; False when the count "
           "differs.")
      .def("clear", &M::clear, py::arg("release"), "Makes the matrix 0 x 0 (with release, frees the memory too).")
      .def("init",
           [](M& a, uint64_t r, uint64_t col) {
             // Tested first, so an impossible shape raises ValueError before a second matrix is
             // made.
             check_shape<T>(r, col);
             M fresh;
             fresh.init(r, col);  // a failed allocation leaves the receiver as it was
             // The assignment is the last step, after everything that can refuse the shape, so the
             // receiver holds either its old state or the complete new one.
             a = std::move(fresh);
           },
           py::arg("rows"), py::arg("cols"), "Makes the matrix rows x cols of zeros.")
      .def("get_rows", &M::get_rows, "The number of rows.")
      .def("get_cols", &M::get_cols, "The number of columns.")
      .def("get_index", &M::get_index,
           py::arg("row"), py::arg("col"), "The row-major position of an item (not checked).")
      .def("get_row_col_from_index",
           [](const M& a, uint64_t i) -> py::tuple {
             // A position outside the matrix is an answer here and not an error, unlike in
             // get_idx. The test for 0 columns protects the division and the remainder in the next
             // statement.
             if (i >= a.size() || a.get_cols() == 0) return py::make_tuple(false, no_index, no_index);
             // In row-major order the quotient is the row and the remainder the column. For 3
             // columns, position 4 gives row 1 and column 1.
             return py::make_tuple(true, i / a.get_cols(), i % a.get_cols());
           },
           py::arg("index"), "(True, row, col) of a row-major position, or (False, no_index, no_index).")
      .def("get_item_count", &M::get_item_count, "The number of items.")
      .def("size", &M::size, "The number of items.")
      .def("is_empty", &M::is_empty, "True for a 0 x 0 matrix.")
      .def("is_square", &M::is_square, "True for a non-empty matrix of as many rows as columns.")
      .def("get",
           [in_shape](const M& a, uint64_t r, uint64_t col) {
             // The container's get does not test its arguments, so the shape test has to come
             // first; set and mul_item_value follow the same order.
             in_shape(a, r, col);
             return a.get(r, col);
           },
           py::arg("row"), py::arg("col"), "The item at (row, col); IndexError outside the matrix.")
      .def("get_idx",
           [](const M& a, uint64_t i) {
             // A flat position needs only one comparison with the item count, since each position
             // below it belongs to exactly one row and column.
             check_index(i, a.size(), "item");
             return a.get_idx(i);
           },
           py::arg("index"), "The item at a row-major position; IndexError beyond the items.")
      .def("set",
           [in_shape](M& a, uint64_t r, uint64_t col, T v) {
             in_shape(a, r, col);
             a.set(r, col, v);
           },
           py::arg("row"), py::arg("col"), py::arg("value"), "Replaces the item at (row, col); IndexError outside "
           "the matrix.")
      .def("set_idx",
           [](M& a, uint64_t i, T v) {
             check_index(i, a.size(), "item");
             a.set_idx(i, v);
           },
           py::arg("index"), py::arg("value"), "Replaces the item at a row-major position; IndexError beyond the "
           "items.")
      .def("assign_from", &M::assign_from, py::arg("other"), "Makes this matrix a copy of another one.")
      .def("mul_item_value",
           [in_shape](M& a, uint64_t r, uint64_t col, T v) {
             in_shape(a, r, col);
             a.mul_item_value(r, col, v);
           },
           py::arg("row"), py::arg("col"), py::arg("value"), "Multiplies the item at (row, col) by the value; "
           "IndexError outside the matrix.")
      .def("is_same_size", &M::is_same_size, py::arg("other"), "True when both have the same rows and columns.")
      .def("is_equal", &M::is_equal,
           py::arg("other"), "True when both are non-empty, of one size and equal item by item (within a small "
           "tolerance).")
      .def("is_all_zero", &M::is_all_zero, "True when every item is 0.")
      .def("fill_all_zeros", &M::fill_all_zeros, "Sets every item to 0.")
      .def("fill_all_ones", &M::fill_all_ones, "Sets every item to 1.")
      .def("set_value_to_all", &M::set_value_to_all, py::arg("value"), "Sets every item to the value.")
      .def("get_nonzero_cell_count_in_column", &M::get_nonzero_cell_count_in_column,
           py::arg("col"), "The non-zero items of a column; 0 beyond the columns.")
      .def("get_nonzero_cell_count_in_row", &M::get_nonzero_cell_count_in_row,
           py::arg("row"), "The non-zero items of a row; 0 beyond the rows.")
      .def("create_identity",
           [](M& a, uint64_t n) {
             // The size is used for both extents, so even a moderate number can overflow: 2^32
             // squared is 2^64. The quotient test refuses it, as 2^32 is more than 2^32 - 1.
             check_shape<T>(n, n);
             // The identity is built in a separate matrix and moved in at the end, as in init, so
             // a failed allocation does not disturb the old content.
             M fresh;
             fresh.create_identity(n);
             a = std::move(fresh);
           },
           py::arg("size"), "Makes the matrix the size x size identity.")
      .def("do_identity", &M::do_identity,
           "Writes the identity into the current shape; True when the matrix is square.")
      .def("is_identity", &M::is_identity, "True when the matrix is an identity.")
      .def("are_all_items_integers", &M::are_all_items_integers, "True when every item is integral.")
      .def("sum_items", &M::sum_items, "The sum of the items.")
      .def("sum_items_sq", &M::sum_items_sq, "The sum of the squared items.")
      .def("ability_multiplicated", &M::ability_multiplicated,
           py::arg("other"), "True when this matrix times other is defined (both non-empty, cols = other's rows).")
      .def("mult", [](const M& a, M& res, const M& b) { return a.mult(res, b); },
           py::arg("result"), py::arg("other"), "Writes this matrix times other into result; False (logged) when "
           "undefined or result is an operand.")
      .def("multv", &M::multv,
           py::arg("result"), py::arg("vec"), "Writes this matrix times a vector into the vector result; False "
           "(logged) for a wrong length.")
      .def("mult_tr", &M::mult_tr,
           py::arg("result"), py::arg("vec"), "Writes the transposed matrix times a vector into the vector result; "
           "False (logged) for a wrong length.")
      .def("get_transposed", &M::get_transposed,
           py::arg("out"), "Writes the transposed matrix into out; False when this one is empty.")
      .def("add_num", &M::add_num, ref, py::arg("value"), "Adds the value to every item; returns this matrix.")
      .def("add_num_new", &M::add_num_new, py::arg("value"), "A new matrix with the value added to every item.")
      .def("sub_num", &M::sub_num, ref, py::arg("value"), "Subtracts the value from every item; returns this matrix.")
      .def("sub_num_new", &M::sub_num_new, py::arg("value"), "A new matrix with the value subtracted from every item.")
      .def("mul_num", &M::mul_num, ref, py::arg("value"), "Multiplies every item by the value; returns this matrix.")
      .def("mul_num_new", &M::mul_num_new, py::arg("value"), "A new matrix with every item multiplied by the value.")
      .def("div_num", &M::div_num, ref,
           py::arg("value"), "Divides every item by the value (nothing for 0); returns this matrix.")
      .def("div_num_new", &M::div_num_new,
           py::arg("value"), "A new matrix with every item divided by the value (a copy for 0).")
      .def("add", &M::add, ref,
           py::arg("other"), "Adds another matrix of the same size item by item (logged, nothing done otherwise); "
           "returns this matrix.")
      .def("add_ex", &M::add_ex, ref,
           py::arg("other"), "Adds another matrix item by item over the rows and columns both have; returns this "
           "matrix.")
      .def("sub", &M::sub, ref,
           py::arg("other"), "Subtracts another matrix of the same size item by item (logged, nothing done "
           "otherwise); returns this matrix.")
      .def("sub_ex", &M::sub_ex, ref,
           py::arg("other"), "Subtracts another matrix item by item over the rows and columns both have; returns "
           "this matrix.")
      .def("mul_by_item", &M::mul_by_item, ref,
           py::arg("other"), "Multiplies by another matrix of the same size item by item (logged, nothing done "
           "otherwise); returns this matrix.")
      .def("mul_by_item_ex", &M::mul_by_item_ex, ref,
           py::arg("other"), "Multiplies by another matrix item by item over the rows and columns both have; "
           "returns this matrix.")
      .def("div_by_item", &M::div_by_item, ref,
           py::arg("other"), "Divides by another matrix of the same size item by item (logged, nothing done "
           "otherwise); returns this matrix.")
      .def("div_by_item_ex", &M::div_by_item_ex, ref,
           py::arg("other"), "Divides by another matrix item by item over the rows and columns both have; returns "
           "this matrix.")
      .def("add_new", &M::add_new,
           py::arg("other"), "A new matrix of the item-wise sums; empty (logged) for different sizes.")
      .def("sub_new", &M::sub_new,
           py::arg("other"), "A new matrix of the item-wise differences; empty (logged) for different sizes.")
      .def("mul_by_item_new", &M::mul_by_item_new,
           py::arg("other"), "A new matrix of the item-wise products; empty (logged) for different sizes.")
      .def("div_by_item_new", &M::div_by_item_new,
           py::arg("other"), "A new matrix of the item-wise quotients; empty (logged) for different sizes.")
      .def("resize",
           [](M& a, uint64_t r, uint64_t col) {
             // Only the new shape is tested. The resize then works on the matrix itself, because
             // the items common to both shapes have to be carried over.
             check_shape<T>(r, col);
             a.resize(r, col);
           },
           py::arg("rows"), py::arg("cols"), "Makes the matrix rows x cols, keeping the items both shapes have (new "
           "ones 0).")
      .def("find_min",
           [](const M& a) -> py::tuple {
             // Reuses the flat search and takes its tuple apart: entry 0 is the value, already a
             // Python float, and entry 1 the position.
             py::tuple t = mat_extreme(a, false);
             const uint64_t i = t[1].cast<uint64_t>();
             // This test must come before the division: an empty matrix can have 0 columns, and
             // no_index divided by a real column count would look like a row number.
             if (i == no_index) return py::make_tuple(t[0], no_index, no_index);
             // For 3 columns, a smallest item at position 5 is reported as row 1, column 2.
             return py::make_tuple(t[0], i / a.get_cols(), i % a.get_cols());
           },
           "(smallest item, its row, its column); no_index for both when empty.")
      .def("find_max",
           [](const M& a) -> py::tuple {
             py::tuple t = mat_extreme(a, true);
             const uint64_t i = t[1].cast<uint64_t>();
             // As in find_min, the missing position is handled before the column count is used as
             // a divisor.
             if (i == no_index) return py::make_tuple(t[0], no_index, no_index);
             return py::make_tuple(t[0], i / a.get_cols(), i % a.get_cols());
           },
           "(largest item, its row, its column); no_index for both when empty.")
      .def("find_min_idx", [](const M& a) { return mat_extreme(a, false); },
           "(smallest item, its row-major position); no_index when empty.")
      .def("find_max_idx", [](const M& a) { return mat_extreme(a, true); },
           "(largest item, its row-major position); no_index when empty.")
      .def("set_values_row", &M::set_values_row,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Writes the vector's items into row row from column col "
           "on; False outside the matrix.")
      .def("add_values_row", &M::add_values_row,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Adds the vector's items to row row from column col on; "
           "False outside the matrix.")
      .def("sub_values_row", &M::sub_values_row,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Subtracts the vector's items from row row from column "
           "col on; False outside the matrix.")
      .def("mul_values_row", &M::mul_values_row,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Multiplies row row from column col on by the vector's "
           "items; False outside the matrix.")
      .def("div_values_row", &M::div_values_row,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Divides row row from column col on by the vector's "
           "items; False outside the matrix.")
      .def("set_values_col", &M::set_values_col,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Writes the vector's items into column col from row row "
           "on; False outside the matrix.")
      .def("add_values_col", &M::add_values_col,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Adds the vector's items to column col from row row on; "
           "False outside the matrix.")
      .def("sub_values_col", &M::sub_values_col,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Subtracts the vector's items from column col from row "
           "row on; False outside the matrix.")
      .def("mul_values_col", &M::mul_values_col,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Multiplies column col from row row on by the vector's "
           "items; False outside the matrix.")
      .def("div_values_col", &M::div_values_col,
           py::arg("row"), py::arg("col"), py::arg("vec"), "Divides column col from row row on by the vector's "
           "items; False outside the matrix.")
      .def("add_value_row", &M::add_value_row,
           py::arg("row"), py::arg("value"), "Adds the value to every item of a row; False beyond the rows.")
      .def("sub_value_row", &M::sub_value_row,
           py::arg("row"), py::arg("value"), "Subtracts the value from every item of a row; False beyond the rows.")
      .def("mul_value_row", &M::mul_value_row,
           py::arg("row"), py::arg("value"), "Multiplies every item of a row by the value; False beyond the rows.")
      .def("div_value_row", &M::div_value_row,
           py::arg("row"), py::arg("value"), "Divides every item of a row by the value; False beyond the rows.")
      .def("add_value_col", &M::add_value_col,
           py::arg("col"), py::arg("value"), "Adds the value to every item of a column; False beyond the columns.")
      .def("sub_value_col", &M::sub_value_col,
           py::arg("col"), py::arg("value"), "Subtracts the value from every item of a column; False beyond the "
           "columns.")
      .def("mul_value_col", &M::mul_value_col,
           py::arg("col"), py::arg("value"), "Multiplies every item of a column by the value; False beyond the "
           "columns.")
      .def("div_value_col", &M::div_value_col,
           py::arg("col"), py::arg("value"), "Divides every item of a column by the value; False beyond the columns.")
      .def("get_row_data", [](const M& a, uint64_t r, V& out) { return a.get_row_data(r, out); },
           py::arg("row"), py::arg("out"), "Writes a row into the vector out; False beyond the rows.")
      .def("get_column_data", [](const M& a, uint64_t col, V& out) { return a.get_column_data(col, out); },
           py::arg("col"), py::arg("out"), "Writes a column into the vector out; False beyond the columns.")
      .def("calc_sum_of_row",
           [](const M& a, uint64_t r) {
             // Any number could be a valid sum, so the result itself cannot signal a bad row. The
             // index is therefore tested here and raises, unlike in get_row_data, which has a bool
             // to return.
             check_index(r, a.get_rows(), "row");
             return a.calc_sum_of_row(r);
           },
           py::arg("row"), "The sum of a row; IndexError beyond the rows.")
      .def("calc_sum_of_column",
           [](const M& a, uint64_t col) {
             // Tested against the columns and not the rows; in a matrix that is not square, mixing
             // up the two would let a wrong index through or refuse a good one.
             check_index(col, a.get_cols(), "column");
             return a.calc_sum_of_column(col);
           },
           py::arg("col"), "The sum of a column; IndexError beyond the columns.")
      .def("get_ndarray", &get_ndarray_mat<T>, "A numpy array copy of the matrix (rows x cols).");
}

using shape_list = std::vector<py::ssize_t>;

// Turns a Python list into the fixed array of nine numbers used for extents and for indexes alike.
// Unused places must be written out by the caller, as 1 for an extent and 0 for an index: a 3 x 1
// x 4 array has the extents 3, 1, 4, 1, 1, 1, 1, 1, 1.
zr::math::shape_t to_shape(const std::vector<uint32_t>& v, const char* what) {
  // A shorter list is refused and not padded, since this function cannot tell whether 1 or 0 would
  // be the right filler. The text passed in only names the argument in the error message.
  if (v.size() != 9) throw py::type_error(std::string(what) + " must be a sequence of exactly nine ints");
  zr::math::shape_t s;
  // The length is known to be nine here, so both sides stay in bounds and no place of the new
  // shape is left unset.
  for (size_t k = 0; k < 9; ++k) s[k] = v[k];
  return s;
}

// The shape keeps 32-bit strides: extents after the first that multiply to 2^32 or more would give
// several index tuples one position, so such a shape is refused.
template <class T>
void check_mdn_shape(const zr::math::shape_t& s) {
  unsigned __int128 inner = 1;
  for (size_t k = 1; k < s.size(); ++k) inner *= s[k];
  if (inner == 0 || s[0] == 0) return;  // no items
  // The first extent does not count towards this limit. Extents 1, 65536, 65536 have an inner
  // product of 2^32 and are refused, while 65536, 65536 followed by ones has an inner product of
  // 65536 and goes on to the count test.
  if (inner > 0xffffffffu) throw py::value_error("extents after the first multiply to 2^32 or more");
  // The inner product is at most 2^32 - 1 at this point, so the cast loses nothing, and multiplied
  // by a 32-bit first extent it still fits 64 bits. Extents 3, 1, 4 give 4 times 3, that is 12
  // items.
  check_count<T>(static_cast<uint64_t>(inner) * s[0]);
}

// Registers one array class per item type. Access outside the shape does not raise here, in
// contrast to the vector and matrix classes: the setters return False and the getters return 0, so
// a 0 that was read may be a stored item or a position outside. A list of indexes that is not nine
// long still raises TypeError.
template <class T>
void declare_mdn_array(py::module_& m, const std::string& suffix) {
  using A = zr::math::mdn_array_t<T>;
  py::class_<A, std::shared_ptr<A>> c(
      m, ("mdn_array_" + suffix).c_str(),
      ("An n-dimensional array of " + item_words(suffix) + " items over an mdn_shape, row-major.").c_str());
  // An array can be made from an mdn_shape object or from a list of nine extents. Both ways run
  // the same shape test before the array is created, so a third constructor would have to call it
  // too.
  c.def(py::init([](const zr::math::mdn_shape& s) {
     check_mdn_shape<T>(s.get_ushape());
     return std::make_shared<A>(s);
   }),
        py::arg("shape"), "A zero-filled array of an mdn_shape; ValueError when the extents after the first multiply to "
        "2^32 or more.")
      .def(py::init([](const std::vector<uint32_t>& ext) {
        // The list is first brought to nine places, which raises TypeError for a wrong length;
        // only then are the extents judged, which raises ValueError.
        const zr::math::shape_t s = to_shape(ext, "extents");
        check_mdn_shape<T>(s);
        return std::make_shared<A>(s);
      }),
           py::arg("extents"), "A zero-filled array of nine extents; ValueError when the extents after the first multiply to "
           "2^32 or more.")
      .def("__len__", &A::get_item_count, "The number of items.")
      .def("__str__", [](const A& a) { return std::string(a.to_string()); },
           "A one-line summary (dimension, sizes, shape, strides).")
      .def("to_string", [](const A& a) { return std::string(a.to_string()); },
           "A one-line summary (dimension, sizes, shape, strides).")
      .def("get_shape", [](const A& a) { return std::make_shared<zr::math::mdn_shape>(a.get_shape()); },
           "A copy of the array's mdn_shape.")
      .def("get_data", [](const A& a) { return a.get_data(); }, "The items in row-major order, as a list.")
      .def("get_dimension", &A::get_dimension, "The number of dimensions in use.")
      .def("get_item_size", [](const A&) { return A::get_item_size(); }, "The size of one item in bytes.")
      .def("get_item_count", &A::get_item_count, "The number of items.")
      .def("get_full_size", &A::get_full_size, "The size of all items in bytes.")
      .def("clear", &A::clear, "Sets every item to 0.")
      .def("set_all", &A::set_all, py::arg("value"), "Sets every item to the value.")
      .def("set", [](A& a, T v, const std::vector<uint32_t>& idx) { return a.set(v, to_shape(idx, "indexes")); },
           py::arg("value"), py::arg("indexes"), "Sets the item at nine indexes; False outside the shape.")
      .def("set_by_index",
           [](A& a, T v, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3, uint32_t i4, uint32_t i5, uint32_t i6,
              uint32_t i7, uint32_t i8) { return a.set_by_index(v, i0, i1, i2, i3, i4, i5, i6, i7, i8); },
           py::arg("value"), py::arg("i0"), py::arg("i1"), py::arg("i2"), py::arg("i3"), py::arg("i4"), py::arg("i5"),
           py::arg("i6"), py::arg("i7"), py::arg("i8"), "Sets the item at the indexes i0..i8; False outside the "
           "shape.")
      .def("set_by_pos", [](A& a, T v, uint64_t pos) { return a.set_by_pos(v, pos); },
           py::arg("value"), py::arg("pos"), "Sets the item at a row-major position; False beyond the items.")
      .def("get", [](const A& a, const std::vector<uint32_t>& idx) { return a.get(to_shape(idx, "indexes")); },
           py::arg("indexes"), "The item at nine indexes; 0 outside the shape.")
      .def("get_by_index", &A::get_by_index,
           py::arg("i0"), py::arg("i1"), py::arg("i2"), py::arg("i3"), py::arg("i4"), py::arg("i5"), py::arg("i6"),
           py::arg("i7"), py::arg("i8"), "The item at the indexes i0..i8; 0 outside the shape.")
      .def("get_by_pos", &A::get_by_pos, py::arg("pos"), "The item at a row-major position; 0 beyond the items.")
      .def("is_equal", &A::is_equal, py::arg("other"), "True when both have the same shape and items.")
      .def("swap", &A::swap, py::arg("other"), "Exchanges shape and items with another array; False for itself.")
      .def("swap_data", &A::swap_data,
           py::arg("other"), "Exchanges the items with an array of the same shape; False otherwise.")
      .def("copy_from", &A::copy_from,
           py::arg("other"), "Copies the items of an array of the same shape; False otherwise.")
      .def("add", &A::add, py::arg("other"), "Adds the items of an array of the same shape; False otherwise.")
      .def("sub", &A::sub, py::arg("other"), "Subtracts the items of an array of the same shape; False otherwise.")
      .def("mul", &A::mul, py::arg("value"), "Multiplies every item by the value.")
      .def("get_ndarray", &get_ndarray<T>,
           "A numpy array copy of the items, shaped by the extents up to the last one above 1.");
}

}  // namespace

// The type and its suffix have to be kept in step by hand: the suffix forms the Python class name
// and picks the wording of the docstring, and the compiler does not compare it with the type.
void declare_mdn_arrays(py::module_& m) {
  // The type is signed char and not plain char because pybind11 converts plain char as a
  // one-character string, while signed char is treated as an integer.
  declare_mdn_array<signed char>(m, "s8");
  declare_mdn_array<int>(m, "int");
  declare_mdn_array<float>(m, "float");
  declare_mdn_array<double>(m, "double");
}

// float and double become two unrelated Python classes, so a method of one does not accept a
// vector of the other. A further item type would need a floating-point or signed type, as the
// searches for extremes start from the negated maximum.
void declare_vecs(py::module_& m) {
  declare_vec<float>(m, "float");
  declare_vec<double>(m, "double");
}

// The item types match those of declare_vecs, because each matrix class takes and fills vectors of
// its own item type. A matrix type added here without its vector class would register, but its
// vector methods could not be called from Python.
void declare_mats(py::module_& m) {
  declare_mat<float>(m, "float");
  declare_mat<double>(m, "double");
}

}  // namespace plivex::containers
