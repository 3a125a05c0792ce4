// Python classes of the SAT data model: soft_clause, cnf_storage, wcnf_storage.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <set>
#include <vector>

#include "model/cnf_storage.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

using zr::sat::cnf_storage;
using zr::sat::input_sat_format;
using zr::sat::soft_clause;
using zr::sat::wcnf_storage;

std::vector<int> to_list(const zr::zr_vector<int>& v) { return std::vector<int>(v.begin(), v.end()); }

zr::zr_vector<int> from_list(const std::vector<int>& v) {
  zr::zr_vector<int> out;
  out.reserve(v.size());
  for (int x : v) out.push_back(x);
  return out;
}

void add_clause(cnf_storage& s, const std::vector<int>& lits) {
  if (lits.empty()) return;
  for (int l : lits) s.add_int(l);
  s.add_int(0);
}

}  // namespace

void bind_sat(py::module_& m) {
  py::enum_<input_sat_format>(m, "input_sat_format")
      .value("cnf", input_sat_format::cnf)
      .value("wcnf", input_sat_format::wcnf);

  py::class_<soft_clause>(m, "soft_clause")
      .def(py::init<>())
      .def(py::init([](const std::vector<int>& lits, double weight) {
             soft_clause c;
             c.weight = weight;
             c.lits = from_list(lits);
             return c;
           }),
           py::arg("lits"), py::arg("weight"))
      .def_readwrite("weight", &soft_clause::weight)
      .def_property(
          "lits", [](const soft_clause& c) { return to_list(c.lits); },
          [](soft_clause& c, const std::vector<int>& lits) { c.lits = from_list(lits); });

  py::class_<cnf_storage, std::shared_ptr<cnf_storage>>(m, "cnf_storage")
      .def(py::init<>())
      .def("get_variable_count", &cnf_storage::get_variable_count)
      .def("set_variable_count", &cnf_storage::set_variable_count)
      .def("get_clause_count", &cnf_storage::get_clause_count)
      .def("set_clause_count", &cnf_storage::set_clause_count)
      .def("get_received_variable_max_value", &cnf_storage::get_received_variable_max_value)
      .def("get_received_clause_count", &cnf_storage::get_received_clause_count)
      .def("reset_data", &cnf_storage::reset_data)
      .def("clear_clauses", &cnf_storage::clear_clauses)
      .def("check_cleaning_clauses", &cnf_storage::check_cleaning_clauses)
      .def("get_input_lits", [](const cnf_storage& s) { return to_list(s.get_input_lits()); })
      .def("get_input_lit_count", &cnf_storage::get_input_lit_count)
      .def("get_input_lit",
           [](const cnf_storage& s, uint64_t i) {
             if (i >= s.get_input_lit_count()) throw py::index_error("literal index out of range");
             return s.get_input_lit(i);
           })
      .def("add_int", &cnf_storage::add_int)
      .def("add_clause", &add_clause)
      .def("merge", [](cnf_storage& s, const std::shared_ptr<cnf_storage>& other) { return s.merge_ptr(other); })
      .def("get_prefatory_size", &cnf_storage::get_prefatory_size)
      .def("get_prefatory_values", [](const cnf_storage& s) { return to_list(s.get_prefatory_values()); })
      .def("insert_prefatory_value", &cnf_storage::insert_prefatory_value)
      .def("clear_prefatory_values", &cnf_storage::clear_prefatory_values)
      .def("get_prefatory_set",
           [](const cnf_storage& s) { return std::set<int>(s.get_prefatory_set().begin(), s.get_prefatory_set().end()); })
      .def("is_cleaning_clauses", &cnf_storage::is_cleaning_clauses)
      .def("set_cleaning_clauses", &cnf_storage::set_cleaning_clauses)
      .def("get_format", &cnf_storage::get_format)
      .def("get_model_name", &cnf_storage::get_model_name)
      .def("set_model_name", &cnf_storage::set_model_name)
      .def("is_empty", &cnf_storage::is_empty)
      .def("to_string", [](const cnf_storage& s) { return std::string(s.to_string()); });

  py::class_<wcnf_storage, cnf_storage, std::shared_ptr<wcnf_storage>>(m, "wcnf_storage")
      .def(py::init<>())
      .def(py::init([](const cnf_storage& source) { return std::make_shared<wcnf_storage>(source); }))
      .def("get_min_weight", &wcnf_storage::get_min_weight)
      .def("get_max_weight", &wcnf_storage::get_max_weight)
      .def("get_weight_limit", &wcnf_storage::get_weight_limit)
      .def("set_weight_limit", &wcnf_storage::set_weight_limit)
      .def("get_fractional_mode", &wcnf_storage::get_fractional_mode)
      .def("get_weight_scale_level", &wcnf_storage::get_weight_scale_level)
      .def("set_weight_scale_level", &wcnf_storage::set_weight_scale_level)
      .def("clear_soft_clauses", &wcnf_storage::clear_soft_clauses)
      .def("get_soft_clause_count", &wcnf_storage::get_soft_clause_count)
      .def("get_hard_clause_count", &wcnf_storage::get_hard_clause_count)
      .def("get_all_clause_count", &wcnf_storage::get_all_clause_count)
      .def("get_soft_clause",
           [](const wcnf_storage& s, uint64_t i) {
             if (i >= s.get_soft_clause_count()) throw py::index_error("soft clause index out of range");
             return s.get_soft_clause(i);
           })
      .def("add_hard_clause", &add_clause)
      .def("add_soft_clause",
           [](wcnf_storage& s, const std::vector<int>& lits, double weight) {
             if (lits.empty() || weight == 0.0) return;
             soft_clause c;
             c.weight = weight;
             c.lits = from_list(lits);
             s.insert_soft_clause(c);
           })
      .def("check_weights_scale", &wcnf_storage::check_weights_scale);
}

}  // namespace plivex
