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

// Copies what pybind11/stl.h has built from a Python sequence into the vector type that the
// encoder's methods receive here. set_witness, set_another_witness and create_variables go through
// it. Order, signs, zeros and duplicates are kept: the witness [1, -2, 3] arrives as 1, -2, 3, so
// a negative literal stays negative. An element that does not fit a C++ int is refused by pybind11
// with TypeError before this function runs.
zr::zr_vector<int> to_ints(const std::vector<int>& v) {
  zr::zr_vector<int> out;
  // The whole range is taken over in one step, and an empty input gives an empty vector, not an
  // error.
  out.assign(v.begin(), v.end());
  return out;
}

}  // namespace

// Methods whose C++ types pybind11 can pass on directly are bound by member pointer. A lambda
// stands in where the arguments need to_ints() or where the result is dropped, as in
// save_metrics_json(), which gives Python None. The bindings do not release the GIL, so a long
// generate_cnf() or run_print() is entered with it held. The types returned by get_cnf_storage()
// and get_var_mapping() must be registered with pybind11 by the time Python calls these methods.
void pybind_submodule_zr_encoder(py::module_& m) {
  using zr::enc::formula_encoder;
  // The shared_ptr holder lets C++ code and Python own the same encoder, which lives until the
  // last owner lets go; a binding that returns a shared_ptr to it relies on this holder type. The
  // working order is init_encoder(), create_variables(), the add_ methods, generate_cnf(), and
  // then get_cnf_storage() with get_var_mapping() to read the result. After a False,
  // get_failures() holds the reasons. Call reset() before recording constraints for another
  // generation.
  py::class_<formula_encoder, std::shared_ptr<formula_encoder>>(
      m, "formula_encoder",
      "Compiles constraint texts over declared Boolean variable arrays into one CNF or weighted CNF storage and the "
      "mapping from variable names to numbers.")
      .def(py::init<>(), "A new encoder; init_encoder() comes first (the manager's create_formula_encoder() calls it).")
      .def("init_encoder", &formula_encoder::init_encoder, py::arg("model_name"),
           "Names the model, starts a fresh variable dictionary and reads the encoder parameters of the live "
           "manager; False when the encoder cannot be initialised.")
      .def("set_force_wcnf_mode", &formula_encoder::set_force_wcnf_mode, py::arg("flag"),
           "Switches the forced weighted-CNF output on or off.")
      .def(
          "get_model_name", [](const formula_encoder& e) { return e.get_model_name(); }, "The model name.")
      .def("get_cnf_storage", &formula_encoder::get_cnf_storage,
           "The encoder's output storage (shared, typed wcnf_storage), filled by generate_cnf().")
      .def(
          "set_witness", [](formula_encoder& e, const std::vector<int>& w) { e.set_witness(to_ints(w)); },
          py::arg("values"), "Stores the first witness (DIMACS literals) for check_another_witness().")
      .def(
          "set_another_witness", [](formula_encoder& e, const std::vector<int>& w) { e.set_another_witness(to_ints(w)); },
          py::arg("values"), "Stores the second witness (DIMACS literals) for check_another_witness().")
      .def(
          "create_variables",
          [](formula_encoder& e, const std::string& name, const std::vector<int>& dims) {
            // The sizes go on in the order given and without a check here, so a zero or negative
            // size reaches the encoder as it is. The lambda returns nothing, so Python sees None.
            e.create_variables(name, to_ints(dims));
          },
          py::arg("name"), py::arg("dimensions"),
          "Declares a named array of Boolean variables with the given dimension sizes.")
      .def("get_business_var_count", &formula_encoder::get_business_var_count,
           "The number of declared variables, all arrays together.")
      .def("append_hard_constraint_str_to_file", &formula_encoder::append_hard_constraint_str_to_file,
           py::arg("text"), py::arg("foralls"),
           "Appends a hard constraint text and its Foralls text to the encoder's hard-constraint dump file.")
      .def("append_soft_constraint_str_to_file", &formula_encoder::append_soft_constraint_str_to_file,
           py::arg("text"), py::arg("foralls"), py::arg("weight"), py::arg("minimize"),
           "Appends a soft constraint with its weight and direction to the encoder's soft-constraint dump file.")
      .def("add_to_file_constraint", &formula_encoder::add_to_file_constraint, py::arg("file_name"), py::arg("text"),
           py::arg("foralls"), "Appends the text and its Foralls text to the named file.")
      .def("add_constraint", &formula_encoder::add_constraint, py::arg("text"), py::arg("foralls"),
           "Records a hard constraint text with its Foralls text.")
      .def("add_target", &formula_encoder::add_target, py::arg("text"),
           "Records a target text (no Foralls).")
      .def("add_soft_constraint", &formula_encoder::add_soft_constraint, py::arg("text"), py::arg("foralls"),
           py::arg("weight"), py::arg("minimize"),
           "Records a soft constraint with its weight and direction; the output becomes weighted CNF.")
      .def("generate_cnf", &formula_encoder::generate_cnf,
           "Compiles every recorded constraint into the output storage and the variable mapping; True on success "
           "(the log names what failed).")
      .def("get_failures", &formula_encoder::get_failures,
           "The messages of the last generate_cnf's failures, one per failed item (empty after a success); "
           "the same texts as its error lines.")
      .def("check_another_witness", &formula_encoder::check_another_witness,
           "True when the two stored witnesses agree on the declared variables.")
      .def("run_print", &formula_encoder::run_print, py::arg("file_name"),
           "Reads a constraint text file and compiles it as one run; True when that succeeds.")
      .def("reset", &formula_encoder::reset,
           "Empties the output storage and the recorded constraints for a further generation.")
      .def(
          "save_metrics_json", [](formula_encoder& e, const std::string& f) { e.save_metrics_json(f); },
          py::arg("file_name"), "Writes the collected metrics as JSON, when metrics are collected.")
      .def(
          "save_metrics_csv", [](formula_encoder& e, const std::string& f) { e.save_metrics_csv(f); },
          py::arg("file_name"), "Writes the collected metrics as CSV, when metrics are collected.")
      .def("get_var_mapping", &formula_encoder::get_var_mapping,
           "The mapping from variable names to numbers (shared), or None before init_encoder().");
}

}  // namespace plivex
