// Python classes of the SAT data model: soft_clause, cnf_storage, wcnf_storage.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/var_mapping.hpp"
#include "model/cnf_storage.hpp"
#include "model/propagator_data.hpp"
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

// An empty list is the empty clause (the formula turns unsatisfiable); a 0 would end the clause early.
void add_clause(cnf_storage& s, const std::vector<int>& lits) {
  for (int l : lits)
    if (l == 0) throw py::value_error("add_clause: 0 ends a clause and cannot stand inside one");
  for (int l : lits) s.add_int(l);
  s.add_int(0);
}

}  // namespace

void bind_sat_enums(py::module_& m) {
  py::enum_<input_sat_format>(m, "input_sat_format")
      .value("cnf", input_sat_format::cnf)
      .value("wcnf", input_sat_format::wcnf);
}

void bind_sat(py::module_& m) {
  using zr::sat::propagator_data;
  py::class_<propagator_data, std::shared_ptr<propagator_data>>(m, "propagator_data")
      .def(py::init<>())
      .def("add_linear_expression", &propagator_data::add_linear_expression)
      .def("get_linear_expressions",
           [](const propagator_data& p) {
             const auto& items = p.get_linear_expressions();
             return std::vector<zr::lp::linear_expression>(items.begin(), items.end());
           })
      .def("get_linear_expression_count", &propagator_data::get_linear_expression_count)
      .def("clear_linear_expressions", &propagator_data::clear_linear_expressions);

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
      .def("add_prefatory_values",
           [](cnf_storage& s, const std::vector<int>& values) {
             if (values.empty()) return false;
             bool all = true;
             for (int v : values) all = s.insert_prefatory_value(v) && all;
             return all;
           })
      .def("clear_prefatory_values", &cnf_storage::clear_prefatory_values)
      .def("get_prefatory_set",
           [](const cnf_storage& s) { return std::set<int>(s.get_prefatory_set().begin(), s.get_prefatory_set().end()); })
      .def("get_propagator_data", &cnf_storage::get_propagator_data)
      .def("set_propagator_data", &cnf_storage::set_propagator_data)
      .def("is_cleaning_clauses", &cnf_storage::is_cleaning_clauses)
      .def("set_cleaning_clauses", &cnf_storage::set_cleaning_clauses)
      .def("get_format", &cnf_storage::get_format)
      .def("get_model_name", &cnf_storage::get_model_name)
      .def("set_model_name", &cnf_storage::set_model_name)
      .def("save_to_file", &cnf_storage::save_to_file)
      .def("check_counters",
           [](const cnf_storage& s) {
             char text[194];
             if (s.get_variable_count() != s.get_received_variable_max_value()) {
               std::snprintf(text, sizeof text,
                             "wrong number of variables: vars from header(%d) != received variable count(%d).",
                             static_cast<int>(s.get_variable_count()), static_cast<int>(s.get_received_variable_max_value()));
               return std::make_tuple(false, std::string(text));
             }
             if (s.get_clause_count() != s.get_received_clause_count()) {
               std::snprintf(text, sizeof text,
                             "wrong number of clauses: clauses from header(%d) != received clause count(%zd).",
                             static_cast<int>(s.get_clause_count()), static_cast<size_t>(s.get_received_clause_count()));
               return std::make_tuple(false, std::string(text));
             }
             return std::make_tuple(true, std::string());
           })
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
      .def("get_soft_clauses",
           [](const wcnf_storage& s) {
             std::vector<soft_clause> out;
             out.reserve(s.get_soft_clause_count());
             for (uint64_t i = 0; i < s.get_soft_clause_count(); ++i) out.push_back(s.get_soft_clause(i));
             return out;
           })
      .def("insert_soft_clause", &wcnf_storage::insert_soft_clause)
      // A weighted source brings its soft clauses along; the base class's merge sees only hard ones.
      .def("merge",
           [](wcnf_storage& s, const std::shared_ptr<cnf_storage>& other) {
             if (auto w = std::dynamic_pointer_cast<wcnf_storage>(other)) return s.merge_ptr(w);
             return s.cnf_storage::merge_ptr(other);
           })
      .def("add_hard_clause", &add_clause)
      .def("add_soft_clause",
           // An empty list is a soft clause no assignment satisfies: its weight is always paid.
           [](wcnf_storage& s, const std::vector<int>& lits, double weight) {
             for (int l : lits)
               if (l == 0) throw py::value_error("add_soft_clause: 0 ends a clause and cannot stand inside one");
             if (weight == 0.0) return;  // costs nothing
             if (!(weight > 0.0) || !(weight < zr::sat::c_no_weight))
               throw py::value_error("add_soft_clause: the weight must be a positive finite number below 2^64");
             soft_clause c;
             c.weight = weight;
             c.lits = from_list(lits);
             s.insert_soft_clause(c);
           })
      .def("check_weights_scale", &wcnf_storage::check_weights_scale);
}

}  // namespace plivex
