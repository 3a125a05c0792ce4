/*
 * Stores the solver's variables, clauses and assignment, with the bookkeeping that search and
 * simplification build on. Literals of an input clause arrive one at a time; the closing 0 turns
 * the buffer into a stored clause, a root-level unit or the empty clause, or drops it. Creating a
 * clause, watching it, marking it garbage and freeing it are separate steps, and each keeps the
 * counters in stats, and the proof where there is one, in line. The per-variable tables grow
 * together in enlarge before a new index is used. The remainder covers two heaps, moving averages,
 * timing of nested phases, dumps and traversal.
 */
#include "sat/cdst/internal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "core/static_string.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/checker.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/proof.hpp"
#include "sat/cdst/stats.hpp"

namespace cdst {

// Literal-free placeholders: decisions and lazily explained external propagations. Only their
// first word is set (the id, no real clause has one so high).
namespace {
// Clause{} zeroes every other field, so the size is 0 and a loop over the literals of a marker
// visits nothing.
Clause marker_clause(uint32_t first_word) {
  Clause c{};
  c.id = first_word;
  return c;
}
}  // namespace
// Every InternalState points at these same two objects and tells them apart by address, so no data
// of a single solver may be written into them.
static Clause s_decision_reason_clause = marker_clause(4294967293u);
static Clause s_external_reason_clause = marker_clause(4294967294u);

InternalState::InternalState(const Options& options)
    : opts(options),
      decision_reason(&s_decision_reason_clause),
      external_reason(&s_external_reason_clause),
      score_heap(scores) {
  // The entry for the root level, present before any decision is made.
  control.push_back(Level{0, 0, 0, INT_MAX});
  cache_options();
  // Both the root object and its log manager may be absent; the verbosity is then left alone.
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::logs::i_log_manager* lm = root->log_manager())
      lm->set_module_verbose(zr::logs::module_type::cdst, opt_verbose_level);
  // The first call only records the manager's current values as a baseline, so the options passed
  // by the caller stay in force.
  follow_options();
  search_time_limit = opts.search_time_limit;
  // Variables are numbered from 1, so slot 0 of the internal-to-external map is a filler.
  i2e.push_back(0);
  stats.start_time = zr::get_system_time_sec();
}

// Copies options into plain members. Later changes to opts do not reach these copies until this
// runs again; follow_options does not refresh them.
void InternalState::cache_options() {
  opt_log_sort = opts.log_sort;
  opt_log1 = opts.log1;
  opt_quiet_mode = opts.quiet_mode;
  opt_verbose_level = opts.verbose_level;
  opt_report = opts.report;
  opt_walk = opts.walk_use;
  opt_flush = opts.flush_use;
  opt_restart = opts.restart;
  opt_restart_reuse_trail = opts.restart_reuse_trail;
  opt_rephasing = opts.rephasing;
  opt_force_phase = opts.force_phase;
  opt_phase = opts.phase_use;
  opt_probe = opts.probe_use;
  opt_elim = opts.elim_use;
  opt_condition = opts.condition_use;
  opt_compact = opts.compact_use;
  opt_bump = opts.bump_use;
  opt_chrono = opts.chrono_use;
  opt_minimize = opts.minimize;
  opt_reducing = opts.reducing;
  opt_subsume = opts.subsume;
  opt_inprocessing = opts.inprocessing;
  opt_vivify = opts.vivify;
  opt_score = opts.score;
  opt_shrink_reap = opts.shrink_reap;
  opt_bump_reason = opts.bump_reason;
  opt_otfs = opts.otfs_use;
  opt_block = opts.block_use;
  opt_eager_subsume = opts.eager_subsume;
  opt_chrono_always = opts.chrono_always;
  opt_chrono_reuse_trail = opts.chrono_reuse_trail;
  opt_stabilize = opts.stabilize;
  opt_stabilize_only = opts.stabilize_only;
  opt_elim_limited = opts.elim_limited;
  opt_instantiate = opts.instantiate;
  opt_report_all = opts.report_all;
  opt_vivify_instant = opts.vivify_instant;
  opt_lrat = opts.lrat_use;
  opt_lrat_external = opts.lrat_external_use;
  opt_check_proof_lrat = opts.check_proof_lrat;
  opt_probe_hbr = opts.probe_hbr;
  opt_target_mode = opts.target_mode;
  opt_walk_min_eff = opts.walk_min_eff;
  opt_walk_max_eff = opts.walk_max_eff;
  opt_walk_rel_eff = opts.walk_rel_eff;
  opt_shrink_count = opts.shrink_count;
  opt_bump_reason_depth = opts.bump_reason_depth;
  opt_reduce_tier1_glue = opts.reduce_tier1_glue;
  opt_reduce_tier2_glue = opts.reduce_tier2_glue;
  opt_radix_sort_limit = opts.radix_sort_limit;
  opt_score_factor = opts.score_factor;
  opt_chrono_level_limit = opts.chrono_level_limit;
  opt_minimize_depth = opts.minimize_depth;
  opt_block_min_clause_limit = opts.block_min_clause_limit;
  opt_block_max_clause_limit = opts.block_max_clause_limit;
  opt_stabilize_factor = opts.stabilize_factor;
  opt_stabilize_interval = opts.stabilize_interval;
  opt_stabilize_max_int = opts.stabilize_max_int;
  opt_subsume_interval = opts.subsume_interval;
  opt_eager_subsume_limit = opts.eager_subsume_limit;
  opt_block_occur_limit = opts.block_occur_limit;
  opt_elim_prod = opts.elim_prod;
  opt_elim_sum = opts.elim_sum;
  opt_elim_clause_limit = opts.elim_clause_limit;
  opt_elim_occur_limit = opts.elim_occur_limit;
  opt_elim_min_eff = opts.elim_min_eff;
  opt_elim_max_eff = opts.elim_max_eff;
  opt_elim_rel_eff = opts.elim_rel_eff;
  opt_elim_bound_min = opts.elim_bound_min;
  opt_elim_bound_max = opts.elim_bound_max;
  opt_elim_rounds = opts.elim_rounds;
  opt_elim_interval = opts.elim_interval;
  opt_vivify_min_eff = opts.vivify_min_eff;
  opt_vivify_max_eff = opts.vivify_max_eff;
  opt_vivify_rel_eff = opts.vivify_rel_eff;
  opt_vivify_redundant_eff = opts.vivify_redundant_eff;
}

// Takes over options that changed in the parameter manager since the last look. The comparison is
// with manager_seen and not with opts, so a value set directly on this solver survives until the
// manager's own value moves. For example, with opts at 5 and the manager at 3 on both looks, 5
// stays; once the manager goes to 4, opts becomes 4.
void InternalState::follow_options() {
  const zr::store::i_param_manager* pm = cdst_param::registered_manager();
  if (!pm) return;
  const Options now = cdst_param::make_options(*pm);
  if (manager_followed) {
#define CDST_OPTION_FOLLOW(id, name, kind, default_value, min_value, max_value, text) \
  if (now.name != manager_seen.name) opts.name = now.name;
    CDST_OPTIONS(CDST_OPTION_FOLLOW)
#undef CDST_OPTION_FOLLOW
  }
  // The snapshot is replaced after the comparison; done earlier, no difference would ever be
  // found.
  manager_seen = now;
  manager_followed = true;
}

// An encoding declares its fresh variables one at a time, up to millions of them: reading the
// whole table at each declaration took seconds, past the run's time limit.
void InternalState::follow_check_switches() {
  const zr::store::i_param_manager* pm = cdst_param::registered_manager();
  if (!pm) return;
  // Without a baseline there is nothing to compare with, so the full read takes one.
  if (!manager_followed) return follow_options();
// Writing the new value into manager_seen as well keeps the next follow_options from treating the
// same change as a fresh one and overwriting a value set on opts in between.
#define CDST_SWITCH_FOLLOW(name)                                                  \
  if (const bool now = cdst_param::read_bool(*pm, opt::name, manager_seen.name); \
      now != manager_seen.name)                                                   \
    opts.name = manager_seen.name = now;
  CDST_SWITCH_FOLLOW(check_internal)
  CDST_SWITCH_FOLLOW(check_witness)
  CDST_SWITCH_FOLLOW(check_failed)
  CDST_SWITCH_FOLLOW(check_frozen)
  CDST_SWITCH_FOLLOW(check_assumptions)
  CDST_SWITCH_FOLLOW(check_constraint)
  CDST_SWITCH_FOLLOW(lrat_use)
  CDST_SWITCH_FOLLOW(lrat_external_use)
#undef CDST_SWITCH_FOLLOW
}

// Frees clauses, watch lists and occurrence lists piecemeal, and returns false when stop asks to
// break off. Another call carries on with what is left. Watches still point at freed clauses until
// their lists are released, so no search may run once this has begun.
bool InternalState::release_in_steps(const std::function<bool()>& stop) {
  // an open proof still reads the clauses when it is finalized
  if (proof) return true;
  size_t freed = 0;
  // The counter runs across all three loops and stop is asked at every 4096th item: at 4096, 8192
  // and so on.
  auto stopped = [&] { return (++freed & 4095u) == 0 && stop(); };
  while (!clauses.empty()) {
    deallocate_clause(clauses.back());
    // Popping right after the deallocation keeps the list free of dead pointers, so neither a
    // later call nor the destructor frees a clause twice.
    clauses.pop_back();
    if (stopped()) return false;
  }
  for (Watches& ws : wtab) {
    // Swapping with an empty temporary returns the memory, whereas clear() would keep the
    // capacity.
    Watches().swap(ws);
    if (stopped()) return false;
  }
  for (std::vector<Clause*>& os : otab) {
    std::vector<Clause*>().swap(os);
    if (stopped()) return false;
  }
  return true;
}

InternalState::~InternalState() {
  // The proof has to be finalized while the clauses still exist, because finalizing reads them.
  if (proof) finalize();
  for (Clause* c : clauses) deallocate_clause(c);
}

// ------------------------------------------------------------------------------------------
// Variables

void InternalState::init_vars(int new_max) {
  // The variable range only ever grows here; a smaller or equal maximum is ignored.
  if (max_var >= new_max) return;
  if (level() > 0 && !external_propagation) backtrack(0);
  // Index new_max itself must be valid, so a capacity equal to new_max is already too small.
  if (new_max >= var_capacity) enlarge(new_max);
  int old_max = max_var;
  max_var = new_max;
  init_queue(old_max, new_max);
  // The heap compares variables through scores, so the tables must have been enlarged before this
  // push.
  for (int v = old_max + 1; v <= new_max; v++) score_heap.push(v);
  int64_t n = new_max - old_max;
  stats.vars_created += n;
  // A new variable counts as unused and as inactive at once; mark_active later lowers both.
  stats.unused += n;
  stats.inactive += n;
}

namespace {

// Resizes v to n, with stop asked after every 65,536 new entries where one is given.
template <class T>
bool grow(std::vector<T>& v, size_t n, const std::type_identity_t<T>& value, const std::function<bool()>& stop) {
  // With no stop, or with enough entries already, one resize does it, which also cuts a longer
  // vector down to n.
  if (!stop || v.size() >= n) {
    v.resize(n, value);
    return true;
  }
  // Reserving the full length first means the steps below never reallocate and copy the earlier
  // entries again.
  v.reserve(n);
  while (v.size() < n) {
    v.resize(std::min(n, v.size() + (size_t(1) << 16)), value);
    if (stop()) return false;
  }
  return true;
}

}  // namespace

void InternalState::enlarge(int new_max) { enlarge(new_max, nullptr); }

// Grows all per-variable tables to a common new capacity, by a factor of about 1.4 so that adding
// variables one by one stays cheap. Returns false when stop interrupts it; var_capacity and the
// table lengths are then as before.
bool InternalState::enlarge(int new_max, const std::function<bool()>& stop) {
  int64_t cap = var_capacity ? int64_t(var_capacity * 1.4) : int64_t(new_max) + 1;
  // a tiny capacity (compaction can leave 1) must still grow
  while (cap <= new_max) cap = std::max<int64_t>(cap + 1, std::llround(double(cap) * 1.4));
  size_t n = size_t(cap);
  Flags fresh{};
  fresh.elim = fresh.subsume = fresh.ternary = true;  // a new variable is a candidate for all
  // Both bits are set: 1 stands for the positive literal and 2 for the negative one, as in
  // mark_candidate_literals.
  fresh.block = 3;
  // A stop cuts every table back to its length at entry: tables of unequal length would have a
  // search copy one into another past the shorter one's end (the walk copies the saved phases).
  auto each_table = [&](auto&& f) {
    f(unit_ids), f(vtab), f(links), f(bump_stamps), f(scores), f(ftab), f(frozen), f(observed_counts);
    f(phases_saved), f(phases_forced), f(phases_target), f(phases_best), f(phases_min), f(phases_walk);
    f(marks), f(glue_stamps), f(i2e), f(wtab);
  };
  // The lengths are recorded and later read back by position, so both passes rely on each_table
  // visiting the tables in the same order.
  std::vector<size_t> before;
  if (stop) each_table([&](auto& t) { before.push_back(t.size()); });
  auto cut_back = [&] {
    size_t k = 0;
    each_table([&](auto& t) {
      const size_t was = before[k++];
      if (t.size() > was) t.erase(t.begin() + std::ptrdiff_t(was), t.end());
    });
    return false;
  };
  // Tables indexed by literal need 2 * n entries and those indexed by variable n. The && chain
  // ends at the first growth that is stopped.
  const bool filled =
      grow(unit_ids, 2 * n, 0, stop) && grow(vtab, n, Var{0, 0, nullptr}, stop) && grow(links, n, Link{0, 0}, stop) &&
      grow(bump_stamps, n, 0, stop) && grow(scores, n, 0.0, stop) && grow(ftab, n, fresh, stop) &&
      grow(frozen, n, 0, stop) && grow(observed_counts, n, 0, stop) &&
      grow(phases_saved, n, opt_phase ? 1 : -1, stop) && grow(phases_forced, n, 0, stop) &&
      grow(phases_target, n, 0, stop) && grow(phases_best, n, 0, stop) && grow(phases_min, n, 0, stop) &&
      grow(phases_walk, n, 0, stop) && grow(marks, n, 0, stop) && grow(glue_stamps, n + 1, 0, stop) &&
      grow(i2e, n, 0, stop);
  if (!filled) return cut_back();
  if (!stop) {
    enlarge_vals(n);
    init_watches_ex(2 * n);
  } else {
    if (!grow(wtab, 2 * n, Watches{}, stop)) return cut_back();
    enlarge_vals(n);
  }
  // Set last, so the capacity never promises more than the tables hold.
  var_capacity = int(cap);
  return true;
}

// Values are indexed by signed literal through a pointer to the middle of the storage: with n = 4
// the valid literals run from -4 to 3. n must therefore exceed max_var.
void InternalState::enlarge_vals(size_t n) {
  std::vector<signed char> nv(2 * n, 0);
  signed char* mid = nv.data() + n;
  // During growth max_var is still the old maximum, so exactly the existing values are copied; on
  // the first call vals is null and all stay 0, meaning unassigned.
  for (int l = -max_var; l <= max_var; l++)
    if (vals) mid[l] = vals[l];
  vals_storage.swap(nv);
  vals = mid;
}

void InternalState::mark_active(int lit) {
  Flags& f = flags(lit);
  f.status = Flags::ACTIVE;
  stats.unused--;
  stats.active++;
  stats.inactive--;
}

void InternalState::mark_fixed(int lit) {
  Flags& f = flags(lit);
  f.status = Flags::FIXED;
  stats.active--;
  stats.inactive++;
  stats.fixed_total++;
  stats.fixed++;
  // Only variables the propagator observes are reported, under their external number, with the
  // flag that the assignment is permanent.
  if (protocol_active() && observed(lit)) propagator->notify_assignment(externalize(lit), true);
}

void InternalState::mark_eliminated(int lit) {
  flags(lit).status = Flags::ELIMINATED;
  stats.active--;
  stats.inactive++;
  stats.eliminated_total++;
  stats.eliminated++;
}

// Brings a removed variable back into use. Any status other than substituted or pure is counted as
// eliminated, so this must not be called for an active, unused or fixed variable.
void InternalState::reactivate(int lit) {
  Flags& f = flags(lit);
  if (f.status == Flags::SUBSTITUTED) stats.substituted--;
  else if (f.status == Flags::PURE) stats.pure--;
  else stats.eliminated--;
  f.status = Flags::ACTIVE;
  stats.active++;
  stats.inactive--;
  stats.reactivated++;
}

void InternalState::do_phase(int lit) {
  signed char s = static_cast<signed char>(sign(lit));
  // A forced phase is 1 or -1, and 0 means none, which is what do_unphase restores.
  if (phases_forced[vidx(lit)] != s) phases_forced[vidx(lit)] = s;
}

void InternalState::do_unphase(int lit) { phases_forced[vidx(lit)] = 0; }

void InternalState::freeze(int lit) {
  uint32_t& f = frozen[vidx(lit)];
  // The count saturates: at UINT32_MAX it no longer tells how many freezes there were, so melt
  // leaves it there for good.
  if (f != UINT32_MAX) f++;
}

void InternalState::melt(int lit) {
  uint32_t& f = frozen[vidx(lit)];
  if (f == UINT32_MAX || f == 0) return;
  // The last freeze of an observed variable is kept, so a melt cannot release it while the
  // propagator still watches it.
  if (f == 1 && observed(lit)) return;
  f--;
}

// Whether the value of lit's variable can change in the current complete model without
// falsifying a clause; only blocking literals and saved positions move.
bool InternalState::flippable(int lit) {
  const Flags& f = flags(lit);
  if (f.status != Flags::UNUSED && f.status != Flags::ACTIVE) return false;
  if (gate_propagated < trail.size()) proper_gate();
  // t is the literal of the variable that is true now. Only clauses watched by t can lose their
  // support, so its watch list is all that has to be checked.
  int t = val(lit) > 0 ? lit : -lit;
  for (Watch& w : watches(t)) {
    if (val(w.blit) > 0) continue;
    // The blocking literal of a binary clause is its only other literal, and it is not true, so t
    // alone satisfies the clause.
    if (w.size == 2) return false;
    Clause* c = w.clause;
    if (c->garbage) continue;
    // The two watched literals come first and t is one of them, so the xor cancels t and leaves
    // the other: 3 ^ -5 ^ 3 gives -5.
    int other = c->literals[0] ^ c->literals[1] ^ t;
    if (val(other) > 0) {
      w.blit = other;
      continue;
    }
    // The scan for another true literal starts at the saved position, runs to the end and then
    // wraps round to 2; a position outside the clause falls back to 2.
    uint32_t n = c->size, p = c->pos < n ? c->pos : 2, i;
    int r = 0;
    for (i = p; i < n; i++)
      if (val(c->literals[i]) > 0) { r = c->literals[i]; break; }
    if (!r)
      for (i = 2; i < p; i++)
        if (val(c->literals[i]) > 0) { r = c->literals[i]; break; }
    if (!r) return false;
    c->pos = i;
    // Remembering the true literal lets the next check of this clause stop at the blocking
    // literal.
    w.blit = r;
  }
  return true;
}

// Inverts the variable in place if flippable allows it. Clauses watched by t whose other watch is
// not true must first get a true literal to watch instead, since t is about to become false.
bool InternalState::flip(int lit) {
  if (!flippable(lit)) return false;
  int t = val(lit) > 0 ? lit : -lit;
  Watches& ws = watches(t);
  size_t j = 0;
  for (size_t i = 0; i < ws.size(); i++) {
    Watch w = ws[i];
    // flippable has just found the other literal of every binary clause here true, so the watch
    // can stay.
    if (w.size == 2) { ws[j++] = w; continue; }
    Clause* c = w.clause;
    if (c->garbage) continue;
    int other = c->literals[0] ^ c->literals[1] ^ t;
    if (val(other) > 0) { ws[j++] = w; continue; }
    uint32_t n = c->size, p = c->pos < n ? c->pos : 2, k;
    bool found = false;
    for (k = p; k < n && !found; k++)
      if (val(c->literals[k]) > 0) { found = true; break; }
    if (!found)
      for (k = 2; k < p; k++)
        if (val(c->literals[k]) > 0) { found = true; break; }
    if (!found) {
      // The entries not yet handled are moved down behind the kept ones before giving up, so no
      // watch is lost and the assignment is unchanged.
      for (; i < ws.size(); i++) ws[j++] = ws[i];
      ws.resize(j);
      return false;
    }
    int r = c->literals[k];
    // The true literal r takes the second watched place and t moves to where r stood. The old
    // watch is dropped by not copying it to ws[j].
    c->literals[0] = other;
    c->literals[1] = r;
    c->literals[k] = t;
    c->pos = k;
    // r differs from t, so this appends to another list and the reference ws stays valid.
    watches(r).push_back(Watch{c, t, int(c->size)});
  }
  ws.resize(j);
  vals[t] = -1;
  vals[-t] = 1;
  // The literal is replaced where it stands, so the trail order and the variable's level and
  // position remain correct.
  trail[size_t(var(t).trail)] = -t;
  return true;
}

// ------------------------------------------------------------------------------------------
// Clause records

namespace {
// Negative before positive of the same variable, variables ascending.
std::vector<int> clause_literals(const Clause& c, bool sorted) {
  std::vector<int> lits(c.begin(), c.end());
  if (sorted)
    std::sort(lits.begin(), lits.end(), [](int a, int b) {
      // Ordering by variable first puts -3 before 3 and both before -4.
      int va = a < 0 ? -a : a, vb = b < 0 ? -b : b;
      return va < vb || (va == vb && a < b);
    });
  return lits;
}
}  // namespace

const char* Clause::to_string(bool sorted) const {
  zr::static_string_t<2042> s;
  if (redundant) s.append(zr::ssb("glue <%d> redundant", int(glue)).c_str());
  s.append(zr::ssb(" [ci=%zd] {size=%d}: ", ssize_t(id), int(size)).c_str());
  if (moved) {
    s.append(" __ (moved)");
  } else {
    for (int l : clause_literals(*this, sorted)) s.append(zr::ssb("%d ", l).c_str());
  }
  return zr::ssb("%s", s.c_str()).c_str();
}

void Clause::data_to_string(std::string& text, bool sorted) const {
  for (int l : clause_literals(*this, sorted)) {
    // The longest text, "-2147483648 ", has 12 characters, so 16 bytes also hold the terminator.
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d ", l);
    if (text.size() + size_t(n) > 2042) break;
    text.append(buf, size_t(n));
  }
}

namespace {

size_t live_clauses(const std::vector<Clause*>& clauses) {
  size_t live = 0;
  for (const Clause* c : clauses) live += !c->garbage;
  return live;
}

// Each clause that is not garbage on a line of its own, ended by 0.
void append_live_clauses(const std::vector<Clause*>& clauses, std::string& out) {
  for (const Clause* c : clauses) {
    if (c->garbage) continue;
    std::string line;
    c->data_to_string(line, true);
    out += line;
    out += "0\n";
  }
}

}  // namespace

void InternalState::all_clauses_to_string(std::string& out) const {
  out += zr::ssb("p cnf %d %d \n", max_var, int(live_clauses(clauses))).c_str();
  append_live_clauses(clauses, out);
}

// Writes the current state as a formula in DIMACS form. Root-level values are not kept as clauses
// and so are written as unit lines, learned clauses are included, and the assumptions are added as
// units; the header counts all three groups.
std::string InternalState::dump() {
  std::vector<int> units;
  for (int v = 1; v <= max_var; v++) {
    const signed char value = val(v);
    if (value && var(v).level == 0) units.push_back(value > 0 ? v : -v);
  }
  const size_t live = live_clauses(clauses);
  std::string out = zr::ssb("p cnf %d %zd\n", max_var, ssize_t(units.size() + live + assumptions.size())).c_str();
  for (int lit : units) out += zr::ssb("%d 0\n", lit).c_str();
  append_live_clauses(clauses, out);
  for (int lit : assumptions) out += zr::ssb("%d 0\n", lit).c_str();
  return out;
}

Arena::~Arena() {
  std::free(from_start);
  std::free(to_start);
}

// Allocates the space that the next round of copies goes to. Asking for 8 bytes instead of 0 makes
// a null result always mean failure.
void Arena::prepare(size_t bytes) {
  std::free(to_start);
  to_start = static_cast<char*>(std::malloc(bytes ? bytes : 8));
  if (!to_start) throw std::bad_alloc();
  to_top = to_start;
  to_end = to_start + bytes;
}

// There is no check against to_end: the size given to prepare must cover every clause copied
// before the next swap.
char* Arena::copy(const Clause* c) {
  size_t n = c->bytes();
  char* res = to_top;
  std::memcpy(res, c, n);
  to_top += n;
  return res;
}

// Frees the old space and makes the copies the current one. Pointers into the old space are dead
// afterwards, so they must have been redirected to the copies first.
void Arena::swap() {
  std::free(from_start);
  from_start = to_start;
  from_top = to_top;
  from_end = to_end;
  to_start = to_top = to_end = nullptr;
}

// Builds a clause from clause_buffer, which the caller clears, and adds it to the clause list and
// the counters. It neither watches the clause nor reports it to the proof.
Clause* InternalState::new_clause(bool redundant, unsigned glue) {
  uint32_t n = uint32_t(clause_buffer.size());
  if (glue > n) glue = n;
  // Irredundant clauses and learned ones of very low glue are kept; the glue was capped at the
  // clause size just before.
  bool keep = !redundant || glue <= unsigned(opt_reduce_tier1_glue);
  size_t bytes = Clause::bytes(n);
  auto* c = static_cast<Clause*>(std::malloc(bytes));
  if (!c) throw std::bad_alloc();
  std::memset(static_cast<void*>(c), 0, offsetof(Clause, literals));
  c->id = ++clause_id_counter;
  c->redundant = redundant;
  c->keep = keep;
  c->glue = glue;
  c->size = n;
  // Places 0 and 1 hold the watched literals, so a search for a replacement starts at 2.
  c->pos = 2;
  std::memcpy(c->literals, clause_buffer.data(), 4 * size_t(n));
  stats.current_clauses++;
  stats.added_clauses++;
  if (redundant) {
    stats.current_redundant++;
    stats.added_redundant++;
  } else {
    stats.current_irredundant++;
    stats.added_irredundant++;
    stats.irredundant_literals += n;
  }
  clauses.push_back(c);
  if (!redundant || keep || (glue <= lim_kept_glue && n <= lim_kept_size))
    mark_candidate_literals(c->literals, n, !redundant);
  return c;
}

// The literals of an added or shrunken clause become candidates of subsumption, of ternary
// resolution (in a clause of three) and, in an irredundant clause, of blocking.
void InternalState::mark_candidate_literals(const int* lits, uint32_t n, bool irredundant) {
  for (uint32_t i = 0; i < n; i++) {
    const int lit = lits[i];
    Flags& f = flags(lit);
    if (!f.subsume) {
      f.subsume = true;
      sstats.mark_subsume++;
    }
    if (n == 3 && !f.ternary) {
      f.ternary = true;
      sstats.mark_ternary++;
    }
    if (!irredundant) continue;
    const uint8_t bit = lit > 0 ? 1 : 2;
    if (!(f.block & bit)) {
      f.block |= bit;
      stats.mark_block++;
    }
  }
}

// Watches the first two literals, so the clause needs at least two. Each watch carries the other
// literal as its blocking literal, which is often enough to see that the clause is satisfied
// without reading it.
void InternalState::watch_clause(Clause* c) {
  int l0 = c->literals[0], l1 = c->literals[1];
  watches(l0).push_back(Watch{c, l1, int(c->size)});
  watches(l1).push_back(Watch{c, l0, int(c->size)});
}

Clause* InternalState::new_learned_redundant_clause(int glue) {
  Clause* c = new_clause(true, unsigned(glue));
  report_derived_clause(*c);
  watch_clause(c);
  return c;
}

// Sets ids 1 to n aside for input clauses, so derived ones start at n + 1: after reserve_ids(100)
// the inputs take 1 to 100 and the first derived clause gets 101.
void InternalState::reserve_ids(uint32_t n) {
  reserved_ids = n;
  clause_id_counter = n;
  if (proof) proof->set_first_id(n);
}

void InternalState::add_original_lit(int lit) {
  if (lit) {
    original_buffer.push_back(lit);
    return;
  }
  uint32_t id;
  if (reserved_ids_used < reserved_ids) id = ++reserved_ids_used;
  else id = ++clause_id_counter;
  if (proof) {
    raw_clause original;
    original.id = id;
    // Equal lengths mean that the caller's own literals were recorded along with the internal
    // ones, so the proof can state the clause in external form.
    if (pending_clause.size() == original_buffer.size()) {
      original.literals = pending_clause;
      if (restoring_clause) proof->add_external_restored_clause(original);
      else proof->add_external_original_clause(original);
    } else {
      original.literals = original_buffer;
      proof->add_original_clause(original);
    }
  }
  add_new_original_clause(id);
  pending_clause.clear();
  original_buffer.clear();
}

// Simplifies the buffered clause against itself and the root assignment, then stores what remains.
// Suppose 5 is true at the root and 3 -5 3 7 arrives: -5 is dropped as false and the second 3 as a
// duplicate, so 3 7 is stored under a new id.
void InternalState::add_new_original_clause(uint32_t id) {
  // The tests below treat assigned literals as permanently true or false, which requires the root
  // level.
  if (level()) backtrack(0);
  // the caller's literals when known: compaction may have merged fixed variables
  const bool external_form = proof && pending_clause.size() == original_buffer.size();
  auto delete_original = [&]() {
    raw_clause original;
    original.id = id;
    if (external_form) {
      original.literals = pending_clause;
      proof->delete_external_original_clause(original);
    } else {
      original.literals = original_buffer;
      proof->delete_clause(original);
    }
  };
  // Nothing can be added to a refuted formula; the proof only learns that the clause is gone
  // again.
  if (unsat) {
    if (proof) delete_original();
    return;
  }
  bool skip = false;
  const bool chains = internal_lrat();
  for (size_t pos = 0; pos < original_buffer.size(); pos++) {
    const int lit = original_buffer[pos];
    int v = vidx(lit);
    signed char m = marks[v];
    // Both signs of one variable occur, so the clause is always true and is dropped.
    if (m == -sign(lit)) {
      skip = true;
      break;
    }
    if (m == sign(lit)) {
      // merged fixed variables: each original literal needs its own unit clause
      if (chains && external_form && fixed(lit) < 0)
        if (uint32_t unit = external_unit_id(-pending_clause[pos]))
          if (std::find(lrat_chain.begin(), lrat_chain.end(), unit) == lrat_chain.end()) lrat_chain.push_back(unit);
      continue;
    }
    marks[v] = static_cast<signed char>(sign(lit));
    signed char t = fixed(lit);
    if (t > 0) {
      skip = true;
      break;
    }
    if (!t) {
      clause_buffer.push_back(lit);
    } else if (chains) {
      uint32_t unit = external_form ? external_unit_id(-pending_clause[pos]) : 0;
      // Each removed false literal is justified by the unit that falsified it, cited by the
      // caller's unit where one is known and otherwise by the internal one.
      lrat_chain.push_back(unit ? unit : unit_ids[vlit(-lit)]);
    }
  }
  // The marks are shared scratch space and must be 0 again on every path, including after an early
  // break.
  for (int lit : original_buffer) marks[vidx(lit)] = 0;
  if (skip) {
    if (proof) delete_original();
    clause_buffer.clear();
    lrat_chain.clear();
    return;
  }
  if (clause_buffer.size() < original_buffer.size()) {
    // the stored clause is the original without duplicates and root-false literals
    const uint32_t shortened_id = ++clause_id_counter;
    if (proof) {
      raw_clause shortened;
      shortened.id = shortened_id;
      shortened.literals = clause_buffer;
      if (chains) {
        // The original goes last in the chain: once the units before it have falsified the removed
        // literals, it yields the shortened clause.
        lrat_chain.push_back(id);
        proof->add_derived_clause(shortened, lrat_chain);
      } else {
        proof->add_derived_clause(shortened);
      }
      // The original may be deleted only after the shortened clause has been added, because that
      // derivation cites it.
      delete_original();
    }
    id = shortened_id;
  }
  lrat_chain.clear();
  size_t n = clause_buffer.size();
  if (n == 1) {
    assign_original_unit(id, clause_buffer[0]);
  } else if (n >= 2) {
    Clause* c = new_clause(false, 0);
    // new_clause drew a fresh id, but this clause already has one, so the counter is put back and
    // the id replaced.
    clause_id_counter--;
    c->id = id;
    watch_clause(c);
  } else {
    // No literal is left, so the formula is refuted by this clause; its id is kept as that of the
    // empty clause.
    if (!original_buffer.empty()) original_units++;
    unsat = true;
    empty_clause_id = id;
  }
  if (clause_buffer.size() < original_buffer.size() && external && external->holds_solution())
    external->check_solution_on_learned_clause(clause_buffer.data(), clause_buffer.size());
  clause_buffer.clear();
  lrat_chain.clear();
}

// Puts a unit on the trail at the root level. A unit has no clause record, so its id is stored per
// literal for later proof chains, and it is propagated at once: a conflict here refutes the
// formula.
void InternalState::assign_original_unit(uint32_t id, int lit) {
  int idx = vidx(lit);
  Var& v = vtab[idx];
  v.level = level();
  v.trail = int(trail.size());
  v.reason = nullptr;
  vals[lit] = 1;
  vals[-lit] = -1;
  trail.push_back(lit);
  unit_ids[vlit(lit)] = id;
  original_units++;
  mark_fixed(lit);
  if (!propagate()) learn_empty_clause();
}

// Lowers the glue of a learned clause when a better value was seen. Were the tier limits 2 and 6,
// going from 9 to 5 would cross the second limit and set used to 2, while going from 5 to 4 would
// only store the new glue.
void InternalState::promote_clause(Clause& c, unsigned new_glue) {
  if (c.keep || c.hyper || new_glue >= c.glue) return;
  if (new_glue <= unsigned(opt_reduce_tier1_glue)) {
    c.keep = true;
    stats.promotions_tier1++;
  } else if (new_glue <= unsigned(opt_reduce_tier2_glue) && unsigned(opt_reduce_tier2_glue) < c.glue) {
    c.used = 2;
    stats.promotions_tier2++;
  }
  stats.promotions++;
  c.glue = new_glue;
}

// Cuts the clause to its first new_size literals, which the caller has already arranged, and
// returns the bytes saved. Watches are not touched here.
size_t InternalState::shrink_clause(Clause& c, uint32_t new_size) {
  if (c.pos >= new_size) c.pos = 2;
  size_t freed = Clause::bytes(c.size) - Clause::bytes(new_size);
  uint32_t old_size = c.size;
  c.size = new_size;
  if (external && external->holds_solution()) external->check_solution_on_shrunken_clause(c);
  if (c.redundant) {
    // The glue is lowered to at most new_size - 1: a clause of glue 5 cut to four literals gets 3.
    // The test for a size above 0 keeps the subtraction from wrapping.
    if (!c.keep && !c.hyper && new_size > 0) promote_clause(c, std::min(c.glue, new_size - 1));
    if (c.glue > new_size) c.glue = new_size;
    if (c.keep || (c.glue <= lim_kept_glue && new_size <= lim_kept_size))
      mark_candidate_literals(c.literals, new_size, false);
  } else {
    stats.irredundant_literals -= int64_t(old_size) - int64_t(new_size);
    mark_candidate_literals(c.literals, new_size, true);
  }
  return freed;
}

// Marks the clause only; memory and watches stay until a later collection, so loops over clauses
// have to skip garbage. It must be called once per clause, or the counters drop twice.
void InternalState::mark_garbage(Clause& c) {
  // binary clauses are reported when their record is deleted
  if (proof && c.size != 2) proof->delete_clause(c);
  stats.current_clauses--;
  if (c.redundant) stats.current_redundant--;
  else {
    stats.current_irredundant--;
    stats.irredundant_literals -= c.size;
    // the variables may be eliminated or their literals blocked now: counted marks make those due
    for (int lit : c) {
      Flags& f = flags(lit);
      if (!f.elim) {
        f.elim = true;
        stats.mark_elim++;
      }
      // The bit is that of the opposite literal: losing a clause with lit leaves fewer clauses to
      // resolve against, so -lit may now be blocked.
      const uint8_t bit = lit > 0 ? 2 : 1;
      if (!(f.block & bit)) {
        f.block |= bit;
        stats.mark_block++;
      }
    }
  }
  stats.garbage_bytes += int64_t(c.bytes());
  stats.garbage_clauses++;
  stats.garbage_literals += c.size;
  c.garbage = true;
  c.used = 0;
}

void InternalState::delete_clause(Clause* c) {
  // The sizes and the proof entry are taken from the clause, so all of this comes before it is
  // freed.
  stats.collected_bytes += int64_t(c->bytes());
  if (c->garbage) {
    if (proof && c->size == 2) proof->delete_clause(*c);
    stats.garbage_bytes -= int64_t(c->bytes());
    stats.garbage_clauses--;
    stats.garbage_literals -= c->size;
  }
  deallocate_clause(c);
}

void InternalState::deallocate_clause(Clause* c) {
  // A clause in the arena is part of one large block that is freed as a whole; only those
  // allocated singly may go to free.
  if (!arena.contains(c)) std::free(c);
}

// ------------------------------------------------------------------------------------------
// Score heap, radix heap and averages

void ScoreHeap::push(int v) {
  if (size_t(v) >= pos.size()) pos.resize(size_t(v) + 1, UINT32_MAX);
  // UINT32_MAX marks a variable that is not in the heap, so pushing one twice does nothing.
  if (pos[v] != UINT32_MAX) return;
  pos[v] = uint32_t(heap.size());
  heap.push_back(uint32_t(v));
  up(uint32_t(v));
}

// The heap must not be empty. The last entry moves to the root and sinks to its place.
void ScoreHeap::pop_front() {
  uint32_t root = heap[0];
  uint32_t last = heap.back();
  heap.pop_back();
  pos[root] = UINT32_MAX;
  // With a single entry the root was also the last one, and there is nothing to move.
  if (root == last) return;
  heap[0] = last;
  pos[last] = 0;
  down(last);
}

void ScoreHeap::update(int v) {
  // Only moves the variable towards the front, so it is meant for scores that have risen.
  if (contains(v)) up(uint32_t(v));
}

void ScoreHeap::clear() {
  for (uint32_t v : heap) pos[v] = UINT32_MAX;
  heap.clear();
}

// Carries v upwards as a hole: smaller parents slide down one place and v is written once at the
// end. On a tie v stays below.
void ScoreHeap::up(uint32_t v) {
  uint32_t i = pos[v];
  while (i > 0) {
    uint32_t p = (i - 1) / 2;
    uint32_t u = heap[p];
    if (!less(u, v)) break;
    heap[i] = u;
    pos[u] = i;
    i = p;
  }
  heap[i] = v;
  pos[v] = i;
}

void ScoreHeap::down(uint32_t v) {
  uint32_t i = pos[v];
  size_t n = heap.size();
  for (;;) {
    size_t c = 2 * size_t(i) + 1;
    if (c >= n) break;
    uint32_t u = heap[c];
    // Picks the larger of the two children, since the one that moves up becomes the parent of the
    // other.
    if (c + 1 < n && less(u, heap[c + 1])) u = heap[++c];
    if (!less(v, u)) break;
    heap[i] = u;
    pos[u] = i;
    i = uint32_t(c);
  }
  heap[i] = v;
  pos[v] = i;
}

static unsigned reap_bucket(unsigned v, unsigned last) {
  unsigned x = v ^ last;
  // The bucket is the position of the highest bit in which v differs from the last value popped:
  // 13 ^ 9 = 4 gives bucket 3. Equal values go to bucket 0, tested apart because __builtin_clz(0)
  // is undefined.
  return x ? 32u - unsigned(__builtin_clz(x)) : 0u;
}

void Reap::push(unsigned v) {
  unsigned b = reap_bucket(v, last_deleted);
  buckets[b].push_back(v);
  if (b < min_bucket) min_bucket = b;
  if (b > max_bucket) max_bucket = b;
  num_elements++;
}

// Takes the smallest element; there must be one. Popped values must not decrease, so nothing
// smaller than last_deleted may be pushed. With 5, 7, 5 pushed after a clear, all in bucket 3, the
// first pop returns 5 and moves the other 5 to bucket 0 and 7 to bucket 2.
unsigned Reap::pop() {
  unsigned i = min_bucket;
  while (buckets[i].empty()) min_bucket = ++i;
  unsigned res;
  if (i == 0) {
    // Bucket 0 holds only copies of the last value, so no search for the minimum is needed.
    res = last_deleted;
    buckets[0].pop_back();
  } else {
    std::vector<unsigned>& b = buckets[i];
    res = *std::min_element(b.begin(), b.end());
    bool removed = false;
    for (unsigned x : b) {
      if (!removed && x == res) {
        removed = true;
        continue;
      }
      // The elements of one bucket agree from its highest differing bit upwards, so measured
      // against their minimum they all land in lower buckets and b does not change while it is
      // read.
      unsigned k = reap_bucket(x, res);
      buckets[k].push_back(x);
      if (k < min_bucket) min_bucket = k;
    }
    b.clear();
    if (i == max_bucket) max_bucket = i - 1;
  }
  // The bucket is drained, so the next pop can begin one further up.
  if (buckets[i].empty() && i == min_bucket && min_bucket < 32) min_bucket = i + 1;
  num_elements--;
  if (res < last_deleted) ZR_LOGF(warning, cdst, "pop", "Reap pop: last_deleted (%d) > res (%d)", last_deleted, res);
  last_deleted = res;
  return res;
}

void Reap::clear() {
  // a completed shrink pops every element, so the common case has nothing to sweep
  if (num_elements)
    for (auto& b : buckets) b.clear();
  num_elements = 0;
  last_deleted = 0;
  // The bounds start crossed, so the first push sets both.
  min_bucket = 32;
  max_bucket = 0;
}

void EMA::init(double window, const char* /*name*/) {
  double a = 1.0 / window;
  // A window below 1 would give a weight above 1, so the average keeps its previous settings.
  if (a > 1) return;
  alpha = a;
  beta = 1 - a;
  // exp is the share of the start value still in the average; with a window of 1 there is none,
  // and no correction is needed.
  exp = beta != 0 ? 1 : 0;
}

void EMA::update(double y, const char* /*name*/) {
  updates++;
  biased += alpha * (y - biased);
  if (exp != 0) {
    exp *= beta;
    // Divides out the pull of the zero start. With a window of 4 and a first value of 8, biased is
    // 2 and exp is 0.75, so the value is 2 / 0.25 = 8.
    value = biased / (1 - exp);
  } else {
    value = biased;
  }
}

bool InternalState::check_assignment_satisfies_clauses() const {
  for (const Clause* c : clauses) {
    // Learned clauses follow from the irredundant ones, so they need no check of their own.
    if (c->garbage || c->redundant) continue;
    bool sat = false;
    for (int lit : *c)
      if (vals[lit] > 0) { sat = true; break; }
    if (!sat) return false;
  }
  return true;
}

// ------------------------------------------------------------------------------------------
// Profiling of the inprocessing phases

// The search modules are paused only when the search announced them (SEARCH bit), so a
// phase run outside a timed search neither stops idle timers nor leaves them running.
// A phase run inside another (subsumption rounds inside elimination) times only its own module.
bool InternalState::start_simplifier(profile_module m, InternalMode mode) {
  if (!simplifier_depth) follow_options();  // a phase reads its options when it starts
  // Only the outermost phase pauses the search timers. Each call has to be matched by a
  // stop_simplifier with the same module and mode, or the depth never returns to 0.
  if (simplifier_depth++ > 0) {
    start_profiling(m);
    mode_word |= uint32_t(mode);
    return true;
  }
  if (!preprocessing && !lookingahead && (mode_word & SEARCH)) {
    stop_profiling(stable ? profile_module::stable : profile_module::unstable);
    stop_profiling(profile_module::search);
    mode_word &= ~uint32_t(SEARCH);
    // Recorded so that the matching stop restarts the timers only if they were running before.
    search_paused = true;
  }
  start_profiling(profile_module::simplify);
  start_profiling(m);
  mode_word |= uint32_t(mode) | SIMPLIFY;
  return true;
}

bool InternalState::stop_simplifier(profile_module m, InternalMode mode) {
  if (--simplifier_depth > 0) {
    stop_profiling(m);
    mode_word &= ~uint32_t(mode);
    return true;
  }
  // Timers end in the reverse order of their start, the inner module before the enclosing one.
  stop_profiling(m);
  stop_profiling(profile_module::simplify);
  mode_word &= ~(uint32_t(mode) | SIMPLIFY);
  if (search_paused && !preprocessing && !lookingahead) {
    search_paused = false;
    start_profiling(profile_module::search);
    start_profiling(stable ? profile_module::stable : profile_module::unstable);
    mode_word |= SEARCH;
  }
  return true;
}

// ------------------------------------------------------------------------------------------
// Traversal and reports

bool InternalState::traverse_clauses(ClauseIterator& it) const {
  raw_clause c;
  // A refuted formula is shown as a single empty clause, whatever clauses are still stored.
  if (unsat) return it.clause(c);
  for (const Clause* cl : clauses) {
    // Visits the irredundant clauses as simplified by the root assignment: satisfied ones are
    // skipped and false literals left out. Root-level units are not visited, as they are not
    // stored as clauses.
    if (cl->garbage || cl->redundant) continue;
    c.literals.clear();
    bool satisfied = false;
    for (int lit : *cl) {
      const int t = fixed(lit);
      if (t > 0) {
        satisfied = true;
        break;
      }
      if (t < 0) continue;
      c.literals.push_back(externalize(lit));
    }
    if (satisfied) continue;
    // The record is reused for the next clause, so an iterator that wants to keep the literals
    // must copy them. Returning false ends the traversal.
    if (!it.clause(c)) return false;
  }
  return true;
}

void InternalState::print_statistics(cd_solver& solver) {
  print_stat(*this, solver);
  if (checker) checker->print_stats(solver);
}

// Raises an interval or limit for formulas with many clauses per variable: at 8000 irredundant
// clauses on 1000 active variables the ratio is 8, and 100 becomes 300. Up to a ratio of 2, where
// the logarithm is 1, x is unchanged.
int64_t InternalState::scale1(double x) const {
  const int64_t active = stats.active;
  if (active) {
    const double ratio = double(stats.current_irredundant) / double(active);
    if (ratio > 2) x *= std::log2(ratio);
  }
  if (x < 1) return 1;
  // Converting a double beyond the int64_t range is undefined, so huge values are replaced by a
  // bound that leaves room for further additions.
  if (x > 4e18) return INT64_MAX / 4;
  return int64_t(x);
}

}  // namespace cdst
