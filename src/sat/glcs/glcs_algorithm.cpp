/*
 * Runs the GLCS solver on a CNF formula, from a storage supplied by the caller or from a file
 * parsed here. init_memory() creates the solver and has to precede init(), parsing and app_main(),
 * which fail or dereference null without it. app_main() guards run(), which obtains the storage,
 * copies its clauses into the solver, solves, and publishes status and witness. The parser object
 * links the steps: parsing leaves its result in the parser's storage, where run() picks it up.
 */
#include "sat/glcs/glcs_algorithm.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/glcs/glcs_param.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace glcs {
namespace {

// Largest variable a run accepts: literal codes 2 * (v - 1) + 1 must fit a signed 32-bit int.
constexpr uint64_t c_max_variable = (uint64_t(1) << 30) - 1;
// A header may declare more variables than the clauses use; the solver's tables are sized for
// the declared count only while it stays this close to the largest variable used.
constexpr uint64_t c_declared_var_slack = uint64_t(1) << 20;

}  // namespace

// ------------------------------------------------------------------------------------------

glcs_algorithm::glcs_algorithm() {
  // Parameters are registered only when a global root with a parameter manager already exists;
  // otherwise construction still succeeds without them.
  implementation = std::make_shared<glcs_algorithm_impl>();
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::store::i_param_manager* pm = root->param_manager()) glcs_param::init_map(*pm);
}

// Answers false when the root, the manager or a boolean value for the option is absent, so the
// algorithm is off unless switched on explicitly.
bool glcs_algorithm::is_enable() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  return pm != nullptr && pm->is_value_exist(opt::algorithm_enable, zr::store::value_type::bool_t) &&
         pm->get_bool(opt::algorithm_enable);
}

// ------------------------------------------------------------------------------------------

glcs_algorithm_impl::glcs_algorithm_impl() : zr::algorithm_general("GLCS") {}

glcs_algorithm_impl::~glcs_algorithm_impl() { solver.reset(); }

bool glcs_algorithm_impl::init_memory() {
  if (!zr::algorithm_general::init_memory()) return false;
  if (solver) ZR_LOGLN(::zr::logs::level_type::notice, glcs, "init_memory", 38, "Previous <gs_solver> will be destroyed.");
  // The old solver is released before the new one is allocated, so this object does not hold both
  // at once.
  solver.reset();
  try {
    solver = std::make_shared<gs_solver>(name + "_algorithm");
  } catch (const std::bad_alloc&) {
    // An allocation failure becomes a null solver, and the check below turns it into a false
    // result instead of an exception.
    solver.reset();
  }
  if (!solver) {
    ZR_LOGLN(::zr::logs::level_type::error, glcs, "init_memory", 46, "Memory allocation error for gs_solver!");
    return false;
  }
  // The solver's own DIMACS reader works through this parser and returns false without one, so the
  // parser has to be in place before init_memory() runs.
  solver->set_dimacs_parser(cnf_parser);
  return true;
}

bool glcs_algorithm_impl::init() {
  if (!solver) {
    ZR_LOGLN(::zr::logs::level_type::error, glcs, "init", 60, "gs_solver is not initialized");
    return false;
  }
  const bool ok = solver->init();
  initialised = true;
  return ok;
}

// After this a new init_memory() is needed before the object can run again.
void glcs_algorithm_impl::destroy() {
  solver.reset();
  initialised = false;
}

// Loads the named file through the parser, using either the general reader or the solver's own
// one, as the option says. The second path dereferences the solver, which run() has checked
// beforehand. Reading the text is not enough for success: final_check() has the last word.
bool glcs_algorithm_impl::parse_input() {
  if (!cnf_parser || cnf_file_name.empty()) {
    ZR_LOGLN(::zr::logs::level_type::error, glcs, "parse_input", 107, "CNF file name is empty");
    return false;
  }
  cnf_parser->cnf_file_name = cnf_file_name;
  ZR_LOGLN(::zr::logs::level_type::notice, glcs, "parse_input", 112,
           "----- ------------------------------ [SECTION = parsing] -------------------------------------------");
  const uint64_t start = zr::get_system_time();
  const bool parsed = get_bool(opt::univ_cnf_parser_use) ? cnf_parser->parse_cnf_data() : solver->parse_dimacs();
  // Copied into a string because the text returned by elapsed_text may be a temporary that ends
  // with this statement.
  const std::string took = zr::elapsed_text(zr::get_system_time() - start).c_str();
  ZR_LOGLN(::zr::logs::level_type::info, glcs, "parse_input", 132, "Parsing is finished. Parsing duration = %s", took.c_str());
  if (parsed) {
    cnf_parser->check_input_data_format(zr::sat::input_sat_format::cnf, name);
    return cnf_parser->final_check();
  }
  ZR_LOGLN(::zr::logs::level_type::error, glcs, "parse_input", 137, "Parsing DIMACS file failed: <%s>", cnf_file_name.c_str());
  return false;
}

// Loads the flat literal list, in which 0 closes a clause, into the solver. A first pass finds the
// largest variable and the number of zeros, so that limits are checked and room is reserved before
// the second pass adds clauses. It returns false before touching the solver if the storage is
// missing or empty or a variable is too large.
bool glcs_algorithm_impl::add_clauses_to_solver(std::shared_ptr<zr::sat::cnf_storage>& storage) {
  if (!storage) {
    ZR_LOGLN(::zr::logs::level_type::error, glcs, "add_clauses_to_solver", 152, "CNF storage is missing!");
    return false;
  }
  if (storage->is_empty()) {
    ZR_LOGLN(::zr::logs::level_type::warning, glcs, "add_clauses_to_solver", 158, "Input CNF storage is empty: %s",
             storage->to_string());
    return false;
  }
  if (!solver) {
    ZR_LOGLN(::zr::logs::level_type::error, glcs, "add_clauses_to_solver", 164, "gs_solver is missing!");
    return false;
  }
  const zr::zr_vector<int>& lits = storage->get_input_lits();
  // The largest variable the literals really use (the storage's own count may be stale).
  uint64_t used = 0;
  uint64_t zeros = 0;
  for (int l : lits) {
    // Widening to 64 bits before the negation matters for the smallest int, whose negative does
    // not fit 32 bits.
    const uint64_t a = l < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
    used = std::max(used, a);
    zeros += l == 0;
  }
  if (used > c_max_variable) {
    ZR_LOGF(error, glcs, "add_clauses_to_solver", "Variable index %llu exceeds the supported maximum %llu.",
            static_cast<unsigned long long>(used), static_cast<unsigned long long>(c_max_variable));
    return false;
  }
  const uint64_t declared = storage->get_variable_count();
  uint64_t count = declared;
  // With 100 as the largest variable used, a declared 500 is kept, but a declared 2000000 exceeds
  // 100 + 1048576 and only 100 variables are created.
  if (declared > used + c_declared_var_slack || declared > c_max_variable) {
    ZR_LOGF(warning, glcs, "add_clauses_to_solver",
            "Declared variable count %llu is far above the largest variable used (%llu): only the used ones are "
            "created.",
            static_cast<unsigned long long>(declared), static_cast<unsigned long long>(used));
    count = used;
  }
  // literals beyond the declared count create their variables
  count = std::max(count, used);
  solver->reserve_vars(static_cast<size_t>(count));
  // The extra one covers a last clause without its 0. Taking the smaller number keeps an inflated
  // clause count from reserving memory for clauses that do not exist.
  solver->reserve_clauses(static_cast<size_t>(std::min<uint64_t>(storage->get_clause_count(), zeros + 1)));
  // All variables must exist before watches are reserved and clauses added, since both refer to
  // them by index.
  for (uint64_t v = 0; v < count; ++v) solver->newVar(true, true);
  solver->reserve_watches(lits.data(), lits.size());

  zr::zr_vector<Lit> clause;
  for (int l : lits) {
    if (l != 0) {
      // Input variables count from 1 and solver variables from 0, so -3 becomes variable 2 with
      // the negative sign. The limit checked above makes the int negation fit.
      const int v = (l < 0 ? -l : l) - 1;
      clause.push_back(mkLit(v, l < 0));
      continue;
    }
    if (clause.empty()) {
      // an empty clause in the input makes the formula unsatisfiable, as it does for every peer
      ZR_LOGLN(::zr::logs::level_type::warning, glcs, "add_clauses_to_solver", 194, "Input CNF storage contents two zeros!");
    }
    // An empty clause is passed on too, not skipped, because dropping it would turn an
    // unsatisfiable input into a different formula.
    solver->addClause_g(clause);
    clause.clear();
  }
  if (!clause.empty()) {
    ZR_LOGF(warning, glcs, "add_clauses_to_solver",
            "Input CNF storage ends with a clause without its closing 0 (%zu literals): taken as one more clause.",
            clause.size());
    solver->addClause_g(clause);
  }
  storage->check_cleaning_clauses();
  return true;
}

int glcs_algorithm_impl::stop_with_error() {
  status = zr::result_status::error;
  return static_cast<int>(status);
}

// Turns the two exceptions that oversized input can raise, from container lengths and from
// allocation, into the error status. Other exceptions pass through to the caller. The status
// starts as unknown so that a result of an earlier run does not linger.
int glcs_algorithm_impl::app_main() {
  status = zr::result_status::unknown;
  try {
    return run();
  } catch (const std::length_error& e) {
    ZR_LOGF(error, glcs, "app_main", "GLCS run stopped: the input is too large (%s).", e.what());
  } catch (const std::bad_alloc& e) {
    ZR_LOGF(error, glcs, "app_main", "GLCS run stopped: memory allocation failed (%s).", e.what());
  }
  return stop_with_error();
}

// A storage that is already set takes precedence and no file is read; otherwise parse_input() runs
// through read_input(). Each failure before solving leaves through stop_with_error(), so the
// status and the returned code agree.
int glcs_algorithm_impl::run() {
  if (!solver) {
    ZR_LOGLN(::zr::logs::level_type::error, glcs, "app_main", 211, "gs_solver is missing!");
    return stop_with_error();
  }
  std::shared_ptr<zr::sat::cnf_storage> storage = cnf_storage;
  if (storage) {
    if (storage->is_empty()) {
      ZR_LOGLN(::zr::logs::level_type::error, glcs, "app_main", 242, "Failed to parse input CNF file <%s>. (%d)",
               cnf_file_name.c_str(), 101);
      return stop_with_error();
    }
    // The model name replaces the file name, so later messages name the supplied model. The parser
    // is pointed at the same storage, as it would be after parsing.
    cnf_file_name = storage->get_model_name();
    if (cnf_parser) cnf_parser->storage = storage;
  } else {
    const bool parsed = read_input([this] { return parse_input(); });
    // Fetched only after the reading, because parsing is what fills the parser's storage.
    storage = cnf_parser ? cnf_parser->storage : nullptr;
    if (!storage) {
      ZR_LOGLN(::zr::logs::level_type::error, glcs, "app_main", 236, "CNF storage is empty. (%d)", 101);
      return stop_with_error();
    }
    if (!parsed) {
      ZR_LOGLN(::zr::logs::level_type::error, glcs, "app_main", 242, "Failed to parse input CNF file <%s>. (%d)", cnf_file_name.c_str(), 101);
      return stop_with_error();
    }
  }
  if (!add_clauses_to_solver(storage)) return stop_with_error();
  // Limits and assumptions are cleared just before solving, so the call decides the formula
  // itself, without leftovers from earlier use of the solver.
  solver->budgetOff();
  solver->assumptions.clear();
  const unsigned result = solver->solve_(true, false);
  // The solver's number is used directly as the status, so the enumerators have to keep the same
  // values as the solver's codes.
  status = static_cast<zr::result_status>(result);
  ZR_LOGLN(::zr::logs::level_type::notice, glcs, "app_main", 254,
           "----- ------------------------------ [SECTION = result] --------------------------------------------");
  ZR_LOGLN(::zr::logs::level_type::info, glcs, "app_main", 255, "%s solving total time = %.3f (sec)", name.c_str(), solver->last_solve_time);
  witness_data = solver->witness;
  solver->printStats();
  // A model exists only for result 10, satisfiable; for other results just the statistics are
  // printed.
  if (result == 10) solver->print_model(zr::result_status::sat);
  return static_cast<int>(result);
}

}  // namespace glcs
