// GLCS solver state: construction, copies, settings, variables and the clause store.
#include "sat/glcs/gs_solver.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/glcs/glcs_param.hpp"

namespace glcs {

// ------------------------------------------------------------------------------------------
// Arena

template <>
void RegionAllocator<uint32_t>::resize_block(uint32_t words) {
  // At least one word is requested because realloc with size 0 may free the block and return null,
  // which the next test would take for exhausted memory.
  void* mem = std::realloc(memory, std::max<size_t>(words, 1) * sizeof(uint32_t));
  // The result goes through a local first: on failure memory and cap still describe the old block,
  // which realloc leaves in place, when the exception is thrown.
  if (mem == nullptr) {
    ZR_LOGF(error, glcs, "xrealloc_mem", "OutOfMemoryException - xrealloc_mem: mem is null");
    throw OutOfMemoryException();
  }
  memory = static_cast<uint32_t*>(mem);
  cap = words;
}

// Grows in steps of about five eighths, with the increment rounded down to an even count, until n
// fits, then reallocates once. From 8 words a step adds (4 + 1 + 2) & ~1 = 6, giving 14; from 0
// the constant 2 gets growth started.
template <>
void RegionAllocator<uint32_t>::capacity(uint32_t n) {
  if (cap >= n) return;
  const uint32_t c0 = cap;
  uint32_t c = cap;
  while (c < n) {
    const uint32_t next = c + (((c >> 1) + (c >> 3) + 2) & ~1u);
    if (next <= c0 || next < c) {
      ZR_LOGF(error, glcs, "capacity", "OutOfMemoryException - Capacity: new capacity (%d) < prev capacity (%d)",
              static_cast<int>(next), static_cast<int>(c0));
      throw OutOfMemoryException();
    }
    c = next;
  }
  resize_block(c);
}

// A new solver's arena holds exactly its initial capacity; growth steps start from there.
template <>
void RegionAllocator<uint32_t>::initial_capacity(uint32_t n) {
  if (cap == 0) resize_block(n);
  else capacity(n);
}

// Returns a word offset, not a pointer, because growth may move the block; a Clause reference
// taken earlier must be fetched again after a call.
template <>
uint32_t RegionAllocator<uint32_t>::alloc(int n) {
  const uint32_t prev = sz;
  const uint32_t next = prev + static_cast<uint32_t>(n);
  if (next > cap) capacity(next);
  // If prev + n wrapped, next is below prev and so not above cap: no growth ran, and the overflow
  // is caught here before sz changes.
  if (next < prev) {
    ZR_LOGF(error, glcs, "alloc", "OutOfMemoryException - Handle overflow: new size (%d) < prev size (%d)",
            static_cast<int>(next), static_cast<int>(prev));
    throw OutOfMemoryException();
  }
  sz = next;
  return prev;
}

// Offsets name the same place in both arenas afterwards, so clause references copied from the
// other solver need no translation.
template <>
void RegionAllocator<uint32_t>::copy_from(const RegionAllocator& other) {
  resize_block(other.cap);
  // Words from the other block's size on were never written: copying them would copy nothing.
  if (other.sz != 0) std::memcpy(memory, other.memory, static_cast<size_t>(other.sz) * sizeof(uint32_t));
  sz = other.sz;
  wasted_ = other.wasted_;
}

// ps must not point into this arena: ra.alloc may move the block before the literals are copied.
// extra is the number of words kept behind the literals, and the header records it so that reloc
// can read it back.
ClauseRef ClauseAllocator::alloc(const Lit* ps, uint32_t n, bool learnt, uint32_t extra) {
  const ClauseRef cr = ra.alloc(static_cast<int>(words(n, extra)));
  Clause& c = (*this)[cr];
  c.header = (c.header & 0x80000000u) | hdr::removable_bit | (learnt ? hdr::learnt_bit : 0u) |
             (extra << hdr::extra_shift);
  c.sz = n;
  std::memcpy(c.lits(), ps, static_cast<size_t>(n) * sizeof(Lit));
  if (learnt) c.activity(0.0f);
  return cr;
}

// Moves one clause into `to` and redirects cr. Several references lead to the same clause, for
// instance two watchers and a list entry; the first call copies it and leaves a forwarding
// reference, and later calls just follow that, so a single copy results.
void ClauseAllocator::reloc(ClauseRef& cr, ClauseAllocator& to) {
  Clause& c = (*this)[cr];
  if (c.relocated()) {
    cr = c.relocation();
    return;
  }
  // A learnt clause gets at least one extra word, a problem clause gets one if `to` asks for it,
  // and a clause that already has two keeps two.
  uint32_t e = (c.learnt() || to.extra_clause_field) ? 1u : 0u;
  if (c.extra_words() == 2) e = 2;
  const ClauseRef nr = to.alloc(c.lits(), c.size(), c.learnt(), e);
  // `c` may not move: it lives in this arena, only `to` grew.
  Clause& d = to[nr];
  d.mark(c.mark());
  if (d.learnt()) {
    d.activity(c.activity());
    if (e == 2) d.lits()[d.size() + 1] = c.lits()[c.size() + 1];
    d.lbd(c.lbd());
    d.removable(c.removable());
    d.header = (d.header & ~(hdr::exported_mask | hdr::one_watched_bit)) |
               (c.header & (hdr::exported_mask | hdr::one_watched_bit));
    d.simplified(c.simplified());
  } else {
    d.seen_flag(c.seen_flag());
  }
  c.relocate(nr);
  cr = nr;
}

// ------------------------------------------------------------------------------------------
// Construction and copies

namespace {
constexpr uint32_t c_initial_arena_words = 1048576;
constexpr uint32_t c_construction_seed = 91648253;
}  // namespace

// The watch lists and the heap are given addresses of this object's own arena and activity table,
// so the solver can't be copied member by member; the copy constructor binds them anew. Option
// values arrive later, through init.
gs_solver::gs_solver(const std::string& name)
    : sat_name(name),
      stats(st::count, 0),
      long_watches(WatcherDeleted{&clause_allocator}),
      binary_watches(WatcherDeleted{&clause_allocator}),
      unary_watches(WatcherDeleted{&clause_allocator}),
      decision_heap(VarOrderLt{&var_activity}) {
  clause_allocator.initial_capacity(c_initial_arena_words);
  reduce_interval = first_reduce_db;
  // every solver draws from the process-wide C generator: a new one restarts its sequence
  std::srand(c_construction_seed);
  witness = std::make_shared<zr::wit::witness_data>();
}

// Deep copy. Watch lists and heap are bound to this object's members here and filled in the body,
// and the witness is a new one, not shared. Members left out of the list, such as model and
// assumptions, start from their defaults.
gs_solver::gs_solver(const gs_solver& o)
    : i_solver(),
      sat_name(o.sat_name),
      verbosity(o.verbosity),
      verb_every_conflicts(o.verb_every_conflicts),
      witness_output(o.witness_output),
      k_restart(o.k_restart),
      r_restart(o.r_restart),
      size_lbd_queue(o.size_lbd_queue),
      size_trail_queue(o.size_trail_queue),
      first_reduce_db(o.first_reduce_db),
      inc_reduce_db(o.inc_reduce_db),
      spec_inc_reduce_db(o.spec_inc_reduce_db),
      lbd_frozen_clause(o.lbd_frozen_clause),
      velkoran_use(o.velkoran_use),
      velkoran_limit(o.velkoran_limit),
      size_minim_clause(o.size_minim_clause),
      lbd_minim_clause(o.lbd_minim_clause),
      lcm(o.lcm),
      lcm_update_lbd(o.lcm_update_lbd),
      var_decay(o.var_decay),
      max_var_decay(o.max_var_decay),
      clause_decay(o.clause_decay),
      rand_var_freq(o.rand_var_freq),
      ccmin_mode(o.ccmin_mode),
      phase_saving(o.phase_saving),
      rnd_init_act(o.rnd_init_act),
      garbage_frac(o.garbage_frac),
      solution_phase_saving(o.solution_phase_saving),
      stats(o.stats),
      reduce_round(o.reduce_round),
      glu_reduction(o.glu_reduction),
      restart_inc(o.restart_inc),
      luby_restart(o.luby_restart),
      adapt(o.adapt),
      luby_restart_factor(o.luby_restart_factor),
      search_time_limit(o.search_time_limit),
      rand_phase_restart(o.rand_phase_restart),
      fix_rand_phase_restart(o.fix_rand_phase_restart),
      random_phase_active(o.random_phase_active),
      random_phase_bits(o.random_phase_bits),
      force_unsat(o.force_unsat),
      // a solver whose clauses are contradictory stays so in its copy
      ok(!o.unsat_by_clauses),
      clause_bump(o.clause_bump),
      var_activity(o.var_activity),
      var_bump(o.var_bump),
      unit_clauses_count(o.unit_clauses_count),
      witness(std::make_shared<zr::wit::witness_data>()),
      long_watches(WatcherDeleted{&clause_allocator}),
      binary_watches(WatcherDeleted{&clause_allocator}),
      unary_watches(WatcherDeleted{&clause_allocator}),
      problem_refs(o.problem_refs),
      learnt_refs(o.learnt_refs),
      kept_refs(o.kept_refs),
      var_values(o.var_values),
      conflict_phase(o.conflict_phase),
      assign_trail(o.assign_trail),
      var_info(o.var_info),
      prop_head(o.prop_head),
      simp_db_assigns(o.simp_db_assigns),
      props_before_simplify(o.props_before_simplify),
      decision_heap(VarOrderLt{&var_activity}),
      progress_estimate(o.progress_estimate),
      remove_satisfied(o.remove_satisfied),
      level_stamp(o.level_stamp),
      reduce_interval(o.reduce_interval),
      trail_queue(o.trail_queue),
      lbd_queue(o.lbd_queue),
      sum_lbd(o.sum_lbd),
      analysis_mark(o.analysis_mark),
      stamp_counter(o.stamp_counter),
      conflict_budget(o.conflict_budget),
      propagation_budget(o.propagation_budget),
      time_budget(o.time_budget),
      adapt_conflicts(o.adapt_conflicts),
      incremental_mode(o.incremental_mode),
      initial_var_bound(o.initial_var_bound),
      last_solve_time(o.last_solve_time),
      trail_record(o.trail_record),
      lcm_pending(o.lcm_pending),
      simp_learnt_clause(o.simp_learnt_clause),
      simp_reason_clause(o.simp_reason_clause),
      unsat_by_clauses(o.unsat_by_clauses) {
  saved_phase.assign_from(o.saved_phase);
  user_fixed_phase.assign_from(o.user_fixed_phase);
  decision_var.assign_from(o.decision_var);
  // The arena is copied with equal offsets, so the ClauseRef values copied above, and those in the
  // watch lists below, name the same clauses in this solver.
  clause_allocator.copy_from(o.clause_allocator);
  long_watches.copy_from(o.long_watches);
  binary_watches.copy_from(o.binary_watches);
  unary_watches.copy_from(o.unary_watches);
  decision_heap.copy_from(o.decision_heap);
  // Restarts the generator for the whole process, so making a copy also changes the numbers the
  // source solver draws next.
  std::srand(c_construction_seed);
}

gs_solver::~gs_solver() = default;

std::shared_ptr<i_solver> gs_solver::clone() const { return std::make_shared<gs_solver>(*this); }

// Frees the three kinds of watch lists piecewise and returns false if stop interrupts the work.
// Propagation depends on these lists, so this belongs just before the solver is destroyed.
bool gs_solver::release_in_steps(const std::function<bool()>& stop) {
  // a watch list a literal and a kind: on 4 million variables freeing them is most of the unit's
  // release (0.06-0.1 s)
  size_t freed = 0;
  for (WatchLists* lists : {&long_watches, &binary_watches, &unary_watches}) {
    lists->dirties.clear();
    if (!lists->occs.release_in_steps(stop, freed)) return false;
    lists->dirty.clear();
  }
  return true;
}

// Loads the settings through the option getters. Call it before newVar: rnd_init_act and the seed
// decide the starting activities, and a variable made earlier keeps the value it was given.
bool gs_solver::init() {
  verbosity = get_int(opt::verbose_level);
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::logs::i_log_manager* lm = root->log_manager()) lm->set_module_verbose(zr::logs::module_type::glcs, verbosity);
  k_restart = get_double(opt::k_restart);
  r_restart = get_double(opt::r_restart);
  var_decay = get_double(opt::var_decay);
  max_var_decay = get_double(opt::max_var_decay);
  clause_decay = get_double(opt::clause_decay);
  rand_var_freq = get_double(opt::rand_var_freq);
  garbage_frac = get_double(opt::garbage_frac);
  velkoran_use = get_bool(opt::velkoran_use);
  glu_reduction = get_bool(opt::glu_reduction);
  luby_restart = get_bool(opt::luby_restart);
  adapt = get_bool(opt::adapt);
  fix_rand_phase_restart = get_bool(opt::fix_rand_phase_restart);
  force_unsat = get_bool(opt::force_unsat);
  lcm = get_bool(opt::lcm);
  lcm_update_lbd = get_bool(opt::lcm_update_lbd);
  size_lbd_queue = static_cast<double>(get_int(opt::size_lbd_queue));
  size_trail_queue = static_cast<double>(get_int(opt::size_trail_queue));
  lbd_queue.initSize(static_cast<int>(size_lbd_queue));
  trail_queue.initSize(static_cast<int>(size_trail_queue));
  first_reduce_db = get_int(opt::first_reduce_db);
  lbd_frozen_clause = get_int(opt::lbd_frozen_clause);
  velkoran_limit = get_int(opt::velkoran_limit);
  size_minim_clause = get_int(opt::size_minim_clause);
  lbd_minim_clause = get_int(opt::lbd_minim_clause);
  ccmin_mode = get_int(opt::ccmin_mode);
  phase_saving = get_int(opt::phase_saving);
  restart_inc = get_int(opt::restart_inc);
  luby_restart_factor = get_int(opt::luby_restart_factor);
  rand_phase_restart = get_int(opt::rand_phase_restart) != 0;
  if (velkoran_use) {
    inc_reduce_db = 0;
    spec_inc_reduce_db = 0;
  } else {
    inc_reduce_db = get_int(opt::inc_reduce_db);
    spec_inc_reduce_db = get_int(opt::spec_inc_reduce_db);
  }
  rnd_init_act = get_bool(opt::rnd_init_act);
  std::srand(static_cast<unsigned>(get_int(opt::rand_seed)));
  verb_every_conflicts = 10000;
  witness_output = get_bool(opt::witness_output);
  set_search_time_limit(get_double(opt::search_time_limit));
  return true;
}

// ------------------------------------------------------------------------------------------
// Variables, phases, answers

int gs_solver::newVar(bool sgn, bool dvar) {
  const int v = nVars();
  const size_t lists = 2 * static_cast<size_t>(v) + 2;
  long_watches.resize(lists);
  binary_watches.resize(lists);
  unary_watches.resize(lists);
  var_values.push_back(l_Undef);
  var_info.push_back(VarData{ClauseRef_Undef, 0});
  var_activity.push_back(rnd_init_act ? static_cast<double>(std::rand()) / 2147483647.0 * 0.00001 : 0.0);
  analysis_mark.push_back(0);
  level_stamp.push_back(0);
  saved_phase.push_back(sgn);
  user_fixed_phase.push_back(false);
  conflict_phase.push_back(0);
  // Pushed as false first, so that setDecisionVar below sees a change and counts a decision
  // variable in dec_vars.
  decision_var.push_back(false);
  // Room for every variable on the trail, grown by doubling: reserving exactly one more literal
  // per variable reallocated and copied the whole trail on every call.
  if (assign_trail.capacity() <= static_cast<size_t>(v))
    assign_trail.reserve(std::max(static_cast<size_t>(v) + 1, 2 * assign_trail.capacity()));
  setDecisionVar(v, dvar);
  return v;
}

// dec_vars moves only when the flag really changes, so repeated calls don't skew it. The flag is
// written before insertVarOrder, so the heap step can see the new value.
void gs_solver::setDecisionVar(int v, bool b) {
  const bool was = decision_var[static_cast<size_t>(v)];
  if (b && !was) ++stats[st::dec_vars];
  else if (!b && was) --stats[st::dec_vars];
  decision_var[static_cast<size_t>(v)] = b;
  insertVarOrder(v);
}

// Sizes the watch lists ahead of adding clauses. lits is a flat run of signed, 1-based variable
// numbers with a 0 after each clause; the first pass counts the expected watchers of each literal
// and the second reserves room. No clause is added here, so leaving the call out costs time, not
// correctness.
void gs_solver::reserve_watches(const int* lits, size_t n) {
  // an added clause is sorted, so it is watched by its two smallest literal codes
  const size_t slots = 2 * static_cast<size_t>(nVars());
  std::vector<uint32_t> binary(slots, 0), longer(slots, 0);
  Lit a = lit_Undef, b = lit_Undef;
  size_t size = 0;
  for (size_t i = 0; i < n; ++i) {
    const int l = lits[i];
    if (l != 0) {
      // Negated in 64 bits because -INT_MIN doesn't fit an int. Input 5 gives variable 4; a number
      // beyond the declared variables ends the call with nothing reserved, since it would index
      // past the counters.
      const int64_t v = (l < 0 ? -static_cast<int64_t>(l) : static_cast<int64_t>(l)) - 1;
      if (v >= nVars()) return;
      const Lit p = mkLit(static_cast<int>(v), l < 0);
      ++size;
      // Keeps the two smallest distinct codes, a below b. For codes 6, 2, 4: a is 6, then a is 2
      // and b is 6, then b becomes 4, leaving 2 and 4.
      if (a == lit_Undef || p < a) {
        if (p != a) b = a;
        a = p;
      } else if (p != a && (b == lit_Undef || p < b)) {
        b = p;
      }
      continue;
    }
    if (b != lit_Undef) {
      std::vector<uint32_t>& count = size == 2 ? binary : longer;
      ++count[static_cast<size_t>(neg(a))];
      ++count[static_cast<size_t>(neg(b))];
    }
    a = b = lit_Undef;
    size = 0;
  }
  for (size_t i = 0; i < slots; ++i) {
    const Lit p = static_cast<Lit>(i);
    if (binary[i]) binary_watches[p].reserve(binary_watches[p].size() + binary[i]);
    if (longer[i]) long_watches[p].reserve(long_watches[p].size() + longer[i]);
  }
}

void gs_solver::reserve_vars(size_t n) {
  const size_t k = n + 1;
  var_values.reserve(k);
  saved_phase.reserve(k);
  user_fixed_phase.reserve(k);
  conflict_phase.reserve(k);
  decision_var.reserve(k);
  var_info.reserve(k);
  var_activity.reserve(k);
  analysis_mark.reserve(k);
  level_stamp.reserve(k);
  assign_trail.reserve(k);
  decision_heap.reserve(k);
  long_watches.reserve(2 * n + 2);
  binary_watches.reserve(2 * n + 2);
  unary_watches.reserve(2 * n + 2);
}

// Sets the phase and flags it as fixed by the user; the flag stands until resetFixes. An index out
// of range is logged and changes nothing.
void gs_solver::setPolarity(int v, bool s) {
  if (v < 0 || v >= nVars()) {
    ZR_LOGF(error, glcs, "setPolarity", "Variable %d is not a variable of the solver (%d variables).", v, nVars());
    return;
  }
  saved_phase[static_cast<size_t>(v)] = s;
  user_fixed_phase[static_cast<size_t>(v)] = true;
}

void gs_solver::resetFixes() {
  for (size_t i = 0; i < user_fixed_phase.size(); ++i) user_fixed_phase[i] = false;
}

void gs_solver::resetActivity(size_t v) {
  if (v < var_activity.size()) var_activity[v] = 0.0;
}

lbool gs_solver::get_model_item(size_t index) const {
  if (index < model.size()) return model[index];
  ZR_LOGF(error, glcs, "get_model_item", "Invalid solver model index (%d).", static_cast<int>(index));
  return l_Undef;
}

// Includes clauses that were accepted but not stored, namely those already true or tautological
// and the units. Adding x, then (x or y), then (y or z) to an empty solver gives one unit, one
// dropped and one stored clause, so 3.
unsigned gs_solver::clauses() const {
  return static_cast<unsigned>(degenerate_clauses_count) + static_cast<unsigned>(unit_clauses_count) +
         static_cast<unsigned>(problem_refs.size());
}

unsigned gs_solver::solveLimited(const zr::zr_vector<Lit>& assumps, bool a, bool b) {
  assumptions = assumps;
  return solve_(a, b);
}

// A true literal gives 0 at once, the same answer as when all literals are false. The values
// false, unassigned, unassigned give 2.
int gs_solver::unassignedLiterals(const zr::zr_vector<Lit>& lits) const {
  int n = 0;
  for (Lit p : lits) {
    const lbool v = value(p);
    if (v == l_True) return 0;
    if (v & 2) ++n;
  }
  return n;
}

bool gs_solver::isUnsatisfied(const zr::zr_vector<Lit>& lits) const {
  for (Lit p : lits)
    if (value(p) != l_False) return false;
  return true;
}

void gs_solver::setIncrementalMode() {
  ZR_LOGF(error, glcs, "setIncrementalMode", "Trying to set incremental mode, but not compiled properly for this.");
}

// ------------------------------------------------------------------------------------------
// Global timer

bool gs_solver::check_global_timer(const char* name) {
  if (!global_timer || global_timer->get_limit() == 0 || !global_timer->is_running()) return true;
  const uint64_t elapsed = global_timer->elapsed();
  // Time from earlier runs counts too: with 50 accumulated and 20 elapsed, a limit of 60 is
  // exceeded. Reaching the limit exactly also aborts the solver.
  if (global_timer->get_accumulated() + elapsed < global_timer->get_limit()) return true;
  abort_solver();
  const std::string spent = zr::events::timer::get_flex(elapsed);
  const std::string limit = zr::events::timer::get_flex(global_timer->get_limit());
  ZR_LOGF(warning, glcs, "check_global_timer", "%s aborted after <%s> timeout: %s {limit = %s}", name, "global",
          spent.c_str(), limit.c_str());
  return false;
}

// ------------------------------------------------------------------------------------------
// Clause store

void gs_solver::attachClause(ClauseRef cr) {
  const Clause& c = clause_allocator[cr];
  WatchLists& ws = c.size() == 2 ? binary_watches : long_watches;
  // Filed under the negation, so making a literal true leads straight to the clauses in which a
  // watched literal has just become false. The watcher also carries the other watched literal,
  // which for a binary clause is the whole remainder. The clause must have at least two literals.
  ws[neg(c[0])].push_back(Watcher{cr, c[1]});
  ws[neg(c[1])].push_back(Watcher{cr, c[0]});
  if (c.learnt()) stats[st::learnt_lits] += c.size();
  else stats[st::clause_lits] += c.size();
}

bool gs_solver::addClause(const zr::zr_vector<Lit>& ps) {
  add_tmp.assign(ps.begin(), ps.end());
  return addClause_g(add_tmp);
}

bool gs_solver::addEmptyClause() {
  add_tmp.clear();
  return addClause_g(add_tmp);
}

bool gs_solver::addClause1(Lit p) {
  add_tmp.clear();
  add_tmp.push_back(p);
  return addClause_g(add_tmp);
}

bool gs_solver::addClause2(Lit p, Lit q) {
  add_tmp.clear();
  add_tmp.push_back(p);
  add_tmp.push_back(q);
  return addClause_g(add_tmp);
}

bool gs_solver::addClause3(Lit p, Lit q, Lit r) {
  add_tmp.clear();
  add_tmp.push_back(p);
  add_tmp.push_back(q);
  add_tmp.push_back(r);
  return addClause_g(add_tmp);
}

// Simplifies the clause in place, then stores, enqueues or drops it. False has several meanings:
// the clauses are contradictory (ok is false), a literal was invalid and the clause ignored, or
// the global timer ran out after the clause was stored.
bool gs_solver::addClause_g(zr::zr_vector<Lit>& ps) {
  if (!ok) return false;
  // A literal naming no variable of this solver would index past every table.
  for (Lit p : ps)
    if (p < 0 || var(p) >= nVars()) {
      ZR_LOGF(error, glcs, "addClause_g", "Literal %d names no variable of the solver (%d variables).", p, nVars());
      return false;
    }
  if (ps.empty()) {
    ok = false;
    unsat_by_clauses = true;
    return false;
  }
  // Values from higher levels are provisional; removing a literal that is false only there would
  // wrongly strengthen the clause.
  if (decisionLevel() > 0) cancelUntil(0);
  std::sort(ps.begin(), ps.end());
  Lit prev = lit_Undef;
  size_t j = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    const Lit p = ps[i];
    const lbool v = value(p);
    // Sorting brings equal and opposite literals together, so comparing with prev is enough. With
    // nothing assigned, codes 4, 1, 4 sort to 1, 4, 4 and shrink to 1, 4. A clause with a true
    // literal or an opposite pair holds for good and isn't stored.
    if (v == l_True || p == neg(prev)) {
      ++degenerate_clauses_count;
      return true;
    }
    if (v == l_False) continue;
    if (p != prev) {
      ps[j++] = p;
      prev = p;
    }
  }
  ps.resize(j);
  if (ps.empty()) {
    ok = false;
    unsat_by_clauses = true;
    return false;
  }
  // A unit isn't stored as a clause: it becomes a permanent assignment at level 0 and is
  // propagated at once, so later clauses are simplified against it. A conflict here means the
  // clauses are contradictory.
  if (ps.size() == 1) {
    uncheckedEnqueue(ps[0], ClauseRef_Undef);
    ++unit_clauses_count;
    ok = propagate() == ClauseRef_Undef;
    if (!ok) unsat_by_clauses = true;
    return ok;
  }
  const ClauseRef cr = clause_allocator.alloc(ps.data(), static_cast<uint32_t>(ps.size()), false, 0);
  problem_refs.push_back(cr);
  attachClause(cr);
  return check_global_timer("Adding clauses");
}

bool gs_solver::satisfied(const Clause& c) const {
  for (uint32_t i = 0; i < c.size(); ++i)
    if (value(c[i]) == l_True) return true;
  return false;
}

// Tells whether the clause is the reason for a current assignment. In a long clause the implied
// literal is expected first; in a binary one it may be either, so both are tested.
bool gs_solver::locked(const Clause& c, ClauseRef cr) const {
  if (value(c[0]) == l_True && reason(var(c[0])) == cr) return true;
  return c.size() == 2 && value(c[1]) == l_True && reason(var(c[1])) == cr;
}

// Strict mode erases the two watchers now, with a linear search in each list; otherwise the lists
// are only smudged and stale watchers stay until a later cleaning. The literal counters drop at
// once in both modes.
void gs_solver::detachClause(ClauseRef cr, bool strict) {
  const Clause& c = clause_allocator[cr];
  WatchLists& ws = c.size() == 2 ? binary_watches : long_watches;
  if (strict) {
    for (Lit l : {neg(c[0]), neg(c[1])}) {
      auto& list = ws[l];
      auto it = std::find(list.begin(), list.end(), Watcher{cr, lit_Undef});
      if (it != list.end()) list.erase(it);
    }
  } else {
    ws.smudge(neg(c[0]));
    ws.smudge(neg(c[1]));
  }
  if (c.learnt()) stats[st::learnt_lits] -= c.size();
  else stats[st::clause_lits] -= c.size();
}

// Leaves cr in problem_refs, learnt_refs and kept_refs: the caller must take it out of them before
// garbageCollect, which relocates each entry.
void gs_solver::removeClause(ClauseRef cr, bool) {
  Clause& c = clause_allocator[cr];
  detachClause(cr, false);
  if (value(c[0]) == l_True && reason(var(c[0])) == cr) var_info[static_cast<size_t>(var(c[0]))].reason_ref = ClauseRef_Undef;
  if (c.size() == 2 && value(c[1]) == l_True && reason(var(c[1])) == cr)
    var_info[static_cast<size_t>(var(c[1]))].reason_ref = ClauseRef_Undef;
  c.mark(1);
  clause_allocator.free(cr);
}

void gs_solver::relocAll(ClauseAllocator& to) {
  // Smudged lists are cleaned before anything moves; a leftover watcher would make reloc carry a
  // removed clause into the new arena.
  long_watches.cleanAll();
  binary_watches.cleanAll();
  unary_watches.cleanAll();
  for (int v = 0; v < nVars(); ++v)
    for (int s = 0; s < 2; ++s) {
      const Lit p = mkLit(v, s != 0);
      for (WatchLists* ws : {&long_watches, &binary_watches, &unary_watches})
        for (Watcher& w : (*ws)[p]) clause_allocator.reloc(w.cref, to);
    }
  for (Lit p : assign_trail) {
    VarData& vd = var_info[static_cast<size_t>(var(p))];
    if (vd.reason_ref == ClauseRef_Undef) continue;
    const Clause& c = clause_allocator[vd.reason_ref];
    // relocated() is asked first, so locked() looks only at a clause that hasn't moved yet.
    if (c.relocated() || locked(c, vd.reason_ref)) clause_allocator.reloc(vd.reason_ref, to);
  }
  for (ClauseRef& cr : learnt_refs) clause_allocator.reloc(cr, to);
  for (ClauseRef& cr : kept_refs) clause_allocator.reloc(cr, to);
  for (ClauseRef& cr : problem_refs) clause_allocator.reloc(cr, to);
}

// Compacts the arena by copying the clauses that relocAll reaches. A ClauseRef held anywhere else
// is stale afterwards.
void gs_solver::garbageCollect() {
  ClauseAllocator to;
  // With 1000 words in use and 300 wasted, room for 700 is requested up front instead of growing
  // while clauses are copied.
  to.capacity(clause_allocator.size() - clause_allocator.wasted());
  to.extra_clause_field = false;
  relocAll(to);
  // The new block goes into the same allocator object, so the address of clause_allocator held by
  // the watch lists stays valid.
  to.moveTo(clause_allocator);
}

}  // namespace glcs
