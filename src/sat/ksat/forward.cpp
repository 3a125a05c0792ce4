// Forward subsumption during elimination (one-watch scheme: every tested clause is connected to
// its literal with the fewest entries) and the removal of duplicated binary clauses.
#include <vector>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Removes or shortens irredundant clauses with the help of others that subsume or strengthen them.
// Duplicated binaries go first; then candidates are collected, sorted by size and tested one by
// one, by marking the clause's literals and searching the watch lists of both signs. A clause is
// connected only after its own test, so it never meets itself. marks must be all zero between
// clauses. The added flags select the work and are rebuilt at the end; true means that nothing is
// left for another round or that the formula is inconsistent.
bool ksat_solver::doveru_forward_subsume_during_elimination() {
  profile_scope subsume_scope(profiling, pm_subsume);
  profile_scope forward_scope(profiling, pm_forward);
  statistics.inc(st::forward_subsumptions);
  remove_all_duplicated_binary_clauses();
  if (inconsistent) return true;
  return forward_subsume_all_clauses();
}

void ksat_solver::find_forward_subsumption_candidates(std::vector<unsigned>& schedule) {
  const uint64_t clause_limit = static_cast<uint64_t>(opt(subsume_clause_limit));
  const size_t end = arena.size();
  size_t last = end;
  // A valid last_irredundant ends the walk at that clause; otherwise last == end lets it run
  // through the whole arena.
  if (last_irredundant != INVALID_REF && doveru_dereference_clause(last_irredundant)) last = last_irredundant;
  for (size_t ref = 0; ref < end && (last == end || ref <= last);) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    const size_t next = next_clause_ref(ref);
    if (c->garbage()) {
      ref = next;
      continue;
    }
    c->clear(subsume_flag);
    if (c->redundant() || c->size > clause_limit || c->size == 0) {
      ref = next;
      continue;
    }
    // A clause needs two literals with added_flag to be scheduled. A true literal makes it garbage
    // whatever the count, so the early break loses nothing.
    unsigned flagged = 0;
    bool satisfied = false;
    for (unsigned lit : *c) {
      if (flags[IDX(lit)] & added_flag) ++flagged;
      if (values[lit] > 0) {
        satisfied = true;
        break;
      }
    }
    if (satisfied) doveru_mark_clause_as_garbage(c);
    else if (flagged >= 2) schedule.push_back(static_cast<unsigned>(ref));
    ref = next;
  }
}

// Smallest first, so that short clauses are already connected when longer ones are tested against
// them. Without scratch memory the library sort orders by the same key.
void ksat_solver::sort_forward_subsumption_candidates(std::vector<unsigned>& schedule) {
  const size_t n = schedule.size();
  if (n < 2) return;
  unsigned* scratch = doveru_malloc<unsigned>(n * sizeof(unsigned));
  auto size_of = [this](unsigned ref) { return static_cast<uint64_t>(ref_clause(ref)->size); };
  if (scratch) {
    radix_sort(schedule.data(), scratch, n, size_of, 4);
    free(scratch);
  } else {
    std::stable_sort(schedule.begin(), schedule.end(),
                     [&](unsigned a, unsigned b) { return size_of(a) < size_of(b); });
  }
  if (debug_mode)
    for (unsigned ref : schedule) doveru_dereference_clause(ref);
}

// Searches one watch list against the marked clause. True means that an entry subsumes it;
// otherwise removed may name a literal that can be dropped from it. An empty list, or one longer
// than limit, is skipped.
bool ksat_solver::forward_literal(unsigned lit, bool binaries, unsigned& removed, uint64_t limit) {
  watch_block& block = watches[lit];
  const uint64_t n = block.size;
  if (n == 0 || n > limit) return false;
  // The base cost grows by one for every 32 entries begun: 40 entries give 1 + 71 / 32 = 3 steps.
  // Large clauses add one each, binaries none.
  uint64_t steps = 1 + (n + 31) / 32;
  uint64_t checks = 0;
  watch_unit* const begin = block_begin(block);
  watch_unit* const end = block_end(block);
  // p reads and q writes in the same list, so entries can be dropped during the walk; q never
  // passes p.
  watch_unit* p = begin;
  watch_unit* q = begin;
  bool found = false;
  while (p != end && steps <= limit) {
    const watch_unit u = *p++;
    if (is_binary(u)) {
      *q++ = u;
      // In the list of a negated clause literal a binary cannot subsume the clause, so it is kept
      // without a test.
      if (!binaries) continue;
      const unsigned other = watch_lit(u);
      if (marks[other]) {
        found = true;
        break;
      }
      // Resolution drops a literal here: (a b) turns (a -b c) into (a c), so -b is reported as
      // removed.
      if (marks[NOT(other)]) {
        removed = NOT(other);
        break;
      }
      continue;
    }
    ++steps;
    clause* d = ref_clause(watch_ref(u));
    // Leaving before the write to q is what drops the entry from the list.
    if (d->garbage()) continue;
    ++checks;
    unsigned candidate = INVALID_LIT;
    bool satisfied = false, fails = false;
    for (unsigned other : *d) {
      if (marks[other]) continue;
      const int8_t v = values[other];
      if (v < 0) continue;
      if (v > 0) {
        satisfied = true;
        break;
      }
      // One literal may occur in the marked clause with the opposite sign; a second one, or a
      // literal that is absent, ends the test. For the marked clause (a b c e), a clause (-a b c)
      // yields the candidate a, which can then be dropped.
      if (candidate == INVALID_LIT && marks[NOT(other)]) {
        candidate = NOT(other);
        continue;
      }
      fails = true;
      break;
    }
    if (satisfied) {
      doveru_mark_clause_as_garbage(d);
      break;
    }
    *q++ = u;
    if (fails) continue;
    if (candidate == INVALID_LIT) {
      found = true;
      break;
    }
    // The walk goes on after this hit, because a later entry may subsume the clause altogether.
    removed = candidate;
  }
  // After an early stop the unread entries must move down over the gap before the list is cut.
  // With q == p nothing was dropped and they are already in place.
  if (q != p) {
    while (p != end) *q++ = *p++;
    doveru_resize_vector(block, static_cast<uint64_t>(q - begin));
  }
  statistics.add(st::subsumption_checks, checks);
  statistics.add(st::forward_checks, checks);
  statistics.add(st::forward_steps, steps);
  return found;
}

// A large clause is connected to a single literal, so the lists of all active literals have to be
// searched. The list of the negation holds the clauses that can remove the literal itself.
bool ksat_solver::forward_marked_clause(const clause& c, unsigned& removed) {
  const uint64_t limit = static_cast<uint64_t>(opt(subsume_occur_limit));
  statistics.inc(st::forward_steps);
  for (unsigned lit : c) {
    if (!(flags[IDX(lit)] & active_flag)) continue;
    if (forward_literal(lit, true, removed, limit)) return true;
    if (forward_literal(NOT(lit), false, removed, limit)) return true;
  }
  return false;
}

// Returns true only if c is subsumed. Other outcomes return false and show up in the flags of c,
// in strengthened, new_binaries or inconsistent.
bool ksat_solver::forward_subsumed_clause(clause* c, bool& strengthened, std::vector<unsigned>& new_binaries) {
  // Needed on each way out after marking; a stale mark could make the next clause look subsumed.
  auto unmark = [this](const clause* k) {
    for (unsigned lit : *k) marks[lit] = 0;
  };
  auto empty_clause = [this]() {
    doveru_check_and_add_empty();
    doveru_add_empty_to_proof();
    inconsistent = true;
  };
  if (c->size == 0) {
    if (!c->garbage()) empty_clause();
    return false;
  }
  if (c->garbage()) return false;
  unsigned k = 0, x = 0;
  for (unsigned lit : *c) {
    const int8_t v = values[lit];
    if (v < 0) continue;
    if (v > 0) {
      doveru_mark_clause_as_garbage(c);
      unmark(c);
      return false;
    }
    marks[lit] = 1;
    ++k;
    // XOR of the k unassigned literals. With one literal, x is that literal; with two, a further
    // XOR with one gives the other: 4 ^ 7 = 3 and 3 ^ 4 = 7.
    x ^= lit;
  }
  if (k == 0) {
    unmark(c);
    empty_clause();
    return false;
  }
  if (k == 1) {
    unmark(c);
    doveru_learned_unit(x);
    doveru_mark_clause_as_garbage(c);
    doveru_flush_units_while_connected();
    return false;
  }
  unsigned removed = INVALID_LIT;
  const bool found = forward_marked_clause(*c, removed);
  unmark(c);
  if (found) {
    doveru_mark_clause_as_garbage(c);
    statistics.inc(st::subsumed);
    statistics.inc(st::forward_subsumed);
    return true;
  }
  if (removed == INVALID_LIT) return false;
  statistics.inc(st::strengthened);
  statistics.inc(st::forward_strengthened);
  if (k == 2) {
    doveru_learned_unit(x ^ removed);
    doveru_mark_clause_as_garbage(c);
    strengthened = true;
    doveru_flush_units_while_connected();
    return false;
  }
  // Proof and checker are given the clause as it was plus the literal to drop, so both calls come
  // before its literals are rewritten.
  doveru_shrink_clause_in_proof(*c, removed, INVALID_LIT);
  if (!doveru_check_shrink_clause(*c, removed, INVALID_LIT)) return false;
  mark_removed_literal(removed);
  // Three unassigned literals less one leave a binary, which lives in the watch lists of its two
  // literals. The arena clause is no longer needed and its footprint is added to the garbage here.
  if (k == 3) {
    unsigned pq[2] = {INVALID_LIT, INVALID_LIT};
    unsigned n = 0;
    for (unsigned lit : *c)
      if (lit != removed && values[lit] >= 0 && n < 2) pq[n++] = lit;
    statistics.add(st::arena_garbage, clause_footprint(c) * sizeof(dsize_t));
    c->set(garbage_flag);
    mark_added_literal(pq[0]);
    mark_added_literal(pq[1]);
    doveru_push_vectors(watches[pq[0]], binary_watch(pq[1], false));
    doveru_push_vectors(watches[pq[1]], binary_watch(pq[0], false));
    new_binaries.push_back(pq[0]);
    new_binaries.push_back(pq[1]);
    strengthened = true;
    return false;
  }
  const unsigned old_size = c->size;
  unsigned j = 0;
  // False literals go along with the removed one: of 6 literals with one false, k is 5 and the new
  // size j is 4.
  for (unsigned i = 0; i < old_size; i++) {
    const unsigned lit = c->lits[i];
    if (lit == removed || values[lit] < 0) continue;
    c->lits[j++] = lit;
    mark_added_literal(lit);
  }
  mark_shrunken(c, old_size);
  // The shortened clause has changed since its test, so this flag makes the caller count it as
  // remaining and flag its variables again.
  c->set(subsume_flag);
  c->size = j;
  c->searched = 2;
  return false;
}

// Connects c to its active literal with the shortest list; on a tie the later one wins. One active
// literal without added_flag keeps c out entirely. So does a shortest list above limit, since
// forward_literal skips such lists.
void ksat_solver::connect_subsuming(uint64_t limit, const clause& c) {
  if (c.size == 0) return;
  unsigned best = INVALID_LIT;
  uint64_t best_size = 0;
  for (unsigned lit : c) {
    const uint8_t f = flags[IDX(lit)];
    if (!(f & active_flag)) continue;
    if (!(f & added_flag)) return;
    const uint64_t size = watches[lit].size;
    if (best == INVALID_LIT || size <= best_size) {
      best = lit;
      best_size = size;
    }
  }
  if (best != INVALID_LIT && best_size <= limit) doveru_push_vectors(watches[best], value_unit(clause_ref(&c)));
}

bool ksat_solver::forward_subsume_all_clauses() {
  const bool lines = !quiet && phase_lines_on();
  std::vector<unsigned> schedule;
  find_forward_subsumption_candidates(schedule);
  const size_t scheduled = schedule.size();
  if (lines)
    ksat_phase("forward", st::forward_subsumptions,
               zr::ssb("scheduled %zu irredundant clauses %.0f%%", scheduled,
                       percent(static_cast<double>(scheduled),
                               static_cast<double>(statistics.get(st::clauses_irredundant))))
                   .c_str());
  sort_forward_subsumption_candidates(schedule);
  const uint64_t limit = static_cast<uint64_t>(opt(subsume_occur_limit));
  const uint64_t steps_limit =
      set_effort_limit(ksat_param::forward_effort, st::forward_steps,
                       static_cast<uint64_t>(doveru_nlogpown(static_cast<uint64_t>(scheduled) + 1, 1)));
  std::vector<unsigned> new_binaries;
  size_t checked = 0, subsumed = 0, strengthened_count = 0;
  size_t stop = 0;
  while (stop < scheduled) {
    // The budget is tested between clauses, so the last one may overrun it. Entries from stop
    // onwards remain unchecked.
    if (steps_limit < statistics.get(st::forward_steps)) break;
    if (check_terminate(5)) break;
    clause* c = doveru_dereference_clause(schedule[stop++]);
    if (!c) return false;
    ++checked;
    bool strengthened = false;
    if (forward_subsumed_clause(c, strengthened, new_binaries)) ++subsumed;
    else if (strengthened) ++strengthened_count;
    if (inconsistent) break;
    if (!c->garbage()) connect_subsuming(limit, *c);
  }
  if (lines) {
    const double ch = static_cast<double>(checked), sc = static_cast<double>(scheduled);
    auto strengthened_line = [&]() {
      ksat_phase("forward", st::forward_subsumptions,
                 zr::ssb("strengthened %zu clauses %.2f%% of %zu checked %.0f%%", strengthened_count,
                         percent(static_cast<double>(strengthened_count), ch), checked, percent(ch, sc))
                     .c_str());
    };
    if (subsumed) {
      ksat_phase("forward", st::forward_subsumptions,
                 zr::ssb("subsumed %zu clauses %.2f%% of %zu checked %.0f%%", subsumed,
                         percent(static_cast<double>(subsumed), ch), checked, percent(ch, sc))
                     .c_str());
      if (strengthened_count) strengthened_line();
    } else if (strengthened_count) {
      strengthened_line();
    } else {
      ksat_phase("forward", st::forward_subsumptions,
                 zr::ssb("no clause subsumed nor strengthened out of %zu checked %.0f%%", checked, percent(ch, sc))
                     .c_str());
    }
  }
  // added_flag is rebuilt from here: only variables of unchecked or shortened clauses and of new
  // binaries get it back, which narrows a further round to those.
  for (unsigned idx = 0; idx < vars; idx++) flags[idx] = static_cast<uint8_t>(flags[idx] & ~added_flag);
  size_t remain = 0, flagged = 0;
  auto flag = [&](unsigned lit) {
    uint8_t& f = flags[IDX(lit)];
    if (f & added_flag) return;
    f = static_cast<uint8_t>(f | added_flag);
    ++flagged;
  };
  for (size_t i = 0; i < scheduled; i++) {
    clause* c = ref_clause(schedule[i]);
    if (c->garbage()) continue;
    if (i < stop && !c->subsume()) continue;
    ++remain;
    for (unsigned lit : *c) flag(lit);
  }
  // Reads the pairs from the back: 4 entries give 2 and 3, then 0 and 1. Testing i >= 2 first
  // keeps the unsigned index from wrapping.
  for (size_t i = new_binaries.size(); i >= 2; i -= 2) {
    flag(new_binaries[i - 2]);
    flag(new_binaries[i - 1]);
  }
  std::vector<unsigned>().swap(new_binaries);
  if (lines) {
    if (remain)
      ksat_phase("forward", st::forward_subsumptions,
                 zr::ssb("%zu unchecked clauses remain %.0f%%", remain,
                         percent(static_cast<double>(remain), static_cast<double>(scheduled)))
                     .c_str());
    else
      ksat_phase("forward", st::forward_subsumptions, zr::ssb("all %zu scheduled clauses checked", scheduled).c_str());
  }
  doveru_report(subsumed == 0, 's', "forward_subsume");
  return flagged == 0 || inconsistent;
}

// ------------------------------------------------------------------------------------------
// Duplicated binary clauses; at this point every list holds irredundant binary entries only.

uint64_t ksat_solver::remove_duplicated_binaries_with_literal(unsigned lit) {
  watch_block& block = watches[lit];
  watch_unit* const begin = block_begin(block);
  watch_unit* const end = block_end(block);
  watch_unit* q = begin;
  for (watch_unit* p = begin; p != end; ++p) {
    const watch_unit u = *p;
    if (!is_binary(u)) {
      *q++ = u;
      continue;
    }
    const unsigned other = watch_lit(u);
    const uint8_t f = flags[IDX(other)];
    // The caller puts the same test to lit, so a duplicate is treated alike in the lists of both
    // its literals.
    if (!(f & active_flag) || !(f & added_flag)) {
      *q++ = u;
      continue;
    }
    if (marks[other]) {
      // Both lists drop the duplicate, but only the smaller literal deletes and counts it: for the
      // pair 2 and 8 that happens in the list of 2.
      if (lit < other) {
        doveru_delete_binary(false, lit, other);
        statistics.inc(st::duplicated);
        statistics.inc(st::subsumed);
      }
      continue;
    }
    // (lit a) and (lit -a) together imply lit. The unit waits until all lists have been walked, so
    // nothing is assigned in between.
    if (marks[NOT(other)]) delayed_units.push_back(lit);
    marks[other] = 1;
    *q++ = u;
  }
  // The kept entries cover all marks set above, because a dropped entry repeats the literal of a
  // kept one.
  for (watch_unit* p = begin; p != q; ++p)
    if (is_binary(*p)) marks[watch_lit(*p)] = 0;
  // Counts list entries, not clauses: a duplicate dropped from both lists adds 2 to the caller's
  // total.
  const uint64_t removed = static_cast<uint64_t>(end - q);
  if (removed) doveru_resize_vector(block, static_cast<uint64_t>(q - begin));
  return removed;
}

void ksat_solver::remove_all_duplicated_binary_clauses() {
  uint64_t removed = 0;
  for (unsigned idx = 0; idx < vars; idx++) {
    const uint8_t f = flags[idx];
    if (!(f & active_flag) || !(f & added_flag)) continue;
    removed += remove_duplicated_binaries_with_literal(LIT(idx));
    removed += remove_duplicated_binaries_with_literal(NOT(LIT(idx)));
  }
  const size_t units_found = delayed_units.size();
  if (units_found) {
    for (unsigned lit : delayed_units) {
      const int8_t v = values[lit];
      // A unit can be queued more than once and is skipped when already true. If it is false, it
      // contradicts an earlier assignment, which gives the empty clause.
      if (v > 0) continue;
      if (v < 0) {
        doveru_check_and_add_empty();
        doveru_add_empty_to_proof();
        inconsistent = true;
        break;
      }
      doveru_learned_unit(lit);
    }
    delayed_units.clear();
    if (!inconsistent) doveru_flush_units_while_connected();
  }
  doveru_report(removed == 0 && units_found == 0, '2', "remove_duplicates");
}

}  // namespace kis
