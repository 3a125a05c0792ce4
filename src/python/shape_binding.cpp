// Python class mdn_shape and the functions create_ushape and create_uinfo.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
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

constexpr uint64_t no_position = std::numeric_limits<uint64_t>::max();

shape_t to_nine(const nine& v) {
  if (v.size() != 9) throw py::type_error("a list of exactly nine extents is required");
  shape_t s;
  for (size_t k = 0; k < 9; ++k) s[k] = v[k];
  return s;
}

// A shape's extents: one to nine of them, the slots after the last given holding 1.
shape_t to_extents(const nine& v) {
  if (v.empty() || v.size() > 9) throw py::type_error("a list of one to nine extents is required");
  shape_t s;
  s.fill(1);
  for (size_t k = 0; k < v.size(); ++k) s[k] = v[k];
  return s;
}

nine from_nine(const shape_t& s) { return nine(s.begin(), s.end()); }

// Slots of a short list replace the default when positive; a list longer than nine is ignored.
shape_t fill_slots(const std::vector<int64_t>& items, uint32_t def) {
  shape_t s;
  s.fill(def);
  if (!items.empty() && items.size() <= 9)
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k] > 0) s[k] = static_cast<uint32_t>(items[k]);
  return s;
}

uint64_t get_pos(const mdn_shape& shape, const std::vector<int64_t>& indexes) {
  for (int64_t v : indexes)
    if (v > std::numeric_limits<uint32_t>::max()) return no_position;
  const shape_t idx = fill_slots(indexes, 0);
  const unsigned long pos = shape.get_pos(idx);
  return pos < shape.get_item_count() ? pos : no_position;
}

}  // namespace

void bind_shapes(py::module_& m) {
  py::class_<mdn_shape, std::shared_ptr<mdn_shape>>(m, "mdn_shape")
      .def(py::init([](const nine& extents) { return std::make_shared<mdn_shape>(to_extents(extents)); }))
      .def(py::init([](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
             return std::make_shared<mdn_shape>(a, b, c, d, e, f);
           }),
           py::arg("a"), py::arg("b") = 1, py::arg("c") = 1, py::arg("d") = 1, py::arg("e") = 1, py::arg("f") = 1)
      .def(
          "__str__", [](const mdn_shape& s, const std::string& sep) { return std::string(s.get_shape_info_str(sep.c_str())); },
          py::arg("sep") = ", ")
      .def(
          "__repr__", [](const mdn_shape& s, const std::string& sep) { return std::string(s.get_shape_info_str(sep.c_str())); },
          py::arg("sep") = ", ")
      .def("is_equal", &mdn_shape::is_equal)
      .def("get_dimension", &mdn_shape::get_dimension)
      .def("get_max_dimension", &mdn_shape::get_max_dimension)
      .def("get_item_count", &mdn_shape::get_item_count)
      .def("get_dim", &mdn_shape::get_dim)
      .def("check_dim", &mdn_shape::check_dim)
      .def("check_indexes", [](const mdn_shape& s, const nine& idx) { return s.check_indexes(to_nine(idx)); })
      .def("get_pos", &get_pos)
      .def("get_indexes_info", &mdn_shape::get_indexes_info)
      .def(
          "get_indexes_str",
          [](const mdn_shape& s, unsigned long pos, const std::string& sep) {
            return std::string(s.get_indexes_str(pos, sep.c_str()));
          },
          py::arg("in_pos"), py::arg("sep") = ",")
      .def("get_ushape", [](const mdn_shape& s) { return from_nine(s.get_ushape()); })
      .def("get_strides", [](const mdn_shape& s) { return from_nine(s.get_strides()); })
      .def("get_shape_info", &mdn_shape::get_shape_info)
      .def("get_strides_info", &mdn_shape::get_strides_info)
      .def(
          "get_shape_info_str", [](const mdn_shape& s, const std::string& sep) { return std::string(s.get_shape_info_str(sep.c_str())); },
          py::arg("sep") = ", ")
      .def(
          "get_strides_info_str",
          [](const mdn_shape& s, const std::string& sep) { return std::string(s.get_strides_info_str(sep.c_str())); },
          py::arg("sep") = ", ");

  m.def(
      "create_ushape",
      [](const std::vector<int64_t>& info, uint32_t def) { return from_nine(fill_slots(info, def)); },
      py::arg("shape_info"), py::arg("def") = 1);
  m.def("create_uinfo", [](const nine& values) { return zr::math::create_uinfo(to_nine(values)); });
}

}  // namespace plivex
