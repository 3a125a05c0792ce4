// Failed-literal probing with hyper binary resolution. Probes are roots of the binary
// implication graph; a conflict under a probe yields the negation of the conflict's
// dominator in the implication tree, which is stronger than the negated probe.
#include <algorithm>

#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// The first probing needs only enough conflicts; a later one also needs a clause reduction since
// the last call that updated the limits.
bool InternalState::probing() {
  if (!opt_probe) return false;
  if (!preprocessing && !opt_inprocessing) return false;
  if (probe_stats.probings && stats.reductions == last_probe_reductions) return false;
  return stats.conflicts >= lim_probe;
}

// Runs at the root: open decisions are undone and pending units propagated first. A conflict there
// needs no probe and ends in the empty clause.
void InternalState::probe(bool update_limits) {
  if (unsat) return;
  if (level()) backtrack(0);
  if (!propagate()) {
    learn_empty_clause();
    conflict = nullptr;
    return;
  }
  probe_stats.probings++;
  const int64_t active_before = stats.active;
  decompose();
  if (ternary()) decompose();
  mark_duplicated_binary_clauses_as_garbage();
  // Another round is worthwhile only when the last one found a failed literal, because a new unit
  // can make further probes fail.
  for (int round = 0; round < opts.probe_rounds; round++)
    if (!probe_round()) break;
  decompose();
  last_probe_propagations = stats.propagations_search;
  if (!update_limits) return;
  if (stats.active != active_before) probe_stats.probe_successes++;
  // The gap grows with the number of probings. With an interval of 100 and 5000 conflicts, the
  // first call sets the limit to 5200, since probings is already 1, and the second adds 300 to the
  // conflicts at that time.
  lim_probe = stats.conflicts + int64_t(opts.probe_interval) * (probe_stats.probings + 1);
  last_probe_reductions = stats.reductions;
}

bool InternalState::probe_round() {
  if (unsat || terminated_asynchronously(1)) return false;
  const int64_t failed_before = probe_stats.failed;
  probe_round_probes();
  report('p');  // after the phase's profiling has ended
  return probe_stats.failed != failed_before && !unsat;
}

void InternalState::probe_round_probes() {
  const SimplifierScope profiling(*this, profile_module::probe, PROBE);
  probe_stats.probe_rounds++;
  int64_t delta = stats.propagations_search - last_probe_propagations;
  int64_t budget = delta * (int64_t(opts.probe_rel_eff) / 1000);
  budget = std::max<int64_t>(budget, opts.probe_min_eff);
  budget = std::min<int64_t>(budget, opts.probe_max_eff);
  // propagations_probe is a running total over all rounds, so the limit is set relative to its
  // present value. The share for active clauses is added after clamping and may lift the limit
  // above probe_max_eff.
  const int64_t limit = budget + 2 * stats.active + probe_stats.propagations_probe;

  // the flush still sees when each probe was last propagated; new variables count as never
  if (propfixed.size() < 2 * size_t(max_var + 1)) propfixed.resize(2 * size_t(max_var + 1), -1);
  if (!probes.empty()) flush_probes();
  // Cleared only after the flush, which needs the old stamps. From here on a stamp says how many
  // root units were known when the literal was last assigned under a probe.
  propfixed.assign(2 * size_t(max_var + 1), -1);
  probe_parents.assign(size_t(max_var + 1), 0);
  propagated = propagated2 = trail.size();
  init_probehbr_lrat();

  while (!unsat) {
    if (terminated_asynchronously(1) || probe_stats.propagations_probe >= limit) break;
    int p = next_probe();
    if (!p) break;
    probe_stats.probed++;
    probe_assign_decision(p);
    // Only the success path backtracks here; failed_literal still needs the implication tree and
    // the conflict, and backtracks itself.
    if (probe_propagate()) backtrack(0);
    else failed_literal(p);
    // Stored chains belong to this probe's tree and must go before the next probe, but not before
    // failed_literal has used them.
    clean_probehbr_lrat();
  }
  if (!unsat && propagated < trail.size()) {
    // binary watches added while probing go first again
    if (propagate()) {
      sort_watches();
    } else {
      learn_empty_clause();
      conflict = nullptr;
    }
  }
}

// ------------------------------------------------------------------------------------------
// Probe schedule

bool InternalState::is_binary_clause(Clause* c, int& a, int& b) {
  // Judges the clause under the current assignment: false literals are ignored and a true one
  // disqualifies it. A clause of four literals with two false counts as binary. a and b are
  // written only on success.
  if (c->garbage) return false;
  int first = 0, second = 0;
  for (int lit : *c) {
    signed char t = val(lit);
    if (t > 0) return false;
    if (t < 0) continue;
    if (!first) first = lit;
    else if (!second) second = lit;
    else return false;
  }
  if (!second) return false;
  a = first;
  b = second;
  return true;
}

void InternalState::count_binary_occurrences() {
  init_noccs();
  for (Clause* c : clauses) {
    int a, b;
    if (!is_binary_clause(c, a, b)) continue;
    noccs(a)++;
    noccs(b)++;
  }
}

namespace {

// Ascending by the binary occurrences of the negation: the back is tried first.
struct probe_negated_noccs_rank {
  InternalState& s;
  bool operator()(int a, int b) const { return s.noccs(-a) < s.noccs(-b); }
};

}  // namespace

// Expects the counts from count_binary_occurrences and releases them after the sort, as the
// comparator reads them. The stable sort keeps ties in their previous order.
void InternalState::sort_probes() {
  std::stable_sort(probes.begin(), probes.end(), probe_negated_noccs_rank{*this});
  reset_noccs();
  probes.shrink_to_fit();
}

void InternalState::generate_probes() {
  count_binary_occurrences();
  for (int v = 1; v <= max_var; v++) {
    if (!flags(v).active()) continue;
    // A root implies something but is implied by nothing, so exactly one polarity may occur in
    // binary clauses. With (-1 2) and (-2 3), variable 1 occurs only negated and gives probe 1,
    // variable 3 gives probe -3, and variable 2 is skipped.
    bool pos = noccs(v) > 0, neg = noccs(-v) > 0;
    if (pos == neg) continue;
    int p = neg ? v : -v;
    // No root unit has been learned since this literal was last assigned under a probe, so trying
    // it again would bring nothing new.
    if (propfixed[vlit(p)] >= stats.fixed_total) continue;
    probes.push_back(p);
  }
  sort_probes();
}

// Rechecks leftover probes against the present binary clauses, compacting in place. A variable
// that is still a root may have changed polarity, so queued 5 can come back as -5.
void InternalState::flush_probes() {
  count_binary_occurrences();
  size_t j = 0;
  for (int p : probes) {
    int v = vidx(p);
    if (v > max_var || !flags(v).active()) continue;  // gone inactive since it was queued
    bool pos = noccs(v) > 0, neg = noccs(-v) > 0;
    if (pos == neg) continue;
    p = neg ? v : -v;
    if (propfixed[vlit(p)] >= stats.fixed_total) continue;
    probes[j++] = p;
  }
  probes.resize(j);
  sort_probes();
}

int InternalState::next_probe() {
  // Permits one refill per call. If the fresh schedule also runs empty, 0 tells the caller that no
  // probe is left, and the loop cannot go on forever.
  bool generated = false;
  for (;;) {
    if (probes.empty()) {
      if (generated) return 0;
      generate_probes();
      generated = true;
      continue;
    }
    int p = probes.back();
    probes.pop_back();
    // Units learned after the schedule was built may have fixed this variable, so the checks are
    // repeated when it is popped.
    if (vidx(p) > max_var || !flags(p).active()) continue;
    if (propfixed[vlit(p)] >= stats.fixed_total) continue;
    return p;
  }
}

// ------------------------------------------------------------------------------------------
// Assignments and propagation

void InternalState::probe_assign(int lit, int parent) {
  const int idx = vidx(lit);
  const int lvl = level();
  Var& v = vtab[idx];
  v.level = lvl;
  v.trail = int(trail.size());
  // probe_reason serves one assignment: the caller sets it just before and it is cleared here, so
  // a following decision cannot inherit it. Root literals keep no reason.
  v.reason = lvl ? probe_reason : nullptr;
  probe_reason = nullptr;
  // The parent is stored as seen from the positive literal: -7 with parent 3 is kept as -3, so a
  // reader has to flip the sign again for a negative literal.
  probe_parents[size_t(idx)] = lit < 0 ? -parent : parent;
  // At the root the caller must have put the antecedents into lrat_chain before this point, and
  // clears them afterwards.
  if (!lvl) learn_unit_clause(lit);
  vals[lit] = 1;
  vals[-lit] = -1;
  trail.push_back(lit);
  if (lvl) propfixed[vlit(lit)] = int(stats.fixed_total);
}

void InternalState::probe_assign_decision(int lit) {
  // The level is opened before the assignment, so that probe_assign sees level 1 and does not
  // learn the decision as a unit.
  control.push_back(Level{lit, int(trail.size()), 0, INT_MAX});
  notify_decision();
  probe_assign(lit, 0);
}

void InternalState::probe_assign_unit(int lit) { probe_assign(lit, 0); }

// Binary implications first, so that every literal on level 1 gets its tree parent.
void InternalState::probe_propagate_binaries() {
  while (propagated2 < trail.size()) {
    const int lit = trail[propagated2++];
    const Watches& ws = watches(-lit);
    for (size_t i = 0; i < ws.size(); i++) {
      const Watch& w = ws[i];
      if (w.size != 2) continue;
      const signed char b = vals[w.blit];
      if (b > 0) continue;
      // A conflict does not end the scan. The remaining binary implications are still assigned,
      // and the last falsified binary clause found is the one kept.
      if (b < 0) {
        conflict = w.clause;
        continue;
      }
      probe_reason = w.clause;
      if (!level() && internal_lrat()) probe_lrat_for_units(w.blit);
      probe_assign(w.blit, lit);
      lrat_chain.clear();
    }
  }
}

bool InternalState::probe_propagate() {
  const ProfileScope profiling(*this, profile_module::propagate);
  if (conflict) return false;
  // Two cursors share the trail: propagated2 runs ahead through binary watches, while propagated
  // follows through the long ones. The effort is counted by the binary cursor.
  propagated2 = propagated;
  const size_t before = propagated2;
  for (;;) {
    probe_propagate_binaries();
    if (conflict) break;
    if (propagated == trail.size()) break;
    const int lit = -trail[propagated++];
    Watches& ws = watches(lit);
    size_t i = 0, j = 0;
    while (i < ws.size()) {  // hyper binary resolution may append to this very list
      const Watch w = ws[j++] = ws[i++];
      if (w.size == 2 || vals[w.blit] > 0) continue;
      Clause* c = w.clause;
      if (c->garbage) continue;
      int* lits = c->literals;
      // XOR cancels the falsified watch and leaves the other one: with watches 4 and -6 and lit -6
      // the result is 4.
      const int other = lits[0] ^ lits[1] ^ lit;
      const signed char u = vals[other];
      if (u > 0) {
        ws[j - 1].blit = other;
        continue;
      }
      const uint32_t size = c->size;
      // The replacement search resumes at the saved position and wraps round to index 2. A
      // position beyond the clause's present size falls back to 2.
      const uint32_t mid = c->pos < size ? c->pos : 2;
      uint32_t k = mid;
      signed char v = -1;
      int r = 0;
      while (k < size && (v = vals[r = lits[k]]) < 0) k++;
      if (v < 0) {
        k = 2;
        while (k < mid && (v = vals[r = lits[k]]) < 0) k++;
      }
      c->pos = k;
      if (v > 0) {
        ws[j - 1].blit = r;
      } else if (!v) {
        lits[0] = other;
        lits[1] = r;
        lits[k] = lit;
        watches(r).push_back(Watch{c, lit, int(size)});
        j--;
      } else if (u < 0) {
        // The loop goes on after a conflict so that the remaining watches are copied down; leaving
        // early would make the resize below drop them.
        conflict = c;
      } else {
        if (level() == 1) {
          // hyper_binary_resolve expects the implied literal first and a falsified one second. It
          // returns the tree parent for the new literal and leaves its reason in probe_reason.
          lits[0] = other;
          lits[1] = lit;
          int dom = hyper_binary_resolve(c);
          probe_assign(other, dom);
        } else {
          probe_reason = c;
          if (!level() && internal_lrat()) probe_lrat_for_units(other);
          probe_assign(other, 0);
        }
        lrat_chain.clear();
        // Binary consequences of the new literal are drawn before the next long clause is looked
        // at, so they get binary parents where possible.
        probe_propagate_binaries();
      }
    }
    ws.resize(j);
  }
  probe_stats.propagations_probe += int64_t(propagated2 - before);
  return !conflict;
}

// ------------------------------------------------------------------------------------------
// Dominators, hyper binary resolution and failed literals

int InternalState::probe_dominator(int a, int b) {
  while (a != b) {
    if (var(a).trail > var(b).trail) std::swap(a, b);
    if (!probe_parent(a)) return a;
    b = probe_parent(b);
  }
  return a;
}

// Precondition: lits[0] is unassigned and all other literals are false. If 1 implies 2 and 3, the
// clause (4 -2 -3) has dominator 1 and yields the resolvent (-1 4).
int InternalState::hyper_binary_resolve(Clause* c) {
  const int* lits = c->literals;
  const int implied = lits[0];
  int dom = -lits[1];
  probe_stats.hbrs++;
  probe_stats.hbr_sizes += c->size;
  bool non_root = false;
  for (uint32_t i = 2; i < c->size; i++) {
    int k = lits[i];
    if (!var(k).level) continue;
    non_root = true;
    dom = probe_dominator(dom, -k);
  }
  probe_reason = c;
  if (!non_root) return dom;  // effectively binary already
  if (opt_probe_hbr) {
    clause_buffer.clear();
    clause_buffer.push_back(-dom);
    clause_buffer.push_back(implied);
    bool contained = false;
    for (uint32_t i = 1; i < c->size && !contained; i++) contained = lits[i] == -dom;
    // The resolvent is irredundant only when it replaces an irredundant clause. Marking it
    // redundant in that case would let a later reduction lose a needed constraint.
    const bool redundant = !contained || c->redundant;
    if (redundant) probe_stats.hbr_redundant++;
    if (internal_lrat() && dom) {
      // The chain has to be complete before the resolvent is created, since creating it also
      // reports it to the proof.
      probe_dominator_lrat(dom, c);
      clear_analyzed_literals();
    }
    Clause* res = new_hyper_binary_resolved_clause(redundant, 2);
    if (contained) {  // the resolvent subsumes its antecedent
      probe_stats.hbr_subsumed++;
      mark_garbage(*c);
    }
    probe_reason = res;
    clause_buffer.clear();
  } else if (internal_lrat()) {
    if (dom) {
      probe_dominator_lrat(dom, c);
      clear_analyzed_literals();
    }
    // Without a resolvent in the clause set, the derivation is kept under this pair, so that
    // failed_literal can still justify the negation of dom.
    set_probehbr_lrat(dom, implied);
  }
  return dom;
}

void InternalState::failed_literal(int probe) {
  probe_stats.failed++;
  probe_stats.failed_probing++;
  const ProfileScope profiling(*this, profile_module::analyze);
  if (!conflict) return;
  int dom = 0;
  for (int k : *conflict)
    if (var(k).level) dom = dom ? probe_dominator(dom, -k) : -k;
  if (internal_lrat()) {
    probe_dominator_lrat(dom, conflict);
    clear_analyzed_literals();
  }
  // Collected before backtracking, because the propagation below overwrites parents. Each ancestor
  // leads to dom, so once -dom is a unit their negations follow, nearest first.
  std::vector<int> ancestors;
  for (int p = probe_parent(dom); p; p = probe_parent(p)) ancestors.push_back(p);
  if (dom != probe && (ancestors.empty() || ancestors.back() != probe)) ancestors.push_back(probe);
  backtrack(0);
  conflict = nullptr;
  probe_assign_unit(-dom);
  lrat_chain.clear();
  if (!probe_propagate()) {  // the root conflict gives the chain
    learn_empty_clause();
    conflict = nullptr;
  }
  int prev = dom;
  for (int e : ancestors) {
    if (unsat) break;
    signed char t = val(e);
    // Propagation has already derived this negation; it becomes the starting point for the next
    // ancestor.
    if (t < 0) {
      prev = e;
      continue;
    }
    get_probehbr_lrat(e, prev);
    // The ancestor is true at the root although its negation is implied, so the formula is
    // unsatisfiable.
    if (t > 0) {
      learn_empty_clause();
      break;
    }
    probe_assign_unit(-e);
    lrat_chain.clear();
    if (!probe_propagate()) {
      learn_empty_clause();
      conflict = nullptr;
    }
    prev = e;
  }
}

// ------------------------------------------------------------------------------------------
// Antecedent chains (internal LRAT only)

void InternalState::probe_dominator_lrat(int dom, Clause* c) {
  if (!internal_lrat() || !dom) return;
  for (int k : *c) {
    if (val(k) >= 0 || -k == dom) continue;
    Flags& f = flags(k);
    if (f.seen) continue;
    f.seen = true;
    analyzed.push_back(-k);
    const Var& v = var(k);
    if (!v.level) {
      lrat_chain.push_back(unit_ids[vlit(-k)]);
    } else if (v.reason && v.reason != decision_reason && v.reason != external_reason) {
      probe_dominator_lrat(dom, v.reason);
    }
  }
  lrat_chain.push_back(c->id);
}

void InternalState::probe_lrat_for_units(int lit) {
  if (!internal_lrat() || level() || !probe_reason) return;
  for (int other : *probe_reason) {
    if (other == lit) continue;
    signed char t = val(other);
    if (!t) continue;
    lrat_chain.push_back(unit_ids[vlit(t > 0 ? other : -other)]);
  }
  lrat_chain.push_back(probe_reason->id);
}

// The pair is ordered: swapping dom and lit gives a different key.
static uint64_t probehbr_key(int dom, int lit) {
  return (uint64_t(InternalState::vlit(dom)) << 32) | InternalState::vlit(lit);
}

// Stored only while a probe runs, so a short list searched linearly is enough.
void InternalState::init_probehbr_lrat() {
  if (opt_probe_hbr || !internal_lrat()) return;
  probehbr_chains.clear();
}

void InternalState::clean_probehbr_lrat() {
  if (opt_probe_hbr || !internal_lrat()) return;
  probehbr_chains.clear();
}

void InternalState::set_probehbr_lrat(int dom, int lit) {
  if (opt_probe_hbr || !internal_lrat()) return;
  uint64_t key = probehbr_key(dom, lit);
  for (auto& e : probehbr_chains)
    if (e.first == key) {
      e.second = lrat_chain;
      lrat_chain.clear();
      return;
    }
  probehbr_chains.emplace_back(key, lrat_chain);
  // Emptied so that the next reported clause does not pick up these antecedents.
  lrat_chain.clear();
}

void InternalState::get_probehbr_lrat(int dom, int lit) {
  if (opt_probe_hbr || !internal_lrat()) return;
  uint64_t key = probehbr_key(dom, lit);
  lrat_chain.clear();
  for (const auto& e : probehbr_chains)
    if (e.first == key) {
      lrat_chain = e.second;
      break;
    }
  // Closes the chain: assuming dom, the stored steps reach lit, which this unit contradicts.
  lrat_chain.push_back(unit_ids[vlit(-lit)]);
}

// ------------------------------------------------------------------------------------------
// Clauses made by the inprocessing techniques of this file group

Clause* InternalState::new_hyper_binary_resolved_clause(bool redundant, int glue) {
  // The literals come from clause_buffer and the antecedents from lrat_chain, so both must be
  // filled before the call.
  Clause* c = new_clause(redundant, unsigned(glue));
  if (redundant) c->hyper = true;
  report_derived_clause(*c);
  watch_clause(c);
  return c;
}

// Binary watches whose clause became garbage would still propagate: drop them now.
void InternalState::flush_garbage_binary_watches() {
  for (int v = 1; v <= max_var; v++)
    for (int lit : {v, -v}) {
      Watches& ws = watches(lit);
      size_t j = 0;
      for (const Watch& w : ws)
        if (w.size != 2 || !w.clause->garbage) ws[j++] = w;
      ws.resize(j);
    }
}

}  // namespace cdst
