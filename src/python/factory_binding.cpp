// Module enums, constants and log functions, and the Python class manager.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <limits>
#include <map>
#include <string>

#include "core/log_types.hpp"
#include "encoder/formula_encoder.hpp"
#include "factory/base_factory.hpp"
#include "framework/algorithm_types.hpp"
#include "framework/global_root.hpp"
#include "framework/result_status.hpp"
#include "model/cnf_storage.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "model/lp_types.hpp"
#include "model/witness_data.hpp"
#include "model/witness_interpreter.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace plivex {

namespace {

// The manager as Python holds it; it only adds the question whether init has run.
class py_manager : public zr::base_factory {
 public:
  // Reads a flag inherited from the base class and changes nothing. The binding lambdas ask it
  // through require_init before the calls that cannot work without a session.
  bool is_initialised() const { return initialized; }
};

// Guard for the bound methods that need a started session. It throws std::runtime_error, which
// pybind11 hands to Python as RuntimeError. The caller passes the bare method name, since the
// "manager." prefix is added here: "run" gives "manager.run: the manager is not initialised".
void require_init(const py_manager& m, const char* what) {
  if (!m.is_initialised()) throw std::runtime_error(std::string("manager.") + what + ": the manager is not initialised");
}

using str_map = std::map<std::string, std::string>;

// Takes the bare __name__ of the object's type for error texts: 5 gives "int" and None gives
// "NoneType", without a module prefix.
std::string type_name(const py::handle& h) { return py::str(py::type::handle_of(h).attr("__name__")); }

// Parameters come as any mapping of names to texts; a key or a value of another type is refused with
// its name, where the generic argument error would only print the whole mapping.
str_map params_of(const py::object& params, const char* what) {
  // The test asks for an items attribute rather than for a dict, so other mapping classes pass
  // too. It comes before the call, so that None or a list ends in this TypeError and not in
  // Python's AttributeError about a missing attribute.
  if (!py::hasattr(params, "items"))
    throw py::type_error(std::string("manager.") + what + ": a mapping of parameter names to text values is "
                         "expected, got <" + type_name(params) + ">");
  // The result is a sorted map, so the parameters reach the manager in name order, whatever order
  // the Python mapping had.
  str_map out;
  for (const py::handle item : params.attr("items")()) {
    // The borrow takes a reference of its own but does not check the type. It relies on items()
    // yielding name/value tuples, as a dict does.
    const auto pair = py::reinterpret_borrow<py::tuple>(item);
    const py::handle key = pair[0], value = pair[1];
    // The name is checked before the value, because the message about a bad value quotes the name
    // as text.
    if (!py::isinstance<py::str>(key))
      throw py::type_error(std::string("manager.") + what + ": a parameter name is a text (str), got <" +
                           type_name(key) + "> " + std::string(py::repr(key)));
    const std::string name = key.cast<std::string>();
    if (!py::isinstance<py::str>(value)) {
      // A number or a bool has a text of its own to suggest; None or a list has none (None is no
      // "no limit": the parameter's own word or number is).
      std::string hint = "; write it as a text";
      // The bool test must come before the int test: Python's bool is a subclass of int, so True
      // would otherwise be suggested as 'True' instead of the lower-case 'true'. An int 10 gives
      // the hint '10' and a float 0.5 gives '0.5'; for None or a list the hint stays at the
      // general wording.
      if (py::isinstance<py::bool_>(value))
        hint += std::string(", such as '") + (value.cast<bool>() ? "true" : "false") + "'";
      else if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value))
        hint += ", such as '" + std::string(py::str(value)) + "'";
      throw py::type_error(std::string("manager.") + what + ": the value of parameter <" + name +
                           "> is a text (str), got <" + type_name(value) + "> " + std::string(py::repr(value)) +
                           hint);
    }
    // Plain assignment lets the last entry win when a custom mapping yields the same name twice.
    out[name] = value.cast<std::string>();
  }
  return out;
}

}  // namespace

// Has to run before bind_lp_infos: the default arguments there include var_type::floating, and
// pybind11 converts a default to a Python object at the moment of definition, which fails for a
// type not yet registered.
void bind_enums(py::module_& m) {
  using zr::result_status;
  // The last two entries are second names for values already listed: feasible equals sat and
  // infeasible equals unsat. pybind11 looks up a value's name in order of entry, so both print
  // under the first name, for example result_status.sat. Keep the second names after the
  // originals, or the printed names change.
  py::enum_<result_status>(
      m, "result_status",
      "The status of a run: unknown 0, sat (feasible) 10, unsat (infeasible) 20, unsat_core 21, unbounded 22, "
      "optimum 30, error 101, timeout 102 (a limit was reached), abort 103.")
      .value("unknown", result_status::unknown)
      .value("sat", result_status::sat)
      .value("unsat", result_status::unsat)
      .value("unsat_core", result_status::unsat_core)
      .value("unbounded", result_status::unbounded)
      .value("optimum", result_status::optimum)
      .value("error", result_status::error)
      .value("timeout", result_status::timeout)
      .value("abort", result_status::abort)
      .value("feasible", result_status::sat)
      .value("infeasible", result_status::unsat);

  using zr::logs::level_type;
  // There is no export_values() call on these enums, so their names stay inside the type. That
  // matters here: 'unknown' and 'error' exist in result_status as well and would collide as plain
  // module attributes. A plain Python int is not accepted where a level is expected; logl and
  // log_encoder need a member of this enum.
  py::enum_<level_type>(m, "log_level_type", "The level of a log line.")
      .value("unknown", level_type::unknown)
      .value("alert", level_type::alert)
      .value("critical", level_type::critical)
      .value("error", level_type::error)
      .value("warning", level_type::warning)
      .value("notice", level_type::notice)
      .value("info", level_type::info)
      .value("debug", level_type::debug)
      .value("trace", level_type::trace)
      .value("console_only", level_type::console_only)
      .value("file_only", level_type::file_only);

  // input_sat_format stands third among the enums.
  bind_sat_enums(m);

  using zr::algorithm_type;
  // The per-family getters of the manager take a member of this enum as their key. A family added
  // to the C++ enum needs a line here too, otherwise Python has no name to ask for its results.
  py::enum_<algorithm_type>(m, "algorithm_type", "An algorithm family of the manager.")
      .value("cdst", algorithm_type::cdst)
      .value("glcs", algorithm_type::glcs)
      .value("ksat", algorithm_type::ksat)
      .value("msat", algorithm_type::msat)
      .value("ulmo", algorithm_type::ulmo)
      .value("vavo", algorithm_type::vavo)
      .value("scip", algorithm_type::scip);

  using zr::lp::ineq_type;
  py::enum_<ineq_type>(m, "ineq_type", "The type of an LP row.")
      .value("equality", ineq_type::equality)
      .value("less_equal", ineq_type::less_equal)
      .value("greater_equal", ineq_type::greater_equal)
      .value("objective", ineq_type::objective)
      .value("unknown", ineq_type::unknown);

  using zr::lp::var_type;
  // The member floating is the default var_tp of column_info and variable_block_info, which is why
  // this registration has to precede theirs.
  py::enum_<var_type>(m, "var_type", "The type of an LP variable.")
      .value("floating", var_type::floating)
      .value("binary", var_type::binary)
      .value("integer", var_type::integer)
      .value("semi", var_type::semi)
      .value("semi_int", var_type::semi_int);

  using zr::lp::var_scope_type;
  py::enum_<var_scope_type>(m, "var_scope_type", "The kind of bounds an LP variable has.")
      .value("positive", var_scope_type::positive)
      .value("negative", var_scope_type::negative)
      .value("free", var_scope_type::free)
      .value("fixed", var_scope_type::fixed)
      .value("boxed", var_scope_type::boxed);
}

// Most entries are thin lambdas that convert the Python arguments and forward to the base class.
// Three of them, run, create_formula_encoder and use_witness_interpreter, first pass through
// require_init; the others forward without that question. The log functions at the end belong to
// the module and not to the class, so they look at the global root instead of a manager object.
void bind_manager(py::module_& m) {
  using zr::algorithm_type;
  // The C++ base class is not named as a base here, so Python sees just the methods defined below;
  // a further method of base_factory needs its own def. No holder type is given either, so the
  // Python object is the sole owner of the manager, unlike the storages, which are passed around
  // as shared_ptr.
  py::class_<py_manager>(m, "manager",
                         "The entry point of korvel: give it parameters (init), an input (a file or a storage), "
                         "run it and read back the result of each algorithm family. Every family switched on by "
                         "its '<family>.algorithm_enable' parameter runs on the same input; the smallest non-zero "
                         "status wins.")
      .def(py::init<>(), "A new manager; init() starts its session. One live manager per process.")
      .def(
          "init",
          [](py_manager& f, const py::object& params) {
            // params_of has converted the whole mapping before init is entered. One bad name or
            // value therefore raises TypeError with none of the parameters applied; set_params
            // works the same way.
            return f.init(params_of(params, "init"));
          },
          py::arg("params"),
          "Starts a session with the given parameters (name -> text value, e.g. {'vavo.algorithm_enable': "
          "'true', 'c': '(no)'}); on a manager that is ready already it changes nothing and answers True. A value "
          "text is read as far as it goes ('12abc' is 12, 'abc' is 0, an unknown bool word is false) and clamped "
          "to the range; a NaN is refused (an error line) and the parameter keeps its value.")
      .def(
          "set_params", [](py_manager& f, const py::object& params) { return f.set_params(params_of(params, "set_params")); },
          py::arg("params"),
          "Changes parameters of an initialised manager (name -> text value); the input files are the parameters "
          "'input_cnf_file' and 'input_lp_file' here (see set_lp_file()). Unknown names are skipped with a warning; "
          "values are read as by init(). False only without a session root.")
      .def(
          "set_params_from_json", [](py_manager& f, const std::string& text) { return f.set_params_from_json(text); },
          py::arg("json_text"),
          "set_params() from a JSON object text ({\"vavo.time_limit\": 10, ...}); unknown names are skipped.")
      .def(
          "save_config_file",
          [](py_manager& f, const std::string& name, bool help) { return f.save_config_file(name, help); },
          py::arg("config_file_name"), py::arg("show_param_help") = false,
          "Writes every parameter with its current value to a configuration file (with show_param_help, with its "
          "description): the list of all parameter names.")
      .def(
          "set_cnf_file", [](py_manager& f, const std::string& n) { f.set_cnf_file(n); }, py::arg("file_name"),
          "Names the DIMACS CNF or WCNF file that the SAT and MaxSAT families read at the next run(); it replaces "
          "an input cnf_storage set before (the input named last runs).")
      .def(
          "set_lp_file", [](py_manager& f, const std::string& n) { f.set_lp_file(n); }, py::arg("file_name"),
          "Names the LP model file (MPS, compressed MPS, MTX, CPLEX LP or zrlp; chosen by the extension) that the LP "
          "families read at the next run(); it replaces an input lp_storage set before (the input named last runs).")
      .def(
          "get_input_cnf_storage", [](const py_manager& f) { return f.get_input_cnf_storage(); },
          "The cnf_storage given with set_input_cnf_storage(), or None.")
      .def(
          "set_input_cnf_storage",
          [](py_manager& f, const std::shared_ptr<zr::sat::cnf_storage>& s) { f.set_input_cnf_storage(s); },
          py::arg("storage"), "Makes a cnf_storage filled from Python the SAT/MaxSAT input of the next run().")
      .def(
          "get_input_lp_storage", [](const py_manager& f) { return f.get_input_lp_storage(); },
          "The lp_storage given with set_input_lp_storage(), or None.")
      .def(
          "set_input_lp_storage",
          [](py_manager& f, const std::shared_ptr<zr::lp::lp_storage>& s) { f.set_input_lp_storage(s); },
          py::arg("storage"), "Makes an lp_storage filled from Python the LP input of the next run().")
      .def(
          "get_lp_storage", [](const py_manager& f, algorithm_type t) { return f.get_lp_storage(t); },
          py::arg("algorithm_type"),
          "The model that the given family took as its input in the last run, or None.")
      .def(
          "get_lp_solution", [](const py_manager& f, algorithm_type t) { return f.get_lp_solution(t); },
          py::arg("algorithm_type"),
          "A copy of the given family's LP solution of the last run (column values, objective, validity flag), or "
          "None. Values are meaningful when is_valid() is true, also at a limit status (102).")
      .def(
          "run",
          [](py_manager& f) {
            // Turns a run without a session into a RuntimeError, so a script does not get a status
            // back that it could take for an answer.
            require_init(f, "run");
            return f.run();
          },
          "Runs every enabled family on the input and returns the winning status: 0 unknown (no answer), 10 "
          "satisfiable / feasible, 20 unsatisfiable / infeasible, 21 unsatisfiable under assumptions, 22 unbounded, "
          "30 optimum, 101 error, 102 limit reached (time, nodes, ...; a solution found so far is kept), 103 "
          "aborted.")
      .def(
          "get_witness_data", [](const py_manager& f, algorithm_type t) { return f.get_witness_data(t); },
          py::arg("algorithm_type"),
          "The given family's witness of the last run (status, optimum value, literals of a SAT model), or None.")
      .def(
          "get_result_status",
          [](const py_manager& f, algorithm_type t) {
            const auto& families = f.get_algorithms();
            // find is used because the lookup must not add an entry for a family that is absent.
            const auto it = families.find(t);
            // Two cases answer 0, the number of unknown: the family is not in the map, or its
            // entry holds an empty pointer. Both tests stand before the dereference. The cast
            // gives Python a plain int, so an infeasible family answers 20 and not
            // result_status.unsat.
            return it != families.end() && it->second ? static_cast<int>(it->second->get_result_status()) : 0;
          },
          py::arg("algorithm_type"),
          "The status the given family reported in its last run (0 when it never ran): run() answers the "
          "smallest status of all enabled families, this one answers for one family.")
      .def(
          "get_witness_interpreter", [](const py_manager& f) { return f.get_witness_interpreter(); },
          "The witness interpreter the manager holds, or None.")
      .def(
          "set_witness_interpreter",
          [](py_manager& f, const std::shared_ptr<zr::wit::witness_interpreter>& w) { f.set_witness_interpreter(w); },
          py::arg("interpreter"),
          "Hands the manager the witness interpreter that maps a run's answer to named variables (a formula "
          "encoder's, or one of your own).")
      .def(
          "get_formula_encoder", [](const py_manager& f, const std::string& name) { return f.get_formula_encoder(name); },
          py::arg("name"), "The formula encoder of that name made by create_formula_encoder(), or None.")
      .def(
          "create_formula_encoder",
          [](py_manager& f, const std::string& name) {
            // The encoder reads the parameter table that init registers.
            require_init(f, "create_formula_encoder");
            return f.create_formula_encoder(name);
          },
          py::arg("name"), "A new formula encoder that compiles constraint texts into CNF or weighted CNF.")
      .def(
          "use_witness_interpreter",
          [](py_manager& f, bool on) {
            // Switching the interpreter on or off is a parameter of the session, so the session is
            // asked for first, as in create_formula_encoder.
            require_init(f, "use_witness_interpreter");
            f.use_witness_interpreter(on);
          },
          py::arg("on"),
          "With True, run() applies the winning family's answer to the manager's witness interpreter (the "
          "'witness_interpreter_use' parameter), so its values can be read by variable name.")
      .def(
          "stop", [](py_manager& f) { f.stop(); },
          "Ends the session: the families and their results are released; init() starts a new one.");

  m.attr("infin") = std::numeric_limits<double>::infinity();
  // The largest 64-bit unsigned value, 18446744073709551615, is what index lookups of the LP
  // classes return for "not found". Scripts should compare with this constant and not with -1,
  // because the value arrives in Python as a positive int.
  m.attr("no_index") = py::int_(std::numeric_limits<uint64_t>::max());

  // Without a live manager there is no log to write to: the calls then do nothing.
  m.def(
      "log",
      [](const std::string& text) {
        // The pointer is tested at each call and not once at import, because a manager may be
        // created or go away in between. The base class function is static, so no manager object
        // has to be passed in.
        if (zr::global_root::s_instance != nullptr) zr::base_factory::log(text);
      },
      py::arg("text"), "Writes the text as one info line into the framework's log; does nothing without a manager.");
  m.def(
      "logl",
      [](const std::string& text, zr::logs::level_type level) {
        if (zr::global_root::s_instance != nullptr) zr::base_factory::logl(text, level);
      },
      py::arg("text"), py::arg("level"),
      "Writes the text as one log line at the given log_level_type (console_only / file_only address one target); "
      "does nothing without a manager.");
  // Same guard and same arguments as logl; just the target function differs. The level has no
  // default, so the caller has to name it.
  m.def(
      "log_encoder",
      [](const std::string& text, zr::logs::level_type level) {
        if (zr::global_root::s_instance != nullptr) zr::base_factory::log_py_encoder(text, level);
      },
      py::arg("text"), py::arg("level"),
      "Writes the text as one log line of the Python encoder (tag penc) at the given level; does nothing without a "
      "manager.");
}

}  // namespace plivex
