// Vivification: a clause is checked by deciding the negations of its literals with the clause
// itself switched off; a conflict or a true literal shows it (or a part of it) is implied,
// literals falsified on the way can be dropped.
#include <algorithm>
#include <climits>

#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// State for one round. The sorted vector holds the literals of the current clause that have no
// root value, in the order in which they are decided; stack is the work list of
// vivify_analyze_redundant.
struct Vivifier {
  std::vector<int> sorted;
  bool redundant = false;
  std::vector<Clause*> schedule;  // vivified from the back
  std::vector<Clause*> stack;
};

namespace {

// Literals occurring more often (in short clauses) first, so consecutive clauses share
// decision prefixes.
struct vivify_more_noccs {
  InternalState& s;
  bool operator()(int a, int b) const {
    int64_t m = s.noccs(a), n = s.noccs(b);
    if (m != n) return m > n;
    // Ties go to the lower variable and then to the positive literal. The order is therefore
    // total, and clauses with the same literals line up identically.
    int u = InternalState::vidx(a), v = InternalState::vidx(b);
    if (u != v) return u < v;
    return a > b;
  }
};

// Lexicographic on the literals; of two clauses where one is a prefix of the other the
// longer one comes first, so equal clauses end up adjacent.
bool vivify_flush_smaller(const Clause* a, const Clause* b) {
  // Compares position by position, so the literals inside both clauses must already be sorted by
  // one common order.
  const uint32_t n = std::min(a->size, b->size);
  for (uint32_t i = 0; i < n; i++) {
    int x = a->literals[i], y = b->literals[i];
    if (x != y) return x < y;
  }
  return a->size > b->size;
}

// True when 'a' is vivified after 'b': clauses flagged for vivification first, then (learned
// clauses) lower glue, shorter clauses, and more frequent literals.
struct vivify_clause_later {
  InternalState& s;
  bool redundant;
  bool operator()(const Clause* a, const Clause* b) const {
    // Sorting by this puts the clause to be tried last at the front. With glue 5 against glue 2
    // and equal flags in the redundant round, the glue 5 clause is the later one, and the other is
    // popped first.
    if (a->vivify != b->vivify) return !a->vivify;
    if (redundant && a->glue != b->glue) return a->glue > b->glue;
    if (a->size != b->size) return a->size > b->size;
    for (uint32_t i = 0; i < a->size; i++) {
      int x = a->literals[i], y = b->literals[i];
      if (x == y) continue;
      int64_t m = s.noccs(x), n = s.noccs(y);
      if (m != n) return m < n;
      int u = InternalState::vidx(x), w = InternalState::vidx(y);
      if (u != w) return w < u;
      return y > 0;
    }
    return false;
  }
};

// Watch candidates: literals not false first, then the later assigned.
struct vivify_better_watch {
  InternalState& s;
  bool operator()(int a, int b) const {
    const bool fa = s.val(a) < 0, fb = s.val(b) < 0;
    if (fa != fb) return fb;
    return s.var(a).trail > s.var(b).trail;
  }
};

// Halves with each further literal: size 2 counts 1024, size 3 counts 512, size 12 and longer
// count 1. The size test also keeps the shift from becoming negative.
int64_t occurrence_weight(uint32_t size) { return size <= 12 ? int64_t(1) << (12 - size) : 1; }

}  // namespace

// ------------------------------------------------------------------------------------------
// Phase and rounds

void InternalState::vivify() {
  if (unsat || terminated_asynchronously(1) || !stats.current_irredundant) return;
  const SimplifierScope profiling(*this, profile_module::vivify, VIVIFY);
  sstats.vivify_phases++;
  int64_t budget = (stats.propagations_search - last_vivify_propagations) * int64_t(opt_vivify_rel_eff / 1000);
  budget = std::max<int64_t>(budget, opt_vivify_min_eff);
  budget = std::min<int64_t>(budget, opt_vivify_max_eff);
  vivify_round(false, budget);
  vivify_round(true, budget * int64_t(opt_vivify_redundant_eff / 1000));
  last_vivify_propagations = stats.propagations_search;
}

bool InternalState::consider_to_vivify_clause(Clause& c, bool redundant) {
  if (c.garbage || c.redundant != redundant) return false;
  // With 0 clauses may be tried repeatedly, with 1 a learned clause is tried once, and with 2 this
  // holds for irredundant clauses too. Learned clauses must in addition be marked keep or lie
  // within the kept glue and size limits.
  const int once = opts.vivify_once;
  if (!c.redundant) return !(once == 2 && c.vivified);
  if (once > 0 && c.vivified) return false;
  if (c.keep) return true;
  return c.glue <= lim_kept_glue && c.size <= lim_kept_size;
}

void InternalState::flush_vivification_schedule(Vivifier& v) {
  std::stable_sort(v.schedule.begin(), v.schedule.end(), vivify_flush_smaller);
  size_t j = 0;
  Clause* prev = nullptr;
  for (Clause* d : v.schedule) {
    // The sort makes equal clauses neighbours; the first stays in the schedule and the following
    // copies become garbage.
    if (prev && prev->size <= d->size && std::equal(prev->begin(), prev->end(), d->begin())) {
      sstats.vivify_subsumed++;
      mark_garbage(*d);
      continue;
    }
    v.schedule[j++] = prev = d;
  }
  v.schedule.resize(j);
}

void InternalState::vivify_round(bool redundant, int64_t budget) {
  if (unsat || terminated_asynchronously(1)) return;
  const int64_t old_subsumed = sstats.vivify_subsumed;
  const int64_t old_strengthened = sstats.vivify_strengthened;
  if (level()) backtrack(0);
  // The literals are reordered inside the clauses below, while a watch relies on its literal being
  // in one of the first two positions.
  clear_watches();
  init_noccs();

  Vivifier v;
  v.redundant = redundant;
  for (Clause* c : clauses) {
    if (!consider_to_vivify_clause(*c, redundant)) continue;
    // Binary clauses add to the counts although they are not scheduled themselves.
    const int64_t w = occurrence_weight(c->size);
    for (int lit : *c) noccs(lit) += w;
  }
  vivify_more_noccs order{*this};
  for (Clause* c : clauses) {
    if (c->size == 2 || !consider_to_vivify_clause(*c, redundant)) continue;
    std::sort(c->begin(), c->end(), order);
    v.schedule.push_back(c);
  }
  sstats.vivify_scheduled += int64_t(v.schedule.size());
  flush_vivification_schedule(v);

  // the clause at the back is vivified first
  std::stable_sort(v.schedule.begin(), v.schedule.end(), vivify_clause_later{*this, redundant});

  connect_watches(!redundant);
  if (!unsat && !propagate()) {
    learn_empty_clause();
    conflict = nullptr;
  }
  const int64_t limit = sstats.propagations_vivify + budget;
  while (!unsat && !v.schedule.empty() && sstats.propagations_vivify < limit && !terminated_asynchronously(1)) {
    Clause* c = v.schedule.back();
    v.schedule.pop_back();
    vivify_clause(v, c);
  }
  if (level()) backtrack(0);
  reset_noccs();
  if (!unsat) {
    // Flags on leftover clauses put them first next time. Once no flagged clause is left over, the
    // rest are flagged, so that clauses this round did not reach get their turn before those
    // already tried.
    bool any = false;
    for (const Clause* c : v.schedule)
      if (c->vivify) {
        any = true;
        break;
      }
    if (!any)
      for (Clause* c : v.schedule) c->vivify = true;
  }
  ignore = nullptr;
  clear_watches();
  connect_watches(false);
  if (!unsat) {
    // The whole root trail is propagated again, because the rebuilt watch lists have not seen any
    // of it yet.
    propagated = propagated2 = 0;
    if (!propagate()) {
      learn_empty_clause();
      conflict = nullptr;
    }
  }
  stats.subsumed += sstats.vivify_subsumed - old_subsumed;
  stats.strengthened += sstats.vivify_strengthened - old_strengthened;
  last_vivify_propagations = stats.propagations_search;
  report(redundant ? 'w' : 'v');
}

// ------------------------------------------------------------------------------------------
// Assignments and propagation of their own: no phase saving, no conflict statistics

void InternalState::vivify_assign(int lit, Clause* reason) {
  const int lvl = level();
  Var& v = var(lit);
  v.level = lvl;
  v.trail = int(trail.size());
  v.reason = lvl ? reason : nullptr;
  vals[lit] = 1;
  vals[-lit] = -1;
  trail.push_back(lit);
  // At the root an implied literal becomes a unit clause of its own and keeps no reason. Its chain
  // names the units that falsify the other literals first and the reason last, and it must be
  // complete before learn_unit_clause is called.
  if (!lvl) {
    if (internal_lrat() && reason && reason != decision_reason) {
      lrat_chain.clear();
      for (int other : *reason)
        if (other != lit) lrat_chain.push_back(unit_ids[vlit(-other)]);
      lrat_chain.push_back(reason->id);
    }
    learn_unit_clause(lit);
    lrat_chain.clear();
  }
}

void InternalState::vivify_assume(int lit) {
  control.push_back(Level{lit, int(trail.size()), 0, INT_MAX});
  vivify_assign(lit, decision_reason);
}

// Binary clauses are exhausted before each single step over long clauses, which favours binary
// reasons and conflicts. Watches are copied down from i to j while walking; a garbage clause or a
// moved watch is dropped by taking j back, and the rest is copied even after a conflict. Only
// literals processed for long clauses count towards the vivification budget.
bool InternalState::vivify_propagate() {
  const ProfileScope profiling(*this, profile_module::propagate);
  const size_t before = propagated;
  size_t binary_propagated = propagated;
  while (!conflict) {
    if (binary_propagated < trail.size()) {
      const int lit = -trail[binary_propagated++];
      Watches& ws = watches(lit);
      size_t i = 0, j = 0;
      const size_t n = ws.size();
      while (i < n) {
        const Watch w = ws[j++] = ws[i++];
        if (w.size != 2) continue;
        const signed char b = vals[w.blit];
        if (b > 0) continue;
        if (w.clause->garbage) {
          j--;
          continue;
        }
        if (w.clause == ignore) continue;
        if (b < 0) {
          conflict = w.clause;
          break;
        }
        vivify_assign(w.blit, w.clause);
      }
      while (i < n) ws[j++] = ws[i++];
      ws.resize(j);
      continue;
    }
    if (propagated >= trail.size()) break;
    const int lit = -trail[propagated++];
    Watches& ws = watches(lit);
    size_t i = 0, j = 0;
    const size_t n = ws.size();
    while (i < n) {
      const Watch w = ws[j++] = ws[i++];
      if (w.size == 2) continue;
      if (vals[w.blit] > 0) continue;
      Clause* c = w.clause;
      if (c->garbage) {
        j--;
        continue;
      }
      if (c == ignore) continue;
      int* lits = c->literals;
      // The falsified literal is one of the first two, so the exclusive or cancels it and leaves
      // the other watch.
      const int other = lits[0] ^ lits[1] ^ lit;
      const signed char u = vals[other];
      if (u > 0) {
        ws[j - 1].blit = other;
        continue;
      }
      const uint32_t size = c->size;
      // The search for a replacement starts where the last one ended and wraps around to position
      // 2.
      const uint32_t mid = c->pos < size ? c->pos : 2;
      uint32_t k = mid;
      signed char t = -1;
      int r = 0;
      while (k < size && (t = vals[r = lits[k]]) < 0) k++;
      if (t < 0) {
        k = 2;
        while (k < mid && (t = vals[r = lits[k]]) < 0) k++;
      }
      if (t > 0) {
        c->pos = k;
        ws[j - 1].blit = r;
      } else if (!t) {
        c->pos = k;
        lits[0] = other;
        lits[1] = r;
        lits[k] = lit;
        // The replacement r is unassigned and thus differs from lit, so the push goes to another
        // list than the one being walked.
        watches(r).push_back(Watch{c, lit, int(size)});
        j--;
      } else if (u < 0) {
        conflict = c;
        break;
      } else {
        vivify_assign(other, c);
      }
    }
    while (i < n) ws[j++] = ws[i++];
    ws.resize(j);
  }
  sstats.propagations_vivify += int64_t(propagated - before);
  return !conflict;
}

// ------------------------------------------------------------------------------------------
// Analysis of a conflict or a true literal in the redundant round

void InternalState::vivify_analyze_redundant(Vivifier& v, Clause* start, bool& only_binary) {
  // Collects what the start clause depends on by following reasons back to the decisions. Only if
  // no clause longer than two was involved does only_binary stay true. The seen flags are left set
  // for vivify_post_process_analysis, and the caller has to clear them afterwards.
  only_binary = true;
  v.stack.clear();
  v.stack.push_back(start);
  while (!v.stack.empty()) {
    Clause* c = v.stack.back();
    v.stack.pop_back();
    if (c->size > 2) only_binary = false;
    for (int lit : *c) {
      Var& x = var(lit);
      if (!x.level) continue;
      Flags& f = flags(lit);
      if (f.seen) continue;
      f.seen = true;
      analyzed.push_back(lit);
      if (x.reason && x.reason != decision_reason && x.reason != external_reason) v.stack.push_back(x.reason);
    }
  }
}

// Fills clause_buffer with the literals whose negated decisions took part, plus lit, or leaves it
// empty if that would drop nothing but root-false literals. Take c = {1,2,3,4} with -1, -2 and -3
// decided: if only 1 and 3 are seen, the shorter clause is {1,3}. A conflict has no implied
// literal, so INT_MIN is passed, which matches none.
void InternalState::vivify_post_process_analysis(Clause* c, int lit) {
  bool nothing_to_gain = true;
  for (int other : *c) {
    if (other == lit) continue;
    const Var& x = var(other);
    bool root_false = val(other) < 0 && !x.level;
    bool seen_decision = val(other) < 0 && x.level && x.reason == decision_reason && flags(other).seen;
    if (!root_false && !seen_decision) {
      nothing_to_gain = false;
      break;
    }
  }
  clause_buffer.clear();
  if (nothing_to_gain) return;
  for (int other : *c) {
    if (other == lit) {
      clause_buffer.push_back(other);
      continue;
    }
    const Var& x = var(other);
    if (val(other) < 0 && x.level && x.reason == decision_reason && flags(other).seen) clause_buffer.push_back(other);
  }
}

// Adds the ids in postorder: the reasons of the falsified literals come before the clause that
// uses them. The literal lit is the one the reason implies; 0 skips none. The seen flags keep a
// variable from being added twice, so flags left by an earlier analysis must be cleared first. It
// reads reasons from the trail and therefore has to run before backtracking.
void InternalState::vivify_build_lrat(int lit, Clause* reason) {
  for (int other : *reason) {
    if (other == lit) continue;
    Flags& f = flags(other);
    if (f.seen) continue;
    f.seen = true;
    analyzed.push_back(other);
    const Var& x = var(other);
    if (x.level) {
      if (x.reason && x.reason != decision_reason && x.reason != external_reason) vivify_build_lrat(-other, x.reason);
    } else {
      lrat_chain.push_back(unit_ids[vlit(-other)]);
    }
  }
  lrat_chain.push_back(reason->id);
}

// ------------------------------------------------------------------------------------------
// One clause

Clause* InternalState::vivify_new_clause_as(const Clause* orig) {
  Clause* c = new_clause(orig->redundant, orig->glue);
  report_derived_clause(*c);
  // The first two literals of clause_buffer become the watches, so the caller has to order them
  // and backtrack beforehand.
  watch_clause(c);
  return c;
}

void InternalState::vivify_strengthen(Clause* c) {
  sstats.vivify_strengthened++;
  if (clause_buffer.empty()) {
    // every literal is root-false but the dropped one, which the rest refutes
    backtrack(0);
    learn_empty_clause();
  } else if (clause_buffer.size() == 1) {
    backtrack(0);
    const int unit = clause_buffer[0];
    clause_buffer.clear();
    assign_unit(unit);
    sstats.vivify_units++;
    if (!vivify_propagate()) {
      learn_empty_clause();
      conflict = nullptr;
    }
  } else {
    // watch the two literals that stay unassigned longest
    std::sort(clause_buffer.begin(), clause_buffer.end(), vivify_better_watch{*this});
    const int w0 = clause_buffer[0], w1 = clause_buffer[1];
    const signed char v0 = val(w0), v1 = val(w1);
    int target = level();
    // The watches must not start out false unless the other one is true from the same or a lower
    // level. With w0 false at level 5 and w1 at level 3, going back to level 2 frees both; with w0
    // true at level 2 and w1 false at level 4, nothing is undone.
    if (v1 < 0 && (v0 <= 0 || level_of(w1) < level_of(w0))) target = level_of(w1) - 1;
    if (target < level()) backtrack(target);
    vivify_new_clause_as(c);
    clause_buffer.clear();
  }
  mark_garbage(*c);
  lrat_chain.clear();
}

void InternalState::vivify_clause(Vivifier& v, Clause* c) {
  c->vivify = false;
  c->vivified = true;
  if (c->garbage) return;

  v.sorted.clear();
  for (int lit : *c) {
    const signed char t = val(lit);
    if (t && !level_of(lit)) {
      if (t > 0) {
        mark_garbage(*c);
        return;
      }
      continue;
    }
    v.sorted.push_back(lit);
  }
  // Propagation swaps literals inside clauses, so the order set at the start of the round may be
  // lost.
  std::sort(v.sorted.begin(), v.sorted.end(), vivify_more_noccs{*this});
  sstats.vivify_checked++;

  if (level()) {
    for (int lit : *c) {
      const signed char t = val(lit);
      if (t < 0) continue;
      // If c itself implied this literal, the assignment cannot stand once c is ignored.
      if (t > 0 && var(lit).reason == c) backtrack(level_of(lit) - 1);
      break;
    }
    // Keeps the decisions that this clause would make anyway. With -4, -7, -9 decided and sorted =
    // {4,7,8}, levels 1 and 2 match, level 3 does not, and the trail goes back to level 2.
    int l = 1;
    for (int lit : v.sorted) {
      if (l > level()) break;
      if (fixed(lit)) continue;
      if (control[size_t(l)].decision != -lit) break;
      sstats.vivify_reused++;
      l++;
    }
    if (l <= level()) backtrack(l - 1);
  }

  ignore = c;
  bool only_binary = false;
  int implied_false = 0;
  bool subsumed = false;  // a conflict or a true literal was reached
  for (int lit : v.sorted) {
    const signed char t = val(lit);
    if (!t) {
      sstats.vivify_decisions++;
      vivify_assume(-lit);
      if (!vivify_propagate()) {
        if (v.redundant) {
          vivify_analyze_redundant(v, conflict, only_binary);
          if (!only_binary) {
            vivify_post_process_analysis(c, INT_MIN);
            if (!clause_buffer.empty()) sstats.vivify_conflict_analyzed++;
          }
          clear_analyzed_literals();
          if (internal_lrat() && !clause_buffer.empty()) {
            // A second walk is needed because the chain must be in dependency order, and it needs
            // fresh seen flags.
            vivify_build_lrat(0, conflict);
            clear_analyzed_literals();
          }
        }
        backtrack(level() - 1);
        conflict = nullptr;
        subsumed = true;
        break;
      }
      continue;
    }
    const Var& x = var(lit);
    if (t < 0) {
      // The negated decisions before it already force this literal false, so the clause can do
      // without it.
      if (x.level && x.reason != decision_reason) implied_false = lit;
      continue;
    }
    if (!x.level || x.reason == decision_reason || x.reason == external_reason || !x.reason) continue;
    if (v.redundant) {
      Clause* reason = x.reason;
      flags(lit).seen = true;
      analyzed.push_back(lit);
      vivify_analyze_redundant(v, reason, only_binary);
      if (!only_binary) {
        vivify_post_process_analysis(c, lit);
        if (!clause_buffer.empty()) sstats.vivify_true_analyzed++;
      }
      clear_analyzed_literals();
      if (internal_lrat() && !clause_buffer.empty()) {
        vivify_build_lrat(lit, reason);
        clear_analyzed_literals();
      }
      backtrack(level() - 1);
    }
    subsumed = true;
    break;
  }

  if (!subsumed) {
    int drop = 0;
    // The last decision is flipped: if the literal being true also leads to a conflict while the
    // others are false, it can be dropped. For c = {1,2,3} with -1 and -2 set, a conflict after
    // assuming 3 leaves {1,2}. An implied last literal is dropped anyway and needs no such test.
    if (opt_vivify_instant && !v.sorted.empty() && v.sorted.back() != implied_false && level()) {
      const int t = v.sorted.back();
      backtrack(level() - 1);
      sstats.vivify_decisions++;
      vivify_assume(t);
      if (!vivify_propagate()) {
        sstats.vivify_instantiated++;
        if (internal_lrat()) {
          // With the remaining literals false, c forces the dropped literal, and the conflict
          // follows from that; hence c goes into the chain first.
          vivify_build_lrat(0, c);
          vivify_build_lrat(0, conflict);
          clear_analyzed_literals();
        }
        drop = t;
        backtrack(level() - 1);
        conflict = nullptr;
      }
    }
    ignore = nullptr;
    if (!implied_false && !drop) {
      lrat_chain.clear();
      return;
    }
    clause_buffer.clear();
    for (int lit : *c) {
      if (lit == drop) continue;
      const Var& x = var(lit);
      if (val(lit) && x.level && x.reason == decision_reason) clause_buffer.push_back(lit);
    }
    if (v.redundant) sstats.vivify_implied_redundant++;
    else sstats.vivify_implied_irredundant++;
    if (internal_lrat() && lrat_chain.empty()) {
      vivify_build_lrat(0, c);
      clear_analyzed_literals();
    }
    vivify_strengthen(c);
    return;
  }

  ignore = nullptr;
  // In the irredundant round an implied clause is removed as a whole. A learned clause is removed
  // only if binary clauses alone imply it; otherwise it is replaced by the shorter clause from the
  // analysis, or kept unchanged when the buffer is empty.
  if (!v.redundant || only_binary) {
    sstats.vivify_subsumed++;
    mark_garbage(*c);
  } else if (!clause_buffer.empty()) {
    vivify_strengthen(c);
  }
  clause_buffer.clear();
  lrat_chain.clear();
}

}  // namespace cdst
