// Python classes of the SAT data model: soft_clause, cnf_storage, wcnf_storage.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/ssb.hpp"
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

// The soft clause that add_soft_clause and insert_soft_clause take; None for one that costs nothing
// (weight 0, whatever its literals). A 0 inside the literals or a negative or NaN weight raises: the
// solvers would answer an optimum that no reading of the clause allows.
std::optional<soft_clause> checked_soft_clause(const char* what, const std::vector<int>& lits, double weight) {
  if (weight == 0.0) return std::nullopt;
  for (size_t k = 0; k < lits.size(); ++k)
    if (lits[k] == 0)
      throw py::value_error(std::string(what) + ": literal " + std::to_string(k) +
                            " of the list is 0; a soft clause holds literals only");
  if (!(weight > 0.0))
    throw py::value_error(std::string(what) + ": the weight " + py::str(py::float_(weight)).cast<std::string>() +
                          " is not a positive number");
  soft_clause c;
  c.weight = weight;
  c.lits = from_list(lits);
  return c;
}

// The double of a Python integer, refused where it rounds: a weight of 2^53 + 1 held as 2^53 would be
// solved as a weight the caller never gave.
double exact_double(const char* what, const py::handle& weight) {
  if (!weight) throw py::error_already_set();
  const py::int_ w = py::reinterpret_borrow<py::int_>(weight);
  const double d = PyLong_AsDouble(w.ptr());
  if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
  if (!py::int_(py::float_(d)).equal(w))
    throw py::value_error(std::string(what) + ": the weight " + py::str(w).cast<std::string>() +
                          " is not exact as a double (it would be " + py::str(py::int_(py::float_(d))).cast<std::string>() +
                          "); give it to wcnf_storage.add_soft_clause, which keeps its digits");
  return d;
}

// A weight as the double a soft_clause holds: an integer (also numpy's) only where that double is exact;
// anything else as Python's float() takes it (TypeError for what is no number).
double weight_double(const char* what, const py::object& weight) {
  if (!PyFloat_Check(weight.ptr()) && PyIndex_Check(weight.ptr())) {
    // a 0-d numpy array of a float claims an index it cannot give: it is taken as a float below
    if (PyObject* index = PyNumber_Index(weight.ptr())) return exact_double(what, py::reinterpret_steal<py::object>(index));
    PyErr_Clear();
  }
  if (!PyNumber_Check(weight.ptr()))
    throw py::type_error(std::string(what) + ": the weight must be a number, not " +
                         py::str(py::type::of(weight).attr("__name__")).cast<std::string>());
  const py::float_ as_float(weight);
  const double d = as_float.cast<double>();
  // above 2^53 a Fraction or a Decimal of an odd integer rounds (2^53 + 1 to 2^53), as an int would
  if (!PyFloat_Check(weight.ptr()) && std::fabs(d) >= 9007199254740992.0 && !weight.equal(as_float))
    throw py::value_error(std::string(what) + ": the weight " + py::str(weight).cast<std::string>() +
                          " is not exact as a double (it would be " + py::str(as_float).cast<std::string>() + ")");
  return d;
}

// The decimal text of a positive number that offers its exact ratio (a Fraction, a Decimal, numpy's
// longdouble), for a top whose double is not its value: its first 1100 decimals, exact where it has no
// more, else with a 1 after them, which lies between the value and every number of at most 1100
// decimals (every double's last decimal is among the first 1075) just as the value does. Capped so in
// every case: the exact decimals of Decimal('7.' + '9' * 4301) raised ValueError (Python's limit on an
// integer's digits), and a 100,000-digit Decimal took seconds. None for a value without a ratio, or one
// its double holds exactly.
py::object top_text_of(const py::object& value, double d) {
  static py::object* text_of = [] {
    py::dict scope;
    scope["__builtins__"] = py::module_::import("builtins");
    py::exec(R"(
import decimal
def text_of(value, d):
    if isinstance(value, decimal.Decimal):  # its ratio of 100,000 digits took a quarter of a second
        if value == decimal.Decimal(d):
            return None
        cut = value.quantize(decimal.Decimal(1).scaleb(-1100), decimal.ROUND_DOWN, decimal.Context(prec=1500))
        text = format(cut, "f")
        return text + "1" if cut != value else text.rstrip("0").rstrip(".")
    try:
        p, q = value.as_integer_ratio()
    except (AttributeError, TypeError, ValueError, OverflowError):
        return None
    dp, dq = d.as_integer_ratio()
    if p * dq == dp * q:
        return None
    whole, rest = divmod(p, q)
    digits, left = divmod(rest * 10**1100, q)
    text = str(digits).rjust(1100, "0")
    return f"{whole}.{text}1" if left else f"{whole}.{text.rstrip('0') or '0'}"
)",
             scope);
    return new py::object(scope["text_of"]);
  }();
  return (*text_of)(value, py::float_(d));
}

// An empty list is the empty clause: it is kept (the formula turns unsatisfiable) rather than dropped.
// A 0 inside the list ends a clause there ([1, 0, 2] is two clauses); a 0 that would leave an empty
// clause (first, last, or after another 0) is refused: a DIMACS-style closing 0 would turn a
// satisfiable formula unsatisfiable.
void add_clause(cnf_storage& s, const std::vector<int>& lits) {
  for (size_t k = 0; k < lits.size(); ++k)
    if (lits[k] == 0 && (k == 0 || k + 1 == lits.size() || lits[k - 1] == 0))
      throw py::value_error("add_clause: literal " + std::to_string(k) +
                            " of the list is 0 where it would end an empty clause");
  for (int l : lits) s.add_int(l);
  s.add_int(0);
}

}  // namespace

void bind_sat_enums(py::module_& m) {
  py::enum_<input_sat_format>(m, "input_sat_format", "The format of a SAT input: CNF or weighted CNF.")
      .value("cnf", input_sat_format::cnf)
      .value("wcnf", input_sat_format::wcnf);
}

void bind_sat(py::module_& m) {
  using zr::sat::propagator_data;
  py::class_<propagator_data, std::shared_ptr<propagator_data>>(
      m, "propagator_data", "Named linear constraints over a CNF's variables, for the linear-constraint propagator.")
      .def(py::init<>(), "Empty propagator data.")
      .def("add_linear_expression", &propagator_data::add_linear_expression, py::arg("expression"),
           "Appends a copy of a linear_expression; False (with a warning) when it has no coefficients or no name.")
      .def(
          "get_linear_expressions",
          [](const propagator_data& p) {
            const auto& items = p.get_linear_expressions();
            return std::vector<zr::lp::linear_expression>(items.begin(), items.end());
          },
          "Copies of the stored expressions, in insertion order.")
      .def("get_linear_expression_count", &propagator_data::get_linear_expression_count,
           "The number of stored expressions.")
      .def("clear_linear_expressions", &propagator_data::clear_linear_expressions, "Removes every stored expression.");

  py::class_<soft_clause>(m, "soft_clause", "One weighted clause: a weight and its literals (no terminating 0).")
      .def(py::init<>(), "A clause of weight 0.0 without literals.")
      .def(py::init([](const std::vector<int>& lits, const py::object& weight) {
             soft_clause c;
             c.weight = weight_double("soft_clause", weight);
             c.lits = from_list(lits);
             return c;
           }),
           py::arg("lits"), py::arg("weight"),
           "A clause of the given literals and weight (not checked); an integer weight its double would "
           "round (2^53 + 1) raises ValueError.")
      .def_property(
          "weight", [](const soft_clause& c) { return c.weight; },
          [](soft_clause& c, const py::object& weight) { c.weight = weight_double("soft_clause.weight", weight); },
          "The weight; an integer its double would round (2^53 + 1) raises ValueError.")
      .def_property(
          "lits", [](const soft_clause& c) { return to_list(c.lits); },
          [](soft_clause& c, const std::vector<int>& lits) { c.lits = from_list(lits); },
          "The literals (a copy either way).");

  py::class_<cnf_storage, std::shared_ptr<cnf_storage>>(
      m, "cnf_storage",
      "A CNF problem in memory: the header counts, the stream of hard clauses (DIMACS literals, each clause ended "
      "by 0), warm-start values and propagator data.")
      .def(py::init<>(), "An empty storage (a manager must exist: it reads two core parameters).")
      .def("get_variable_count", &cnf_storage::get_variable_count, "The header variable count.")
      .def("set_variable_count", &cnf_storage::set_variable_count, py::arg("count"),
           "Sets the header variable count (the largest variable number).")
      .def("get_clause_count", &cnf_storage::get_clause_count, "The header clause count.")
      .def("set_clause_count", &cnf_storage::set_clause_count, py::arg("count"),
           "Sets the header clause count (hard clauses, plus soft ones in a wcnf_storage).")
      .def("get_received_variable_max_value", &cnf_storage::get_received_variable_max_value,
           "The largest variable number appended so far.")
      .def("get_received_clause_count", &cnf_storage::get_received_clause_count,
           "The number of clauses appended so far (hard plus soft in a wcnf_storage).")
      .def("reset_data", &cnf_storage::reset_data,
           "Empties the clauses, counters and warm-start values (and a wcnf_storage's soft part); the name stays.")
      .def("clear_clauses", &cnf_storage::clear_clauses,
           "Empties the clause stream (and the soft clauses) and frees its memory; the counters stay.")
      .def("check_cleaning_clauses", &cnf_storage::check_cleaning_clauses,
           "clear_clauses() when the cleaning switch is on.")
      .def(
          "get_input_lits", [](const cnf_storage& s) { return to_list(s.get_input_lits()); },
          "A copy of the clause stream, terminating 0s included.")
      .def("get_input_lit_count", &cnf_storage::get_input_lit_count,
           "The length of the clause stream, terminating 0s included.")
      .def(
          "get_input_lit", [](const cnf_storage& s, uint64_t i) { return s.get_input_lit(i); }, py::arg("index"),
          "The clause-stream element at index; 0 beyond the end.")
      .def("add_int", &cnf_storage::add_int, py::arg("value"),
           "Appends one integer of a DIMACS stream: a literal, or 0 to end the clause.")
      .def("add_clause", &add_clause, py::arg("literals"),
           "Appends one clause (literals without the terminating 0; [] is the empty clause); a 0 inside the list "
           "ends a clause there ([1, 0, 2] is two clauses); ValueError for a 0 first, last or after another 0.")
      .def(
          "merge", [](cnf_storage& s, const std::shared_ptr<cnf_storage>& other) { return s.merge_ptr(other); },
          py::arg("other"), "Appends the hard clauses of another storage; False for None.")
      .def("get_prefatory_size", &cnf_storage::get_prefatory_size, "The number of warm-start values.")
      .def(
          "get_prefatory_values", [](const cnf_storage& s) { return to_list(s.get_prefatory_values()); },
          "The warm-start values (signed literals) in ascending order of variable.")
      .def("insert_prefatory_value", &cnf_storage::insert_prefatory_value, py::arg("value"),
           "Adds a warm-start value (v: true, -v: false); False when the variable has one already.")
      .def(
          "add_prefatory_values",
          [](cnf_storage& s, const std::vector<int>& values) {
            if (values.empty()) return false;
            bool all = true;
            for (int v : values) all = s.insert_prefatory_value(v) && all;
            return all;
          },
          py::arg("values"),
          "insert_prefatory_value() for each value; True when every one was inserted (False for an empty list).")
      .def("clear_prefatory_values", &cnf_storage::clear_prefatory_values, "Removes every warm-start value.")
      .def(
          "get_prefatory_set",
          [](const cnf_storage& s) { return std::set<int>(s.get_prefatory_set().begin(), s.get_prefatory_set().end()); },
          "The warm-start values as a set.")
      .def("get_propagator_data", &cnf_storage::get_propagator_data, "The storage's own propagator_data (shared).")
      .def("set_propagator_data", &cnf_storage::set_propagator_data, py::arg("data"),
           "Makes the storage share the given propagator_data.")
      .def("is_cleaning_clauses", &cnf_storage::is_cleaning_clauses,
           "Whether check_cleaning_clauses() empties the clause stream.")
      .def("set_cleaning_clauses", &cnf_storage::set_cleaning_clauses, py::arg("flag"),
           "Switches the cleaning of the clause stream on or off.")
      .def("get_format", &cnf_storage::get_format, "input_sat_format.cnf, or wcnf for a wcnf_storage.")
      .def("get_model_name", &cnf_storage::get_model_name, "The model name.")
      .def("set_model_name", &cnf_storage::set_model_name, py::arg("name"), "Sets the model name.")
      .def("save_to_file", &cnf_storage::save_to_file, py::arg("name"), py::arg("format"), py::arg("mapping"),
           "Writes a DIMACS CNF or WCNF file named name + '.cnf' / '.wcnf' (with the variable names of mapping "
           "when given); False when it cannot.")
      .def(
          "check_counters",
          [](const cnf_storage& s) {
            if (s.get_variable_count() != s.get_received_variable_max_value())
              return std::make_tuple(
                  false, std::string(zr::ssb("wrong number of variables: vars from header(%d) != received variable count(%d).",
                                             static_cast<int>(s.get_variable_count()),
                                             static_cast<int>(s.get_received_variable_max_value()))
                                         .c_str()));
            if (s.get_clause_count() != s.get_received_clause_count())
              return std::make_tuple(
                  false, std::string(zr::ssb("wrong number of clauses: clauses from header(%d) != received clause count(%zd).",
                                             static_cast<int>(s.get_clause_count()),
                                             static_cast<size_t>(s.get_received_clause_count()))
                                         .c_str()));
            return std::make_tuple(true, std::string());
          },
          "(True, '') when the header counts match what was appended, else (False, the mismatch).")
      .def("is_empty", &cnf_storage::is_empty,
           "True unless the header counts are set and clauses were appended (soft clauses count in a wcnf_storage).")
      .def(
          "to_string", [](const cnf_storage& s) { return std::string(s.to_string()); },
          "A one-line summary of the counters.");

  py::class_<wcnf_storage, cnf_storage, std::shared_ptr<wcnf_storage>>(
      m, "wcnf_storage", "A weighted CNF problem: the hard clauses of a cnf_storage and weighted soft clauses.")
      .def(py::init<>(), "An empty weighted storage.")
      .def(py::init([](const cnf_storage& source) { return std::make_shared<wcnf_storage>(source); }),
           py::arg("source"), "A weighted storage with a copy of the source's hard clauses and counters.")
      // The overrides reach a wcnf_storage also through cnf_storage; they are registered here as well.
      .def("is_empty", &wcnf_storage::is_empty,
           "True unless the header counts are set and clauses were appended; not empty while it holds soft clauses.")
      .def("reset_data", &wcnf_storage::reset_data,
           "Empties the clauses, counters, warm-start values, soft clauses and weight statistics; the name stays.")
      .def("get_min_weight", &wcnf_storage::get_min_weight, "The smallest soft weight.")
      .def("get_max_weight", &wcnf_storage::get_max_weight, "The largest soft weight.")
      .def("get_weight_limit", &wcnf_storage::get_weight_limit, "The top weight that the MaxSAT front end reads.")
      .def(
          "set_weight_limit",
          // An integer whose double rounds (2^53 + 1 to 2^53) keeps its digits, as a header's top does:
          // held as 2^53, it made two soft weights of 2^53 hard.
          [](wcnf_storage& s, const py::object& limit) {
            auto set_integer = [&s](const py::int_& w) {
              const double d = PyLong_AsDouble(w.ptr());
              if (d == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                throw py::type_error("set_weight_limit: the limit " + py::str(w).cast<std::string>() +
                                     " lies past the largest double");
              }
              if (d > 0 && !py::int_(py::float_(d)).equal(w))
                s.set_weight_limit(d, py::str(w).cast<std::string>());
              else
                s.set_weight_limit(d);
            };
            if (!PyFloat_Check(limit.ptr()) && PyIndex_Check(limit.ptr())) {
              if (PyObject* index = PyNumber_Index(limit.ptr())) {
                set_integer(py::reinterpret_steal<py::int_>(index));
                return;
              }
              PyErr_Clear();
            }
            // a Fraction or a Decimal of an integer is that integer: Fraction(2**53 + 1) was held as 2^53;
            // one past the doubles stays infinite (Decimal('1e1000000') as an integer took 32 s)
            if (!PyFloat_Check(limit.ptr()) && PyNumber_Check(limit.ptr())) {
              PyObject* as_float = PyNumber_Float(limit.ptr());
              const bool finite = as_float && std::isfinite(PyFloat_AsDouble(as_float));
              if (!as_float) PyErr_Clear();
              Py_XDECREF(as_float);
              if (finite) {
                if (PyObject* whole = PyNumber_Long(limit.ptr())) {
                  const py::int_ w = py::reinterpret_steal<py::int_>(whole);
                  if (w.equal(limit)) {
                    set_integer(w);
                    return;
                  }
                } else {
                  PyErr_Clear();
                }
                // one that is no integer keeps its value too: Fraction(2**54 + 1, 2) was held as 2^53, and
                // a soft unit of 2^53 under it turned hard
                const double d = py::float_(limit).cast<double>();
                if (d > 0) {
                  const py::object text = top_text_of(limit, d);
                  if (!text.is_none()) {
                    s.set_weight_limit(d, text.cast<std::string>());
                    return;
                  }
                }
              }
            }
            py::detail::make_caster<double> as_double;
            if (!as_double.load(limit, true))
              throw py::type_error("set_weight_limit: the limit must be a number, not " +
                                   py::str(py::type::of(limit).attr("__name__")).cast<std::string>());
            s.set_weight_limit(py::detail::cast_op<double>(as_double));
          },
          py::arg("limit"), "Sets the top weight; an integer keeps its digits, a Fraction or a Decimal its value.")
      .def("get_fractional_mode", &wcnf_storage::get_fractional_mode, "True when some soft weight has a fraction.")
      .def("set_weight_scale_level", &wcnf_storage::set_weight_scale_level, py::arg("level"),
           "Sets the level check_weights_scale() scales fractional weights with.")
      .def("get_weight_scale_level", &wcnf_storage::get_weight_scale_level,
           "The level check_weights_scale() scales fractional weights with.")
      .def("clear_clauses", &wcnf_storage::clear_clauses,
           "Empties the clause stream and the soft clauses and frees their memory; the counters stay.")
      .def("clear_soft_clauses", &wcnf_storage::clear_soft_clauses,
           "Drops the soft clauses; the weight statistics stay.")
      .def("get_soft_clause", &wcnf_storage::get_soft_clause, py::arg("index"),
           "A copy of the soft clause at index; beyond the end an empty one of weight 0 (no stored clause has "
           "weight 0).")
      .def("get_soft_clause_count", &wcnf_storage::get_soft_clause_count, "The number of soft clauses.")
      .def("get_hard_clause_count", &wcnf_storage::get_hard_clause_count, "The number of hard clauses.")
      .def("get_all_clause_count", &wcnf_storage::get_all_clause_count, "Hard plus soft clauses.")
      .def(
          "get_soft_clauses",
          [](const wcnf_storage& s) {
            std::vector<soft_clause> out;
            out.reserve(s.get_soft_clause_count());
            for (uint64_t i = 0; i < s.get_soft_clause_count(); ++i) out.push_back(s.get_soft_clause(i));
            return out;
          },
          "Copies of the soft clauses, in order.")
      .def(
          "insert_soft_clause",
          [](wcnf_storage& s, const soft_clause& c) {
            if (auto checked = checked_soft_clause("insert_soft_clause", std::vector<int>(c.lits.begin(), c.lits.end()),
                                                   c.weight))
              s.insert_soft_clause(*checked);
          },
          py::arg("clause"),
          "Appends a copy of a soft_clause as add_soft_clause() does: weight 0 is ignored, a negative or NaN "
          "weight or a 0 among the literals raises ValueError.")
      .def("get_received_clause_count", &wcnf_storage::get_received_clause_count,
           "The number of clauses appended so far, hard plus soft.")
      .def(
          "add_soft_clause",
          // A Python integer is taken as it is: above 2^53 its double rounds (2^53 + 1 to 2^53), so
          // the storage keeps its digits too and the solver judges the weight it was given.
          [](wcnf_storage& s, const std::vector<int>& lits, int64_t weight) {
            auto checked = checked_soft_clause("add_soft_clause", lits, static_cast<double>(weight));
            if (!checked) return;
            if (weight > 9007199254740992LL) s.insert_soft_clause(*checked, std::to_string(weight));
            else s.insert_soft_clause(*checked);
          },
          // integers only: a Fraction, a Decimal or a numpy float goes to the float overload, not cut
          py::arg("literals"), py::arg("weight").noconvert(),
          "Appends a soft clause of an integer weight, kept exactly (above 2^53 MSAT refuses it by its digits).")
      .def(
          "add_soft_clause",
          // an integer from 2^63 to 2^64 - 1
          [](wcnf_storage& s, const std::vector<int>& lits, uint64_t weight) {
            if (auto checked = checked_soft_clause("add_soft_clause", lits, static_cast<double>(weight)))
              s.insert_soft_clause(*checked, std::to_string(weight));
          },
          py::arg("literals"), py::arg("weight").noconvert(),
          "Appends a soft clause of an integer weight from 2^63 to 2^64 - 1, kept by its digits.")
      .def(
          "add_soft_clause",
          // An empty list is a soft clause no assignment satisfies: its weight is always paid.
          [](wcnf_storage& s, const std::vector<int>& lits, const py::object& weight) {
            // An integer the two above do not take (2^64 and up; numpy's uint64) keeps its digits as they
            // do: hard at or above the top, refused by MSAT below it. Through its double 2^64 was hard
            // while 2^64 + 1 and numpy's 2^64 - 1 were refused here.
            if (!PyFloat_Check(weight.ptr()) && PyIndex_Check(weight.ptr())) {
              if (PyObject* index = PyNumber_Index(weight.ptr())) {
                const py::int_ w = py::reinterpret_steal<py::int_>(index);
                const py::int_ exact(9007199254740992LL);
                if (w > exact || w < -exact) {
                  double d = PyLong_AsDouble(w.ptr());
                  if (d == -1.0 && PyErr_Occurred()) {
                    PyErr_Clear();  // past the largest double: an infinity, at or above every top
                    d = w > exact ? HUGE_VAL : -HUGE_VAL;
                  }
                  if (auto checked = checked_soft_clause("add_soft_clause", lits, d))
                    s.insert_soft_clause(*checked, py::str(w).cast<std::string>());
                  return;
                }
              } else {
                PyErr_Clear();
              }
            }
            if (auto checked = checked_soft_clause("add_soft_clause", lits, weight_double("add_soft_clause", weight)))
              s.insert_soft_clause(*checked);
          },
          py::arg("literals"), py::arg("weight"),
          "Appends a soft clause (its weight is paid when no literal holds; [] is always paid); weight 0 is "
          "ignored, a negative or NaN weight or a 0 among the literals raises ValueError. An integer of 2^64 or "
          "more keeps its digits, as smaller ones do.")
      .def("add_hard_clause", &add_clause, py::arg("literals"),
           "Appends one hard clause (literals without the terminating 0; [] is the empty clause); a 0 inside the "
           "list ends a clause there ([1, 0, 2] is two clauses); ValueError for a 0 first, last or after another 0.")
      // A weighted source brings its soft clauses along; the base class's merge sees only hard ones.
      .def(
          "merge", [](wcnf_storage& s, const std::shared_ptr<wcnf_storage>& other) { return s.merge_ptr(other); },
          py::arg("other"),
          "Appends the hard and soft clauses of another wcnf_storage (a plain cnf_storage raises TypeError); False "
          "for None.")
      .def(
          "to_string", [](const wcnf_storage& s) { return std::string(s.to_string()); },
          "A one-line summary of the counters, the soft-clause count and the weight statistics.")
      .def("check_weights_scale", &wcnf_storage::check_weights_scale,
           "With fractional weights, scales them by a power of ten to integers; False when they cannot be scaled.");
}

}  // namespace plivex
