#include "sat/cdst/cd_solver.hpp"

#include <climits>
#include <cstring>
#include <new>

#include "framework/log.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/tracer.hpp"

namespace cdst {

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

cd_solver::cd_solver() { init_memory(); }

cd_solver::cd_solver(const Options& options) : opts(options) { init_memory(); }

cd_solver::~cd_solver() {
  if (require_valid_or_solving_state()) set_state(DELETING);
  external.reset();
  internal.reset();
}

bool cd_solver::init_memory() {
  try {
    internal = std::make_shared<InternalState>(opts);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation error for InternalState!", "");
    return false;
  }
  try {
    external = std::make_shared<External>(internal);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation error for External!", "");
    return false;
  }
  return true;
}

bool cd_solver::init() {
  clause_open = constraint_open = false;
  set_state(INITIALIZING);
  api_tracing = opts.solver_api_tracing;
  check_internal = opts.check_internal;
  check_proof = opts.check_proof;
  set_state(CONFIGURING);
  return true;
}

bool cd_solver::set_state(int32_t s) {
  if (s == 0 || (s & (s - 1))) {
    ZR_LOG(warning, cdst, "Attempt to set invalid main state [%s](%d). Current state: [%s]", main_state_name(s), s,
           main_state_name(state));
    return false;
  }
  state = s;
  return true;
}

void cd_solver::transition_to_unknown_state() {
  if (state == SATISFIED || state == UNSATISFIED) {
    external->reset_assumptions();
    external->reset_constraint();
  }
  if (state == CONFIGURING && check_internal && check_proof) internal->check();
  if (state != UNKNOWN) state = UNKNOWN;
}

// ------------------------------------------------------------------------------------------
// Proof tracing

bool cd_solver::trace_proof(const std::string& path) {
  if (!require_valid_state()) return false;
  if (state != CONFIGURING) {
    ZR_LOG(error, cdst, "Can only start proof tracing to <%s> right after initialization. State: <%d>", path.c_str(),
           int(state));
    return false;
  }
  if (internal->tracer) {
    ZR_LOG(error, cdst, "Already tracing proof", "");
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
  if (!internal->tracer) {
    ZR_LOG(error, cdst, "proof is not traced", "");
    return false;
  }
  if (!internal->tracer->is_open()) {
    ZR_LOG(error, cdst, "proof trace already closed", "");
    return false;
  }
  internal->flush_trace();
  return true;
}

bool cd_solver::close_proof_trace() {
  if (!require_valid_state()) return false;
  if (!internal->tracer) {
    ZR_LOG(error, cdst, "proof is not traced", "");
    return false;
  }
  if (!internal->tracer->is_open()) {
    ZR_LOG(error, cdst, "proof trace already closed", "");
    return false;
  }
  internal->close_trace();
  return true;
}

bool cd_solver::require_valid_state() const {
  if (state & VALID) return true;
  ZR_LOG(error, cdst, "Solver in invalid state [%s](%d)", main_state_name(state), state);
  return false;
}

bool cd_solver::require_ready_state() const {
  if (state & READY) return true;
  ZR_LOG(error, cdst, "Solver not ready: state [%s](%d), a clause or constraint is still open", main_state_name(state),
         state);
  return false;
}

bool cd_solver::require_valid_or_solving_state() const {
  if (state & (VALID | SOLVING)) return true;
  ZR_LOG(error, cdst, "Solver in invalid state [%s](%d)", main_state_name(state), state);
  return false;
}

bool cd_solver::require_valid_lit(int lit) const {
  if (lit && lit != INT_MIN) return true;
  ZR_LOG(error, cdst, "Invalid literal '%d'", lit);
  return false;
}

// ------------------------------------------------------------------------------------------
// Options

int cd_solver::get(const char* option_name) {
  if (!require_valid_or_solving_state()) return 0;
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
  const char* n = std::strncmp(option_name, "cdst.", 5) == 0 ? option_name + 5 : option_name;
  bool exempt = !std::strcmp(n, "log") || !std::strcmp(n, "quiet") || !std::strcmp(n, "report") ||
                !std::strcmp(n, "verbose");
  if (!exempt && state != CONFIGURING) {
    ZR_LOG(error, cdst, "Can only set option 'set (<%s>, %d)' right after initialization", option_name, value);
    return false;
  }
  if (!std::strcmp(n, "lrat") && internal->external_propagation) {
    ZR_LOG(error, cdst, "<lrat> is currently not compatible with external propagation", "");
    return false;
  }
  if (!option_set(opts, option_name, value)) return false;
  // the core reads its options from its own copy; keep it in step while configuring
  option_set(internal->opts, option_name, value);
  if (!std::strcmp(n, "search_time_limit")) internal->search_time_limit = opts.search_time_limit;
  if (!std::strcmp(n, "check_internal")) external->check_internal = check_internal = value != 0;
  return true;
}

bool cd_solver::limit(const char* limit_name, int value) {
  if (!require_valid_state()) return false;
  return internal->limit(limit_name, value);
}

bool cd_solver::is_valid_limit(const char* limit_name) { return InternalState::is_valid_limit(limit_name); }

bool cd_solver::is_valid_configuration(const char* config_name) {
  return config_name && (!std::strcmp(config_name, "default") || !std::strcmp(config_name, "plain"));
}

bool cd_solver::configure(const char* config_name) {
  if (!require_valid_state()) return false;
  if (state != CONFIGURING) {
    ZR_LOG(error, cdst, "can only set configuration '%s' right after initialization", config_name ? config_name : "");
    return false;
  }
  if (!config_name) return false;
  if (!std::strcmp(config_name, "default")) {
    opts = Options();
    internal->opts = opts;
    return true;
  }
  if (!std::strcmp(config_name, "plain")) {
    disable_preprocessing();
    return true;
  }
  return false;
}

void cd_solver::disable_preprocessing() {
  for (Options* o : {&opts, &internal->opts}) {
    o->block_use = o->compact_use = o->elim_use = o->instantiate = o->probe_use = o->subsume = o->vivify = false;
  }
}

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
  if (lit == INT_MIN) return require_valid_lit(lit);
  transition_to_unknown_state();
  bool res;
  try {
    res = external->add(lit);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation failed while adding literal %d", lit);
    external->input_error = true;  // the formula is incomplete: no answer may come from it
    res = false;
  }
  clause_open = lit != 0;
  if (lit) state = ADDING;
  return res;
}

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
  if (!add(0)) res = false;
  return res;
}

bool cd_solver::add_clause(const std::vector<int>& lits) { return add_clause(lits.data(), lits.size()); }

bool cd_solver::assume(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  transition_to_unknown_state();
  external->assume(lit);
  return true;
}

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
  transition_to_unknown_state();
  external->reset_assumptions();
}

void cd_solver::reset_constraint() {
  if (!require_valid_state()) return;
  transition_to_unknown_state();
  external->reset_constraint();
}

void cd_solver::reserve_vars(int n) {
  transition_to_unknown_state();
  try {
    external->init(n);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation failed while reserving %d variables", n);
  }
}

int cd_solver::vars() {
  if (!require_valid_or_solving_state()) return 0;
  return external->max_var;
}

int64_t cd_solver::clauses() const { return internal->stats.current_clauses + internal->original_units; }
int64_t cd_solver::unit_clauses() const { return internal->original_units; }
bool cd_solver::inconsistent() const { return internal->unsat; }
int64_t cd_solver::get_solving_calls() const { return internal->solve_calls; }

// ------------------------------------------------------------------------------------------
// Solving and answers

int cd_solver::call_external_solve_and_check_results(bool preprocess_only) {
  transition_to_unknown_state();
  state = SOLVING;
  int res;
  try {
    res = external->solve(preprocess_only);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, cdst, "Memory allocation failed during the search", "");
    res = 101;
  }
  if (res == 10) state = SATISFIED;
  else if (res == 20) state = UNSATISFIED;
  else {
    state = UNKNOWN;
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

int cd_solver::val(int lit) {
  if (!require_valid_state()) return 0;
  if (!require_valid_lit(lit)) return 0;
  if (state != SATISFIED) return 0;
  if (!external->model_extended) external->extend();
  return external->literal_value(lit);
}

bool cd_solver::flip(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  if (state != SATISFIED) {
    ZR_LOG(error, cdst, "Can only flip value in satisfied state (%d)", state);
    return false;
  }
  if (external->propagator) {
    ZR_LOG(error, cdst, "Can only flip when no external propagator is present", "");
    return false;
  }
  return external->flip(lit);
}

bool cd_solver::flippable(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  if (state != SATISFIED) {
    ZR_LOG(error, cdst, "Can only flip value in satisfied state (%d)", state);
    return false;
  }
  if (external->propagator) {
    ZR_LOG(error, cdst, "Can only <flippable> when no external propagator is present", "");
    return false;
  }
  return external->flippable(lit);
}

bool cd_solver::failed(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return false;
  if (state != UNSATISFIED) {
    ZR_LOG(error, cdst, "Can only get failed assumptions in unsatisfied state (%d)", state);
    return false;
  }
  return external->failed(lit);
}

bool cd_solver::constraint_failed() {
  if (!require_valid_state()) return false;
  if (state != UNSATISFIED) {
    ZR_LOG(error, cdst, "Can only determine if constraint failed in unsatisfied state", "");
    return false;
  }
  return external->failed_constraint();
}

int cd_solver::fixed(int lit) {
  if (!require_valid_state() || !require_valid_lit(lit)) return 0;
  return external->fixed(lit);
}

bool cd_solver::do_phase(int lit) {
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
    ZR_LOG(error, cdst, "Can not connect zero propagator", "");
    return false;
  }
  if (external->propagator) disconnect_external_propagator();
  external->propagator = p;
  internal->propagator = p.get();
  internal->external_propagation = true;
  internal->models_only = p->checks_models_only;
  internal->notified = 0;
  return true;
}

bool cd_solver::disconnect_external_propagator() {
  if (!require_valid_state()) return false;
  if (external->propagator) external->reset_observed_vars();
  external->propagator.reset();
  internal->propagator = nullptr;
  internal->external_propagation = false;
  internal->models_only = true;
  return true;
}

std::shared_ptr<ExternalPropagator> cd_solver::get_propagator() const { return external->propagator; }

bool cd_solver::connect_learner(Learner* l) {
  if (!require_valid_state()) return false;
  if (!l) {
    ZR_LOG(error, cdst, "Can not connect zero learner", "");
    return false;
  }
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

bool cd_solver::traverse_clauses(ClauseIterator& it) {
  if (!require_valid_state()) return false;
  InternalState& in = *internal;
  raw_clause c;
  if (in.unsat) return it.clause(c);
  if (!external->traverse_all_frozen_units_as_clauses(it)) return false;
  for (const Clause* cl : in.clauses) {
    if (cl->garbage || cl->redundant) continue;
    c.literals.clear();
    bool satisfied = false;
    for (int lit : *cl) {
      int t = in.fixed(lit);
      if (t > 0) {
        satisfied = true;
        break;
      }
      if (t < 0) continue;
      c.literals.push_back(in.externalize(lit));
    }
    if (satisfied) continue;
    c.id = cl->id;
    if (!it.clause(c)) return false;
  }
  return true;
}

bool cd_solver::traverse_witnesses_backward(WitnessIterator& it) {
  if (!require_valid_state()) return false;
  if (!external->traverse_all_non_frozen_units_as_witnesses(it)) return false;
  return external->traverse_witnesses_backward(it);
}

bool cd_solver::traverse_witnesses_forward(WitnessIterator& it) {
  if (!require_valid_state()) return false;
  if (!external->traverse_witnesses_forward(it)) return false;
  return external->traverse_all_non_frozen_units_as_witnesses(it);
}

}  // namespace cdst
