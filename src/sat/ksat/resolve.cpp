// Resolvent generation of bounded variable elimination: occurrence counting and cleaning, the
// pivot choice, the pairwise resolution under the resolvent limit and turning resolvents into
// clauses.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Cleans and counts the occurrences of a variable's two literals, then resolves the clauses of one
// side against those of the other to see whether elimination stays within the limits.
// doveru_generate_resolvents picks the pivot and drives this; its resolvents gather in
// resolvent_stack, each ended by INVALID_LIT. They stay there on success for connect_resolvents to
// turn into clauses, and are dropped on failure. The marks array, shared between calls, must be
// zero again whenever a resolution pass returns.
unsigned ksat_solver::occurrences_literal(unsigned lit) {
  const uint64_t clause_limit = static_cast<uint64_t>(opt(eliminate_clause_limit));
  watch_block& block = watches[lit];
  watch_unit* const begin = block_begin(block);
  watch_unit* const end = block_end(block);
  watch_unit* p = begin;
  watch_unit* q = begin;
  unsigned count = 0;
  bool too_long = false;
  while (p != end) {
    const watch_unit u = *p++;
    if (is_binary(u)) {
      const unsigned other = watch_lit(u);
      if (values[other] > 0) {
        doveru_eliminate_binary(lit, other);
        // Skipping the copy is what removes the entry: q trails p, and the block is cut to q at
        // the end.
        continue;
      }
      ++count;
      *q++ = u;
      continue;
    }
    const clause* c = ref_clause(watch_ref(u));
    if (c->garbage()) continue;
    // One overlong clause makes the count meaningless, so the remaining entries are copied back
    // unseen and INVALID_LIT is returned in its place.
    if (c->size > clause_limit) {
      too_long = true;
      *q++ = u;
      while (p != end) *q++ = *p++;
      break;
    }
    ++count;
    *q++ = u;
  }
  doveru_resize_vector(block, static_cast<uint64_t>(q - begin));
  return too_long ? INVALID_LIT : count;
}

// Gives binary entries the same shape as arena clauses. The result for a binary lives in tmp and
// lasts only until tmp is reused, which is why the caller keeps separate buffers for the two
// sides.
const clause* ksat_solver::watch_to_clause(dsize_t* tmp, unsigned lit, watch_unit unit) {
  if (!is_binary(unit)) return ref_clause(watch_ref(unit));
  clause* c = reinterpret_cast<clause*>(tmp);
  c->reserved = 0;
  c->glue = 0;
  c->flags = is_redundant(unit) ? redundant_flag : 0;
  c->used = 0;
  c->spare = 0;
  c->searched = 0;
  c->size = 2;
  c->lits[0] = lit;
  c->lits[1] = watch_lit(unit);
  return c;
}

bool ksat_solver::doveru_generate_resolvents(unsigned idx, unsigned& pivot) {
  // a gate found for an earlier variable whose attempt failed must not count for this one
  gate_used = false;
  const unsigned pos = LIT(idx), neg = NOT(pos);
  const unsigned pos_count = occurrences_literal(pos);
  const unsigned neg_count = occurrences_literal(neg);
  unsigned s = pos_count, t = neg_count;
  pivot = pos;
  // The rarer literal becomes the pivot: with 5 positive and 3 negative occurrences the pivot is
  // neg, s is 3 and t is 5.
  if (neg_count < pos_count) {
    pivot = neg;
    s = neg_count;
    t = pos_count;
  }
  const uint64_t n = static_cast<uint64_t>(s) + t;
  // With no clause on one side there is nothing to resolve, so the attempt succeeds with no
  // resolvents.
  if (s == 0) {
    statistics.inc(st::eliminate_attempted);
    return true;
  }
  if (n > static_cast<uint64_t>(opt(eliminate_occur_limit))) return false;
  // With 8 occurrences and a bound of 0, the ninth resolvent fails the attempt. The count is
  // passed by reference, so all passes below share this one allowance.
  const uint64_t limit = n + eliminate_bound;
  statistics.inc(st::eliminate_attempted);
  const bool gate = doveru_find_gates(pivot);
  // The gate search can leave the pivot assigned, and then there is no variable left to eliminate.
  if (values[pivot]) {
    gates[0].clear();
    gates[1].clear();
    return false;
  }
  doveru_get_antecedents(pivot);
  uint64_t count = 0;
  bool ok;
  if (!gate) {
    ok = generate_resolvents(pivot, antecedents[0], antecedents[1], count, limit);
  } else {
    ok = generate_resolvents(pivot, gates[0], antecedents[1], count, limit) &&
         generate_resolvents(NOT(pivot), gates[1], antecedents[0], count, limit) &&
         (!resolve_gate_clauses || generate_resolvents(pivot, gates[0], gates[1], count, limit));
  }
  antecedents[0].clear();
  antecedents[1].clear();
  if (!ok) resolvent_stack.clear();
  gates[0].clear();
  gates[1].clear();
  return ok;
}

bool ksat_solver::generate_resolvents(unsigned pivot, const std::vector<watch_unit>& first,
                                      const std::vector<watch_unit>& second, uint64_t& count, uint64_t limit) {
  const uint64_t clause_limit = static_cast<uint64_t>(opt(eliminate_clause_limit));
  const unsigned not_pivot = NOT(pivot);
  dsize_t tmp_c[2];  // records of two literals
  dsize_t tmp_d[2];
  // Each exit taken after c has been marked must run this, or stale marks would distort the next
  // clause.
  auto unmark = [this, pivot](const clause* c) {
    for (unsigned lit : *c)
      if (lit != pivot) marks[lit] = 0;
  };
  for (const watch_unit cu : first) {
    const clause* c = watch_to_clause(tmp_c, pivot, cu);
    if (c->garbage()) continue;
    bool satisfied = false;
    for (unsigned lit : *c)
      if (lit != pivot && values[lit] > 0) {
        satisfied = true;
        break;
      }
    if (satisfied) {
      // A binary has no arena record, only the temporary one, so there is nothing to mark.
      if (!is_binary(cu)) doveru_mark_clause_as_garbage(ref_clause(watch_ref(cu)));
      continue;
    }
    for (unsigned lit : *c)
      if (lit != pivot) marks[lit] = 1;
    bool c_satisfied = false;
    for (const watch_unit du : second) {
      const clause* d = watch_to_clause(tmp_d, not_pivot, du);
      if (d->garbage()) continue;
      statistics.inc(st::eliminate_resolutions);
      const size_t h = resolvent_stack.size();
      bool skip = false;
      for (unsigned lit : *d) {
        if (lit == not_pivot) continue;
        const int8_t v = values[lit];
        if (v < 0) continue;
        if (v > 0) {
          if (!is_binary(du)) doveru_mark_clause_as_garbage(ref_clause(watch_ref(du)));
          skip = true;
          break;
        }
        // A literal shared with c is skipped here because c's own literals are appended below. For
        // c = (p a b) and d = (not p, a, x) the stack receives x, then a and b.
        if (marks[lit]) continue;
        // Opposite literals make the resolvent a tautology; it is rolled back to h and does not
        // count towards the limit.
        if (marks[NOT(lit)]) {
          skip = true;
          break;
        }
        resolvent_stack.push_back(lit);
      }
      if (skip) {
        resolvent_stack.resize(h);
        continue;
      }
      if (++count > limit) {
        unmark(c);
        return false;
      }
      for (unsigned lit : *c)
        if (lit != pivot && values[lit] >= 0) resolvent_stack.push_back(lit);
      const size_t k = resolvent_stack.size() - h;
      if (k == 0) {
        inconsistent = true;
        doveru_check_and_add_empty();
        doveru_add_empty_to_proof();
        unmark(c);
        return false;
      }
      // A unit is learned at once instead of being stored. If it occurs in c, that clause is
      // satisfied and its other partners can be skipped.
      if (k == 1) {
        const unsigned unit = resolvent_stack[h];
        statistics.inc(st::eliminate_units);
        doveru_learned_unit(unit);
        resolvent_stack.resize(h);
        if (marks[unit]) {
          c_satisfied = true;
          break;
        }
        continue;
      }
      if (k > clause_limit) {
        unmark(c);
        return false;
      }
      resolvent_stack.push_back(INVALID_LIT);
    }
    unmark(c);
    (void)c_satisfied;
  }
  return true;
}

// Checks the values again, since units learned after a resolvent was stored may have satisfied or
// shortened it. The surviving literals go to clause_stack, from which the new clause is built.
void ksat_solver::connect_resolvents() {
  clause_stack.clear();
  bool satisfied = false;
  for (const unsigned lit : resolvent_stack) {
    if (lit == INVALID_LIT) {
      if (!satisfied) {
        const size_t size = clause_stack.size();
        if (size == 0) {
          doveru_check_and_add_empty();
          doveru_add_empty_to_proof();
          inconsistent = true;
          break;
        }
        if (size == 1) doveru_learned_unit(clause_stack[0]);
        else doveru_new_irredundant_clause();
      }
      clause_stack.clear();
      satisfied = false;
      continue;
    }
    if (satisfied) continue;
    const int8_t v = values[lit];
    if (v > 0) satisfied = true;
    else if (v == 0) clause_stack.push_back(lit);
  }
  clause_stack.clear();
  resolvent_stack.clear();
}

}  // namespace kis
