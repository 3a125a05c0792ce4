// Learned-clause reduction by tiers, and promotion of clauses whose glue dropped.
#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Decides when to reduce, ranks the removable learned clauses and marks the worst share as garbage
// before the arena is collected. doveru_reduce drives the steps and depends on their order: reason
// clauses are flagged first, since collect_reducibles skips them by that flag, then candidates are
// gathered, sorted and marked. The used counter and keep flag that doveru_promote_clause sets are
// what later shield a clause from collection.
bool ksat_solver::doveru_reducing() const {
  return opt_flag(reduce_use) && statistics.get(st::clauses_redundant) != 0 &&
         statistics.get(st::conflicts) >= limits.reduce;
}

// The comparison is strict: with 1000 variables and compact_lim 10, 100 inactive ones are not
// enough but 101 are.
bool ksat_solver::compacting() const {
  if (!opts.present || !opt_flag(compact_gc_use)) return false;
  const uint64_t inactive = vars - active;
  return inactive > static_cast<uint64_t>(vars) * static_cast<uint64_t>(opt(compact_lim)) / 100;
}

// First skips the arena prefix that holds no redundant clause without the keep flag, and stores
// where it ends in first_reducible. Later rounds without compaction start there instead of at 0.
// Returns false when no candidate is found, with INVALID_REF stored if the whole range was
// skipped.
bool ksat_solver::collect_reducibles(std::vector<reducible>& candidates, unsigned start) {
  const size_t end = arena.size();
  size_t ref = start;
  while (ref < end) {
    const clause* c = ref_clause(static_cast<unsigned>(ref));
    if (c->redundant() && !c->keep()) break;
    ref = next_clause_ref(ref);
  }
  if (ref >= end) {
    first_reducible = INVALID_REF;
    return false;
  }
  first_reducible = static_cast<unsigned>(ref);
  const uint64_t tier2_limit = static_cast<uint64_t>(opt(tier2));
  for (; ref < end; ref = next_clause_ref(ref)) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    if (!c->redundant() || c->garbage() || c->reason() || c->keep()) continue;
    // A recently used clause pays one use per round. It is spared only while its glue is within
    // tier2; above that it loses the use and still becomes a candidate.
    if (c->used) {
      --c->used;
      if (c->glue <= tier2_limit) continue;
    }
    // Complementing both parts makes an ascending sort put the worst clauses first: glue 8 comes
    // before glue 5, and among equal glue the larger clause leads.
    const uint64_t rank = (static_cast<uint64_t>(~c->glue) << 32) | static_cast<uint32_t>(~c->size);
    candidates.push_back({rank, static_cast<unsigned>(ref)});
  }
  return !candidates.empty();
}

void ksat_solver::sort_reducibles(std::vector<reducible>& candidates) {
  if (candidates.size() < 2) return;
  reducible* scratch = doveru_malloc<reducible>(candidates.size() * sizeof(reducible));
  if (scratch) {
    radix_sort(candidates.data(), scratch, candidates.size(), [](const reducible& r) { return r.rank; }, 8);
    std::free(scratch);
  } else {
    // Without scratch memory the same ascending rank order is produced by the library sort, so a
    // failed allocation does not stop the reduction.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const reducible& a, const reducible& b) { return a.rank < b.rank; });
  }
}

void ksat_solver::mark_less_useful_clauses_as_garbage(std::vector<reducible>& candidates) {
  const uint64_t size = candidates.size();
  // Rounds down: 10 candidates at 75 percent give 7, and a single candidate gives 0.
  const uint64_t target = size * static_cast<uint64_t>(opt(reduce_fraction)) / 100;
  if (!quiet && phase_lines_on()) {
    const uint64_t all = statistics.get(st::clauses_irredundant) + statistics.get(st::clauses_redundant);
    ksat_phase("reduce", st::reductions,
               zr::ssb("reducing %zu (%.0f%%) out of %zu (%.0f%%) reducible clauses", static_cast<size_t>(target),
                       percent(target, size), static_cast<size_t>(size), percent(size, all))
                   .c_str());
  }
  uint64_t marked = 0;
  for (uint64_t i = 0; i < target; i++) {
    clause* c = doveru_dereference_clause(candidates[i].ref);
    if (!c) break;
    doveru_mark_clause_as_garbage(c);
    ++marked;
  }
  statistics.add(st::clauses_reduced, marked);
}

int ksat_solver::doveru_reduce() {
  profile_scope scope(profiling, pm_reduce);
  statistics.inc(st::reductions);
  if (!quiet && phase_lines_on())
    ksat_phase("reduce", st::reductions,
               zr::ssb("reduce limit %zu hit after %zu conflicts", static_cast<size_t>(limits.reduce),
                       static_cast<size_t>(statistics.get(st::conflicts)))
                   .c_str());
  const bool compact = compacting();
  // Compaction has to cover the whole arena, so it starts at 0 even when first_reducible lies
  // further on.
  unsigned start_ref = compact ? 0 : first_reducible;
  if (!compact && start_ref == INVALID_REF) {
    if (!quiet && phase_lines_on()) ksat_phase("reduce", st::reductions, "nothing to reduce");
  } else {
    if (!quiet && phase_lines_on()) {
      const size_t words = arena.size() - start_ref;
      ksat_phase("reduce", st::reductions, zr::ssb("reducing clauses after offset <%d> in arena", start_ref).c_str());
      ksat_phase("reduce", st::reductions,
                 zr::ssb("reducing %zu double-word %s = %.0f%%", words, byte_size_text(words * sizeof(dsize_t)).c_str(),
                         percent(words, arena.size()))
                     .c_str());
    }
    doveru_flush_and_mark_reason_clauses(start_ref);
    std::vector<reducible> candidates;
    if (collect_reducibles(candidates, start_ref)) {
      sort_reducibles(candidates);
      mark_less_useful_clauses_as_garbage(candidates);
      std::vector<reducible>().swap(candidates);
      doveru_sparse_collect(compact, start_ref);
    } else if (compact) {
      doveru_sparse_collect(true, start_ref);
    } else {
      doveru_unmark_reason_clauses(start_ref);
    }
  }
  // The limit must move even if nothing was reduced; otherwise doveru_reducing would stay true and
  // doveru_search would come back here without ever deciding.
  update_conflict_limit(reduce_interval, st::reductions, doveru_sqrt, false, limits.reduce, "reduce");
  doveru_report(false, '-', "reduce");
  return inconsistent ? 20 : 0;
}

// Returns true when the glue was lowered, or at once when promotion is switched off; rejected
// input returns false and leaves the clause unchanged.
bool ksat_solver::doveru_promote_clause(clause* c, unsigned new_glue) {
  if (!opts.present || !opt_flag(promote_use)) return true;
  if (!c) {
    ZR_LOGF(error, ksat, "doveru_promote_clause", "Invalid clause in promote clause");
    return false;
  }
  if (c->keep() || !c->redundant()) {
    ZR_LOGF(warning, ksat, "doveru_promote_clause", "Invalid clause: keep = %d, redundant = %d", c->keep() ? 1 : 0,
            c->redundant() ? 1 : 0);
    return false;
  }
  const unsigned old = c->glue;
  if (new_glue >= old) {
    ZR_LOGF(warning, ksat, "doveru_promote_clause", "Invalid glue: new glue(%d) >= old glue(%d)",
            static_cast<int>(new_glue), static_cast<int>(old));
    return false;
  }
  const unsigned t1 = static_cast<unsigned>(opt(tier1));
  const unsigned t2 = std::max(t1, static_cast<unsigned>(opt(tier2)));
  if (new_glue <= t1 && old <= t1) {
    ZR_LOGF(warning, ksat, "doveru_promote_clause", "Invalid glue: old glue(%d) <= tier1(%d)", static_cast<int>(old),
            static_cast<int>(t1));
    return false;
  }
  // With tier1 at 2 and tier2 at 6, glue 5 to 2 sets the keep flag, 5 to 4 only counts, 9 to 5
  // enters the second tier, and 12 to 8 stays in the third.
  if (new_glue <= t1) {
    statistics.inc(st::clauses_promoted1);
    c->set(keep_flag);
  } else if (old <= t2) {
    statistics.inc(st::clauses_kept2);
  } else if (new_glue <= t2) {
    statistics.inc(st::clauses_promoted2);
    // Two uses carry the clause through two rounds of collect_reducibles, which takes one away
    // each time.
    c->used = 2;
  } else {
    statistics.inc(st::clauses_kept3);
  }
  statistics.inc(st::clauses_improved);
  c->glue = new_glue;
  return true;
}

}  // namespace kis
