/*
 * Wraps the search core (internal) and the layer that speaks the caller's literals (external) in
 * one solver object guarded by a state machine. Calls first test the state, then usually forward
 * to one of the two; changes to the problem go through transition_to_unknown_state, which drops
 * the last answer. init() must run first and leads to CONFIGURING, where most options, proof
 * tracing and input files are accepted. Clauses arrive literal by literal and end with 0, after
 * which a solve moves through SOLVING to SATISFIED, UNSATISFIED or UNKNOWN. Models, failed
 * assumptions, traversals, text output and reports are read from the state this leaves behind.
 */
#include "sat/cdst/cd_solver.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/cdst_parser.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/stats.hpp"
#include "sat/cdst/tracer.hpp"

namespace cdst {
namespace {

// Reads as false when there is no global root or no parameter manager, so features switched on by
// a parameter stay off then.
bool param_bool(zr::store::param id) {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  return pm != nullptr && pm->get_bool(id);
}

zr::fs::i_file_system* file_system() {
  zr::global_root* root = zr::global_root::s_instance;
  return root ? root->file_system() : nullptr;
}

}  // namespace

// Matches exact values only: a combination of several state bits gives the default text.
const char* main_state_name(int32_t s) {
  switch (s) {
    case INITIALIZING: return "INITIALIZING";
    case CONFIGURING: return "CONFIGURING";
    case UNKNOWN: return "UNKNOWN";
    case ADDING: return "ADDING";
    case SOLVING: return "SOLVING";
    case SATISFIED: return "SATISFIED";
    case UNSATISFIED: return "UNSATISFIED";
    case READY: return "READY";
    case VALID: return "VALID";
    case DELETING: return "DELETING";
    case INVALID: return "INVALID";
    default: return "wrong_main_state";
  }
}

// The options are read before init_memory, because the search core is built from them. Without a
// manager the defaults of Options stay in place.
cd_solver::cd_solver() {
  if (zr::store::i_param_manager* pm = param_manager()) opts = cdst_param::make_options(*pm);
  init_memory();
}

cd_solver::cd_solver(const Options& options) : opts(options) { init_memory(); }

// With no search core there is nothing left to release, and the result is true at once.
bool cd_solver::release_in_steps(const std::function<bool()>& stop) {
  return !internal || internal->release_in_steps(stop);
}

cd_solver::~cd_solver() {
  // DELETING silences section, statistics and resources while the parts are torn down.
  if (require_valid_or_solving_state()) set_state(DELETING);
  // an open proof ends while the external table it reads (the units of merged variables) lives
  if (internal) internal->finalize();
  external.reset();
  internal.reset();
  witness_data.reset();
  input.reset();
}

// The order is fixed, as External is built on the search core. A failed allocation is logged and
// ends the set-up with false, keeping the parts made before it.
bool cd_solver::init_memory() {
  try {
    internal = std::make_shared<InternalState>(opts);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation error for InternalState!");
    return false;
  }
  try {
    external = std::make_shared<External>(internal);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation error for External!");
    return false;
  }
  try {
    witness_data = std::make_shared<zr::wit::witness_data>();
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation error for witness data!");
    return false;
  }
  // Points at a member of this object, so the search core must not use it once the solver is gone.
  internal->profiler = &profile;
  creation_seconds = zr::get_system_time_sec();
  return true;
}

// Brings the solver to CONFIGURING, the state that trace_proof, configure, read_dimacs and a copy
// target insist on.
bool cd_solver::init() {
  clause_open = constraint_open = false;
  set_state(INITIALIZING);
  if (witness_data) witness_data->reset_data();
  profile.init_profiling();
  // Must come before the three flags below are taken, since it replaces opts with the current
  // values.
  follow_options();
  api_tracing = opts.solver_api_tracing;
  check_internal = opts.check_internal;
  check_proof = opts.check_proof;
  set_state(CONFIGURING);
  return true;
}

bool cd_solver::set_state(int32_t s) {
  // A state is a single bit, which lets the VALID and READY tests work as masks. 8 passes because
  // 8 & 7 is 0; 12 is refused because 12 & 11 is 8.
  if (s == 0 || (s & (s - 1))) {
    ZR_LOG(warning, cdst, "Attempt to set invalid main state [%s](%d). Current state: [%s]", main_state_name(s), s,
           main_state_name(state));
    return false;
  }
  state = s;
  return true;
}

// Called before each change to the problem and before each solve. Assumptions and constraint
// outlive an answer, so that they can still be asked about, and are dropped here.
void cd_solver::transition_to_unknown_state() {
  if (state == SATISFIED || state == UNSATISFIED) {
    external->reset_assumptions();
    external->reset_constraint();
  }
  // Leaving CONFIGURING is the last moment before clauses come in, so internal checking starts
  // here when both switches are on.
  if (state == CONFIGURING && check_internal && check_proof) internal->check();
  if (state != UNKNOWN) state = UNKNOWN;
}

// ------------------------------------------------------------------------------------------
// Proof tracing

bool cd_solver::trace_proof(const std::string& path) {
  if (!require_valid_state()) return false;
  // A proof started later would lack the steps already taken, so tracing is accepted only before
  // the first change to the problem.
  if (state != CONFIGURING) {
    ZR_LOG(error, cdst, "Can only start proof tracing to <%s> right after initialization. State: <%d>", path.c_str(),
           int(state));
    return false;
  }
  if (internal->tracer) {
    ZR_LOG(error, cdst, "Already tracing proof");
    return false;
  }
  if (!internal->trace(path)) {
    ZR_LOG(error, cdst, "Failed to start proof tracing to <%s>", path.c_str());
    return false;
  }
  return true;
}

bool cd_solver::flush_proof_trace() {
  if (!require_valid_state()) return false;
  // Two refusals are told apart: no tracer at all, and a tracer whose output is no longer open.
  if (!internal->tracer) {
    ZR_LOG(error, cdst, "proof is not traced");
    return false;
  }
  if (!internal->tracer->is_open()) {
    ZR_LOG(error, cdst, "proof trace already closed");
    return false;
  }
  internal->flush_trace();
  return true;
}

bool cd_solver::close_proof_trace() {
  if (!require_valid_state()) return false;
  if (!internal->tracer) {
    ZR_LOG(error, cdst, "proof is not traced");
    return false;
  }
  if (!internal->tracer->is_open()) {
    ZR_LOG(error, cdst, "proof trace already closed");
    return false;
  }
  internal->close_trace();
  return true;
}

// VALID serves as a mask here, so any state that shares a bit with it passes.
bool cd_solver::require_valid_state() const {
  if (state & VALID) return true;
  ZR_LOG(error, cdst, "cd_solver is in invalid state: <%s> (%d)", main_state_name(state), state);
  return false;
}

// A nonzero literal in add or constrain leaves the state at ADDING; the closing 0 leaves it at
// UNKNOWN.
bool cd_solver::require_ready_state() const {
  if (state & READY) return true;
  ZR_LOG(error, cdst, "Clause incomplete (terminating zero not added): <%d>", state);
  return false;
}

// Used by calls that may also come in during a search, such as mark_terminate. State 0 passes as
// well; set_state itself refuses to set it.
bool cd_solver::require_valid_or_solving_state() const {
  if (state == 0 || (state & (VALID | SOLVING))) return true;
  ZR_LOG(error, cdst, "cd_solver neither in valid nor solving state. State: <%d>", state);
  return false;
}

bool cd_solver::require_valid_lit(int lit) const {
  // 0 ends a clause and so names no variable. INT_MIN has no negation that fits an int.
  if (lit && lit != INT_MIN) return true;
  ZR_LOG(error, cdst, "Invalid literal <%d>", lit);
  return false;
}

// ------------------------------------------------------------------------------------------
// Options

// The manager that holds the cdst.* options; null when there is none or it lacks them.
zr::store::i_param_manager* cd_solver::param_manager() { return cdst_param::registered_manager(); }

// The search core and this facade keep copies of the options, which stand for the values the
// steps read from the manager: values written there since the copies were taken replace them.
void cd_solver::follow_options() {
  // The core takes the new values first and the facade then copies them from it, so both hold the
  // same options afterwards.
  internal->follow_options();
  opts = internal->opts;
}

// After a write through the facade (in CONFIGURING) the copies of the step-read options follow;
// the options the search core took at its creation reach only a search core created later.
void cd_solver::reload_options() {
  if (!param_manager()) return;
  follow_options();
}

// A result of 0 is ambiguous: it stands for a stored 0, an unknown name or a refused call.
int cd_solver::get(const char* option_name) {
  if (!require_valid_or_solving_state()) return 0;
  if (zr::store::i_param_manager* pm = param_manager()) {
    const zr::store::param id = pm->get_inverse_param(option_name ? option_name : "");
    return id == 0 ? 0 : pm->get_int(id);
  }
  int64_t v = 0;
  if (!option_get(opts, option_name, v)) {
    ZR_LOG(warning, cdst, "Unregistered parameter: %s", option_name ? option_name : "(null)");
    return 0;
  }
  return int(v);
}

bool cd_solver::set(const char* option_name, int value) {
  if (!require_valid_state()) return false;
  if (!option_name) return false;
  const char* n = option_name;
  // These four names are accepted in any valid state; the rest only in CONFIGURING.
  const bool exempt = !std::strcmp(n, "log") || !std::strcmp(n, "quiet") || !std::strcmp(n, "report") ||
                      !std::strcmp(n, "verbose");
  if (!exempt && state != CONFIGURING) {
    ZR_LOG(error, cdst, "Can only set option 'set (<%s>, %d)' right after initialization", option_name, value);
    return false;
  }
  if (!std::strcmp(n, "lrat") && internal->external_propagation) {
    ZR_LOG(error, cdst, "<lrat> is currently not compatible with external propagation");
    return false;
  }
  if (zr::store::i_param_manager* pm = param_manager()) {
    const zr::store::param id = pm->get_inverse_param(option_name);
    if (id == 0 || !pm->set_int64(id, value)) return false;
    // Kept to see whether the reload changed check_internal, which has further copies in the
    // facade and in external that must follow.
    const Options before = opts;
    reload_options();
    if (before.check_internal != opts.check_internal) external->check_internal = check_internal = opts.check_internal;
    return true;
  }
  // Without a parameter manager the facade's own copies are all there is.
  if (!option_set(opts, option_name, value)) return false;
  // Both copies are written by hand, because without a manager nothing carries the value from one
  // to the other. The core then refreshes what it caches from its options.
  option_set(internal->opts, option_name, value);
  internal->cache_options();
  // Lets a name match with or without its prefix: "cdst.check_internal" and "check_internal" both
  // end up as the latter.
  const char* bare = std::strncmp(n, "cdst.", 5) == 0 ? n + 5 : n;
  if (!std::strcmp(bare, "search_time_limit")) internal->search_time_limit = opts.search_time_limit;
  if (!std::strcmp(bare, "check_internal")) external->check_internal = check_internal = value != 0;
  return true;
}

// Unlike set, a limit may be changed in any valid state, for instance between two solves.
bool cd_solver::limit(const char* limit_name, int value) {
  if (!require_valid_state()) return false;
  return internal->limit(limit_name, value);
}

bool cd_solver::is_valid_limit(const char* limit_name) { return InternalState::is_valid_limit(limit_name); }

bool cd_solver::is_valid_configuration(const char* config_name) const { return config.has(config_name); }

void cd_solver::configurations() const { config.usage(); }

// Knows two names, "default" and "plain"; any other gives false and changes nothing.
bool cd_solver::configure(const char* config_name) {
  if (!require_valid_state()) return false;
  if (state != CONFIGURING) {
    ZR_LOG(error, cdst, "can only set configuration '%s' right after initialization", config_name ? config_name : "");
    return false;
  }
  if (!config_name) return false;
  if (!std::strcmp(config_name, "default")) {
    if (zr::store::i_param_manager* pm = param_manager()) {
      pm->reset_all_to_default();
      reload_options();
    } else {
      // Without a manager the defaults come from a fresh Options object, which is then handed to
      // the core as well.
      opts = Options();
      internal->set_options(opts);
    }
    return true;
  }
  if (!std::strcmp(config_name, "plain")) {
    disable_preprocessing();
    return true;
  }
  return false;
}

// With a manager the values are changed there and read back. Changing just the copies would not
// last, as follow_options at the next solve would overwrite them.
void cd_solver::disable_preprocessing() {
  if (zr::store::i_param_manager* pm = param_manager()) {
    cdst_param::disable_preprocessing(*pm);
    reload_options();
    return;
  }
  for (Options* o : {&opts, &internal->opts}) {
    o->block_use = o->compact_use = o->cover_use = o->decompose_use = o->deduplicate_use = o->elim_use =
        o->instantiate = o->probe_use = o->subsume = o->ternary_mode = o->trans_reduct_mode = o->vivify = false;
  }
  internal->cache_options();
}

void cd_solver::set_check_internal(bool on) {
  // The manager is written as well, since the next solve reads the options from it again and would
  // bring the old value back. After it, both option copies, the facade's flag and external's flag
  // are set.
  if (zr::store::i_param_manager* pm = param_manager()) pm->set_bool(opt::check_internal, on);
  opts.check_internal = internal->opts.check_internal = on;
  check_internal = on;
  external->check_internal = on;
}

void cd_solver::set_api_tracing(bool on) { api_tracing = on; }

// Accepted while SOLVING, so that a running search can be asked to stop; the state itself is left
// alone.
void cd_solver::mark_terminate() {
  if (!require_valid_or_solving_state()) return;
  internal->mark_terminate();
}

void cd_solver::set_search_time_limit(double seconds) { internal->set_search_time_limit(seconds); }
double cd_solver::get_search_time_limit() const { return internal->search_time_limit; }
void cd_solver::restore_time_limit() { internal->restore_time_limit(); }

// ------------------------------------------------------------------------------------------
// Problem

bool cd_solver::add(int lit) {
  if (!require_valid_state()) return false;
  // Logs the refusal and returns false before any state has changed. 0 is let through, as it
  // closes the clause.
  if (lit == INT_MIN) return require_valid_lit(lit);
  // Runs for each literal, so add(3) goes to UNKNOWN and then to ADDING, while add(0) stays at
  // UNKNOWN and solve is accepted again.
  transition_to_unknown_state();
  bool res;
  try {
    res = external->add(lit);
  } catch (const std::bad_alloc&) {
    // marked before the line is logged: the line needs memory too
    out_of_memory = true;
    external->input_error = true;  // the formula is incomplete: no answer may come from it
    ZR_LOG(error, cdst, "Memory allocation failed while adding literal %d", lit);
    res = false;
  }
  clause_open = lit != 0;
  if (lit) state = ADDING;
  return res;
}

// A size of 0 adds nothing and returns false. Literals that fail are passed over, yet the clause
// is still closed, so that the next one does not run into it. A 0 inside the array ends a clause
// early: {1, 0, 2} gives the two unit clauses 1 and 2.
bool cd_solver::add_clause(const int* lits, size_t size) {
  if (!size) return false;
  if (!lits) {
    ZR_LOG(error, cdst, "Add clause: <lits> is null. (size = %zd)", size);
    return false;
  }
  bool res = true;
  for (size_t i = 0; i < size; i++)
    if (lits[i] == INT_MIN) {
      require_valid_lit(lits[i]);
      res = false;
    } else if (!add(lits[i])) {
      res = false;
    }
  add(0);  // the closing 0 is no literal of the clause: its result stays out
  return res;
}

bool cd_solver::add_clause(const std::vector<int>& lits) { return add_clause(lits.data(), lits.size()); }

bool cd_solver::add_clause(int a) {
  // The result is kept before the closing 0 is added, which happens even if the literal failed.
  const bool res = add(a);
  add(0);
  return res;
}

bool cd_solver::add_clause(int a, int b) {
  bool res = add(a);
  // add stands to the left of &&, so b is added even when a failed; the other way round it would
  // be skipped. The longer forms below depend on the same order.
  res = add(b) && res;
  add(0);
  return res;
}

bool cd_solver::add_clause(int a, int b, int c) {
  bool res = add(a);
  res = add(b) && res;
  res = add(c) && res;
  add(0);
  return res;
}

bool cd_solver::add_clause(int a, int b, int c, int d) {
  bool res = add(a);
  res = add(b) && res;
  res = add(c) && res;
  res = add(d) && res;
  add(0);
  return res;
}

// Assumptions left from an answered solve are dropped before the new one is added. The state does
// not become ADDING, so a solve can follow directly.
bool cd_solver::assume(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  transition_to_unknown_state();
  external->assume(lit);
  return true;
}

// Takes a constraint literal by literal like a clause. Until a 0 closes it the state is ADDING and
// solve refuses.
bool cd_solver::constrain(int lit) {
  if (!require_valid_state()) return false;
  if (lit == INT_MIN) return require_valid_lit(lit);
  transition_to_unknown_state();
  external->constrain(lit);
  constraint_open = lit != 0;
  if (lit) state = ADDING;
  return true;
}

void cd_solver::reset_assumptions() {
  if (!require_valid_state()) return;
  // After an answer this already clears the assumptions; the call below covers the other states.
  transition_to_unknown_state();
  external->reset_assumptions();
}

void cd_solver::reset_constraint() {
  if (!require_valid_state()) return;
  transition_to_unknown_state();
  external->reset_constraint();
}

bool cd_solver::reserve_clauses(int64_t n) {
  internal->reserve_ids(static_cast<uint32_t>(n));
  return true;
}

bool cd_solver::reserve_vars(int n) { return reserve_vars(n, nullptr); }

// The result tells whether stop ended the work early. Running out of memory is only logged and
// still gives true. The solver leaves CONFIGURING here, so options bound to that state must be set
// before.
bool cd_solver::reserve_vars(int n, const std::function<bool()>& stop) {
  transition_to_unknown_state();
  external->reset_extended();
  bool stopped = false;
  try {
    // The wrapper remembers the last answer of stop, since it is read after init has returned.
    if (stop) external->init(n, [&] { return stopped = stop(); });
    else external->init(n);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation failed while reserving %d variables", n);
  }
  return !stopped;
}

void cd_solver::reserve_watches(const int* lits, size_t n) {
  try {
    external->reserve_watches(lits, n);
  } catch (const std::bad_alloc&) {
    // only a sizing hint: the lists grow on demand as before
  }
}

int cd_solver::vars() {
  if (!require_valid_or_solving_state()) return 0;
  return external->max_var;
}

// Units are counted apart from the stored clauses: 10 clauses and 3 original units make 13.
int64_t cd_solver::clauses() const { return internal->stats.current_clauses + internal->original_units; }
int64_t cd_solver::unit_clauses() const { return internal->original_units; }
bool cd_solver::inconsistent() const { return internal->unsat; }

int64_t cd_solver::active() const {
  if (!require_valid_state()) return 0;
  return internal->stats.active;
}

int64_t cd_solver::redundant() const {
  if (!require_valid_state()) return 0;
  return internal->stats.current_redundant;
}

int64_t cd_solver::irredundant() const {
  if (!require_valid_state()) return 0;
  return internal->stats.current_irredundant;
}
int64_t cd_solver::get_solving_calls() const { return internal->solve_calls; }

void cd_solver::dump_cnf() { (void)internal->dump(); }

// ------------------------------------------------------------------------------------------
// Solving and answers

int cd_solver::call_external_solve_and_check_results(bool preprocess_only) {
  // Drops the assumptions of the last solve if it had an answer, so a second solve in a row runs
  // without them.
  transition_to_unknown_state();
  state = SOLVING;
  // Values written to the manager since the last solve take effect from here on.
  follow_options();
  int res;
  const double start = zr::get_system_time_sec();
  try {
    res = external->solve(preprocess_only);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation failed during the search");
    // 101 marks a failure, as opposed to 0 for a search that ended without an answer. Neither
    // leads to an answered state.
    res = 101;
  }
  solve_microseconds = (zr::get_system_time_sec() - start) * 1e6;
  // 10 and 20 are the usual result codes for satisfiable and unsatisfiable.
  if (res == 10) state = SATISFIED;
  else if (res == 20) state = UNSATISFIED;
  else {
    state = UNKNOWN;
    // After 10 or 20 the assumptions are kept until the next change, so that failed() can still be
    // asked. Without an answer there is nothing to ask, and they go at once.
    if (!res) external->reset_assumptions();
  }
  return res;
}

int cd_solver::solve() {
  if (!require_valid_state() || !require_ready_state()) return 0;
  return call_external_solve_and_check_results(false);
}

int cd_solver::simplify(int rounds) {
  if (!require_valid_state() || !require_ready_state()) return 0;
  if (rounds < 0) {
    ZR_LOG(error, cdst, "negative number of simplification rounds '%d'", rounds);
    return 0;
  }
  // The number of rounds is passed on as a limit of the core; 0 is accepted. The call below then
  // asks for preprocessing alone.
  internal->limit("preprocessing", rounds);
  return call_external_solve_and_check_results(true);
}

int cd_solver::lookahead() {
  if (!require_valid_or_solving_state()) return 0;
  return external->lookahead();
}

bool cd_solver::generate_cubes(CubesWithStatus& result, int depth, int min_depth) {
  if (!require_valid_or_solving_state()) return false;
  return external->generate_cubes(result, depth, min_depth);
}

// Gives 0 for an invalid literal and, without a log line, when there is no model.
int cd_solver::val(int lit) {
  if (!require_valid_state()) return 0;
  if (!require_valid_lit(lit)) return 0;
  if (state != SATISFIED) return 0;
  // Clauses set aside during simplification are not covered by the bare assignment. The model is
  // extended over them on the first query, and later queries reuse it.
  if (!external->model_extended) external->extend();
  return external->literal_value(lit);
}

// Flipping needs a model and no propagator, whose view of the assignment would go stale; the
// refusals are logged under the name of the operation that asked.
bool cd_solver::require_flip_state(int lit, const char* function, const char* no_propagator_message) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  if (state != SATISFIED) {
    ZR_LOGF(error, cdst, function, "Can only flip value in satisfied state (%d)", state);
    return false;
  }
  if (external->propagator) {
    ZR_LOGF(error, cdst, function, "%s", no_propagator_message);
    return false;
  }
  return true;
}

bool cd_solver::flip(int lit) {
  if (!require_flip_state(lit, "flip", "Can only flip when no external propagator is present")) return false;
  // False can mean a refusal, which is logged, or that external declined the flip.
  return external->flip(lit);
}

bool cd_solver::flippable(int lit) {
  if (!require_flip_state(lit, "flippable", "Can only <flippable> when no external propagator is present"))
    return false;
  return external->flippable(lit);
}

bool cd_solver::failed(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  // Which assumptions failed is known only after an unsatisfiable answer, and only until the next
  // change to the problem.
  if (state != UNSATISFIED) {
    ZR_LOG(error, cdst, "Can only get failed assumptions in unsatisfied state (%d)", state);
    return false;
  }
  return external->failed(lit);
}

bool cd_solver::constraint_failed() {
  if (!require_valid_state()) return false;
  if (state != UNSATISFIED) {
    ZR_LOG(error, cdst, "Can only determine if constraint failed in unsatisfied state");
    return false;
  }
  return external->failed_constraint();
}

int cd_solver::fixed(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return 0;
  return external->fixed(lit);
}

bool cd_solver::do_phase(int lit) {
  // Phases may be changed while a search is running, in contrast to freeze and melt.
  if (!require_valid_or_solving_state() || !require_valid_lit(lit)) return false;
  external->do_phase(lit);
  return true;
}

bool cd_solver::do_unphase(int lit) {
  if (!require_valid_or_solving_state() || !require_valid_lit(lit)) return false;
  external->do_unphase(lit);
  return true;
}

bool cd_solver::freeze(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  external->freeze(lit);
  return true;
}

bool cd_solver::melt(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  // A melt has to follow a freeze; without one it is refused here and does not reach external.
  if (!external->frozen(lit)) {
    ZR_LOG(error, cdst, "Can not melt completely melted literal '%d'", lit);
    return false;
  }
  external->melt(lit);
  return true;
}

bool cd_solver::frozen(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  return external->frozen(lit);
}

// ------------------------------------------------------------------------------------------
// External propagation and learning

void cd_solver::add_observed_var(int var) {
  // Allowed while SOLVING, so variables can be observed in the middle of a search. Removing a
  // single one needs a valid state.
  if (!require_valid_or_solving_state() || !require_valid_lit(var)) return;
  external->add_observed_var(var);
}

bool cd_solver::remove_observed_var(int var) {
  if (!require_valid_state() || !require_valid_lit(var)) return false;
  external->remove_observed_var(var);
  return true;
}

bool cd_solver::reset_observed_vars() {
  if (!require_valid_or_solving_state()) return false;
  external->reset_observed_vars();
  return true;
}

bool cd_solver::observed(int lit) {
  if (!require_valid_or_solving_state() || !require_valid_lit(lit)) return false;
  return external->is_observed(lit);
}

bool cd_solver::is_witness(int lit) {
  if (!require_valid_or_solving_state() || !require_valid_lit(lit)) return false;
  return external->is_witness(lit);
}

bool cd_solver::is_decision(int lit) {
  if (!require_valid_or_solving_state() || !require_valid_lit(lit)) return false;
  return external->is_decision(lit);
}

bool cd_solver::connect_external_propagator(std::shared_ptr<ExternalPropagator> p) {
  if (!require_valid_state()) return false;
  if (!p) {
    ZR_LOG(error, cdst, "Can not connect zero propagator");
    return false;
  }
  // The old propagator is disconnected first, which also clears the variables observed for it.
  if (external->propagator) disconnect_external_propagator();
  // External shares ownership and the core gets a bare pointer, so the pointer stays good only as
  // long as external keeps its reference.
  external->propagator = p;
  internal->propagator = p.get();
  internal->external_propagation = true;
  internal->notify_suppressed = p->checks_models_only;
  // The count of what has been notified restarts at 0, since a new propagator has been told
  // nothing yet.
  internal->notified = 0;
  return true;
}

bool cd_solver::disconnect_external_propagator() {
  if (!require_valid_state()) return false;
  // Done while the propagator is still attached, before the references to it are dropped.
  if (external->propagator) external->reset_observed_vars();
  external->propagator.reset();
  internal->propagator = nullptr;
  internal->external_propagation = false;
  internal->notify_suppressed = true;
  return true;
}

std::shared_ptr<ExternalPropagator> cd_solver::get_propagator() const { return external->propagator; }

bool cd_solver::connect_learner(Learner* l) {
  if (!require_valid_state()) return false;
  if (!l) {
    ZR_LOG(error, cdst, "Can not connect zero learner");
    return false;
  }
  // Only the pointer is stored: the caller keeps ownership and must disconnect the learner before
  // destroying it. A second connect replaces the first.
  external->learner = l;
  return true;
}

bool cd_solver::disconnect_learner() {
  if (!require_valid_state()) return false;
  external->learner = nullptr;
  return true;
}

// ------------------------------------------------------------------------------------------
// Traversal

bool cd_solver::traverse_clauses(ClauseIterator& it) const {
  if (!require_valid_state()) return false;
  // Units of frozen variables are given as clauses, ahead of the stored ones. Those of other
  // variables show up in the witness traversals instead. An iterator that returns false ends the
  // walk, and false is passed on.
  if (!external->traverse_all_frozen_units_as_clauses(it)) return false;
  return internal->traverse_clauses(it);
}

bool cd_solver::traverse_witnesses_backward(WitnessIterator& it) const {
  if (!require_valid_state()) return false;
  // Units come first here and last in the forward walk, so that the two orders mirror each other.
  if (!external->traverse_all_non_frozen_units_as_witnesses(it)) return false;
  return external->traverse_witnesses_backward(it);
}

bool cd_solver::traverse_witnesses_forward(WitnessIterator& it) const {
  if (!require_valid_state()) return false;
  if (!external->traverse_witnesses_forward(it)) return false;
  return external->traverse_all_non_frozen_units_as_witnesses(it);
}

// ------------------------------------------------------------------------------------------
// Visitors

bool ClauseCounter::clause(const raw_clause& c) {
  // Finds the largest variable and the number of clauses, as the header of write_dimacs needs
  // them. An empty clause counts but leaves max_var as it is.
  for (int lit : c.literals) {
    const int v = lit < 0 ? -lit : lit;
    if (v > max_var) max_var = v;
  }
  clauses++;
  return true;
}

namespace {
void append_literals(std::string& text, const std::vector<int>& lits) {
  // Large enough for any int: "-2147483648 " takes 12 characters and the terminating null one
  // more.
  char buf[16];
  for (int lit : lits) {
    const int n = std::snprintf(buf, sizeof buf, "%d ", lit);
    text.append(buf, size_t(n));
  }
}
}  // namespace

bool ClauseStringWriter::clause(const raw_clause& c) {
  // The clause (1 -2) becomes the line "1 -2 0".
  append_literals(text, c.literals);
  text += "0\n";
  return true;
}

bool ClauseCopier::clause(const raw_clause& c) {
  // literal by literal so that an empty clause still reaches the target
  for (int lit : c.literals) dst.add(lit);
  dst.add(0);
  return true;
}

// Writes the clause and its witness on one line, each closed by 0: clause (4 -7) with witness 4
// gives "4 -7 0 4 0".
bool WitnessStringWriter::witness(const raw_clause& clause, const raw_clause& w) {
  append_literals(text, clause.literals);
  text += "0 ";
  append_literals(text, w.literals);
  text += "0\n";
  witnesses++;
  return true;
}

bool WitnessCopier::witness(const raw_clause& clause, const raw_clause& w) {
  dst->push_external_clause_and_witness_on_extension_stack(clause, w);
  return true;
}

// ------------------------------------------------------------------------------------------
// Copying a problem

bool cd_solver::copy(cd_solver& target) const {
  if (!require_valid_state() || !require_ready_state()) return false;
  // The target must have gone through init() and hold no clauses yet, as the copy is added to
  // whatever is there.
  if (target.state != CONFIGURING) {
    ZR_LOGF(error, cdst, "copy", "Target solver already modified");
    return false;
  }
  ClauseCopier clauses(target);
  if (external->traverse_all_frozen_units_as_clauses(clauses)) internal->traverse_clauses(clauses);
  WitnessCopier witnesses(target.external);
  // Forward order pushes the entries onto the target's extension stack in the order they have
  // here. Backward order would turn the stack round and extend models wrongly.
  if (external->traverse_witnesses_forward(witnesses)) external->traverse_all_non_frozen_units_as_witnesses(witnesses);
  external->copy_flags(*target.external);
  return true;
}

// ------------------------------------------------------------------------------------------
// Text in and out

bool cd_solver::read_dimacs(bool incremental_mode) {
  if (!require_valid_state()) return false;
  // No input attached gives false without a log line, unlike the refusals below.
  if (!input) return false;
  if (input->cnf_file_name.empty()) {
    ZR_LOGF(error, cdst, "read_dimacs", "CNF file name is empty");
    return false;
  }
  if (state != CONFIGURING) {
    ZR_LOGF(error, cdst, "read_dimacs", "Can only read DIMACS file right after initialization");
    return false;
  }
  // The universal reader knows no cubes: an incremental file is read with the option off.
  if (param_bool(opt::univ_cnf_parser_use)) return input->parse_cnf_data();
  // Cleared first so that cubes from an earlier read do not mix with those of the parser, which
  // works on this solver.
  incremental = false;
  cubes.clear();
  Parser parser(input, &profile, this, incremental_mode);
  return parser.parse_dimacs();
}

// Checks a solution file against the recorded clauses: 10 means that all of them hold, and 101
// stands for a false clause as well as for any failure on the way.
int cd_solver::read_solution(const std::string& path) {
  if (!require_valid_state()) return 101;
  if (!input || !input->storage) {
    ZR_LOGF(error, cdst, "read_solution", "No CNF input to check the solution <%s> against", path.c_str());
    return 101;
  }
  input->strictness = 2;
  input->solution_file_name = path;
  {
    Parser parser(input, &profile);
    if (!parser.parse_solution(*external)) return 101;
  }
  // without the recorded clauses nothing would be checked and any solution would pass
  if (!external->check_internal) {
    ZR_LOGF(error, cdst, "read_solution", "Solution <%s> cannot be checked: the clauses are recorded only with %s",
            path.c_str(), "cdst.check_internal");
    return 101;
  }
  const int max_var = external->max_var;
  const std::vector<signed char>& values = external->solution_vector;
  uint64_t checked = 0;
  const bool all_sat = external->check_assignment(
      [&values, max_var](int lit) {
        const int var = lit < 0 ? -lit : lit;
        // Variables beyond the solver's range or the solution vector count as unassigned and give
        // 0. A negative literal flips the value: with values[5] = 1, the literal -5 gives -1.
        const int v = var <= max_var && size_t(var) < values.size() ? values[size_t(var)] : 0;
        return lit < 0 ? -v : v;
      },
      checked);
  if (all_sat) {
    ZR_LOGF(notice, cdst, "read_solution", "After checking solution in <%zd> clauses result is satisfactory (%s).",
            size_t(checked), "SAT");
    return 10;
  }
  ZR_LOGF(error, cdst, "read_solution", "After checking solution in <%zd> clauses result is unsatisfactory (%s).",
          size_t(checked), "UNSAT");
  return 101;
}

bool cd_solver::write_dimacs(const std::string& path, int min_vars) {
  if (!require_valid_state()) return false;
  // clauses set aside on the extension stack belong to the formula; restoring them above the
  // root would backtrack and lose the model (and failed assumptions) of the last answer
  if (!internal->level()) internal->restore_clauses();
  // The header states the counts ahead of the clauses, so the clauses are walked once to count and
  // once more to write. Restoring has to come before both, or the two walks would not describe the
  // same formula.
  ClauseCounter counter;
  traverse_clauses(counter);
  if (path.empty()) {
    ZR_LOGF(warning, cdst, "write_dimacs", "File name for cd_solver.write_dimacs is empty.");
    return false;
  }
  zr::fs::i_file_system* fs = file_system();
  // A missing file system ends in the same failure path as a file that cannot be opened.
  std::shared_ptr<zr::fs::i_file> file = fs ? fs->open_write_file(path) : nullptr;
  if (!file) {
    ZR_LOGF(warning, cdst, "write_dimacs", "Failed to open DIMACS file <%s> for writing", path.c_str());
    return false;
  }
  char header[64];
  // min_vars can raise the variable count but not lower it: with 10 asked for and 7 in use the
  // header says 10.
  const int n = std::snprintf(header, sizeof header, "p cnf %d %lld\n", std::max(min_vars, counter.max_var),
                              static_cast<long long>(counter.clauses));
  if (file->write_buf(header, uint64_t(n)) != uint64_t(n)) {
    ZR_LOGF(warning, cdst, "write_dimacs", "Writing header <%s> to DIMACS file <%s> failed.", header, path.c_str());
    return false;
  }
  std::string body;
  ClauseStringWriter writer(body);
  if (!traverse_clauses(writer)) {
    ZR_LOGF(warning, cdst, "write_dimacs", "Traverse clauses failed. String: <%s>", body.c_str());
    return false;
  }
  // With no clauses the body is empty, and the file then consists of the header alone.
  if (!body.empty() && file->write_buf(body.data(), body.size()) != body.size()) {
    ZR_LOGF(warning, cdst, "write_dimacs", "Writing all clauses to DIMACS file <%s> failed.", path.c_str());
    return false;
  }
  // a failed close (a full disk on the last flush) loses data: not a success
  if (!file->close()) {
    ZR_LOGF(warning, cdst, "write_dimacs", "Writing all clauses to DIMACS file <%s> failed.", path.c_str());
    return false;
  }
  return true;
}

bool cd_solver::write_extension(const std::string& path) {
  if (!require_valid_state()) return false;
  std::string text;
  WitnessStringWriter writer(text);
  // Lists the units first and then the stack from its top down, the order in which a model is
  // extended.
  if (!external->traverse_all_non_frozen_units_as_witnesses(writer) ||
      !external->traverse_witnesses_backward(writer)) {
    ZR_LOGF(warning, cdst, "write_extension", "Traverse witnesses_backward failed. String: <%s>", text.c_str());
    return false;
  }
  zr::fs::i_file_system* fs = file_system();
  if (!fs || !fs->write_str_to_file(path, text)) {
    ZR_LOGF(warning, cdst, "write_extension", "Writing all witnesses to DIMACS file <%s> failed.", path.c_str());
    return false;
  }
  return true;
}

bool cd_solver::print_witness(zr::result_status status) {
  if (!witness_data) {
    ZR_LOGF(error, cdst, "print_witness", "Cdst witness data was not created.");
    return false;
  }
  zr::wit::witness_data& w = *witness_data;
  // The object is reused from one call to the next, so the items of an earlier witness have to go
  // first.
  w.reset_data();
  w.set_log_output(param_bool(opt::witness_output));
  w.set_file_output(param_bool(opt::witness_in_file));
  w.set_binary_format(param_bool(opt::witness_binary_format));
  // In a state that allows no query the count is 0, which leads to the false below without
  // printing.
  const int n = require_valid_or_solving_state() ? external->max_var : 0;
  w.set_res_status(status);
  w.variable_count = static_cast<uint64_t>(n);
  w.algorithm_name = "cdst";
  if (input && input->storage && !input->storage->get_model_name().empty())
    w.input_file_name = input->storage->get_model_name();
  w.literals.reserve(size_t(n));
  const bool satisfied = state == SATISFIED;
  for (int i = 1; i <= n; i++) {
    if (!(state & VALID)) require_valid_state();
    // With a model each variable appears with its sign, and a value of 0 counts as negative:
    // val(3) = -1 gives -3. Without a model the plain numbers 1 to n are listed.
    w.add_witness_item(satisfied ? (val(i) > 0 ? i : -i) : i);
  }
  // By now the witness data is filled in, so it can be read from the object even when neither
  // output is switched on.
  if (!w.get_log_output() && !w.get_file_output()) return false;
  if (n == 0) return false;
  return w.print([](const char* line) { ZR_LOGF(info, cdst, "operator()", "%s", line); });
}

// ------------------------------------------------------------------------------------------
// Reports

void cd_solver::section(const char* title) {
  // Silent during destruction, when a report would only add noise.
  if (state == DELETING) return;
  ZR_LOGF(info, cdst, "section", "----- -------------------- [SECTION = %s] ------------------------------",
          title ? title : "");
  if (internal) internal->sections++;
}

void cd_solver::statistics() {
  // DELETING is tested first, so that the state check does not log an error for a call made during
  // destruction.
  if (state == DELETING || !require_valid_or_solving_state()) return;
  internal->print_statistics(*this);
}

void cd_solver::resources() {
  if (state == DELETING || !require_valid_or_solving_state()) return;
  // The heading also raises the core's section count, before the usage is printed.
  section("resources");
  print_resource_usage(*internal, *this);
}

}  // namespace cdst
