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
  // 195 bytes hold 194 characters and the terminating null; snprintf cuts longer text and still
  // terminates it. For serial number 7 the rest of the line takes 5 characters, so a name of up to
  // 189 fits. The newline comes last in both formats and is the first thing a cut removes.
  char line[195];
  // The flag must match the order of the conversions in fmt, since snprintf takes its arguments by
  // position: the name belongs to %s and the number to %zd. The cast gives the number the width
  // that %zd reads.
  if (name_first)
    std::snprintf(line, sizeof line, fmt, name.c_str(), static_cast<size_t>(serial));
  else
    std::snprintf(line, sizeof line, fmt, static_cast<size_t>(serial), name.c_str());
  out += line;
}

// Bound as var_mapping.to_string, with the mapping as self. The two directions read different
// containers: the plain one the map, the inverse one the separate inverse list, so the inverse
// text is as recent as the last build_inverse_map().
std::string mapping_to_string(const var_mapping& m, bool inverse) {
  std::string out;
  if (inverse) {
    // The position in the list is the serial number: a list of "a" and "b" gives the lines "0 = a"
    // and "1 = b". An empty list gives an empty string.
    const auto& names = m.get_inverse_map();
    for (size_t i = 0; i < names.size(); ++i) append_line(out, "%zd = %s\n", names[i], i, false);
  } else {
    for (const auto& [name, serial] : m.get_var_map()) append_line(out, "%s = %zd\n", name, serial, true);
  }
  return out;
}

}  // namespace

// var_mapping and witness_data are registered before witness_interpreter, so pybind11 already
// knows their Python names when it writes the signatures of the interpreter's methods.
void bind_witness(py::module_& m) {
  // The shared_ptr holder matters because an interpreter shares the mapping it is given: the
  // mapping stays alive when Python drops its own reference. Lookups by serial number read the
  // inverse list, so build_inverse_map() has to run after the names are set and before
  // get_var_index_name().
  py::class_<var_mapping, std::shared_ptr<var_mapping>>(
      m, "var_mapping",
      "Variable names and their serial numbers (for SAT, the variable numbers), with the inverse list.")
      .def(py::init<>(), "An empty mapping.")
      .def("add_var", &var_mapping::add_var, py::arg("name"), py::arg("index"),
           "Maps the name to the serial number index (an existing name gets the new one).")
      .def(
          "get_var_map",
          [](const var_mapping& v) { return std::map<std::string, uint64_t>(v.get_var_map().begin(), v.get_var_map().end()); },
          "A copy of the map from name to serial number.")
      .def(
          "set_var_map",
          [](var_mapping& v, const std::map<std::string, uint64_t>& names) {
            // pybind11 fills a std::map from the dict, and the entries are then copied into the
            // mapping's own map type. A negative serial number fails in the conversion from Python
            // with a TypeError before this body runs, so the old map stays.
            var_mapping::map_type map(names.begin(), names.end());
            v.set_var_map(map);
          },
          py::arg("names"),
          "Replaces the map by a non-empty dict of name -> serial number; an empty dict changes nothing.")
      .def(
          "get_inverse_map", [](const var_mapping& v) { return v.get_inverse_map(); },
          "A copy of the inverse list (name by serial number), as the last build_inverse_map() made it.")
      .def("get_serial_count", &var_mapping::get_serial_count, "The number of names in the map.")
      .def("clear_data", &var_mapping::clear_data, "Empties the map and the inverse list.")
      .def("build_inverse_map", &var_mapping::build_inverse_map,
           "Builds the inverse list; False when the map is empty or its serial numbers are not 0 to size - 1.")
      .def("check_inverse_map", &var_mapping::check_inverse_map,
           "True when the inverse list is not empty and names every serial number.")
      .def(
          "get_var_index_name",
          [](const var_mapping& v, uint64_t i) {
            // Python gets a tuple of two in both cases, so a caller can unpack it first and test
            // found afterwards. make_tuple stores its own copy of the name, so the result does not
            // depend on the mapping.
            auto [found, name] = v.get_var_index_name(i);
            return std::make_tuple(found, name);
          },
          py::arg("index"), "(True, name) of a serial number from the inverse list, or (False, '').")
      .def("to_string", &mapping_to_string, py::arg("inverse"),
           "One 'name = serial' line per name, or with inverse one 'serial = name' line per inverse-list entry.");

  // The assignment is positional: [1, -2, 3] sets variables 1 and 3 to true and variable 2 to
  // false. add_witness_item() appends at the end, so literals have to be added in variable order;
  // adding -2 before 1 makes check_witness() return False, because position 0 must hold 1 or -1.
  py::class_<witness_data, std::shared_ptr<witness_data>>(
      m, "witness_data", "A SAT-type result: status, variable count, assignment (DIMACS literals) and optimum value.")
      .def(py::init<>(), "An empty witness of status unknown.")
      .def("reset_data", &witness_data::reset_data, "Back to the state of a new witness.")
      .def("get_log_output", &witness_data::get_log_output, "Whether the witness is printed to the log.")
      .def("set_log_output", &witness_data::set_log_output, py::arg("flag"),
           "Switches printing the witness to the log on or off.")
      .def("get_file_output", &witness_data::get_file_output, "Whether the witness is written to a file.")
      .def("set_file_output", &witness_data::set_file_output, py::arg("flag"),
           "Switches writing the witness to a file on or off.")
      .def("get_binary_format", &witness_data::get_binary_format, "Whether the witness is printed as 0/1 values.")
      .def("set_binary_format", &witness_data::set_binary_format, py::arg("flag"),
           "Switches printing the witness as 0/1 values on or off.")
      .def("get_res_status", &witness_data::get_res_status, "The result_status of the run.")
      .def("set_res_status", &witness_data::set_res_status, py::arg("status"), "Sets the result_status.")
      .def("get_variable_count", &witness_data::get_variable_count, "The number of variables of the problem.")
      // A whole optimum is an int; one of fractional weights (optimum_decimals > 0) a float.
      .def(
          "get_optimum_value",
          [](const witness_data& w) -> py::object {
            // Without decimals the number goes out as a Python int and does not pass through a
            // float, which would round large integers beyond 2^53. The lambda returns py::object
            // because its two branches yield different Python types.
            if (w.optimum_decimals <= 0) return py::int_(w.optimum_value);
            // The float is parsed from the decimal text, so this binding does no scaling by
            // optimum_decimals of its own. std::stod throws std::invalid_argument for text that
            // does not start with a number, and pybind11 raises that as a ValueError.
            return py::float_(std::stod(w.optimum_text()));
          },
          "The optimum value of a MaxSAT-type run: an int, a float for fractional weights; -1 when there is none.")
      .def(
          "get_witness", [](const witness_data& w) { return w.get_witness(); },
          "A copy of the assignment: for variable i the literal i or -i at position i - 1. The numbers are the "
          "input's: a DIMACS file's or a storage's own variables; an OPB file's names numbered from 1 in the order "
          "they first appear in the file, the objective line included ('min: +1 x2 ; +1 x1 >= 1 ;' makes x2 "
          "variable 1 and x1 variable 2; ~x is x negated).")
      .def("get_input_file_name", &witness_data::get_input_file_name, "The name of the input file, if any.")
      .def("get_algorithm_name", &witness_data::get_algorithm_name, "The name of the algorithm that found it.")
      .def("is_empty", &witness_data::is_empty, "True when the variable count is 0 or the assignment is empty.")
      .def("add_witness_item", &witness_data::add_witness_item, py::arg("value"),
           "Appends a literal to the assignment (the variable count stays).")
      .def("check_witness", &witness_data::check_witness,
           "True when the assignment is not empty and holds i or -i at every position i - 1.");

  // The indexes property uses reference_internal, which keeps the node alive as long as Python
  // holds the returned list; without it the list could refer to memory of a destroyed node.
  // name_number and value have getters alone, so Python cannot assign them.
  py::class_<index_node, std::shared_ptr<index_node>>(m, "witness_index_node",
                                                      "One indexed variable of a witness interpreter's tables.")
      .def(py::init<>(), "A node without indexes, name number 0 and value -1.")
      .def(py::init([](const zr::zr_vector<int>& idx, int32_t name_number) {
             // Block names are numbered from 1, so a node built with indexes but with name number
             // 0 still reports is_empty() as True.
             return std::make_shared<index_node>(idx, name_number);
           }),
           py::arg("indexes"), py::arg("name_number"), "A node of the given indexes and block-name number, value -1.")
      .def("is_empty", &index_node::is_empty, "True when there are no indexes or the name number is 0.")
      .def(
          "to_string", [](const index_node& n) { return std::string(n.to_string()); },
          "The node as text: '[indexes]<name number>=value'.")
      .def_property_readonly(
          "indexes", [](index_node& n) -> zr::zr_vector<int>& { return n.indexes; },
          py::return_value_policy::reference_internal, "The node's own index list (not a copy).")
      .def_property_readonly(
          "name_number", [](const index_node& n) { return n.name_number; }, "The number of the block name, from 1.")
      .def_property_readonly(
          "value", [](const index_node& n) { return static_cast<int>(n.value); }, "1 true, 0 false, -1 unset.");

  // The methods build on each other. For SAT the order is set_var_mapping(), set_auxiliary_vars()
  // where needed, build_mapping_tables(), apply_sat_witness() and last get_sat_var_values(). The
  // auxiliary names must be in place before the tables are built, because only_main_vars leaves
  // out the blocks they list. clear_maps() empties that list as well, so it has to be set again
  // before a rebuild. For LP, apply_lp_solution() comes before get_lp_var_values().
  py::class_<witness_interpreter, std::shared_ptr<witness_interpreter>>(
      m, "witness_interpreter",
      "Maps a SAT witness or an LP solution onto named variable blocks and gives their values as n-dimensional "
      "arrays.")
      .def(py::init<>(), "An interpreter without mapping, tables or results.")
      .def("reset_data", &witness_interpreter::reset_data,
           "Drops the mapping, the tables, the auxiliary names and the results kept.")
      .def("clear_maps", &witness_interpreter::clear_maps,
           "Empties the tables and the auxiliary-name list; the mapping and the results stay.")
      .def("get_var_mapping", &witness_interpreter::get_var_mapping, "The shared var_mapping, or None.")
      .def("set_var_mapping", &witness_interpreter::set_var_mapping, py::arg("mapping"),
           "Shares the given var_mapping.")
      .def("set_auxiliary_vars", &witness_interpreter::set_auxiliary_vars, py::arg("names"),
           "Replaces the list of block names that are not the user's own (auxiliary variables).")
      .def("check_auxiliary_var_name", &witness_interpreter::check_auxiliary_var_name, py::arg("name"),
           "True when the name is in the auxiliary-name list.")
      .def("build_mapping_tables", &witness_interpreter::build_mapping_tables, py::arg("only_main_vars") = true,
           "Builds the tables of indexed names ('x[0, 2]') from the mapping (with only_main_vars, without the "
           "auxiliary blocks); True when at least one variable was entered.")
      .def("apply_sat_witness", &witness_interpreter::apply_sat_witness, py::arg("witness"),
           "Gives every tabled variable its value from the witness_data; True when all received one.")
      .def("apply_lp_solution", &witness_interpreter::apply_lp_solution, py::arg("storage"), py::arg("solution"),
           "Keeps an lp_storage and a valid lp_solution for get_lp_var_values(); True when they were usable.")
      .def("get_sat_var_values", &witness_interpreter::get_sat_var_values, py::arg("name"),
           "The values of one block after apply_sat_witness() as an mdn_array_s8 of the block's shape (1, 0; -1 "
           "where no variable is), or None.")
      .def("get_lp_var_values", &witness_interpreter::get_lp_var_values, py::arg("name"),
           "The solution values of one variable block of the kept LP result as an mdn_array_double, or None.");
}

}  // namespace plivex
