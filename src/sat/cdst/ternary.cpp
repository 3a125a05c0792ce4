// Hyper ternary resolution: resolvents of two ternary clauses with at most three literals
// that are not yet present. A binary resolvent subsumes both antecedents.
#include <algorithm>

#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// Takes its literals from clause_buffer, which the caller fills before and clears after. Glue is
// set to the clause size, as there is no conflict to compute it from. Only redundant resolvents
// get the hyper flag, and transred leaves redundant hyper binaries out of its candidates.
Clause* InternalState::new_hyper_ternary_resolved_clause(bool redundant) {
  Clause* c = new_clause(redundant, unsigned(clause_buffer.size()));
  if (redundant) c->hyper = true;
  report_derived_clause(*c);
  return c;
}

bool InternalState::ternary() {
  if (!opts.ternary_mode || unsat || termination_requested() || sstats.mark_ternary == last_ternary_marked)
    return false;
  const SimplifierScope profiling(*this, profile_module::ternary, TERNARY);
  probe_stats.ternary_rounds++;
  // Resolvents are entered in occurrence lists only, not in watch lists, so the watches are
  // dropped here and rebuilt after the last round.
  clear_watches();

  int64_t steps = int64_t(opts.ternary_rel_eff / 1000) * stats.propagations_search;
  steps = std::max<int64_t>(steps, opts.ternary_min_eff);
  steps = std::min<int64_t>(steps, opts.ternary_max_eff);
  // The budget is a percentage of the current clause count: ternary_max_add 50 with 400 clauses
  // gives 200.
  int64_t htrs = int64_t(opts.ternary_max_add) * (stats.current_irredundant + stats.current_redundant) / 100;

  bool res = false, candidates_left = false;
  for (int round = 0;; round++) {
    if (termination_requested() || round >= opts.ternary_rounds || steps < 0 || htrs < 0) break;
    if (round) probe_stats.ternary_rounds++;
    const int64_t binary_before = probe_stats.htrs_binary;
    const int64_t ternary_before = probe_stats.htrs_ternary;
    candidates_left = ternary_round(steps, htrs);
    report('3');
    // Only new binary clauses make the result true. A round without new ternary resolvents ends
    // the loop, since both antecedents of a resolution must be ternary.
    if (probe_stats.htrs_binary != binary_before) res = true;
    if (probe_stats.htrs_ternary == ternary_before) break;
  }

  connect_watches();
  if (!unsat && propagated < trail.size() && !propagate()) {
    learn_empty_clause();
    conflict = nullptr;
  }
  if (candidates_left) last_ternary_marked = sstats.mark_ternary;
  return res;
}

bool InternalState::ternary_round(int64_t& steps, int64_t& htrs) {
  init_occs();
  for (Clause* c : clauses) {
    if (c->garbage || c->size < 2 || c->size > 3) continue;
    bool assigned = false, marked = false;
    for (int lit : *c) {
      if (val(lit)) {
        assigned = true;
        break;
      }
      if (flags(lit).ternary) marked = true;
    }
    // Unassigned binary clauses are entered regardless of marks because the duplicate checks look
    // for them. A ternary clause without a marked variable has no pivot that ternary_idx would
    // try.
    if (assigned || (c->size == 3 && !marked)) continue;
    for (int lit : *c) occs(lit).push_back(c);
  }
  for (int idx = 1; idx <= max_var; idx++) {
    if (termination_requested() || steps < 0 || htrs < 0) break;
    ternary_idx(idx, steps, htrs);
  }
  int64_t remain = 0;
  for (int idx = 1; idx <= max_var; idx++)
    if (flags(idx).active() && flags(idx).ternary) remain++;
  reset_occs();
  return remain > 0;
}

void InternalState::ternary_idx(int idx, int64_t& steps, int64_t& htrs) {
  Flags& f = flags(idx);
  if (!f.active() || !f.ternary) return;
  const size_t p = occs(idx).size(), n = occs(-idx).size();
  // The clause pairs clashing on idx are the same from either polarity, so the shorter list drives
  // the outer loop, where steps are charged. The flag is cleared below even when a list is too
  // long, so the variable is passed over until it is marked again.
  if (std::max(p, n) <= size_t(opts.ternary_occur_limit)) {
    if (p > n) ternary_lit(-idx, steps, htrs);
    else ternary_lit(idx, steps, htrs);
  }
  f.ternary = false;
}

void InternalState::ternary_lit(int lit, int64_t& steps, int64_t& htrs) {
  auto has_root_value = [this](const Clause* c) {
    for (int l : *c)
      if (val(l)) return true;
    return false;
  };
  // indexes: resolvents are appended to other literals' lists while these are walked
  for (size_t i = 0; i < occs(lit).size(); i++) {
    Clause* c = occs(lit)[i];
    if (htrs < 0) break;
    if (c->garbage || c->size != 3) continue;
    if (--steps < 0) break;
    if (has_root_value(c)) continue;
    for (size_t j = 0; j < occs(-lit).size(); j++) {
      Clause* d = occs(-lit)[j];
      if (htrs < 0) break;
      if (d->garbage || d->size != 3 || has_root_value(d)) continue;
      // Charged before the attempt, so rejected resolvents use up the budget too.
      htrs--;
      if (!hyper_ternary_resolve(c, lit, d)) {
        clause_buffer.clear();
        continue;
      }
      const size_t k = clause_buffer.size();
      // A ternary resolvent is redundant because its antecedents stay. A binary one replaces both
      // of them, so it has to be irredundant as soon as one of them is.
      const bool redundant = k == 3 || (c->redundant && d->redundant);
      if (internal_lrat()) lrat_chain = {c->id, d->id};
      Clause* r = new_hyper_ternary_resolved_clause(redundant);
      lrat_chain.clear();
      clause_buffer.clear();
      probe_stats.htrs_added++;
      for (int l : *r) occs(l).push_back(r);
      if (k == 2) {
        mark_garbage(*c);
        mark_garbage(*d);
        probe_stats.htrs_binary++;
        break;
      }
      probe_stats.htrs_ternary++;
    }
  }
}

// Leaves the resolvent in clause_buffer and returns true if it is short enough and not found
// present. With c = {1,2,3} and pivot 1, d = {-1,2,4} gives {2,3,4}, d = {-1,2,3} gives the binary
// {2,3}, and d = {-1,4,5} is rejected for its four literals. On false the buffer can hold
// leftovers, which ternary_lit clears.
bool InternalState::hyper_ternary_resolve(Clause* c, int pivot, Clause* d) {
  probe_stats.ternary_resolutions++;
  clause_buffer.clear();
  for (int lit : *c)
    if (lit != pivot) clause_buffer.push_back(lit);
  if (clause_buffer.size() != 2) return false;
  const int a = clause_buffer[0], b = clause_buffer[1];
  for (int x : *d) {
    if (x == -pivot || x == a || x == b) continue;
    if (x == -a || x == -b) return false;  // tautology
    clause_buffer.push_back(x);
  }
  const size_t k = clause_buffer.size();
  if (k > 3) return false;
  if (k == 2) return !ternary_find_binary_clause(clause_buffer[0], clause_buffer[1]);
  return !ternary_find_ternary_clause(clause_buffer[0], clause_buffer[1], clause_buffer[2]);
}

// Too long a list counts as present: no resolvent is added then.
bool InternalState::ternary_find_binary_clause(int a, int b) {
  // A clause with both literals is on both lists, so walking the shorter one is enough.
  const std::vector<Clause*>& list = occs(a).size() < occs(b).size() ? occs(a) : occs(b);
  if (list.size() > size_t(opts.ternary_occur_limit)) return true;
  for (const Clause* c : list) {
    if (c->size != 2) continue;
    const int x = c->literals[0], y = c->literals[1];
    if ((x == a && y == b) || (x == b && y == a)) return true;
  }
  return false;
}

bool InternalState::ternary_find_ternary_clause(int a, int b, int c) {
  const std::vector<Clause*>* list = occs(a).size() < occs(b).size() ? &occs(a) : &occs(b);
  if (occs(c).size() < list->size()) list = &occs(c);
  if (list->size() > size_t(opts.ternary_occur_limit)) return true;
  auto member = [a, b, c](int x) { return x == a || x == b || x == c; };
  for (const Clause* d : *list) {
    // A binary clause over two of the three literals subsumes the resolvent, so it counts as
    // present as well.
    if (d->size == 2) {
      if (member(d->literals[0]) && member(d->literals[1])) return true;
    } else if (d->size == 3) {
      if (member(d->literals[0]) && member(d->literals[1]) && member(d->literals[2])) return true;
    }
  }
  return false;
}

}  // namespace cdst
