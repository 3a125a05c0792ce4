// Python class mdn_shape and the functions create_ushape and create_uinfo.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/mdn_array.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::math::mdn_shape;
using zr::math::shape_t;
using nine = std::vector<uint32_t>;

// Returned by get_pos() for an index tuple that names no position. A real position lies below the
// item count, so it can never equal this largest 64-bit value.
constexpr uint64_t no_position = std::numeric_limits<uint64_t>::max();

// Bridge from a Python list to the fixed array that the C++ shape code takes. It serves the calls
// that need all nine slots: the list constructor, check_indexes and create_uinfo. fill_slots() is
// the variant that accepts shorter lists.
shape_t to_nine(const nine& v) {
  // The test has to come before the loop, which reads v[0] to v[8] without bounds checks. pybind11
  // passes the exception on as a Python TypeError, so a list of two extents is refused and not
  // padded.
  if (v.size() != 9) throw py::type_error("a list of exactly nine extents is required");
  shape_t s;
  for (size_t k = 0; k < 9; ++k) s[k] = v[k];
  return s;
}

// None as the separator joins the entries without one.
const char* sep_of(const std::optional<std::string>& sep) { return sep ? sep->c_str() : nullptr; }

// The elements are copied into a vector, which pybind11 turns into a new Python list; changing
// that list leaves the shape as it was.
nine from_nine(const shape_t& s) { return nine(s.begin(), s.end()); }

// Slots of a short list replace the default when positive; a list longer than nine is ignored.
shape_t fill_slots(const std::vector<int64_t>& items, uint32_t def) {
  shape_t s;
  s.fill(def);
  // With items {3, 0, 5} and def 1 the result is 3, 1, 5, 1, 1, 1, 1, 1, 1: the 0 is not positive,
  // so slot 1 keeps the default. An empty list leaves all nine slots at def.
  if (!items.empty() && items.size() <= 9)
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k] > 0) s[k] = static_cast<uint32_t>(items[k]);
  return s;
}

uint64_t get_pos(const mdn_shape& shape, const std::vector<int64_t>& indexes) {
  // Indexes above 4294967295 are turned away before fill_slots() narrows them to 32 bits;
  // 4294967296 would otherwise wrap to 0 and pass as a valid index. Negative values get through
  // here and become 0 in fill_slots().
  for (int64_t v : indexes)
    if (v > std::numeric_limits<uint32_t>::max()) return no_position;
  const shape_t idx = fill_slots(indexes, 0);
  const unsigned long pos = shape.get_pos(idx);
  // An index may fit in 32 bits and still lie outside the shape, so only a result below the item
  // count is handed on as a position.
  return pos < shape.get_item_count() ? pos : no_position;
}

}  // namespace

void bind_shapes(py::module_& m) {
  // The shared_ptr holder lets Python and C++ code own the same shape together. pybind11 picks the
  // constructor by argument type, trying them in the order of registration: a list of nine takes
  // the first, mdn_shape(3, 4) the second.
  py::class_<mdn_shape, std::shared_ptr<mdn_shape>>(
      m, "mdn_shape", "An index space of one to nine dimensions, laid out row-major; it never changes once built.")
      .def(py::init([](const nine& extents) { return std::make_shared<mdn_shape>(to_nine(extents)); }),
           py::arg("extents"), "A shape from nine extents (create_ushape() makes them from a short list).")
      .def(py::init([](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
             // Extents left out arrive as 1, so mdn_shape(3, 4) calls this with 3, 4, 1, 1, 1, 1,
             // and the padding leaves the item count at 12.
             return std::make_shared<mdn_shape>(a, b, c, d, e, f);
           }),
           py::arg("a"), py::arg("b") = 1, py::arg("c") = 1, py::arg("d") = 1, py::arg("e") = 1, py::arg("f") = 1,
           "A shape from up to six extents.")
      .def(
          "__str__", [](const mdn_shape& s, const std::optional<std::string>& sep) { return std::string(s.get_shape_info_str(sep_of(sep))); },
          py::arg("sep") = ", ", "The extents of the dimensions in use, joined by sep inside square brackets.")
      .def(
          "__repr__", [](const mdn_shape& s, const std::optional<std::string>& sep) { return std::string(s.get_shape_info_str(sep_of(sep))); },
          py::arg("sep") = ", ", "The extents of the dimensions in use, joined by sep inside square brackets.")
      .def("is_equal", &mdn_shape::is_equal, py::arg("other"),
           "True when both shapes have the same dimension, item count and nine extents.")
      .def("get_dimension", &mdn_shape::get_dimension, "The number of dimensions in use (1 to 9).")
      .def("get_max_dimension", &mdn_shape::get_max_dimension, "The largest possible dimension, 9.")
      .def("get_item_count", &mdn_shape::get_item_count, "The number of positions: the product of the nine extents.")
      .def("get_dim", &mdn_shape::get_dim, py::arg("dim"), "The extent of dimension dim; 0 beyond the ninth.")
      .def("check_dim", &mdn_shape::check_dim, py::arg("dim"), py::arg("index"),
           "True when the index lies below the extent of dimension dim.")
      .def(
          "check_indexes", [](const mdn_shape& s, const nine& idx) { return s.check_indexes(to_nine(idx)); },
          py::arg("indexes"), "True when each of the nine indexes lies below the extent of its slot.")
      .def("get_pos", &get_pos, py::arg("indexes"),
           "The row-major position of an index tuple (missing or non-positive entries count 0), or no_index when "
           "it lies outside the shape.")
      .def("get_indexes_info", &mdn_shape::get_indexes_info, py::arg("in_pos"),
           "The index tuple of a position, one entry per dimension in use; empty when the position is outside.")
      .def(
          "get_indexes_str",
          [](const mdn_shape& s, unsigned long pos, const std::optional<std::string>& sep) {
            return std::string(s.get_indexes_str(pos, sep_of(sep)));
          },
          py::arg("in_pos"), py::arg("sep") = ",",
          "The index tuple of a position as text ('[2,1]'); '' when the position is outside.")
      .def(
          "get_ushape", [](const mdn_shape& s) { return from_nine(s.get_ushape()); }, "The nine extents as a list.")
      .def(
          "get_strides", [](const mdn_shape& s) { return from_nine(s.get_strides()); }, "The nine strides as a list.")
      .def("get_shape_info", &mdn_shape::get_shape_info,
           "The leading extents greater than 1, up to the first extent of 1.")
      .def("get_strides_info", &mdn_shape::get_strides_info,
           "The leading strides greater than 1 (so without the last stride, 1).")
      .def(
          "get_shape_info_str", [](const mdn_shape& s, const std::optional<std::string>& sep) { return std::string(s.get_shape_info_str(sep_of(sep))); },
          py::arg("sep") = ", ", "The extents of the dimensions in use as text ('[3, 4]').")
      .def(
          "get_strides_info_str",
          [](const mdn_shape& s, const std::optional<std::string>& sep) { return std::string(s.get_strides_info_str(sep_of(sep))); },
          py::arg("sep") = ", ", "The strides of the dimensions in use as text.");

  // create_ushape([2, 3]) gives [2, 3, 1, 1, 1, 1, 1, 1, 1], a list that the nine-extent
  // constructor accepts. With def=0 the free slots hold 0, as get_pos() fills them for indexes.
  m.def(
      "create_ushape",
      [](const std::vector<int64_t>& info, uint32_t def) { return from_nine(fill_slots(info, def)); },
      py::arg("shape_info"), py::arg("def") = 1,
      "Nine extents from a short list: entry k replaces slot k when positive, the other slots hold def (a list of "
      "more than nine entries is ignored).");
  // Unlike create_ushape() this needs the full nine entries, because the list goes through
  // to_nine(); a shorter one raises a TypeError.
  m.def(
      "create_uinfo", [](const nine& values) { return zr::math::create_uinfo(to_nine(values)); }, py::arg("ushape"),
      "The leading entries greater than 1 of nine extents, up to the first 0 or 1.");
}

}  // namespace plivex
