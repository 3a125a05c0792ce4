// Python class formula_encoder over the encoder of the formula language.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>

#include "encoder/formula_encoder.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

void bind_formula_encoder(py::module_& m) {
  using zr::enc::formula_encoder;
  py::class_<formula_encoder, std::shared_ptr<formula_encoder>>(m, "formula_encoder")
      .def(py::init<>())
      .def("init_encoder", &formula_encoder::init_encoder)
      .def("get_model_name", [](const formula_encoder& e) { return e.get_name(); });
}

}  // namespace plivex
