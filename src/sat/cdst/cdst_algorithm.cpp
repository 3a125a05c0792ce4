/*
 * Runs one CDST solve for the framework: it takes a CNF formula from a ready storage or a parsed
 * file, feeds it to a cd_solver and returns a numeric result that is also kept in status. The
 * solver must exist before a run, so init_memory comes before init and app_main. Inside run the
 * order is input, propagator, clauses, phases, then either a solution check, one solve, or a walk
 * over the cubes of an incremental input. The solver shares the parser object with this class,
 * which is how a parsed file reaches both. Settings come from the global parameter manager, and
 * running out of memory during a run ends in an error status instead of an exception.
 */
#include "sat/cdst/cdst_algorithm.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/propagator_data.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/cdst_parser.hpp"
#include "sat/cdst/cdst_util.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/propagator_one.hpp"

namespace cdst {
namespace {

// Null while no global root exists; get_bool and get_int turn that into a plain default, other
// callers have to test it themselves.
zr::store::i_param_manager* params() {
  zr::global_root* root = zr::global_root::s_instance;
  return root ? root->param_manager() : nullptr;
}

// Without a parameter manager a switch reads as false, so optional features such as the propagator
// or the phases stay off.
bool get_bool(zr::store::param id) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr && pm->get_bool(id);
}

int get_int(zr::store::param id) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_int(id) : 0;
}

// Tests whichever access mode is passed, so with access_mode::exist it answers for existence only.
// Without a root or a file system the answer is false, and the path counts as unavailable.
bool readable(const std::string& path, zr::fs::access_mode mode) {
  zr::global_root* root = zr::global_root::s_instance;
  zr::fs::i_file_system* fs = root ? root->file_system() : nullptr;
  return fs != nullptr && fs->access_to_file_or_dir(path, mode);
}

}  // namespace

// ------------------------------------------------------------------------------------------

cdst_algorithm::cdst_algorithm() {
  implementation = std::make_shared<cdst_algorithm_impl>();
  if (zr::store::i_param_manager* pm = params()) cdst_param::init_map(*pm);
}

bool cdst_algorithm::is_enable() { return get_bool(opt::algorithm_enable); }

// ------------------------------------------------------------------------------------------

cdst_algorithm_impl::cdst_algorithm_impl() : zr::algorithm_general("CDST") {}

// The propagator holds a raw pointer to the solver after connect_solver, so this class gives up
// its propagator reference before its solver reference.
cdst_algorithm_impl::~cdst_algorithm_impl() {
  propagator.reset();
  solver.reset();
}

bool cdst_algorithm_impl::init_memory() {
  if (!zr::algorithm_general::init_memory()) return false;
  if (solver) ZR_LOGF(notice, cdst, "init_memory", "Previous <cd_solver> will be destroyed.");
  solver.reset();
  try {
    zr::store::i_param_manager* pm = params();
    // The options are built from the parameters at this point, once per solver; without a
    // parameter manager the solver starts from default Options. An allocation failure is turned
    // into a false return here, because app_main's handler does not cover this call.
    solver = std::make_shared<cd_solver>(pm ? cdst_param::make_options(*pm) : Options());
  } catch (const std::bad_alloc&) {
    solver.reset();
  }
  if (!solver) {
    ZR_LOGF(error, cdst, "init_memory", "Memory allocation error for cd_solver!");
    return false;
  }
  solver->name = name + "_algorithm";
  // The parser is shared, not duplicated: the strictness and file name that parse_input sets on
  // cnf_parser are what the solver sees when it reads the file.
  solver->input = cnf_parser;
  return true;
}

bool cdst_algorithm_impl::init() {
  parse_strictness = 1;
  time_limit = -1;
  stop_requested = false;
  bool ok = solver ? solver->init() : false;
  // Set even when the solver is missing or its init fails, so success has to be judged by the
  // return value and not by this flag.
  initialised = true;
  return ok;
}

void cdst_algorithm_impl::destroy() {
  solver.reset();
  initialised = false;
}

void cdst_algorithm_impl::section(const char* title) const {
  if (solver) solver->section(title);
}

bool cdst_algorithm_impl::most_likely_existing_cnf_file(const std::string& path) const {
  return readable(path, zr::fs::access_mode::exist) && (has_suffix(path, ".dimacs") || has_suffix(path, ".cnf"));
}

// True means the argument was recognised here. For the two help options the text is left in
// usage_text; for --version nothing is stored, the caller only learns that it matched.
bool cdst_algorithm_impl::check_help(const std::string& arg) {
  if (arg == "-h") {
    print_usage(false);
    return true;
  }
  if (arg == "--help") {
    print_usage(true);
    return true;
  }
  return arg == "--version";
}

void cdst_algorithm_impl::print_usage(bool full) {
  // Assigned rather than appended, so repeated calls do not pile up text.
  usage_text =
      "usage: exe [ <option> ... ] [ <input> [ <proof> ] ]\n"
      "where '<option>' is one of the following common options:\n"
      "  -h             print this short list of common options\n"
      "  --help         print complete list of all options\n"
      "  --version      print version\n"
      "  -v             increase verbosity\n"
      "  -q             quiet (same as '--quiet')\n"
      "  -t <sec>       set wall clock time limit\n";
  if (!full) return;
  usage_text +=
      "Less common options:\n"
      "  -c <limit>     limit the number of conflicts\n"
      "  -d <limit>     limit the number of decisions\n"
      "  --strict       strict parsing of the DIMACS header\n"
      "Advanced options are the 'cdst.*' parameters ('--<name>=<val>').\n"
      "Configurations: default, plain, sat, unsat.\n"
      "Incremental 'p inccnf' input holds clauses followed by cubes ('a <lit> ... 0').\n"
      "A DRAT proof is written to '<proof>' when given.\n";
}

bool cdst_algorithm_impl::parse_input() {
  if (!solver || !cnf_parser || cnf_file_name.empty()) {
    ZR_LOGF(error, cdst, "parse_input", "Input CNF file is empty.");
    return false;
  }
  section("parsing input");
  // Both fields must be set before read_dimacs, which works on this same parser object through the
  // solver's input.
  cnf_parser->strictness = parse_strictness;
  cnf_parser->cnf_file_name = cnf_file_name;
  // CDST's own reader also takes incremental input ("p inccnf" with cubes).
  if (!solver->read_dimacs(true)) {
    ZR_LOGF(error, cdst, "parse_input", "Reading DIMACS file failed: <%s>", cnf_file_name.c_str());
    return false;
  }
  cnf_parser->check_input_data_format(zr::sat::input_sat_format::cnf, name);
  return cnf_parser->final_check();
}

// Sets status and returns the same code, so the member and the return value of app_main cannot
// disagree on an error path.
int cdst_algorithm_impl::stop_with_error() {
  status = zr::result_status::error;
  return static_cast<int>(status);
}

int cdst_algorithm_impl::app_main() {
  // -1 stands for no limit: only values from 0 up are handed to the solver, so 0 is a real limit.
  conflict_limit = -1;
  decision_limit = -1;
  status = zr::result_status::unknown;
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return memory_failure();
  }
}

int cdst_algorithm_impl::memory_failure() {
  // The solver holds what the run could allocate, and its state after a failed allocation is
  // unknown: it goes first, so that the line and the empty record below find memory again.
  propagator.reset();
  solver.reset();
  witness_data.reset();
  try {
    ZR_LOGF(error, cdst, "app_main", "Memory allocation failed during the CDST run.");
    witness_data = std::make_shared<zr::wit::witness_data>();
  } catch (const std::bad_alloc&) {
    // the status alone tells the failure
  }
  return stop_with_error();
}

// Returns 10 for satisfiable, 20 for unsatisfiable, 0 for unknown, or the error code. May throw
// std::bad_alloc, which app_main catches, so it should not be called around that handler.
int cdst_algorithm_impl::run() {
  if (!solver || !cnf_parser) return stop_with_error();
  // 3. The input.
  std::shared_ptr<zr::sat::cnf_storage> storage;
  // A storage supplied by the owner wins over a file: nothing is parsed, and cnf_file_name is
  // overwritten with the model name so that later messages name the right input.
  if (cnf_storage) {
    if (cnf_storage->is_empty()) {
      ZR_LOGF(error, cdst, "app_main", "Failed to parse input CNF file <%s>. (%d)", cnf_file_name.c_str(), 101);
      return stop_with_error();
    }
    cnf_file_name = cnf_storage->get_model_name();
    cnf_parser->storage = cnf_storage;
    storage = cnf_storage;
  } else {
    // An empty file name passes this test on purpose of order only: parse_input is the place that
    // refuses it.
    if (!cnf_file_name.empty() && !readable(cnf_file_name, zr::fs::access_mode::read)) {
      ZR_LOGF(error, cdst, "app_main", "DIMACS input file <%s> does not exist. (%d)", cnf_file_name.c_str(), 101);
      return stop_with_error();
    }
    const bool parsed = read_input([this] { return parse_input(); });
    // Storage is tested before the parse result, so a failed read that left no storage is reported
    // as empty storage, and one that left a partial storage as a parse failure.
    storage = cnf_parser->storage;
    if (!storage) {
      ZR_LOGF(error, cdst, "app_main", "CNF storage is empty. (%d)", 101);
      return stop_with_error();
    }
    if (!parsed) {
      ZR_LOGF(error, cdst, "app_main", "Failed to parse input CNF file <%s>. (%d)", cnf_file_name.c_str(), 101);
      return stop_with_error();
    }
  }
  // 4. The solution file to check instead of solving.
  zr::store::i_param_manager* pm = params();
  const std::string solution_file = pm ? pm->get_string(zr::core_ids::input_solut_file) : std::string();
  if (!solution_file.empty() && !readable(solution_file, zr::fs::access_mode::read)) {
    ZR_LOGF(error, cdst, "app_main", "Solution file <%s> does not exist.", solution_file.c_str());
    return stop_with_error();
  }
  // Both conditions are needed. A solution file given while check_internal is off must still
  // exist, but the run then solves as usual and does not check it.
  const bool check_mode = !solution_file.empty() && get_bool(opt::check_internal);
  if (get_int(opt::verbose_level) > 0 && !get_bool(opt::quiet_mode)) section("proof tracing");
  // 7. The linear-constraint propagator.
  if (!attach_propagator(storage)) return stop_with_error();
  // 8. The clauses.
  section("creating clauses");
  solver->reserve_vars(static_cast<int>(storage->get_variable_count()));
  const auto& input = storage->get_input_lits();
  // The solver takes the count as an unsigned 32-bit value, so it is capped instead of wrapping:
  // 5000000000 clauses reserve 4294967295 ids, where a plain cut to 32 bits would give 705032704.
  if (!solver->reserve_clauses(static_cast<int64_t>(std::min<uint64_t>(storage->get_clause_count(), UINT32_MAX))))
    return stop_with_error();
  // Has to come before the first add, since it sizes the lists those clauses will go into. The
  // input is a flat stream in which 0 closes a clause, for example 1 -2 0 3 0 for two clauses.
  solver->reserve_watches(input.data(), input.size());
  for (int lit : input) {  // a refused literal makes the solve answer 101
    if (solver->add(lit)) continue;
    if (solver->out_of_memory) throw std::bad_alloc();  // nor can the rest be stored
    // the solver drops this one without a mark and would answer for the clause without it
    if (lit == INT_MIN) return stop_with_error();
  }
  // 9. Preferred phases.
  if (get_bool(opt::prefatory_use) && storage->get_prefatory_size() != 0) {
    std::vector<int> phases(storage->get_prefatory_set().begin(), storage->get_prefatory_set().end());
    // Sorting makes the order of the do_phase calls independent of how the set iterates, so equal
    // inputs give the solver equal call sequences.
    std::sort(phases.begin(), phases.end());
    for (int lit : phases) solver->do_phase(lit);
    ZR_LOGF(info, cdst, "app_main", "Prefatory values (count = %zd) were added to solver (as phases).",
            static_cast<size_t>(storage->get_prefatory_size()));
  }
  // 11. Solution check; done before the storage may release its clauses, since they are what
  // the solution is checked against.
  if (check_mode) {
    section("parsing solution");
    const int result = solver->read_solution(solution_file);
    storage->check_cleaning_clauses();
    if (result == 101) {
      ZR_LOGF(error, cdst, "app_main", "Reading solution error.");
      return stop_with_error();
    }
    section("exit");
    // The check's answer becomes the result of the run without any search, and the reports and
    // witness printing below are skipped.
    status = static_cast<zr::result_status>(result);
    return result;
  }
  // The local input refers to the storage's own literals, so it must not be read after this call.
  storage->check_cleaning_clauses();
  ZR_LOGF(info, cdst, "app_main", "%s Solver search time limit = %.1f (sec)", "CDST", solver->get_search_time_limit());
  // 13. Solve, once or cube by cube.
  int result;
  if (solver->incremental) {
    result = static_cast<int>(incremental_cubes());
    if (result == 0 || result == 20)
      ZR_LOGF(warning, cdst, "app_main", "Failed to read incremental cubes. Result = %d (%s)", result,
              result == 0 ? "UNKNOWN" : "UNSAT");
  } else {
    section("solving");
    if (conflict_limit >= 0) solver->limit("conflicts", conflict_limit);
    if (decision_limit >= 0) solver->limit("decisions", decision_limit);
    result = solver->solve();
  }
  status = static_cast<zr::result_status>(result);
  // 14. Reports.
  solver->statistics();
  solver->resources();
  section("result");
  witness_data = solver->witness_data;
  ZR_LOGF(info, cdst, "app_main", "Number of variables = %d", static_cast<int>(storage->get_variable_count()));
  if (result == 10) solver->print_witness(zr::result_status::sat);
  return result;
}

// Walks the cubes in file order and returns 10 as soon as one is satisfiable, 20 when the last
// answer is 20 and none was inconclusive, and 0 when there was no cube to solve.
zr::result_status cdst_algorithm_impl::incremental_cubes() {
  const std::vector<int>& list = solver->cubes;
  if (list.empty()) return zr::result_status::unknown;
  const bool detailed = get_int(opt::verbose_level) != 0 || get_bool(opt::report);
  const bool quiet = get_bool(opt::quiet_mode);
  if (!detailed) {
    if (zr::store::i_param_manager* pm = params()) pm->set_bool(opt::report, false);
    section("incremental solving");
  }
  // Each cube is closed by one 0, so the zeros count the cubes: 1 -2 0 3 0 gives 2. Literals after
  // the last 0 would be neither counted nor solved.
  const size_t total = static_cast<size_t>(std::count(list.begin(), list.end(), 0));
  if (!detailed) {
    if (total == 0)
      ZR_LOGF(info, cdst, "incremental_cubes", "no cube to solve");
    else
      ZR_LOGF(info, cdst, "incremental_cubes", "starting to solve <%zu> cubes", total);
  }
  // The guard matters for the summary, where the number of solved cubes can be 0.
  auto pct = [](double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
  // Every cube's variables are assumed after earlier solves, and the clauses blocking refuted cubes
  // are made of them: they stay frozen for the whole walk, so no solve eliminates one (which
  // cdst.check_frozen would report as the reuse of a molten literal, ending the cube in an error).
  std::vector<int> frozen_vars;
  // A literal beyond the largest variable is left to the cube's assumption, which refuses it.
  for (int lit : list)
    if (lit != 0 && lit != INT32_MIN && std::abs(lit) <= External::max_external_var)
      frozen_vars.push_back(std::abs(lit));
  // Duplicates are removed so that each variable is frozen once and one melt at the end undoes it:
  // cubes 1 -2 0 -1 3 0 collect 1 2 1 3 and freeze 1, 2 and 3.
  std::sort(frozen_vars.begin(), frozen_vars.end());
  frozen_vars.erase(std::unique(frozen_vars.begin(), frozen_vars.end()), frozen_vars.end());
  for (int v : frozen_vars) solver->freeze(v);
  size_t index = 0, satisfiable = 0, unsatisfiable = 0, inconclusive = 0;
  std::vector<int> cube, core;
  uint64_t total_time = 0;
  int result = 0;
  for (int lit : list) {
    if (lit) {
      cube.push_back(lit);
      continue;
    }
    // The literals are assumed in the reverse of file order: 1 -2 3 0 is assumed as 3, -2, 1.
    std::reverse(cube.begin(), cube.end());
    // A search that ends in an error keeps its assumptions; they must not leak into this cube,
    // or its refutation (and the clause blocking it) could rest on another cube's literals.
    solver->reset_assumptions();
    for (int l : cube) solver->assume(l);
    ++index;
    if (index > 1) {
      if (conflict_limit >= 0) solver->limit("conflicts", conflict_limit);
      if (decision_limit >= 0) solver->limit("decisions", decision_limit);
    }
    uint64_t start = 0;
    if (!quiet) {
      if (detailed) {
        const std::string title = zr::ssb("solving cube %zu / %zu %.0f%%", index, total,
                                          pct(static_cast<double>(index), static_cast<double>(total)))
                                      .c_str();
        section(title.c_str());
      }
      start = zr::get_system_time();
    }
    result = solver->solve();
    if (!quiet) {
      // Times are in microseconds: 2500000 prints as 2.500 sec, and as a total over 5 cubes it
      // gives 500 ms/cube.
      const uint64_t spent = zr::get_system_time() - start;
      total_time += spent;
      const std::string timing =
          zr::ssb("in %.3f sec --> %.0f%% after {%s} at %.0f ms/cube)", static_cast<double>(spent) / 1e6,
                  pct(static_cast<double>(index), static_cast<double>(total)),
                  zr::elapsed_text(static_cast<double>(total_time)).c_str(),
                  static_cast<double>(total_time) / 1000.0 / static_cast<double>(index))
              .c_str();
      const char* word = result == 10 || result == 20 ? "CUBE" : "cube";
      const char* what = result == 10 ? "SATISFIABLE" : result == 20 ? "UNSATISFIABLE" : "inconclusive";
      if (detailed)
        ZR_LOGF(info, cdst, "incremental_cubes", "%s %zu %s %s", word, index, what, timing.c_str());
      else
        ZR_LOGF(info, cdst, "incremental_cubes", "%s %zu %-13s %s", word, index, what, timing.c_str());
    }
    // One satisfiable cube settles the whole formula. Leaving at once also keeps this solve's
    // model in place for print_witness in run; another solve would replace it.
    if (result == 10) {
      ++satisfiable;
      break;
    }
    if (result == 20) {
      ++unsatisfiable;
      // The whole core is collected before anything is added, because failed() speaks of the solve
      // just finished and add() starts changing the formula.
      for (int l : cube)
        if (solver->failed(l)) core.push_back(l);
      // the failed assumptions of a refuted cube can never hold together
      for (int l : core) solver->add(-l);
      // Closes the blocking clause: a core of 1 and -2 becomes the clause -1 2. An empty core
      // means no assumption was needed for the refutation, and the clause closed here is then the
      // empty one.
      solver->add(0);
      core.clear();
    } else {
      ++inconclusive;
      // A stop request is looked at only after an inconclusive cube; after a refuted one the walk
      // goes on to the next solve.
      if (stop_requested) break;
    }
    cube.clear();
  }
  for (int v : frozen_vars)
    if (solver->frozen(v)) solver->melt(v);
  section("incremental summary");
  // The first percentage is relative to all cubes, the others to those solved. With 4 cubes, two
  // refuted and the third satisfiable, the lines show 75% solved, 67% unsatisfiable and 33%
  // satisfiable.
  const double n = static_cast<double>(index);
  ZR_LOGF(info, cdst, "incremental_cubes", "%zu cubes solved %.0f%%", index, pct(n, static_cast<double>(total)));
  ZR_LOGF(info, cdst, "incremental_cubes", "%zu cubes inconclusive %.0f%%", inconclusive,
          pct(static_cast<double>(inconclusive), n));
  ZR_LOGF(info, cdst, "incremental_cubes", "%zu cubes unsatisfiable %.0f%%", unsatisfiable,
          pct(static_cast<double>(unsatisfiable), n));
  ZR_LOGF(info, cdst, "incremental_cubes", "%zu cubes satisfiable %.0f%%", satisfiable,
          pct(static_cast<double>(satisfiable), n));
  // An undecided cube may still hold a model, so a final 20 must not stand for the whole walk:
  // answers 20, 0, 20 return 0.
  if (inconclusive != 0 && result == 20) result = 0;
  return static_cast<zr::result_status>(result);
}

// True also covers the cases with nothing to connect: the option is off, or the storage carries no
// propagator data. False makes run stop with an error before any clause is added.
bool cdst_algorithm_impl::attach_propagator(const std::shared_ptr<zr::sat::cnf_storage>& storage) {
  const bool use = get_bool(opt::extern_propagator_use);
  const bool lazy = get_bool(opt::propagat_lazy);
  // At least 1, so a zero, a negative value or a missing parameter manager all give 1.
  const int frequency = std::max(1, get_int(opt::propagat_freq));
  propagator.reset();
  if (!use) return true;
  std::shared_ptr<zr::sat::propagator_data> data = storage->get_propagator_data();
  propagator = std::make_shared<propagator_one>();
  if (!data) return true;
  // The order counts: the propagator takes its data first, then the solver receives it, and only
  // then does it get the raw pointer back to the solver. The first failing step prevents the later
  // ones.
  if (!propagator->init(*data, true, lazy, frequency) || !solver->connect_external_propagator(propagator) ||
      !propagator->connect_solver(solver.get())) {
    ZR_LOGF(warning, cdst, "app_main", "Failed to initialize external propagator");
    return false;
  }
  return true;
}

bool cdst_algorithm_impl::print_witness(zr::result_status s) {
  return solver ? solver->print_witness(s) : false;
}

}  // namespace cdst
