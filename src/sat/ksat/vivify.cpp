// Vivification of learned clauses: tier-2 then tier-1 candidates, sorted by literal occurrence
// counts so that neighbours share decision prefixes; each candidate's literals are assumed false
// one by one and the clause is removed, replaced or shrunk by what propagation shows.
#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Tries to shorten or drop redundant clauses by assuming their literals false and propagating. A
// round collects candidates by glue range, sorts them while the large watches are flushed, and
// then takes them from the back of the schedule until the tick limit. The trail stays between
// candidates, so a shared prefix of decisions is not propagated again. The analysis marks
// variables and gathers literals in clause_stack, from which vivify_learn makes the new clause;
// marks and stack have to be reset before the next candidate.
static constexpr uint32_t c_max_count = 2147483647u;

// Stops at c_max_count instead of wrapping, so the most frequent literals cannot drop to the end
// of the order.
void ksat_solver::count_clause(const clause& c, std::vector<uint32_t>& counts) {
  for (unsigned lit : c)
    if (counts[lit] < c_max_count) ++counts[lit];
}

uint64_t ksat_solver::vivify_adjustment() const {
  return statistics.get(st::clauses_irredundant) + statistics.get(st::clauses_redundant) + 1;
}

// Equal counts put the larger literal first, so the same literals get the same order in every
// clause. Literals 2, 5 and 8 with counts 3, 3 and 7 become 8, 5, 2.
void ksat_solver::vivify_sort_lits_by_counts(size_t n, unsigned* lits, const std::vector<uint32_t>& counts) {
  if (n < 2) return;
  profile_scope scope(profiling, pm_sort);
  std::sort(lits, lits + n, [&counts](unsigned a, unsigned b) {
    const uint32_t ca = counts[a], cb = counts[b];
    return ca != cb ? ca > cb : a > b;
  });
}

void ksat_solver::vivify_sort_clause_by_counts(clause* c, const std::vector<uint32_t>& counts) {
  if (c->size) vivify_sort_lits_by_counts(c->size, c->lits, counts);
}

void ksat_solver::vivify_sort_stack_by_counts(std::vector<unsigned>& lits, const std::vector<uint32_t>& counts) {
  if (!lits.empty()) vivify_sort_lits_by_counts(lits.size(), lits.data(), counts);
}

void ksat_solver::vivify_inc_subsume() {
  statistics.inc(st::vivify_subsumed);
  statistics.inc(st::subsumed);
}

void ksat_solver::vivify_inc_strengthened() {
  statistics.inc(st::vivify_strengthened);
  statistics.inc(st::strengthened);
}

// Returns true when c belongs before d in the schedule, which is emptied from the back, so the
// better candidate ends up last. A clause with the vivify flag beats one without; then the first
// differing literal decides, then the size. Of {8, 5} and {8, 5, 2} the longer is tried first, and
// the shorter can then reuse its decisions.
bool ksat_solver::worse_candidate(const std::vector<uint32_t>& counts, unsigned c, unsigned d) const {
  const clause* a = ref_clause(c);
  const clause* b = ref_clause(d);
  if (a->vivify() != b->vivify()) return b->vivify();
  const unsigned n = std::min(a->size, b->size);
  for (unsigned i = 0; i < n; i++) {
    const unsigned x = a->lits[i], y = b->lits[i];
    if (x == y) continue;
    const uint32_t cx = counts[x], cy = counts[y];
    if (cx != cy) return cx < cy;
    return x < y;
  }
  if (a->size != b->size) return a->size < b->size;
  return c < d;
}

// The literals are sorted before the clauses, because worse_candidate compares them position by
// position. This can change the watched positions 0 and 1, so it has to run while the large
// clauses are not watched.
void ksat_solver::sort_vivification_candidates(std::vector<unsigned>& schedule, const std::vector<uint32_t>& counts) {
  for (unsigned ref : schedule) vivify_sort_clause_by_counts(ref_clause(ref), counts);
  if (schedule.size() < 2) return;
  profile_scope scope(profiling, pm_sort);
  std::sort(schedule.begin(), schedule.end(),
            [this, &counts](unsigned a, unsigned b) { return worse_candidate(counts, a, b); });
}

// Drops literals that are false at level 0. True means the clause is satisfied and must not be
// scheduled; after a reduction to two literals the result is still false, and vivify_round later
// skips the garbage clause. clause_stack is scratch space that must be empty on entry and is
// emptied again before the later returns.
bool ksat_solver::simplify_vivification_candidate(clause* c) {
  if (level != 0) {
    ZR_LOGF(warning, ksat, "simplify_vivification_candidate", "Simplify vivification: level <%d> != 0",
            static_cast<int>(level));
    return false;
  }
  if (!c->redundant()) {
    ZR_LOGF(warning, ksat, "simplify_vivification_candidate", "Simplify vivification: clause is not redundant");
    return false;
  }
  if (!clause_stack.empty()) {
    ZR_LOGF(warning, ksat, "simplify_vivification_candidate", "Simplify vivification: clause sstack is not empty.");
    return false;
  }
  for (unsigned lit : *c) {
    const int8_t v = values[lit];
    if (v > 0) {
      doveru_mark_clause_as_garbage(c);
      clause_stack.clear();
      return true;
    }
    if (v == 0) clause_stack.push_back(lit);
  }
  const size_t f = clause_stack.size();
  if (f == c->size) {
    clause_stack.clear();
    return false;
  }
  if (f == 2) {
    doveru_new_binary_clause(true, clause_stack[0], clause_stack[1]);
    doveru_mark_clause_as_garbage(c);
    clause_stack.clear();
    return false;
  }
  // the size checks come before the writers, so that a failing check changes nothing
  const unsigned old_size = c->size;
  unsigned k = 0;
  for (unsigned lit : *c)
    if (values[lit] >= 0) ++k;
  bool failed = true;
  if (k <= 2)
    ZR_LOGF(warning, ksat, "simplify_vivification_candidate", "Simplify vivification: new size[%d] <= 2",
            static_cast<int>(k));
  else if (k != f)
    ZR_LOGF(warning, ksat, "simplify_vivification_candidate",
            "Simplify vivification: new size[%d] != non false count[%d]", static_cast<int>(k), static_cast<int>(f));
  else if (k >= old_size)
    ZR_LOGF(warning, ksat, "simplify_vivification_candidate",
            "Simplify vivification: new size[%d] >= ols size[%d]", static_cast<int>(k), static_cast<int>(old_size));
  else
    failed = false;
  if (failed) {
    clause_stack.clear();
    return false;
  }
  // The shorter clause is recorded before the old one is deleted, because it is derived from the
  // old one.
  doveru_check_and_add_internal(f, clause_stack.data());
  doveru_add_lits_to_proof(f, clause_stack.data());
  doveru_remove_checker_clause(*c);
  doveru_delete_clause_from_proof(*c);
  unsigned j = 0;
  for (unsigned i = 0; i < old_size; i++)
    if (values[c->lits[i]] >= 0) c->lits[j++] = c->lits[i];
  mark_shrunken(c, old_size);
  c->size = k;
  c->searched = 2;
  // Keeps the glue below the size: with glue 4 and k = 3 it drops to 2.
  if (k <= c->glue) doveru_promote_clause(c, k - 1);
  clause_stack.clear();
  return false;
}

// Walks the arena twice, first for clauses without the vivify flag, then for those with it. The
// counts include irredundant clauses and are taken in the second pass only, so that nothing counts
// twice. With tier1 = 2 and tier2 = 6 the tier-2 round takes glue 3 to 6 and the other one 0 to 2.
void ksat_solver::schedule_vivification_candidates(const char* name, std::vector<unsigned>& schedule,
                                                   std::vector<uint32_t>& counts, bool tier2) {
  const unsigned t1 = static_cast<unsigned>(opt(tier1));
  const unsigned lo = tier2 ? t1 + 1 : 0;
  const unsigned hi = tier2 ? static_cast<unsigned>(opt(ksat_param::tier2)) : t1;
  size_t prioritized = 0;
  for (unsigned pass = 0; pass < 2; pass++) {
    const size_t end = arena.size();
    for (size_t ref = 0; ref < end;) {
      clause* c = ref_clause(static_cast<unsigned>(ref));
      const size_t next = next_clause_ref(ref);
      if (!c->garbage()) {
        if (pass == 1) count_clause(*c, counts);
        // The simplification stands last in the condition because it can change the clause; only
        // candidates of this pass may reach it.
        if (c->redundant() && lo <= c->glue && c->glue <= hi && (c->vivify() ? 1u : 0u) == pass &&
            !simplify_vivification_candidate(c)) {
          schedule.push_back(static_cast<unsigned>(ref));
          if (pass == 1) ++prioritized;
        }
      }
      ref = next;
    }
  }
  const bool lines = !quiet && phase_lines_on();
  if (!prioritized) {
    if (lines)
      ksat_phase(name, st::vivifications, zr::ssb("prioritizing all %zu scheduled clauses", schedule.size()).c_str());
    // With no flag left from an earlier round, each candidate gets one. Those that are tried lose
    // it in vivify_round, so the ones left over come first next time.
    for (unsigned ref : schedule) ref_clause(ref)->set(vivify_flag);
  } else if (lines) {
    ksat_phase(name, st::vivifications,
               zr::ssb("prioritized %zu clauses %.0f%%", prioritized,
                       percent(static_cast<double>(prioritized), static_cast<double>(schedule.size())))
                   .c_str());
  }
}

// Clearing along the list is enough because each place that sets analyzed_bit also records the
// literal. A bit left behind would hide its variable from the next analysis.
void ksat_solver::reset_vivify_analyzed() {
  for (unsigned lit : vivify_analyzed) assigned[IDX(lit)].clear(analyzed_bit);
  vivify_analyzed.clear();
  clause_stack.clear();
}

void ksat_solver::vivify_binary_or_large_conflict(const clause* conflict) {
  for (unsigned lit : *conflict) {
    assigned_t& a = assigned[IDX(lit)];
    if (a.level == 0 || a.analyzed()) continue;
    a.set(analyzed_bit);
    vivify_analyzed.push_back(lit);
  }
}

// Follows reasons back from the conflict until only decisions are left, and collects these in
// clause_stack as literals of c. On the way it looks for a clause whose literals all occur in c,
// apart from those fixed at level 0, since such a clause makes c superfluous.
bool ksat_solver::vivify_analyze(const clause* c, const clause* conflict) {
  for (unsigned lit : *c) marks[lit] = 1;
  bool subsumed = true;
  for (unsigned lit : *conflict)
    if (!marks[lit] && !(values[lit] < 0 && assigned[IDX(lit)].level == 0)) {
      subsumed = false;
      break;
    }
  // The list grows while it is walked, hence the index and the copy x. Each x is false, so NOT(x)
  // is the literal its reason implied.
  for (size_t i = 0; i < vivify_analyzed.size(); i++) {
    const unsigned x = vivify_analyzed[i];
    const assigned_t& a = assigned[IDX(x)];
    if (a.reason == DECISION_REASON) {
      clause_stack.push_back(x);
      continue;
    }
    if (a.binary()) {
      const unsigned y = a.reason;
      if (marks[NOT(x)] && marks[y]) subsumed = true;
      assigned_t& b = assigned[IDX(y)];
      if (!b.analyzed() && b.level > 0) {
        b.set(analyzed_bit);
        vivify_analyzed.push_back(y);
      }
      continue;
    }
    const clause* reason = ref_clause(a.reason);
    bool sub = marks[NOT(x)] != 0;
    for (unsigned z : *reason) {
      if (z == x || z == NOT(x)) continue;
      assigned_t& b = assigned[IDX(z)];
      if (b.level == 0) continue;
      if (!marks[z]) sub = false;
      if (!b.analyzed()) {
        b.set(analyzed_bit);
        vivify_analyzed.push_back(z);
      }
    }
    if (sub) subsumed = true;
  }
  for (unsigned lit : *c) marks[lit] = 0;
  // A single decision yields a unit, which is stronger than just dropping c, so that case goes on
  // to vivify_learn.
  return subsumed && clause_stack.size() != 1;
}

// Puts the n literals of clause_stack in place of c, where m counts the literals of c not fixed
// false. One literal becomes a unit at level 0, two become a new clause, and three or more are
// written into c itself if they are fewer than m. False means that c keeps its literals.
bool ksat_solver::vivify_learn(clause* c, unsigned m) {
  const size_t n = clause_stack.size();
  if (n == 1) {
    const unsigned unit = clause_stack[0];
    if (level > 0) doveru_backtrack_without_updating_phases(0);
    doveru_learned_unit(unit);
    iterating = true;
    doveru_mark_clause_as_garbage(c);
    doveru_probing_propagate(nullptr, true);
    vivify_inc_strengthened();
    statistics.inc(st::vivify_units);
    return true;
  }
  bool all_assigned = true;
  unsigned h = 0;
  for (unsigned lit : clause_stack) {
    if (!values[lit]) {
      all_assigned = false;
      continue;
    }
    h = std::max(h, assigned[IDX(lit)].level);
  }
  unsigned at_h = 0;
  for (unsigned lit : clause_stack)
    if (!values[lit] || (all_assigned && assigned[IDX(lit)].level == h)) ++at_h;
  if (!(at_h >= 2 && !all_assigned)) {
    // Goes back just far enough to have a literal unassigned. With all assigned at levels 1, 2 and
    // 4 the target is 2; with one unassigned and the others at 1 and 3 it is 3. Two unassigned
    // literals need no backtracking.
    unsigned target = 0;
    for (unsigned lit : clause_stack) {
      if (!values[lit]) continue;
      const unsigned l = assigned[IDX(lit)].level;
      if (all_assigned && l == h) continue;
      target = std::max(target, l);
    }
    if (level > target) doveru_backtrack_without_updating_phases(target);
  }
  if (n == 2) {
    doveru_new_redundant_clause(1);
    doveru_mark_clause_as_garbage(c);
    vivify_inc_strengthened();
    return true;
  }
  if (n >= m) return false;
  doveru_check_and_add_internal(n, clause_stack.data());
  doveru_add_lits_to_proof(n, clause_stack.data());
  doveru_remove_checker_clause(*c);
  doveru_delete_clause_from_proof(*c);
  const unsigned ref = clause_ref(c);
  const unsigned a0 = c->lits[0], a1 = c->lits[1];
  const unsigned old_size = c->size;
  // the decided literals stay, in the clause's order
  unsigned k = 0;
  // The bits and reasons are read after backtracking, so this relies on unassigned variables still
  // carrying them and on reset_vivify_analyzed running only afterwards.
  for (unsigned i = 0; i < old_size; i++) {
    const unsigned lit = c->lits[i];
    const assigned_t& a = assigned[IDX(lit)];
    if (a.analyzed() && a.reason == DECISION_REASON) c->lits[k++] = lit;
  }
  mark_shrunken(c, old_size);
  c->size = k;
  if (k <= c->glue) doveru_promote_clause(c, k - 1);
  c->searched = 2;
  doveru_remove_blocking_watch(watches[a0], ref);
  doveru_remove_blocking_watch(watches[a1], ref);
  // the literals left unassigned by the backjump, or assigned last, take the watches: two watches
  // on literals false since lower levels leave the clause unseen for the rest of the round
  doveru_sort_literals(c->size, c->lits);
  doveru_push_blocking_watch(watches[c->lits[0]], c->lits[1], ref);
  doveru_push_blocking_watch(watches[c->lits[1]], c->lits[0], ref);
  vivify_inc_strengthened();
  return true;
}

// Returns true when the clause was removed or strengthened by the probing. Literals false at level
// 0 stay out of lits, so a clause of 5 with one of them has m = 4.
bool ksat_solver::vivify_clause(clause* c, std::vector<unsigned>& lits, const std::vector<uint32_t>& counts) {
  lits.clear();
  for (unsigned lit : *c) {
    const int8_t v = values[lit];
    if (v == 0 || assigned[IDX(lit)].level > 0) {
      lits.push_back(lit);
      continue;
    }
    if (v < 0) continue;
    doveru_mark_clause_as_garbage(c);
    break;
  }
  const unsigned m = static_cast<unsigned>(lits.size());
  if (c->garbage() || m == 2) return false;
  statistics.inc(st::vivify_checks);
  const unsigned ref = clause_ref(c);
  {
    unsigned true_lit = INVALID_LIT, trues = 0;
    bool all = true;
    for (unsigned lit : *c) {
      const int8_t v = values[lit];
      if (!v) {
        all = false;
        break;
      }
      if (v > 0) {
        ++trues;
        true_lit = lit;
      }
    }
    // The trail left by the previous candidate may have used c itself to imply its one true
    // literal. That would prove c from c, so the literal's level is undone: implied at level 3, it
    // goes back to level 2.
    if (all && trues == 1) {
      const assigned_t& a = assigned[IDX(true_lit)];
      if (!a.binary() && a.reason == ref && a.level > 0) doveru_backtrack_without_updating_phases(a.level - 1);
    }
  }
  vivify_sort_stack_by_counts(lits, counts);
  unsigned implied = 0;
  clause* conflict = nullptr;
  for (size_t i = 0; i < lits.size(); i++) {
    const unsigned lit = lits[i];
    // Position i pairs with the decision at level i + 1. If the trail holds NOT(8), NOT(5) and the
    // candidate is 8, 5, 2, the first two are reused; with 8, 4, 2 the mismatch at i = 1 goes back
    // to level 1 and keeps the first decision.
    if (i < level) {
      if (frames[i + 1].decision == NOT(lit)) {
        statistics.inc(st::vivify_reused);
        statistics.inc(st::vivify_probes);
        continue;
      }
      doveru_backtrack_without_updating_phases(static_cast<unsigned>(i));
    }
    const int8_t v = values[lit];
    if (v < 0) {
      ++implied;
      continue;
    }
    // The literals assumed false so far already force this one true, so c follows from other
    // clauses.
    if (v > 0) {
      doveru_mark_clause_as_garbage(c);
      statistics.inc(st::vivify_implied);
      statistics.inc(st::vivified);
      return true;
    }
    statistics.inc(st::vivify_probes);
    doveru_internal_assume(NOT(lit));
    conflict = doveru_probing_propagate(c, true);
    if (conflict) break;
  }
  bool result;
  if (!conflict) {
    if (c->garbage() || implied == 0) return false;
    // Without a conflict, literals made false by propagation can go and the decided ones stay. Of
    // four literals with one implied, three remain, fewer than m = 4.
    for (unsigned lit : lits) {
      assigned_t& a = assigned[IDX(lit)];
      if (values[lit] >= 0 || a.level == 0 || a.reason != DECISION_REASON) continue;
      a.set(analyzed_bit);
      vivify_analyzed.push_back(lit);
      clause_stack.push_back(lit);
    }
    result = vivify_learn(c, m);
  } else {
    vivify_binary_or_large_conflict(conflict);
    const bool subsumed = vivify_analyze(c, conflict);
    // Comes after the analysis, which reads values and reasons of the conflicting level. That
    // level is at least 1, since propagation here only follows an assumption.
    doveru_backtrack_without_updating_phases(level - 1);
    if (subsumed) {
      doveru_mark_clause_as_garbage(c);
      vivify_inc_subsume();
      result = true;
    } else {
      result = vivify_learn(c, m);
    }
  }
  reset_vivify_analyzed();
  if (result) statistics.inc(st::vivified);
  return result;
}

void ksat_solver::vivify_round(bool tier2, uint64_t effort, double share) {
  const char* name = tier2 ? "vivify-redundant-tier2" : "vivify-redundant-tier1";
  const char type = tier2 ? 'u' : 'v';
  doveru_flush_large_watches();
  std::vector<uint32_t> counts(2 * static_cast<size_t>(vars), 0);
  std::vector<unsigned> schedule;
  schedule_vivification_candidates(name, schedule, counts, tier2);
  sort_vivification_candidates(schedule, counts);
  doveru_watch_large_clauses();
  const size_t scheduled = schedule.size();
  // The n log n term grows with the schedule and comes on top of this round's share of the effort.
  // Ticks are tested between candidates, so the last one may run past the limit.
  const uint64_t limit = statistics.get(st::probing_ticks) +
                         static_cast<uint64_t>(doveru_nlogpown(static_cast<uint64_t>(scheduled) + 1, 1)) +
                         static_cast<uint64_t>(static_cast<double>(effort) * share);
  const bool lines = !quiet && phase_lines_on();
  const uint64_t redundant = statistics.get(st::clauses_redundant);
  if (lines)
    ksat_phase(name, st::vivifications,
               zr::ssb("scheduled %zu clauses %.0f%% of %zu", scheduled,
                       percent(static_cast<double>(scheduled), static_cast<double>(redundant)),
                       static_cast<size_t>(redundant))
                   .c_str());
  size_t tried = 0, vivified = 0;
  std::vector<unsigned> lits;
  while (!schedule.empty()) {
    if (statistics.get(st::probing_ticks) > limit) break;
    if (check_terminate(16)) break;
    const unsigned ref = schedule.back();
    schedule.pop_back();
    clause* c = ref_clause(ref);
    if (c->garbage()) continue;
    ++tried;
    if (vivify_clause(c, lits, counts)) ++vivified;
    c->clear(vivify_flag);
    if (inconsistent) break;
  }
  // The trail is left standing between candidates, so the remaining decisions are undone here.
  if (level != 0) doveru_backtrack_without_updating_phases(0);
  if (!quiet) {
    if (lines)
      ksat_phase(name, st::vivifications,
                 zr::ssb("vivified %zu clauses %.0f%% out of %zu tried", vivified,
                         percent(static_cast<double>(vivified), static_cast<double>(tried)), tried)
                     .c_str());
    if (!inconsistent && lines) {
      const size_t remain = schedule.size();
      if (!remain) {
        ksat_phase(name, st::vivifications, "all scheduled clauses tried");
      } else {
        ksat_phase(name, st::vivifications,
                   zr::ssb("%zu clauses remain %.0f%% out of %zu scheduled", remain,
                           percent(static_cast<double>(remain), static_cast<double>(scheduled)), scheduled)
                       .c_str());
        size_t kept = 0;
        for (unsigned ref : schedule)
          if (ref_clause(ref)->vivify()) ++kept;
        if (!kept)
          ksat_phase(name, st::vivifications, "no prioritized clauses left");
        else
          ksat_phase(name, st::vivifications,
                     zr::ssb("keeping %zu clauses prioritized %.0f%%", kept,
                             percent(static_cast<double>(kept), static_cast<double>(remain)))
                         .c_str());
      }
    }
  }
  doveru_report(vivified == 0, type, name);
}

// Splits one effort between the tiers: with vivify_tier1 = 1 and vivify_tier2 = 3 the tier-2 round
// gets 0.75 of it. Each round adds its part to the ticks at its own start, so what the first
// leaves unused is not passed on. The second round collects anew, so a clause whose glue dropped
// into tier 1 can be tried again.
void ksat_solver::doveru_vivify() {
  if (inconsistent || !opts.present || !opt_flag(vivify_use)) return;
  if (!statistics.get(st::clauses_redundant)) return;
  const int64_t t1 = opt(vivify_tier1), t2 = opt(vivify_tier2);
  const double sum = static_cast<double>(t1 + t2);
  if (sum == 0) return;
  profile_scope scope(profiling, pm_vivify);
  statistics.inc(st::vivifications);
  if (debug_mode) vivifying = true;
  const uint64_t base = statistics.get(st::probing_ticks);
  const uint64_t effort = set_effort_limit(ksat_param::vivify_effort, st::probing_ticks, vivify_adjustment()) - base;
  vivify_round(true, effort, static_cast<double>(t2) / sum);
  if (!inconsistent) {
    if (!check_terminate(17)) vivify_round(false, effort, static_cast<double>(t1) / sum);
  }
  vivifying = false;
}

}  // namespace kis
