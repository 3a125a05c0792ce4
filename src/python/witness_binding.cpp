// Python classes of the witness: var_mapping, witness_data, witness_index_node, witness_interpreter.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/var_mapping.hpp"
#include "model/witness_data.hpp"
#include "model/witness_interpreter.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::var_mapping;
using zr::wit::index_node;
using zr::wit::witness_data;
using zr::wit::witness_interpreter;

// One line of to_string, cut like every fixed 194-character text of the system.
void append_line(std::string& out, const char* fmt, const std::string& name, uint64_t serial, bool name_first) {
  char line[195];
  if (name_first)
    std::snprintf(line, sizeof line, fmt, name.c_str(), static_cast<size_t>(serial));
  else
    std::snprintf(line, sizeof line, fmt, static_cast<size_t>(serial), name.c_str());
  out += line;
}

std::string mapping_to_string(const var_mapping& m, bool inverse) {
  std::string out;
  if (inverse) {
    const auto& names = m.get_inverse_map();
    for (size_t i = 0; i < names.size(); ++i) append_line(out, "%zd = %s\n", names[i], i, false);
  } else {
    for (const auto& [name, serial] : m.get_var_map()) append_line(out, "%s = %zd\n", name, serial, true);
  }
  return out;
}

}  // namespace

void bind_witness(py::module_& m) {
  py::class_<var_mapping, std::shared_ptr<var_mapping>>(m, "var_mapping")
      .def(py::init<>())
      .def("add_var", &var_mapping::add_var)
      .def("get_var_map",
           [](const var_mapping& v) { return std::map<std::string, uint64_t>(v.get_var_map().begin(), v.get_var_map().end()); })
      .def("set_var_map",
           [](var_mapping& v, const std::map<std::string, uint64_t>& names) {
             var_mapping::map_type map(names.begin(), names.end());
             v.set_var_map(map);
           })
      .def("get_inverse_map", [](const var_mapping& v) { return v.get_inverse_map(); })
      .def("get_serial_count", &var_mapping::get_serial_count)
      .def("clear_data", &var_mapping::clear_data)
      .def("build_inverse_map", &var_mapping::build_inverse_map)
      .def("check_inverse_map", &var_mapping::check_inverse_map)
      .def("get_var_index_name",
           [](const var_mapping& v, uint64_t i) {
             const auto& names = v.get_inverse_map();
             if (i < names.size()) return std::make_tuple(true, names[i]);
             return std::make_tuple(false, std::string());
           })
      .def("to_string", &mapping_to_string);

  py::class_<witness_data, std::shared_ptr<witness_data>>(m, "witness_data")
      .def(py::init<>())
      .def("reset_data", &witness_data::reset_data)
      .def("get_log_output", &witness_data::get_log_output)
      .def("set_log_output", &witness_data::set_log_output)
      .def("get_file_output", &witness_data::get_file_output)
      .def("set_file_output", &witness_data::set_file_output)
      .def("get_binary_format", &witness_data::get_binary_format)
      .def("set_binary_format", &witness_data::set_binary_format)
      .def("get_res_status", &witness_data::get_res_status)
      .def("set_res_status", &witness_data::set_res_status)
      .def("get_variable_count", &witness_data::get_variable_count)
      // A whole optimum is an int; one of fractional weights (optimum_decimals > 0) a float.
      .def("get_optimum_value",
           [](const witness_data& w) -> py::object {
             if (w.optimum_decimals <= 0) return py::int_(w.optimum_value);
             return py::float_(std::stod(w.optimum_text()));
           })
      .def("get_witness", [](const witness_data& w) { return w.get_witness(); })
      .def("get_input_file_name", &witness_data::get_input_file_name)
      .def("get_algorithm_name", &witness_data::get_algorithm_name)
      .def("is_empty", &witness_data::is_empty)
      .def("add_witness_item", &witness_data::add_witness_item)
      .def("check_witness", &witness_data::check_witness);

  py::class_<index_node, std::shared_ptr<index_node>>(m, "witness_index_node")
      .def(py::init<>())
      .def(py::init([](const zr::zr_vector<int>& idx, int32_t name_number) {
        return std::make_shared<index_node>(idx, name_number);
      }))
      .def("is_empty", &index_node::is_empty)
      .def("to_string", [](const index_node& n) { return std::string(n.to_string()); })
      .def_property_readonly(
          "indexes", [](index_node& n) -> zr::zr_vector<int>& { return n.indexes; },
          py::return_value_policy::reference_internal)
      .def_property_readonly("name_number", [](const index_node& n) { return n.name_number; })
      .def_property_readonly("value", [](const index_node& n) { return static_cast<int>(n.value); });

  py::class_<witness_interpreter, std::shared_ptr<witness_interpreter>>(m, "witness_interpreter")
      .def(py::init<>())
      .def("reset_data", &witness_interpreter::reset_data)
      .def("clear_maps", &witness_interpreter::clear_maps)
      .def("get_var_mapping", &witness_interpreter::get_var_mapping)
      .def("set_var_mapping", &witness_interpreter::set_var_mapping)
      .def("set_auxiliary_vars", &witness_interpreter::set_auxiliary_vars)
      .def("check_auxiliary_var_name", &witness_interpreter::check_auxiliary_var_name)
      .def("build_mapping_tables", &witness_interpreter::build_mapping_tables, py::arg("only_main_vars") = true)
      .def("apply_sat_witness", &witness_interpreter::apply_sat_witness)
      .def("apply_lp_solution", &witness_interpreter::apply_lp_solution)
      .def("get_sat_var_values", &witness_interpreter::get_sat_var_values)
      .def("get_lp_var_values", &witness_interpreter::get_lp_var_values);
}

}  // namespace plivex
