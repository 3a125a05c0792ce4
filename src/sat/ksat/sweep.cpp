// SAT sweeping: for one variable at a time a small environment of irredundant clauses is given
// to kmini; its models propose backbone and equivalence candidates and its unsatisfiable cores
// prove them. Proved facts reach the solver with the core's learned clauses as temporary lemmas.
#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/kmini.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

using sweep_candidate = uint64_t;  // low 32 bits occurrence count, high 32 bits variable

// Sweeps the variables of a queue for ksat_solver::doveru_sweep, which takes the last one until
// the queue is empty or a limit is hit. For each variable the surrounding clauses are copied into
// kmini; the first model fills the candidate lists, later models and flips thin them out, and an
// unsatisfiable answer proves what survives. The cores carry kmini's learned clauses into the
// proof, and lit_repr records merged literals across variables. The environment belongs to one
// variable and is emptied by clear_sweeper before the next. The solver has to be in dense mode
// throughout.
class sweeper_t final : public i_lemma_extractor {
 public:
  ~sweeper_t() override = default;

  void init(ksat_solver* s);
  unsigned schedule_sweeping();
  unsigned reschedule_previously_remaining();
  unsigned schedule_fresh();
  void unschedule_sweeping(unsigned swept, unsigned scheduled);
  unsigned destroy();

  void enqueue_variable_last(unsigned idx);
  void enqueue_variable_first(unsigned idx);
  void dequeue_variable(unsigned idx);
  // The last element has no successor either, so it is tested on its own; INVALID_IDX in
  // queue_next alone does not mean unscheduled.
  bool scheduled_variable(unsigned idx) const { return idx == queue_last || queue_next[idx] != INVALID_IDX; }
  bool schedule_variable(unsigned idx);
  bool schedule_literal(unsigned lit) { return schedule_variable(IDX(lit)); }
  unsigned incomplete_variables() const;
  void mark_all_scheduled_variables_as_incomplete();
  void set_limit_values(uint64_t ticks, unsigned clauses, unsigned depth, unsigned variables);
  void set_kmini_ticks_limit();
  bool kmini_ticks_limit_hit() const { return solver->statistics.get(st::kmini_ticks) >= ticks_limit; }

  bool sweep_variable(unsigned idx);
  unsigned sweep_repr(unsigned lit);
  void add_literal_to_environment(unsigned depth, unsigned lit);

  void traverse(bool learned, size_t size, const unsigned* lits) override;

  ksat_solver* solver = nullptr;
  std::shared_ptr<kmini> kmini_handle;
  bool checker_on = false;
  // Zero means not in the environment; otherwise the distance from the swept variable plus one.
  std::vector<unsigned> var_depth;
  // Union-find links between literals. A root points to itself, and a literal and its negation
  // keep mirrored links.
  std::vector<unsigned> lit_repr;
  std::vector<unsigned> queue_prev;
  std::vector<unsigned> queue_next;
  unsigned queue_first = INVALID_IDX;
  unsigned queue_last = INVALID_IDX;
  unsigned encoded_clauses = 0;
  // Which of the two cores traverse writes to; set by save_core before the traversal.
  unsigned core_slot = 0;
  // Also the work list of the breadth-first walk in build_environment.
  std::vector<unsigned> env_vars;
  // Clauses that carry swept_flag, kept so clear_sweeper can take the flag off again.
  std::vector<unsigned> env_refs;
  std::vector<unsigned> clause_buffer;
  // Literals that held in the models seen so far, so each may be implied by the environment.
  std::vector<unsigned> backbone_cands;
  // Classes of literals that had equal values in the models so far, each class closed by
  // INVALID_LIT.
  std::vector<unsigned> partition_cands;
  std::vector<unsigned> cores[2];
  // An absolute value of the kmini_ticks counter, not a remaining amount.
  uint64_t ticks_limit = 0;
  unsigned clause_limit = 0;
  unsigned depth_limit = 0;
  unsigned var_limit = 0;

 private:
  bool active(unsigned idx) const { return (solver->flags[idx] & active_flag) != 0; }
  unsigned occurrences(unsigned idx) const { return solver->occurrences_variables(idx); }
  void sweep_reference(unsigned depth, unsigned ref);
  void sweep_binary(unsigned depth, unsigned lit, unsigned other);
  void sweep_clause(unsigned depth);
  void build_environment();
  int sweep_solve();
  void init_backbone_and_partition();
  void flip_backbone_literals();
  void flip_partition_literals();
  void sweep_refine_backbone();
  void sweep_refine_partition();
  void sweep_refine();
  void sweep_backbone_candidate(unsigned lit);
  void sweep_equivalence_candidates(unsigned lit, unsigned other);
  void sweep_remove(unsigned lit);
  void save_core(unsigned slot);
  void add_core(unsigned slot);
  void clear_core(unsigned slot);
  void save_add_clear_core();
  void sweep_empty_clause() { save_add_clear_core(); }
  void clear_sweeper();
  void sweep_variable_end();
  bool stop_requested(int mode);
  void substitute_connected_clauses(unsigned lit, unsigned repr);
};

// ------------------------------------------------------------------------------------------
// State, limits and the schedule.

void sweeper_t::init(ksat_solver* s) {
  solver = s;
  kmini_handle = s->mini;
  checker_on = s->opt(ksat_param::check_level) > 1;
  encoded_clauses = 0;
  const size_t n = s->vars;
  var_depth.assign(n, 0);
  lit_repr.resize(2 * n);
  for (size_t i = 0; i < 2 * n; i++) lit_repr[i] = static_cast<unsigned>(i);
  queue_prev.assign(n, INVALID_IDX);
  queue_next.assign(n, INVALID_IDX);
  queue_first = queue_last = INVALID_IDX;
  env_vars.clear();
  env_refs.clear();
  clause_buffer.clear();
  backbone_cands.clear();
  partition_cands.clear();
  cores[0].clear();
  cores[1].clear();
}

unsigned sweeper_t::destroy() {
  unsigned merged = 0;
  // Counted before lit_repr is released. The size test also covers a sweeper that was never
  // initialised, whose lit_repr is empty.
  for (unsigned idx = 0; idx < solver->vars && 2 * static_cast<size_t>(idx) < lit_repr.size(); idx++)
    if (active(idx) && lit_repr[LIT(idx)] != LIT(idx)) ++merged;
  kmini_handle.reset();
  std::vector<unsigned>().swap(var_depth);
  std::vector<unsigned>().swap(lit_repr);
  std::vector<unsigned>().swap(queue_prev);
  std::vector<unsigned>().swap(queue_next);
  std::vector<unsigned>().swap(env_vars);
  std::vector<unsigned>().swap(env_refs);
  std::vector<unsigned>().swap(clause_buffer);
  std::vector<unsigned>().swap(backbone_cands);
  std::vector<unsigned>().swap(partition_cands);
  std::vector<unsigned>().swap(cores[0]);
  std::vector<unsigned>().swap(cores[1]);
  return merged;
}

void sweeper_t::set_limit_values(uint64_t ticks, unsigned clauses, unsigned depth, unsigned variables) {
  ticks_limit = ticks;
  clause_limit = clauses;
  depth_limit = depth;
  var_limit = variables;
}

void sweeper_t::set_kmini_ticks_limit() {
  const uint64_t now = solver->statistics.get(st::kmini_ticks);
  // kmini is given the remaining amount: a limit of 5000 with 4200 spent leaves 800, and an
  // exceeded limit gives 0 instead of wrapping around.
  kmini_handle->kmini_set_ticks_limit(now < ticks_limit ? ticks_limit - now : 0);
}

void sweeper_t::enqueue_variable_last(unsigned idx) {
  queue_prev[idx] = queue_last;
  queue_next[idx] = INVALID_IDX;
  if (queue_last != INVALID_IDX) queue_next[queue_last] = idx;
  else queue_first = idx;
  queue_last = idx;
}

// Variables are taken from the end of the queue, so one put at the front is swept after everything
// already waiting.
void sweeper_t::enqueue_variable_first(unsigned idx) {
  queue_next[idx] = queue_first;
  queue_prev[idx] = INVALID_IDX;
  if (queue_first != INVALID_IDX) queue_prev[queue_first] = idx;
  else queue_last = idx;
  queue_first = idx;
}

void sweeper_t::dequeue_variable(unsigned idx) {
  const unsigned prev = queue_prev[idx], next = queue_next[idx];
  if (prev != INVALID_IDX) queue_next[prev] = next;
  else queue_first = next;
  if (next != INVALID_IDX) queue_prev[next] = prev;
  else queue_last = prev;
  queue_prev[idx] = queue_next[idx] = INVALID_IDX;
}

bool sweeper_t::schedule_variable(unsigned idx) {
  if (!active(idx)) return false;
  // A variable already waiting is moved to the end, which makes it the next one to be swept.
  if (scheduled_variable(idx)) dequeue_variable(idx);
  enqueue_variable_last(idx);
  return true;
}

unsigned sweeper_t::incomplete_variables() const {
  unsigned count = 0;
  for (unsigned idx = queue_first; idx != INVALID_IDX; idx = queue_next[idx])
    if (solver->flags[idx] & sweep_flag) ++count;
  return count;
}

void sweeper_t::mark_all_scheduled_variables_as_incomplete() {
  for (unsigned idx = queue_first; idx != INVALID_IDX; idx = queue_next[idx])
    solver->flags[idx] = static_cast<uint8_t>(solver->flags[idx] | sweep_flag);
}

unsigned sweeper_t::reschedule_previously_remaining() {
  unsigned count = 0;
  for (unsigned idx : solver->sweep_carry_over) {
    // The saved list is from an earlier sweep; its variables may have been fixed or removed since.
    if (idx >= solver->vars || !active(idx) || scheduled_variable(idx)) continue;
    if (occurrences(idx) > clause_limit) continue;
    enqueue_variable_last(idx);
    ++count;
  }
  std::vector<unsigned>().swap(solver->sweep_carry_over);
  return count;
}

unsigned sweeper_t::schedule_fresh() {
  std::vector<sweep_candidate> fresh;
  for (unsigned idx = 0; idx < solver->vars; idx++) {
    if (!active(idx) || (solver->flags[idx] & sweep_flag) || scheduled_variable(idx)) continue;
    const unsigned occ = occurrences(idx);
    if (occ > clause_limit) continue;
    // Variable above, count below: variable 5 with 12 occurrences sorts by 12, and the shift by 32
    // gives back 5.
    fresh.push_back((static_cast<uint64_t>(idx) << 32) | occ);
  }
  if (fresh.size() > 1) {
    sweep_candidate* scratch = doveru_malloc<sweep_candidate>(fresh.size() * sizeof(sweep_candidate));
    auto key = [](sweep_candidate c) { return c & 0xFFFFFFFFu; };
    if (scratch) {
      radix_sort(fresh.data(), scratch, fresh.size(), key, 4);
      free(scratch);
    } else {
      std::stable_sort(fresh.begin(), fresh.end(),
                       [&key](sweep_candidate a, sweep_candidate b) { return key(a) < key(b); });
    }
  }
  // Pushing in ascending order to the front leaves the rarest variable nearest to the end. So
  // carried-over variables are swept first, then fresh ones from few to many occurrences.
  for (sweep_candidate c : fresh) enqueue_variable_first(static_cast<unsigned>(c >> 32));
  return static_cast<unsigned>(fresh.size());
}

unsigned sweeper_t::schedule_sweeping() {
  const unsigned rescheduled = reschedule_previously_remaining();
  const unsigned fresh = schedule_fresh();
  const unsigned scheduled = rescheduled + fresh;
  const unsigned incomplete = incomplete_variables();
  if (!solver->quiet && solver->phase_lines_on())
    solver->ksat_phase("sweep", st::sweep,
                       zr::ssb("scheduled %u variables (%u rescheduled %.0f%%, %u incomplete %.0f%%)", scheduled,
                               rescheduled, percent(rescheduled, scheduled), incomplete,
                               percent(incomplete, scheduled))
                           .c_str());
  // sweep_flag means still to be done in the current pass over the variables. When no scheduled
  // variable has it, the pass is over and a new one starts with all of them flagged.
  if (!incomplete) mark_all_scheduled_variables_as_incomplete();
  return scheduled;
}

void sweeper_t::unschedule_sweeping(unsigned swept, unsigned scheduled) {
  std::vector<unsigned>& remaining = solver->sweep_carry_over;
  bool incomplete = false;
  for (unsigned idx = queue_first; idx != INVALID_IDX; idx = queue_next[idx]) {
    if (solver->flags[idx] & sweep_flag) incomplete = true;
    if (active(idx)) remaining.push_back(idx);
  }
  const unsigned retained = static_cast<unsigned>(remaining.size());
  // init_sweeper enlarges the environments by this count, so it grows only when no active variable
  // is left waiting or none of the waiting ones still has its flag.
  if (!retained || !incomplete) solver->statistics.inc(st::sweep_completed);
  if (!solver->quiet && solver->phase_lines_on())
    solver->ksat_phase("sweep", st::sweep,
                       zr::ssb("swept %u variables (%u remain %.0f%%)", swept, retained,
                               percent(retained, scheduled))
                           .c_str());
}

// ------------------------------------------------------------------------------------------
// Environment.

unsigned sweeper_t::sweep_repr(unsigned lit) {
  unsigned root = lit;
  while (lit_repr[root] != root) root = lit_repr[root];
  unsigned x = lit;
  // Path compression for both polarities: with links 9 to 6 to 2, a call for 9 makes 9 point to 2
  // and NOT(9) to NOT(2).
  while (x != root && lit_repr[x] != root) {
    const unsigned next = lit_repr[x];
    lit_repr[x] = root;
    lit_repr[NOT(x)] = NOT(root);
    x = next;
  }
  return root;
}

void sweeper_t::add_literal_to_environment(unsigned depth, unsigned lit) {
  if (sweep_repr(lit) != lit) return;
  const unsigned idx = IDX(lit);
  if (var_depth[idx]) return;
  var_depth[idx] = depth + 1;
  env_vars.push_back(idx);
}

// Passes clause_buffer to kmini and empties it for the next clause. Variables seen for the first
// time join the environment one step further out than the one being expanded.
void sweeper_t::sweep_clause(unsigned depth) {
  for (unsigned lit : clause_buffer) {
    if (sweep_repr(lit) != lit) continue;
    const unsigned idx = IDX(lit);
    if (var_depth[idx]) continue;
    var_depth[idx] = depth + 1;
    env_vars.push_back(idx);
  }
  kmini_handle->kmini_clause(clause_buffer.size(), clause_buffer.data());
  clause_buffer.clear();
  ++encoded_clauses;
}

void sweeper_t::sweep_binary(unsigned depth, unsigned lit, unsigned other) {
  if (sweep_repr(lit) != lit || sweep_repr(other) != other) return;
  if (solver->values[other] > 0) return;
  const unsigned od = var_depth[IDX(other)];
  // A smaller depth for 'other' means its list was walked earlier and has already passed this
  // clause on: with 'other' at 1 and 'lit' at 2 it is skipped.
  if (od && od < var_depth[IDX(lit)]) return;
  clause_buffer.push_back(lit);
  clause_buffer.push_back(other);
  sweep_clause(depth);
}

void sweeper_t::sweep_reference(unsigned depth, unsigned ref) {
  clause* c = solver->ref_clause(ref);
  if (c->garbage() || c->swept()) return;
  for (unsigned lit : *c) {
    const int8_t v = solver->values[lit];
    if (v > 0) {
      solver->doveru_mark_clause_as_garbage(c);
      // Literals collected before the true one must not leak into the next clause.
      clause_buffer.clear();
      return;
    }
    if (v < 0) continue;
    clause_buffer.push_back(lit);
  }
  env_refs.push_back(ref);
  // The same clause is met again through its other literals; the flag lets it be encoded once per
  // environment.
  c->set(swept_flag);
  sweep_clause(depth);
}

void sweeper_t::build_environment() {
  unsigned depth = 1;
  // ring_end starts at 1 because the caller has put exactly one variable in. A depth limit of 2
  // expands that variable with depth 1 and its neighbours with depth 2; variables found in that
  // last ring join but are not expanded.
  size_t i = 0, ring_end = 1;
  bool closed = false;
  while (!closed) {
    // Tested between variables only, so one variable with long lists can pass the limit; the
    // variable limit below is tested after each watch.
    if (encoded_clauses >= clause_limit) break;
    if (i == ring_end) {
      if (depth >= depth_limit) break;
      ring_end = env_vars.size();
      if (ring_end == i) break;
      ++depth;
    }
    if (i >= env_vars.size()) break;
    const unsigned idx = env_vars[i];
    for (unsigned lit = LIT(idx); lit <= NOT(LIT(idx)); lit++) {
      const watch_block block = solver->watches[lit];
      for (uint64_t k = 0; k < block.size; k++) {
        // In dense mode a large watch is one unit holding the reference, so the list is read unit
        // by unit.
        const watch_unit u = solver->vectors[block.begin + k];
        if (is_binary(u)) sweep_binary(depth, lit, watch_lit(u));
        else sweep_reference(depth, watch_ref(u));
        if (env_vars.size() >= var_limit) {
          closed = true;
          break;
        }
      }
    }
    ++i;
  }
}

// ------------------------------------------------------------------------------------------
// Candidates, refinement and flipping.

int sweeper_t::sweep_solve() {
  kmini& k = *kmini_handle;
  // New phases tend to make the next model differ from the last, so that one model rules out more
  // candidates.
  k.kmini_randomize_phases();
  solver->statistics.inc(st::sweep_solved);
  // 10 stands for satisfiable and 20 for unsatisfiable; anything else means no answer, and callers
  // draw no conclusion from it.
  const int res = k.kmini_solve();
  if (res == 10) solver->statistics.inc(st::sweep_sat);
  else if (res == 20) solver->statistics.inc(st::sweep_unsat);
  return res;
}

void sweeper_t::init_backbone_and_partition() {
  kmini& k = *kmini_handle;
  for (unsigned idx : env_vars) {
    if (!active(idx)) continue;
    // Each literal is taken in the polarity the model makes true, so at first all of them are
    // backbone candidates and form one class. An unset value counts as positive.
    const unsigned lit = k.kmini_value(LIT(idx)) >= 0 ? LIT(idx) : NOT(LIT(idx));
    backbone_cands.push_back(lit);
    partition_cands.push_back(lit);
  }
  partition_cands.push_back(INVALID_LIT);
}

void sweeper_t::sweep_refine_backbone() {
  kmini& k = *kmini_handle;
  size_t j = 0;
  // A literal false in the new model is not implied, and one the solver has fixed needs no proof;
  // both drop out.
  for (unsigned lit : backbone_cands)
    if (!solver->values[lit] && k.kmini_value(lit) > 0) backbone_cands[j++] = lit;
  backbone_cands.resize(j);
}

void sweeper_t::sweep_refine_partition() {
  kmini& k = *kmini_handle;
  std::vector<unsigned> refined;
  std::vector<unsigned> falses;
  size_t start = 0;
  for (size_t i = 0; i < partition_cands.size(); i++) {
    if (partition_cands[i] != INVALID_LIT) continue;
    // A class splits by the new model: {a, b, c, d} with b and d false becomes {a, c} and {b, d}.
    // A part with fewer than two literals has no pair to prove and is dropped.
    const size_t t0 = refined.size();
    falses.clear();
    for (size_t p = start; p < i; p++) {
      const unsigned lit = partition_cands[p];
      if (sweep_repr(lit) != lit || solver->values[lit]) continue;
      const int8_t v = k.kmini_value(lit);
      if (v > 0) refined.push_back(lit);
      else if (v < 0) falses.push_back(lit);
    }
    if (refined.size() - t0 >= 2) refined.push_back(INVALID_LIT);
    else refined.resize(t0);
    if (falses.size() >= 2) {
      refined.insert(refined.end(), falses.begin(), falses.end());
      refined.push_back(INVALID_LIT);
    }
    start = i + 1;
  }
  partition_cands.swap(refined);
}

void sweeper_t::sweep_refine() {
  if (!backbone_cands.empty()) sweep_refine_backbone();
  if (!partition_cands.empty()) sweep_refine_partition();
}

void sweeper_t::flip_backbone_literals() {
  const int64_t rounds = solver->opt(ksat_param::sweep_flip_rounds);
  kmini& k = *kmini_handle;
  // Flipping changes the current model, so the last answer must have been satisfiable.
  if (!rounds || k.status != 10) return;
  for (int64_t r = 0; r < rounds; r++) {
    size_t j = 0, flipped = 0;
    for (unsigned lit : backbone_cands) {
      // A flip that keeps the model valid gives a second model with the literal false, which
      // refutes the candidate without a solver call.
      if (k.kmini_flip_literal(lit)) ++flipped;
      else backbone_cands[j++] = lit;
    }
    backbone_cands.resize(j);
    if (solver->check_terminate(9)) break;
    if (solver->statistics.get(st::kmini_ticks) > ticks_limit) break;
    // One flip can make another possible, so rounds go on until one changes nothing.
    if (!flipped) break;
  }
}

void sweeper_t::flip_partition_literals() {
  const int64_t rounds = solver->opt(ksat_param::sweep_flip_rounds);
  kmini& k = *kmini_handle;
  if (!rounds || k.status != 10) return;
  std::vector<unsigned> kept;
  for (int64_t r = 0; r < rounds; r++) {
    const size_t flipped =
        flip_partition_classes(partition_cands, kept, [&k](unsigned lit) { return k.kmini_flip_literal(lit); });
    partition_cands.swap(kept);
    if (solver->check_terminate(10)) break;
    if (solver->statistics.get(st::kmini_ticks) > ticks_limit) break;
    if (!flipped) break;
  }
}

void sweeper_t::sweep_remove(unsigned lit) {
  const auto it = std::find(partition_cands.begin(), partition_cands.end(), lit);
  if (it == partition_cands.end()) return;
  size_t begin = static_cast<size_t>(it - partition_cands.begin());
  while (begin > 0 && partition_cands[begin - 1] != INVALID_LIT) --begin;
  size_t end = static_cast<size_t>(it - partition_cands.begin());
  while (end < partition_cands.size() && partition_cands[end] != INVALID_LIT) ++end;
  // Taking one of two literals leaves no pair, so the whole class goes together with its
  // separator.
  if (end - begin == 2) {
    partition_cands.erase(partition_cands.begin() + static_cast<long>(begin),
                          partition_cands.begin() + static_cast<long>(std::min(end + 1, partition_cands.size())));
  } else {
    partition_cands.erase(it);
  }
}

// ------------------------------------------------------------------------------------------
// Cores: learned core clauses become temporary lemmas in proof and checker.

void sweeper_t::traverse(bool learned, size_t size, const unsigned* lits) {
  if (solver->inconsistent) return;
  std::vector<unsigned>& store = cores[core_slot];
  const size_t start = store.size();
  unsigned open = 0;
  for (size_t i = 0; i < size; i++) {
    const unsigned lit = lits[i];
    const int8_t v = solver->values[lit];
    if (v > 0) {
      store.resize(start);
      return;
    }
    // A clause that was not learned is kept only with at most one open literal, since then it
    // amounts to a unit or the empty clause. Learned clauses are kept at any length unless already
    // true.
    if (!v && !learned && ++open >= 2) {
      store.resize(start);
      return;
    }
    store.push_back(lit);
  }
  store.push_back(INVALID_LIT);
}

// Has to run while kmini still holds the unsatisfiable answer, before the next assumption or solve
// call.
void sweeper_t::save_core(unsigned slot) {
  core_slot = slot;
  kmini& k = *kmini_handle;
  k.kmini_compute_clausal_core(nullptr);
  k.kmini_traverse_core_clauses(*this);
}

void sweeper_t::add_core(unsigned slot) {
  if (solver->inconsistent) return;
  if (slot > 1) {
    ZR_LOGF(error, ksat, "add_core", "Invalid core index (%d)", static_cast<int>(slot));
    return;
  }
  ksat_solver& s = *solver;
  std::vector<unsigned>& store = cores[slot];
  std::vector<unsigned> kept;
  size_t start = 0;
  for (size_t i = 0; i < store.size(); i++) {
    if (store[i] != INVALID_LIT) continue;
    const size_t t0 = kept.size();
    bool satisfied = false;
    for (size_t p = start; p < i; p++) {
      const unsigned lit = store[p];
      // Values are read again here because units assigned earlier in this loop can shorten or
      // satisfy the clauses after them.
      const int8_t v = s.values[lit];
      if (v < 0) continue;
      if (v > 0) {
        satisfied = true;
        break;
      }
      kept.push_back(lit);
    }
    start = i + 1;
    const size_t n = kept.size() - t0;
    if (satisfied) {
      kept.resize(t0);
      continue;
    }
    if (n == 0) {
      if (checker_on) s.doveru_check_and_add_empty();
      s.doveru_add_empty_to_proof();
      s.inconsistent = true;
      store.clear();
      return;
    }
    if (n == 1) {
      const unsigned unit = kept[t0];
      // A unit becomes a lasting assignment, so it leaves the lemma list and clear_core will not
      // delete it.
      kept.resize(t0);
      if (checker_on) s.doveru_check_and_add_unit(unit);
      s.doveru_add_unit_to_proof(unit);
      s.doveru_assign_unit(unit, "sweeping backbone reason");
      s.statistics.inc(st::sweep_units);
      continue;
    }
    if (checker_on) s.doveru_check_and_add_internal(n, kept.data() + t0);
    s.doveru_add_lits_to_proof(n, kept.data() + t0);
    kept.push_back(INVALID_LIT);
  }
  // The store now holds the lemmas exactly as they were added, which clear_core needs to delete
  // the same clauses.
  store.swap(kept);
}

void sweeper_t::clear_core(unsigned slot) {
  if (solver->inconsistent) return;
  std::vector<unsigned>& store = cores[slot];
  if (solver->debug_mode && solver->proof) {
    size_t start = 0;
    for (size_t i = 0; i < store.size(); i++) {
      if (store[i] != INVALID_LIT) continue;
      if (checker_on) solver->doveru_remove_checker_internal(i - start, store.data() + start);
      solver->doveru_delete_internal_from_proof(i - start, store.data() + start);
      start = i + 1;
    }
  }
  store.clear();
}

void sweeper_t::save_add_clear_core() {
  save_core(0);
  add_core(0);
  clear_core(0);
}

// ------------------------------------------------------------------------------------------
// Backbones and equivalences of one variable.

bool sweeper_t::stop_requested(int mode) {
  return solver->check_terminate(mode) || solver->inconsistent || kmini_ticks_limit_hit();
}

void sweeper_t::sweep_backbone_candidate(unsigned lit) {
  kmini& k = *kmini_handle;
  if (k.status == 10 && k.kmini_flip_literal(lit)) return;
  // No model with the literal false means the environment implies it; the core then supplies the
  // unit that add_core assigns.
  k.kmini_assume(NOT(lit));
  const int res = sweep_solve();
  if (res == 10) {
    sweep_refine();
  } else if (res == 20) {
    save_add_clear_core();
  }
}

void sweeper_t::sweep_equivalence_candidates(unsigned lit, unsigned other) {
  kmini& k = *kmini_handle;
  if (k.status == 10) {
    if (k.kmini_flip_literal(lit)) {
      sweep_remove(lit);
      return;
    }
    if (k.kmini_flip_literal(other)) {
      sweep_remove(other);
      return;
    }
  }
  // First half: no model with 'lit' false and 'other' true proves the clause {lit, NOT(other)}.
  // The second half below swaps the roles for {NOT(lit), other}.
  k.kmini_assume(NOT(lit));
  k.kmini_assume(other);
  int res = sweep_solve();
  if (res == 10) {
    sweep_refine();
    return;
  }
  if (res != 20) return;
  save_core(0);
  k.kmini_assume(lit);
  k.kmini_assume(NOT(other));
  res = sweep_solve();
  if (res != 20) {
    if (res == 10) sweep_refine();
    // With only one direction proved nothing is added, and the saved core is thrown away before
    // any of it reached the proof.
    cores[0].clear();
    return;
  }
  save_core(1);
  ksat_solver& s = *solver;
  s.statistics.inc(st::sweep_equivalences);
  // Lemmas go in, the binary they justify follows, then they are deleted; clearing them before the
  // binary would leave it without a derivation.
  add_core(0);
  if (s.inconsistent) return;
  s.doveru_new_binary_clause(false, lit, NOT(other));
  clear_core(0);
  add_core(1);
  if (s.inconsistent) return;
  s.doveru_new_binary_clause(false, NOT(lit), other);
  clear_core(1);
  const unsigned repr = std::min(lit, other);
  const unsigned larger = std::max(lit, other);
  // Both polarities are linked together so that sweep_repr returns opposite literals for opposite
  // arguments.
  lit_repr[larger] = repr;
  lit_repr[NOT(larger)] = NOT(repr);
  substitute_connected_clauses(larger, repr);
  substitute_connected_clauses(NOT(larger), NOT(repr));
  sweep_remove(larger);
  // The clauses of repr have just changed, so it is scheduled again, and as the last in the queue
  // it comes next.
  schedule_literal(repr);
}

void sweeper_t::clear_sweeper() {
  kmini& k = *kmini_handle;
  k.kmini_clear();
  k.kmini_track_antecedents();
  for (unsigned idx : env_vars) var_depth[idx] = 0;
  env_vars.clear();
  for (unsigned ref : env_refs) solver->ref_clause(ref)->clear(swept_flag);
  env_refs.clear();
  backbone_cands.clear();
  partition_cands.clear();
  encoded_clauses = 0;
  set_kmini_ticks_limit();
}

void sweeper_t::sweep_variable_end() {
  clear_sweeper();
  // Units assigned during the sweep are propagated only after the environment is gone.
  if (!solver->inconsistent && solver->propagated < solver->trail.size()) solver->doveru_dense_propagate();
}

bool sweeper_t::sweep_variable(unsigned idx) {
  if (!active(idx) || sweep_repr(LIT(idx)) != LIT(idx)) return true;
  solver->statistics.inc(st::sweep_variables);
  add_literal_to_environment(0, LIT(idx));
  build_environment();
  int res = sweep_solve();
  bool completed = true;
  if (res == 20) {
    sweep_empty_clause();
  } else if (res == 10) {
    init_backbone_and_partition();
    // Backbones come before equivalences, as a fixed literal drops out of the classes in the next
    // refinement.
    while (!backbone_cands.empty()) {
      if (stop_requested(11)) {
        completed = false;
        break;
      }
      flip_backbone_literals();
      if (solver->check_terminate(12) || kmini_ticks_limit_hit()) {
        completed = false;
        break;
      }
      if (backbone_cands.empty()) break;
      const unsigned lit = backbone_cands.back();
      backbone_cands.pop_back();
      if (!active(IDX(lit))) continue;
      sweep_backbone_candidate(lit);
    }
    while (completed && !partition_cands.empty()) {
      if (stop_requested(13)) {
        completed = false;
        break;
      }
      flip_partition_literals();
      if (solver->check_terminate(14) || kmini_ticks_limit_hit()) {
        completed = false;
        break;
      }
      if (partition_cands.empty()) break;
      const size_t n = partition_cands.size();
      if (n <= 2) {
        partition_cands.clear();
        break;
      }
      // The last entry is a separator, so the last pair is at n - 3 and n - 2: in [a, b, end, c,
      // d, end] n is 6 and the pair is c and d.
      sweep_equivalence_candidates(partition_cands[n - 3], partition_cands[n - 2]);
    }
  }
  sweep_variable_end();
  return completed;
}

// ------------------------------------------------------------------------------------------
// Substituting a proved equivalence lit = repr in the connected clauses of lit.

void sweeper_t::substitute_connected_clauses(unsigned lit, unsigned repr) {
  ksat_solver& s = *solver;
  if (s.inconsistent || s.values[lit] || s.values[repr]) return;
  // Watches for repr are collected and pushed after the loop, since growing its list may move the
  // storage the loop is reading.
  std::vector<watch_unit>& delayed = s.delayed_watches;
  std::vector<unsigned>& stack = s.lit_stack;
  delayed.clear();
  watch_block& block = s.watches[lit];
  const uint64_t n = block.size;
  uint64_t i = 0, j = 0;
  bool stopped = false;
  for (; i < n && !stopped; i++) {
    const watch_unit u = s.vectors[block.begin + i];
    // The watch is copied down at once but counts as kept only when j is advanced; a path that
    // skips ++j removes it from the list.
    s.vectors[block.begin + j] = u;
    if (is_binary(u)) {
      const unsigned other = watch_lit(u);
      const bool red = is_redundant(u);
      // This is one of the two equivalence clauses themselves. Replacing 'lit' would make it a
      // tautology and lose the link between the literals.
      if (other == NOT(repr)) {
        ++j;
        continue;
      }
      const int8_t v = s.values[other];
      // The other literal is false, which makes the clause a unit still to be propagated;
      // rewriting stops and leaves that to the propagation after the sweep.
      if (v < 0) {
        stopped = true;
        ++j;
        break;
      }
      if (v > 0) {
        ++j;
        continue;
      }
      if (other == repr) {
        if (checker_on) s.doveru_check_and_add_unit(lit);
        s.doveru_add_unit_to_proof(lit);
        s.doveru_assign_unit(lit, "substituted binary clause");
        s.statistics.inc(st::sweep_units);
        stopped = true;
        ++j;
        break;
      }
      if (checker_on) s.doveru_check_and_add_binary(repr, other);
      s.doveru_add_binary_to_proof(repr, other);
      if (checker_on) s.doveru_remove_checker_binary(lit, other);
      s.doveru_delete_binary_from_proof(lit, other);
      delayed.push_back(binary_watch(other, red));
      // The entry in the list of 'other' is changed in place, while the one in this list moves to
      // repr.
      s.doveru_substitute_large_watch(s.watches[other], binary_watch(lit, red), binary_watch(repr, red));
      continue;
    }
    clause* c = s.ref_clause(watch_ref(u));
    if (c->garbage()) {
      ++j;
      continue;
    }
    stack.clear();
    bool satisfied = false, had_repr = false;
    for (unsigned k : *c) {
      if (k == lit) {
        stack.push_back(repr);
        continue;
      }
      if (k == repr) {
        // The clause is already in the list of repr; had_repr prevents a second watch further
        // down.
        had_repr = true;
        continue;
      }
      const int8_t v = s.values[k];
      if (v < 0) continue;
      if (v > 0 || k == NOT(repr)) {
        satisfied = true;
        break;
      }
      stack.push_back(k);
    }
    if (satisfied) {
      stack.clear();
      s.doveru_mark_clause_as_garbage(c);
      ++j;
      continue;
    }
    const size_t size = stack.size();
    if (size == 0) {
      s.inconsistent = true;
      if (checker_on) s.doveru_check_and_add_empty();
      s.doveru_add_empty_to_proof();
      stopped = true;
      ++j;
      break;
    }
    if (size == 1) {
      const unsigned unit = stack.back();
      stack.clear();
      if (checker_on) s.doveru_check_and_add_unit(unit);
      s.doveru_add_unit_to_proof(unit);
      s.doveru_assign_unit(unit, "substituted large clause");
      s.statistics.inc(st::sweep_units);
      stopped = true;
      ++j;
      break;
    }
    if (checker_on) s.doveru_check_and_add_internal(size, stack.data());
    s.doveru_add_lits_to_proof(size, stack.data());
    if (checker_on) s.doveru_remove_checker_clause(*c);
    s.doveru_delete_clause_from_proof(*c);
    if (!c->redundant()) s.doveru_mark_added_literals(size, stack.data());
    if (size == 2) {
      // XOR leaves the literal that is not repr: for 12 and 4 with repr 4, 12 ^ 4 ^ 4 is 12.
      const unsigned other = stack[0] ^ stack[1] ^ repr;
      const bool red = c->redundant();
      s.doveru_substitute_large_watch(s.watches[other], u, binary_watch(repr, red));
      delayed.push_back(binary_watch(other, red));
      // Proof and checker have dropped the clause above, so only the garbage bytes and the flag
      // are recorded.
      s.statistics.add(st::arena_garbage, s.clause_footprint(c) * sizeof(dsize_t));
      c->set(garbage_flag);
      stack.clear();
      continue;
    }
    const unsigned old_size = c->size;
    for (size_t p = 0; p < size; p++) c->lits[p] = stack[p];
    if (size < old_size) {
      c->size = static_cast<unsigned>(size);
      c->searched = 2;
      if (c->redundant() && c->glue >= size) s.doveru_promote_clause(c, static_cast<unsigned>(size) - 1);
      s.mark_shrunken(c, old_size);
    }
    if (!had_repr) delayed.push_back(u);
    stack.clear();
  }
  if (stopped) {
    // Each stop keeps the current watch, so copying resumes one behind it: a stop at index 2 of 5
    // moves entries 3 and 4.
    for (; i + 1 < n; i++) s.vectors[block.begin + j++] = s.vectors[block.begin + i + 1];
  }
  s.doveru_resize_vector(block, j);
  for (const watch_unit u : delayed) s.doveru_push_vectors(s.watches[repr], u);
  delayed.clear();
  if (s.debug_mode && s.proof && (s.check_level > 0 || s.proving()) && s.checker) s.checker->imported.clear();
}

// ------------------------------------------------------------------------------------------
// The round.

unsigned ksat_solver::occurrences_variables(unsigned idx) const {
  return watches[LIT(idx)].size + watches[NOT(LIT(idx))].size;
}

void ksat_solver::init_sweeper(sweeper_t& sw) {
  ksat_solver& s = *this;
  // kmini comes first because init takes a handle to it. Dense mode and the connected irredundant
  // clauses must be in place before scheduling, which counts occurrences from the watch lists.
  s.mini = kmini::kmini_create(&s);
  s.mini->kmini_track_antecedents();
  sw.init(&s);
  s.doveru_enter_dense_mode(nullptr, nullptr);
  s.doveru_connect_irredundant_large_clauses();
  const uint64_t completed = s.statistics.get(st::sweep_completed);
  const unsigned shift = static_cast<unsigned>(std::min<uint64_t>(completed, 32));
  auto scaled = [shift](int64_t value, int64_t max_value) {
    const uint64_t v = static_cast<uint64_t>(value < 0 ? 0 : value);
    const uint64_t m = static_cast<uint64_t>(max_value < 0 ? 0 : max_value);
    // If the shift would overflow, the maximum is used. Otherwise 256 with two completed passes
    // gives 256 << 2 = 1024, capped at the maximum.
    if (v && (v >> (63 - shift)) != 0) return static_cast<unsigned>(m);
    return static_cast<unsigned>(std::min(v << shift, m));
  };
  const unsigned variables = scaled(s.opt(ksat_param::sweep_vars), s.opt(ksat_param::sweep_max_vars));
  const unsigned clauses = scaled(s.opt(ksat_param::sweep_clauses), s.opt(ksat_param::sweep_max_clauses));
  // Depth grows by one per completed pass, while the other two limits double.
  const uint64_t depth = std::min<uint64_t>(static_cast<uint64_t>(s.opt(ksat_param::sweep_depth)) + completed,
                                            static_cast<uint64_t>(s.opt(ksat_param::sweep_max_depth)));
  const uint64_t ticks = s.set_effort_limit(ksat_param::sweep_effort, st::kmini_ticks,
                                            10 * static_cast<uint64_t>(s.active) + 10);
  sw.set_limit_values(ticks, clauses, static_cast<unsigned>(depth), variables);
  sw.set_kmini_ticks_limit();
}

unsigned ksat_solver::release_sweeper(sweeper_t& sw) {
  const unsigned merged = sw.destroy();
  mini.reset();
  doveru_resume_sparse_mode(false, nullptr, nullptr);
  return merged;
}

void ksat_solver::doveru_sweep() {
  if (!opts.present || !opt_flag(sweep_use) || inconsistent) return;
  profile_scope scope(profiling, pm_sweep);
  statistics.inc(st::sweep);
  const uint64_t equivalences = statistics.get(st::sweep_equivalences);
  const uint64_t units_before = statistics.get(st::sweep_units);
  sweeper_t sw;
  init_sweeper(sw);
  const unsigned scheduled = sw.schedule_sweeping();
  unsigned swept = 0;
  while (sw.queue_last != INVALID_IDX) {
    if (inconsistent) break;
    if (check_terminate(15)) break;
    if (statistics.get(st::kmini_ticks) > sw.ticks_limit) break;
    const unsigned idx = sw.queue_last;
    sw.dequeue_variable(idx);
    // Cleared before the sweep, so a variable cut short by a limit also counts as done in this
    // pass.
    flags[idx] = static_cast<uint8_t>(flags[idx] & ~sweep_flag);
    sw.sweep_variable(idx);  // skips an inactive or merged variable
    ++swept;
  }
  const uint64_t found_eq = statistics.get(st::sweep_equivalences) - equivalences;
  const uint64_t found_units = statistics.get(st::sweep_units) - units_before;
  if (!quiet && phase_lines_on())
    ksat_phase("sweep", st::sweep,
               zr::ssb("found %zu equivalences and %zu units", static_cast<size_t>(found_eq),
                       static_cast<size_t>(found_units))
                   .c_str());
  // Reads the queue that release_sweeper frees, so it has to come first.
  sw.unschedule_sweeping(swept, scheduled);
  const unsigned merged = release_sweeper(sw);
  if (!inconsistent) {
    propagated = 0;
    doveru_probing_propagate(nullptr, true);
  }
  if (!quiet) {
    // Merged variables are still active after sweeping; the count is lowered for the report line
    // only and then restored.
    active -= merged;
    doveru_report(found_eq == 0 && found_units == 0, '=', "active");
    active += merged;
  }
}

}  // namespace kis
