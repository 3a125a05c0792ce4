#pragma once
// Shared helpers of the Python container classes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace plivex::containers {

namespace py = pybind11;

inline constexpr std::uint64_t no_index = std::numeric_limits<std::uint64_t>::max();

// Every index that reaches the containers from Python goes through here: the containers
// themselves do not test indexes in their hot paths.
inline void check_index(std::uint64_t i, std::uint64_t n, const char* what) {
  if (i >= n)
    throw py::index_error(std::string(what) + " index " + std::to_string(i) + " out of range (size " +
                          std::to_string(n) + ")");
}

inline void check_range(std::uint64_t first, std::uint64_t count, std::uint64_t n, const char* what) {
  if (first > n || count > n - first)
    throw py::index_error(std::string(what) + " range [" + std::to_string(first) + ", +" + std::to_string(count) +
                          ") out of range (size " + std::to_string(n) + ")");
}

// Escape '%' so that a user text can sit inside a printf format.
inline std::string escape_percent(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Converts a Python sequence of numbers to T, refusing strings and non-numbers with
// TypeError. Lists and tuples of floats take a direct path: bulk loads of millions of
// items stay cheap.
template <class T>
std::vector<T> sequence_items(const py::sequence& seq) {
  if (py::isinstance<py::str>(seq) || py::isinstance<py::bytes>(seq))
    throw py::type_error("a sequence of numbers is required");
  py::object fast = py::reinterpret_steal<py::object>(PySequence_Fast(seq.ptr(), "a sequence is required"));
  if (!fast) throw py::error_already_set();
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(fast.ptr());
  PyObject** items = PySequence_Fast_ITEMS(fast.ptr());
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* o = items[i];
    if constexpr (std::is_floating_point_v<T>) {
      if (PyFloat_CheckExact(o)) {
        out.push_back(static_cast<T>(PyFloat_AS_DOUBLE(o)));
        continue;
      }
    }
    py::detail::make_caster<T> conv;
    if (!conv.load(o, true)) throw py::type_error("an item is not a number of the element type");
    out.push_back(py::detail::cast_op<T>(conv));
  }
  return out;
}

// The items a type word of the class names stands for, for the class docstrings.
inline std::string item_words(const std::string& word) {
  if (word == "s8") return "signed 8-bit integer";
  if (word == "u8") return "unsigned 8-bit integer";
  if (word == "int") return "32-bit integer";
  if (word == "u32") return "unsigned 32-bit integer";
  if (word == "s64") return "64-bit integer";
  if (word == "u64") return "unsigned 64-bit integer";
  if (word == "float") return "single-precision";
  return "double-precision";
}

void declare_strings(py::module_& m);
void declare_zr_vectors(py::module_& m);
void declare_mdn_arrays(py::module_& m);
void declare_vecs(py::module_& m);
void declare_mats(py::module_& m);
void declare_cells(py::module_& m);
void declare_sp_vecs(py::module_& m);
void declare_sp_mats(py::module_& m);

}  // namespace plivex::containers

namespace plivex::containers {

// Iterator that walks a container by index and re-reads its length at every step, so a
// container that grows or shrinks during the loop is never read out of bounds. It keeps
// its container's Python object alive.
template <class V>
struct index_iterator {
  py::object owner;
  std::size_t next = 0;
};

template <class V, class Class, class Size, class Item>
void bind_index_iterator(Class& cls, Size size, Item item) {
  using It = index_iterator<V>;
  py::class_<It>(cls, "iterator", "Walks the items of its container, first to last.", py::module_local())
      .def("__iter__", [](py::object self) { return self; }, "The iterator itself.")
      .def(
          "__next__",
          [size, item](It& it) {
            const V& v = it.owner.template cast<const V&>();
            if (it.next >= size(v)) {
              it.next = static_cast<std::size_t>(-1);  // stays exhausted
              throw py::stop_iteration();
            }
            return item(v, it.next++);
          },
          "The next item; StopIteration after the last.");
  cls.def("__iter__", [](py::object self) { return It{self, 0}; }, "An iterator over the items, first to last.");
}

}  // namespace plivex::containers
