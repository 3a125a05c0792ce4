// Python class formula_encoder over the encoder of the formula language.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <vector>

#include "encoder/formula_encoder.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

zr::zr_vector<int> to_ints(const std::vector<int>& v) {
  zr::zr_vector<int> out;
  out.assign(v.begin(), v.end());
  return out;
}

}  // namespace

void bind_formula_encoder(py::module_& m) {
  using zr::enc::formula_encoder;
  // Positional arguments only, as the encoder's callers pass them.
  py::class_<formula_encoder, std::shared_ptr<formula_encoder>>(m, "formula_encoder")
      .def(py::init<>())
      .def("init_encoder", &formula_encoder::init_encoder)
      .def("set_force_wcnf_mode", &formula_encoder::set_force_wcnf_mode)
      .def("get_model_name", [](const formula_encoder& e) { return e.get_model_name(); })
      .def("get_cnf_storage", &formula_encoder::get_cnf_storage)
      .def("set_witness", [](formula_encoder& e, const std::vector<int>& w) { e.set_witness(to_ints(w)); })
      .def("set_another_witness", [](formula_encoder& e, const std::vector<int>& w) { e.set_another_witness(to_ints(w)); })
      .def("create_variables",
           [](formula_encoder& e, const std::string& name, const std::vector<int>& dims) {
             e.create_variables(name, to_ints(dims));
           })
      .def("get_business_var_count", &formula_encoder::get_business_var_count)
      .def("append_hard_constraint_str_to_file", &formula_encoder::append_hard_constraint_str_to_file)
      .def("append_soft_constraint_str_to_file", &formula_encoder::append_soft_constraint_str_to_file)
      .def("add_to_file_constraint", &formula_encoder::add_to_file_constraint)
      .def("add_constraint", &formula_encoder::add_constraint)
      .def("add_target", &formula_encoder::add_target)
      .def("add_soft_constraint", &formula_encoder::add_soft_constraint)
      .def("generate_cnf", &formula_encoder::generate_cnf, py::call_guard<py::gil_scoped_release>())
      .def("get_failed_count", &formula_encoder::get_failed_count)
      .def("get_failures", [](const formula_encoder& e) { return e.get_failures(); })
      .def("check_another_witness", &formula_encoder::check_another_witness)
      .def("run_print", &formula_encoder::run_print)
      .def("reset", &formula_encoder::reset)
      .def("save_metrics_json", &formula_encoder::save_metrics_json)
      .def("save_metrics_csv", &formula_encoder::save_metrics_csv)
      .def("get_var_mapping", &formula_encoder::get_var_mapping);
}

}  // namespace plivex
