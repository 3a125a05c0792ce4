// Learned-clause minimization (recursive, with removable/poisoned caches) and shrinking of the
// literals of one level into their block implication point.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Depth value that is no longer incremented, since one more step would wrap to 0 and defeat the
// depth limit.
static constexpr unsigned c_max_depth = 0xFFFFFFFFu;

// Poisoned marks hold for the current clause only; the index list lets them be cleared without a
// pass over all variables. Removable marks are left alone because shrinking still reads them.
void ksat_solver::doveru_reset_poisoned() {
  for (unsigned idx : poisoned) assigned[idx].clear(poisoned_bit);
  poisoned.clear();
}

// Undoes a failed shrinking attempt. After a successful one the same marks become removable
// instead.
void ksat_solver::reset_shrinkable() {
  for (unsigned idx : shrinkable) assigned[idx].clear(shrinkable_bit);
  shrinkable.clear();
}

// -1 not removable, 1 removable, 0 undecided.
int ksat_solver::minimized_index(bool order, unsigned lit, unsigned depth) {
  const assigned_t& a = assigned[IDX(lit)];
  if (a.level == 0) return 1;
  // The literals of the clause are marked removable up front, so at depth 0 this test would let
  // each one justify its own removal. Deeper down the mark is wanted: it means the literal is
  // implied by the clause.
  if (depth > 0 && a.removable()) return 1;
  if (a.reason == DECISION_REASON || a.poisoned()) return -1;
  // A clause literal that is alone on its level cannot be implied by the rest, since its reasons
  // lead back to the decision of that level without meeting another clause literal. With 'order'
  // set, deeper literals are given up by the same test to save the walk.
  if ((depth == 0 || order) && frames[a.level].used <= 1) return -1;
  return 0;
}

// A literal is redundant if all other literals of its reason are in the clause or themselves
// redundant: with c implied by the reason {NOT(c), a, b}, a clause {a, b, c} can lose c. Reaching
// the depth limit or a missing clause answers false, which merely keeps the literal.
bool ksat_solver::minimize_reference(bool order, unsigned reason, unsigned lit, unsigned depth) {
  const clause* c = doveru_dereference_clause(reason);
  if (!c) return false;
  if (opt(minimize_ticks) > 0) statistics.inc(st::search_ticks);
  const unsigned d = depth == c_max_depth ? depth : depth + 1;
  const uint64_t max_depth = static_cast<uint64_t>(opt(minimize_depth));
  for (unsigned other : *c) {
    if (other == NOT(lit)) continue;
    if (d >= max_depth) return false;
    if (!minimize_literal(order, other, d)) return false;
  }
  return true;
}

// Follows a chain of binary reasons in a loop rather than by recursion, so long chains use no call
// stack and no depth. All variables passed on the way share the final answer and are marked with
// it at the end.
bool ksat_solver::minimize_binary(bool order, unsigned other, unsigned depth) {
  // Nested calls use the same stack above this mark and cut it back before returning. A size is
  // kept rather than a pointer because their pushes can move the storage.
  const size_t saved = minimize_stack.size();
  unsigned x = other;
  bool result;
  for (;;) {
    const assigned_t& a = assigned[IDX(x)];
    if (a.level == 0 || a.removable()) {
      result = true;
      break;
    }
    if (a.reason == DECISION_REASON || a.poisoned()) {
      result = false;
      break;
    }
    if (order && frames[a.level].used <= 1) {
      result = false;
      break;
    }
    // Only undecided variables are recorded; one that ends the chain at once already has its
    // answer.
    minimize_stack.push_back(IDX(x));
    if (a.binary()) {
      x = a.reason;
      continue;
    }
    const unsigned d = depth == c_max_depth ? depth : depth + 1;
    result = minimize_reference(order, a.reason, x, d);
    break;
  }
  for (size_t i = saved; i < minimize_stack.size(); i++) {
    const unsigned idx = minimize_stack[i];
    assigned_t& a = assigned[idx];
    if (result) {
      if (!a.removable()) {
        a.set(removable_bit);
        removable.push_back(idx);
      }
    } else if (!a.poisoned()) {
      a.set(poisoned_bit);
      poisoned.push_back(idx);
    }
  }
  minimize_stack.resize(saved);
  return result;
}

bool ksat_solver::minimize_literal(bool order, unsigned lit, unsigned depth) {
  const int index = minimized_index(order, lit, depth);
  bool result;
  if (index) {
    result = index > 0;
  } else {
    const assigned_t& a = assigned[IDX(lit)];
    result = a.binary() ? minimize_binary(order, a.reason, depth) : minimize_reference(order, a.reason, lit, depth);
  }
  // The result for a clause literal is not cached: it already carries the removable mark and keeps
  // it, as it may still justify the removal of others.
  if (depth == 0) return result;
  assigned_t& a = assigned[IDX(lit)];
  if (result) {
    if (!a.removable()) {
      a.set(removable_bit);
      removable.push_back(IDX(lit));
    }
  } else if (!a.poisoned()) {
    a.set(poisoned_bit);
    poisoned.push_back(IDX(lit));
  }
  return result;
}

bool ksat_solver::doveru_minimize_literal(unsigned lit, bool literal_in_clause) {
  // Depth 1 for a literal outside the clause lets its cached removable mark count; a clause
  // literal needs depth 0 so that its own mark is ignored.
  const unsigned depth = literal_in_clause ? 0 : 1;
  if (depth >= static_cast<uint64_t>(opt(minimize_depth))) return false;
  return minimize_literal(false, lit, depth);
}

// Marks all clause literals removable, then drops those implied by the others. Slot 0 must already
// hold the negated UIP, so this runs after a successful deduction, and shrinking relies on the
// marks set here.
void ksat_solver::doveru_minimize_clause() {
  profile_scope scope(profiling, pm_minimize);
  if (clause_stack.empty() || !is_valid_literal(clause_stack[0])) {
    ZR_LOGF(error, ksat, "doveru_minimize_clause", "Error in minimizing clause. Lit=<%d>",
            clause_stack.empty() ? -1 : static_cast<int>(clause_stack[0]));
    return;
  }
  for (unsigned lit : clause_stack) {
    assigned_t& a = assigned[IDX(lit)];
    if (!a.removable()) {
      a.set(removable_bit);
      removable.push_back(IDX(lit));
    }
  }
  // At these shrink settings the minimization is done literal by literal while shrinking, and only
  // the marks are needed from here.
  if (shrink > 2) return;
  unsigned minimized = 0;
  if (opt(minimize_depth) != 0) {
    // Runs from the back and stops before index 0, so the UIP is never removed. Dropped literals
    // become INVALID_LIT first and are squeezed out in one pass afterwards, keeping the order.
    for (size_t i = clause_stack.size(); i-- > 1;) {
      if (minimize_literal(true, clause_stack[i], 0)) {
        clause_stack[i] = INVALID_LIT;
        ++minimized;
      }
    }
  }
  size_t j = 0;
  for (unsigned lit : clause_stack)
    if (lit != INVALID_LIT) clause_stack[j++] = lit;
  clause_stack.resize(j);
  statistics.add(st::literals_minimized, minimized);
  doveru_reset_poisoned();
}

// ------------------------------------------------------------------------------------------
// Shrinking.

int ksat_solver::shrink_literal(unsigned block_level, unsigned lit) {
  // Returns 1 for a literal newly marked on the block's level, 0 if nothing is left to do for it,
  // and -1 if it prevents shrinking. A literal from a lower level must be implied by the clause,
  // or the shrunken clause would need it as an extra literal. Up to shrink 2 only the existing
  // mark counts; above that, minimization is tried on it.
  assigned_t& a = assigned[IDX(lit)];
  if (a.level == 0 || a.shrinkable()) return 0;
  if (a.level < block_level) {
    if (a.removable()) return 0;
    if (shrink <= 2) return -1;
    return doveru_minimize_literal(lit, false) ? 0 : -1;
  }
  a.set(shrinkable_bit);
  shrinkable.push_back(IDX(lit));
  return 1;
}

// Marks the other literals of the reason and returns how many became open. Once 'failed' is set
// the partial count is of no use, and shrink_block discards the attempt.
unsigned ksat_solver::shrink_along_large(unsigned block_level, unsigned uip, unsigned reason, bool& failed) {
  const clause* c = doveru_dereference_clause(reason);
  if (!c) {
    ZR_LOGF(error, ksat, "shrink_along_large", "Unable to shrink along large (ref = <%d>)", static_cast<int>(reason));
    return 0;
  }
  if (opt(minimize_ticks) > 0) statistics.inc(st::search_ticks);
  unsigned open = 0;
  for (unsigned other : *c) {
    if (other == uip) continue;
    const int r = shrink_literal(block_level, other);
    if (r < 0) {
      failed = true;
      return open;
    }
    open += static_cast<unsigned>(r);
  }
  return open;
}

unsigned ksat_solver::shrink_along_binary(unsigned block_level, unsigned, unsigned other) {
  return shrink_literal(block_level, other) == 1 ? 1 : 0;
}

unsigned ksat_solver::shrink_along_reason(unsigned block_level, unsigned uip, bool resolve_large, bool& failed) {
  if (!is_valid_literal(uip)) return 0;
  const assigned_t& a = assigned[IDX(uip)];
  if (a.binary()) return shrink_along_binary(block_level, uip, a.reason);
  // With shrink at 1 only binary reasons are followed, so meeting a larger one ends the attempt.
  if (!resolve_large) {
    failed = true;
    return 0;
  }
  return shrink_along_large(block_level, uip, a.reason, failed);
}

// Everything marked during a successful walk is implied by the block's new literal, so blocks
// handled later may treat it as removable.
void ksat_solver::mark_shrinkable_as_removable() {
  while (!shrinkable.empty()) {
    const unsigned idx = shrinkable.back();
    shrinkable.pop_back();
    assigned_t& a = assigned[idx];
    a.clear(shrinkable_bit);
    if (!a.removable()) {
      a.set(removable_bit);
      removable.push_back(idx);
    }
  }
}

// Replaces the whole block by the negated UIP in its first slot and returns the number of literals
// saved: a block of 4 gives 3. The freed slots are squeezed out later by doveru_shrink_clause.
unsigned ksat_solver::shrunken_block(unsigned* block_begin, unsigned* block_end, unsigned uip) {
  unsigned count = 0;
  for (unsigned* p = block_begin; p != block_end; ++p) {
    if (*p != INVALID_LIT) ++count;
    *p = INVALID_LIT;
  }
  *block_begin = NOT(uip);
  assigned_t& u = assigned[IDX(uip)];
  // The UIP may be a variable that deduction never visited, so it has to join 'analyzed' to keep
  // flag and list in step.
  if (!u.analyzed()) {
    u.set(analyzed_bit);
    analyzed.push_back(IDX(uip));
  }
  mark_shrinkable_as_removable();
  return count - 1;
}

unsigned ksat_solver::push_literals_of_block(unsigned* block_begin, unsigned* block_end, unsigned block_level) {
  unsigned open = 0;
  for (unsigned* p = block_begin; p != block_end; ++p) open += static_cast<unsigned>(shrink_literal(block_level, *p));
  return open;
}

// Repeats the first-UIP walk within one level, starting from the block's literals, to find a
// single literal that implies them all. Returns the number of literals saved, or 0 if there is no
// such literal within the allowed reasons. A failure leaves the block as it was, because only
// marks have been set until then.
unsigned ksat_solver::shrink_block(unsigned* block_begin, unsigned* block_end, unsigned block_level, unsigned max_trail) {
  unsigned open = push_literals_of_block(block_begin, block_end, block_level);
  const bool resolve_large = shrink > 1;
  bool failed = false;
  // the walk starts at the block's last trail position and takes the first trail entry when
  // nothing shrinkable lies above it
  size_t pos = static_cast<size_t>(max_trail) + 1;
  for (;;) {
    unsigned uip = INVALID_LIT;
    while (pos > 0) {
      const unsigned lit = trail[--pos];
      if (pos == 0 || assigned[IDX(lit)].shrinkable()) {
        uip = lit;
        break;
      }
    }
    if (uip == INVALID_LIT || !is_valid_literal(uip)) {
      reset_shrinkable();
      return 0;
    }
    // With one marked literal still open, the one just found on the trail is the block's UIP.
    if (open == 1) return shrunken_block(block_begin, block_end, uip);
    open += shrink_along_reason(block_level, uip, resolve_large, failed);
    --open;
    if (failed) {
      reset_shrinkable();
      return 0;
    }
  }
}

// Fallback for a block that did not shrink: its literals are tested one by one, and the slots of
// dropped ones are left as INVALID_LIT.
unsigned ksat_solver::minimize_block(unsigned* block_begin, unsigned* block_end) {
  unsigned minimized = 0;
  for (unsigned* q = block_begin; q != block_end; ++q) {
    if (*q != INVALID_LIT && doveru_minimize_literal(*q, true)) {
      *q = INVALID_LIT;
      ++minimized;
    }
  }
  return minimized;
}

// Cuts the next block off the back of the clause and expects literals sorted by falling level.
// With levels 9, 6, 6, 4, 4 the first call returns index 3 with level 4, the next index 1 with
// level 6, the last index 0. 'max_trail' becomes the highest trail position in the block, where
// the walk of shrink_block starts. An invalid last literal gives an empty block, which ends the
// caller's loop.
unsigned* ksat_solver::next_block(unsigned* begin, unsigned* end, unsigned& block_level, unsigned& max_trail) {
  unsigned* p = end;
  max_trail = 0;
  bool first = true;
  while (p != begin) {
    const unsigned lit = p[-1];
    if (!is_valid_literal(lit)) {
      ZR_LOGF(error, ksat, "next_block", "Invalid literal <%d> in next_block().", static_cast<int>(lit));
      break;
    }
    const assigned_t& a = assigned[IDX(lit)];
    if (first) {
      block_level = a.level;
      first = false;
    } else if (a.level > block_level) {
      break;
    }
    if (a.trail > max_trail) max_trail = a.trail;
    --p;
  }
  return p;
}

void ksat_solver::minimize_and_shrink_block(unsigned* block_begin, unsigned* block_end, unsigned block_level,
                                            unsigned max_trail, unsigned& total_shrunken, unsigned& total_minimized) {
  // One literal cannot be replaced by fewer, and being alone on its level it cannot be minimized
  // either. This also keeps the UIP when it forms its own block.
  if (block_end - block_begin == 1) return;
  const unsigned shrunken = shrink_block(block_begin, block_end, block_level, max_trail);
  if (shrunken) {
    total_shrunken += shrunken;
    return;
  }
  const unsigned minimized = minimize_block(block_begin, block_end);
  total_minimized += minimized;
  // Minimized literals count in both totals, so the shrunken statistic includes them.
  total_shrunken += minimized;
}

// Handles the clause block by block from the back, so marks gained on lower levels help the higher
// ones. Needs the removable marks of doveru_minimize_clause.
void ksat_solver::doveru_shrink_clause() {
  profile_scope scope(profiling, pm_shrink);
  unsigned total_shrunken = 0, total_minimized = 0;
  if (!clause_stack.empty()) {
    // These pointers stay valid because the clause is not resized before the last block is done.
    unsigned* const begin = clause_stack.data();
    unsigned* end = begin + clause_stack.size();
    while (end != begin) {
      unsigned block_level = 0, max_trail = 0;
      unsigned* block_begin = next_block(begin, end, block_level, max_trail);
      if (block_begin == end) {
        ZR_LOGF(error, ksat, "minimize_and_shrink_block", "Block is empty in minimize_and_shrink_block()");
        break;
      }
      minimize_and_shrink_block(block_begin, end, block_level, max_trail, total_shrunken, total_minimized);
      end = block_begin;
    }
    size_t j = 0;
    for (unsigned lit : clause_stack)
      if (lit != INVALID_LIT) clause_stack[j++] = lit;
    clause_stack.resize(j);
  }
  statistics.add(st::literals_shrunken, total_shrunken);
  statistics.add(st::literals_min_shrunken, total_minimized);
  doveru_reset_poisoned();
}

}  // namespace kis
