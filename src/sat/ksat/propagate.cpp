// Unit propagation over the watch lists during search and beyond conflicts; trail flushing and
// reason marking.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// A binary clause lives only in the watch lists, so a conflict on one is written into this fixed
// buffer to look like a clause. The next binary conflict overwrites it, so a caller must use the
// result before propagating further.
clause* ksat_solver::conflict_ptr() { return reinterpret_cast<clause*>(conflict_words); }

void ksat_solver::report_watch_block_size(unsigned lit, const watch_block& block) const {
  KSAT_LOG_AT(warning, "propagate_literal_full", 165, "Invalid size [%zd] in watch_block <%d>. (capacity = %zd)",
          static_cast<size_t>(block.size), static_cast<int>(lit), static_cast<size_t>(block.capacity));
}

void ksat_solver::report_invalid_tail(size_t p, size_t q) const {
  KSAT_LOG_AT(warning, "propagate_literal_full", 222, "<tail> has invalid value: p = %zd, q = %zd", p, q);
}

void ksat_solver::report_reference_beyond_arena(unsigned ref) const {
  KSAT_LOG_AT(error, "doveru_unchecked_dereference_clause", 284, "Clause reference (%d) >= arena size [%zu]. (returned null)",
          static_cast<int>(ref), arena.size());
}

void ksat_solver::report_clause_not_in_arena(unsigned ref) const {
  KSAT_LOG_AT(error, "doveru_dereference_clause", 311, "Error: clause is not in arena: ref = <%d> (returned null)",
          static_cast<int>(ref));
}

void ksat_solver::report_delayed_triple(unsigned lit, watch_unit blocking) const {
  if (is_binary(blocking))
    KSAT_LOG_AT(warning, "doveru_watch_large_delayed", 39, "Error in watch large (triple) delayed: watch lit (%d) binary flag",
            static_cast<int>(blocking.value));
  else
    KSAT_LOG_AT(warning, "doveru_watch_large_delayed", 45,
            "Error in watch large (triple) delayed: lit(%d) >= literal count (%d)", static_cast<int>(lit),
            static_cast<int>(2 * vars));
}

void ksat_solver::report_level_other(unsigned other) const {
  KSAT_LOG_AT(error, "doveru_assignment_level", 87, "assignment level: other (%d) > lit count (%d)", static_cast<int>(other),
          static_cast<int>(2 * vars));
}

void ksat_solver::report_level_value(unsigned other) const {
  KSAT_LOG_AT(error, "doveru_assignment_level", 93, "assignment level: values[other] >= 0. (other = %d, value = %d)",
          static_cast<int>(other), static_cast<int>(values[other]));
}

// Visits the watches of the negation of the true literal 'lit'. New watches of moved clauses are
// parked in 'delayed' and pushed after the list is done, so the list being read never moves.
template <propagation_type type>
clause* ksat_solver::propagate_literal(const clause* ignore, unsigned lit) {
  const unsigned not_lit = NOT(lit);
  watch_block& block = watches[not_lit];
  // Clamping to the capacity keeps the scan below from running past the block into units that
  // belong to other literals.
  if (block.capacity < block.size) {
    report_watch_block_size(lit, block);
    block.size = block.capacity;
  }
  const uint64_t size = block.size;
  // Estimates the memory cost of reading the list: 1 for an empty list, 2 for 1 to 32 units, 3 for
  // 33 to 64. Each clause visited and each assignment adds one more.
  uint64_t ticks = size ? 2 + (size - 1) / 32 : 1;
  watch_unit* const begin = vectors.data() + block.begin;
  watch_unit* const end = begin + size;
  watch_unit* p = begin;
  // p reads and q writes. A watch is dropped by advancing p alone, and q never overtakes p, so the
  // list is compacted in place.
  watch_unit* q = begin;
  int8_t* const vals = values.data();
  assigned_t* const asg = assigned.data();
  dsize_t* const words = arena.data();
  const size_t arena_words = arena.size();
  // With a limit of 0 in debug mode every reference takes the slow branch, which looks the clause
  // up in the arena before it is used.
  const size_t checked_words = debug_mode ? 0 : arena_words;
  const unsigned lits_count = 2 * vars;
  const unsigned lit_level = asg[IDX(lit)].level;
  clause* res = nullptr;
  while (p != end) {
    // A unit is read as its value and its flag byte; units are written back only once the list
    // has shrunk (q behind p), the two of a large watch together.
    const uint32_t value = p->value;
    const uint8_t flags = p->flags;
    const unsigned kind = flags & (W_BINARY | W_VALID);
    // A binary watch or an empty unit takes one position, while a large watch takes two; stepping
    // by the wrong width would read a clause reference as a literal.
    if (kind != W_VALID) {
      if (q != p) {
        q->value = value;
        q->flags = flags;
      }
      ++p;
      ++q;
      if (kind != (W_BINARY | W_VALID) || value == INVALID_LIT) continue;  // an empty unit stays where it is
      const unsigned other = value;
      const int8_t v = vals[other];
      if (v > 0) continue;
      if (v < 0) {
        clause* c = conflict_ptr();
        c->size = 2;
        // Both literals are false here: not_lit because 'lit' is true, and 'other' by the test
        // above.
        c->lits[0] = not_lit;
        c->lits[1] = other;
        c->put(redundant_flag, flags & W_REDUNDANT);
        // Beyond conflicts the scan goes on and a later conflict replaces this one, so the result
        // is the last conflict in the list; the other modes stop at the first.
        res = c;
        if constexpr (type == propagation_type::beyond_conflicts) continue;
        else break;
      }
      // binary implication on the level of 'lit'
      vals[other] = 1;
      vals[NOT(other)] = -1;
      --unassigned;
      assigned_t& a = asg[IDX(other)];
      // The implied literal takes the level of 'lit', which may be lower than the current decision
      // level.
      a.level = lit_level;
      a.trail = static_cast<unsigned>(trail.size());
      // For a binary reason this field holds the other literal of the clause instead of an arena
      // reference; binary_bit below tells readers which of the two it is.
      a.reason = not_lit;
      a.bits = static_cast<uint16_t>((a.bits & ~c_assign_clear_mask) | binary_bit |
                                     ((flags & W_REDUNDANT) ? redundant_bit : 0));
      trail.push_back(other);
      // Assignments made while probing are not search decisions' consequences, so they leave the
      // saved phases untouched.
      if (!probing) saved_phases[IDX(other)] = NEGATED(other) ? -1 : 1;
      if (lit_level == 0) unit_bookkeeping(other, true);
      ++ticks;
      continue;
    }
    if (value == INVALID_LIT) {  // empty as well
      if (q != p) copy_unit(q, p);
      ++p;
      ++q;
      continue;
    }
    // A large watch: the blocking literal, then the clause reference. p and q stay on the watch
    // until it is done, so that no path holds the positions before and after it at once.
    const unsigned blocking = value;
    const unsigned ref = p[1].value;
    // The watch is copied down before it is examined, so the paths that keep it only advance q and
    // the paths that drop it let the next watch overwrite the copy.
    if (q != p) {
      q[0].value = value;
      q[0].flags = flags;
      q[1].value = ref;
      q[1].flags = p[1].flags;
    }
    // one comparison on the common path: an empty reference unit, a reference beyond the arena
    // and (in debug mode, where the limit is 0) the arena check take the slow branch
    if (static_cast<size_t>(ref) + c_clause_header_words > checked_words) [[unlikely]] {
      if (is_free_unit(p[1])) {
        report_invalid_tail(static_cast<size_t>(p + 2 - begin), static_cast<size_t>(q + 2 - begin));
        p += 2;
        q += 2;
        continue;
      }
      // Tested ahead of the arena checks, so a watch whose blocking literal is true is kept
      // without its reference being looked at.
      if (vals[blocking] > 0) {
        p += 2;
        q += 2;
        continue;
      }
      if (static_cast<size_t>(ref) + c_clause_header_words > arena_words) {
        report_reference_beyond_arena(ref);
        return nullptr;
      }
      if (!doveru_clause_in_arena(reinterpret_cast<clause*>(words + ref))) {
        report_clause_not_in_arena(ref);
        return nullptr;
      }
    } else if (vals[blocking] > 0) [[likely]] {
      p += 2;
      q += 2;
      continue;
    }
    clause* c = reinterpret_cast<clause*>(words + ref);
    if constexpr (type == propagation_type::probing) {
      // The ignored clause keeps its watch but can neither force a literal nor raise a conflict,
      // so the result shows what the remaining clauses imply.
      if (c == ignore) {
        p += 2;
        q += 2;
        continue;
      }
    }
    ++ticks;
    if (c->garbage()) {  // the watch is dropped
      p += 2;
      continue;
    }
    unsigned* const lits = c->lits;
    // The watched literals are the first two, in either order. XOR cancels not_lit without a
    // branch: for literals 6 and 9 with not_lit 9, 6 ^ 9 ^ 9 gives 6.
    const unsigned other = lits[0] ^ lits[1] ^ not_lit;
    const int8_t u = vals[other];
    if (u > 0) {
      // The clause is satisfied by its other watch, so that literal becomes the blocking one and
      // the next visit can skip the clause without reading it.
      q->value = other;
      q->flags = W_VALID;
      p += 2;
      q += 2;
      continue;
    }
    const unsigned csize = c->size;
    unsigned* const lits_end = lits + csize;
    // The search for a non-false literal resumes where the last one was found and then wraps round
    // to position 2. With size 6 and searched 4 it tries 4, 5, 2, 3, which avoids rescanning a
    // long false prefix on each visit.
    unsigned* const middle = lits + c->searched;
    unsigned* r = middle;
    unsigned replacement = INVALID_LIT;
    int8_t rv = -1;
    for (; r != lits_end; ++r) {
      replacement = *r;
      rv = vals[replacement];
      if (rv >= 0) break;
    }
    if (rv < 0) {
      for (r = lits + 2; r != middle; ++r) {
        replacement = *r;
        rv = vals[replacement];
        if (rv >= 0) break;
      }
    }
    if (rv >= 0) {  // the watch moves to the replacement
      c->searched = static_cast<unsigned>(r - lits);
      // Exchanges not_lit with the replacement, so the first two positions again hold the watched
      // literals that the XOR above relies on.
      lits[0] = other;
      lits[1] = replacement;
      *r = not_lit;
      // Pushes the literal to watch, its blocking literal and the reference, in the order
      // doveru_watch_large_delayed reads them. The replacement is not false, so it differs from
      // not_lit and the new watch never belongs to the list being scanned.
      delayed.push_back(value_unit(replacement));
      delayed.push_back(value_unit(other));
      delayed.push_back(watch_unit{ref, p[1].flags});
      ++ticks;
      p += 2;
      continue;
    }
    p += 2;
    q += 2;
    // No literal could replace not_lit, so a false 'other' means the whole clause is false.
    if (u < 0) {
      res = c;
      if constexpr (type == propagation_type::beyond_conflicts) continue;
      else break;
    }
    // 'other' is forced; its level is the highest of the clause's false literals
    unsigned lvl = 0;
    for (unsigned* k = lits; k != lits_end; ++k) {
      const unsigned o = *k;
      if (o == other) continue;
      if (o >= lits_count) {
        report_level_other(o);
        break;
      }
      if (vals[o] >= 0) {
        report_level_value(o);
        break;
      }
      const unsigned l = asg[IDX(o)].level;
      if (l > lvl) {
        lvl = l;
        // No assignment lies above the current level, so the rest of the clause need not be read.
        if (lvl == level) break;
      }
    }
    vals[other] = 1;
    vals[NOT(other)] = -1;
    --unassigned;
    assigned_t& a = asg[IDX(other)];
    a.level = lvl;
    a.trail = static_cast<unsigned>(trail.size());
    a.reason = ref;
    a.bits = static_cast<uint16_t>(a.bits & ~c_assign_clear_mask);
    trail.push_back(other);
    if (!probing) saved_phases[IDX(other)] = NEGATED(other) ? -1 : 1;
    if (lvl == 0) unit_bookkeeping(other, true);
    ++ticks;
  }
  propagation_ticks += ticks;
  // After an early stop the unread units still have to slide down over the gap left by dropped
  // watches; after a full scan p is at the end and nothing is copied.
  if (q != p)
    for (; p != end; ++p, ++q) copy_unit(q, p);
  else
    q = end;  // stopped early with nothing dropped: the rest stays in place
  const uint64_t kept = static_cast<uint64_t>(q - begin);
  if (kept != size) {
    // The tail is turned into free units and counted as usable space. A list of 10 units from
    // which one large watch moved away keeps 8 and releases 2.
    free_units(q, size - kept);
    usable += size - kept;
    block.size = kept;
  }
  // Comes last because pushing may move the storage that begin, p and q point into; the block's
  // new size must already be recorded by then.
  if (!delayed.empty()) doveru_watch_large_delayed();
  return res;
}

template clause* ksat_solver::propagate_literal<propagation_type::search>(const clause*, unsigned);
template clause* ksat_solver::propagate_literal<propagation_type::probing>(const clause*, unsigned);
template clause* ksat_solver::propagate_literal<propagation_type::beyond_conflicts>(const clause*, unsigned);

clause* ksat_solver::propagate_literal_full(const clause* ignore, unsigned lit, propagation_type type) {
  // This entry takes a literal from any caller and checks its range, whereas the trail loops call
  // the template directly.
  if (NOT(lit) >= 2 * vars) {
    KSAT_LOG_AT(error, "is_valid_index", 888, "Invalid literal <%d>. Literal count = <%d>", static_cast<int>(NOT(lit)),
            static_cast<int>(2 * vars));
    return nullptr;
  }
  switch (type) {
    case propagation_type::search: return propagate_literal<propagation_type::search>(ignore, lit);
    case propagation_type::probing: return propagate_literal<propagation_type::probing>(ignore, lit);
    case propagation_type::beyond_conflicts:
      return propagate_literal<propagation_type::beyond_conflicts>(ignore, lit);
  }
  return nullptr;
}

void ksat_solver::doveru_watch_large_delayed() {
  const size_t n = delayed.size();
  // Only complete triples are processed: 7 units give 6 here, and the one left over is reported
  // after the loop.
  const size_t whole = n - n % 3;
  const unsigned lits = 2 * vars;
  const watch_unit* const d = delayed.data();
  size_t i = 0;
  for (; i < whole; i += 3) {
    const unsigned l = d[i].value;
    const uint8_t blocking_flags = d[i + 1].flags;
    // Both tests guard the layout of the triple: a large watch must not start with a binary unit,
    // and the literal has to index an existing watch list.
    if ((blocking_flags & W_BINARY) || l >= lits) {
      report_delayed_triple(l, load_unit(d + i + 1));
      break;
    }
    if (watching) {
      watch_block& block = watches[l];
      push_unit(block, d[i + 1].value, blocking_flags);
      push_unit(block, d[i + 2].value, d[i + 2].flags);
    } else {
      report_blocking_without_watching(d[i + 1].value, d[i + 2].value);
    }
  }
  if (i == whole && n != whole) {
    // a triple cut off after its literal or after its blocking literal
    if (n - whole == 1)
      KSAT_LOG_AT(warning, "doveru_watch_large_delayed", 25, "Error in watch large (triple) delayed, lit = <%d>",
              static_cast<int>(delayed[whole].value));
    else
      KSAT_LOG_AT(warning, "doveru_watch_large_delayed", 33, "Error in watch large (triple) delayed, watch lit = <%d>",
              static_cast<int>(delayed[whole + 1].value));
  }
  delayed.clear();
}

clause* ksat_solver::search_propagate() {
  clause* conflict = nullptr;
  size_t i = propagated;
  while (!conflict && i < trail.size()) conflict = propagate_literal<propagation_type::search>(nullptr, trail[i++]);
  // The index has already moved past the literal that raised the conflict, so that literal counts
  // as propagated in the statistics.
  propagated = i;
  return conflict;
}

void ksat_solver::update_search_propagation_statistics(size_t start) {
  const uint64_t n = static_cast<uint32_t>(propagated - start);
  const uint64_t t = propagation_ticks;
  statistics.add(st::propagations, n);
  statistics.add(st::ticks, t);
  statistics.add(st::search_propagations, n);
  statistics.add(st::search_ticks, t);
  if (stable) {
    statistics.add(st::stable_propagations, n);
    statistics.add(st::stable_ticks, t);
  } else {
    statistics.add(st::focused_propagations, n);
    statistics.add(st::focused_ticks, t);
  }
}

clause* ksat_solver::doveru_search_propagate() {
  profiling.start(pm_propagate);
  const size_t start_pos = propagated;
  // propagate_literal only adds to this counter, so it is reset for each run; otherwise earlier
  // ticks would be counted again.
  propagation_ticks = 0;
  clause* conflict = search_propagate();
  update_search_propagation_statistics(start_pos);
  if (conflict) {
    statistics.inc(st::conflicts);
    // A conflict without any decision refutes the formula. The flag makes sure the empty clause is
    // checked and logged once, even if propagation is called again.
    if (level == 0 && !inconsistent) {
      inconsistent = true;
      doveru_check_and_add_empty();
      doveru_add_empty_to_proof();
    }
  } else if (level == 0 && unflushed) {
    // Flushing waits for a conflict-free run at level 0, when each literal on the trail is a
    // propagated root-level unit and its position is no longer needed.
    doveru_flush_trail();
  }
  profiling.stop(pm_propagate);
  return conflict;
}

// Propagates the whole trail and ignores conflicts: the results are discarded, no conflict is
// counted and 'inconsistent' is left alone.
void ksat_solver::doveru_propagate_beyond_conflicts() {
  profiling.start(pm_propagate);
  propagation_ticks = 0;
  const size_t start_pos = propagated;
  size_t i = propagated;
  while (i < trail.size()) propagate_literal<propagation_type::beyond_conflicts>(nullptr, trail[i++]);
  propagated = i;
  update_search_propagation_statistics(start_pos);
  profiling.stop(pm_propagate);
}

// ------------------------------------------------------------------------------------------
// Trail flush and reason marks.

void ksat_solver::reallocate_trail(size_t, size_t new_size) { trail.reserve(new_size); }

void ksat_solver::doveru_flush_trail() {
  // Only the order of assignment is discarded; the values stay set, and the next literal gets
  // trail position 0.
  trail.clear();
  propagated = 0;
  unflushed = 0;
}

void ksat_solver::doveru_mark_reason_clauses(unsigned start) {
  for (unsigned lit : trail) {
    const assigned_t& a = assigned.at(IDX(lit));
    // A binary reason holds a literal and a decision has no clause, so neither may be
    // dereferenced. Reasons below 'start' are skipped, which limits the marks to clauses from that
    // arena position on.
    if (a.binary() || a.reason < start || a.reason == DECISION_REASON) continue;
    clause* c = doveru_dereference_clause(a.reason);
    if (!c) return;
    c->set(reason_flag);
  }
}

// Has to be called with the same 'start' and an unchanged trail to clear exactly the flags that
// the marking pass set.
void ksat_solver::doveru_unmark_reason_clauses(unsigned start) {
  for (unsigned lit : trail) {
    const assigned_t& a = assigned.at(IDX(lit));
    if (a.binary() || a.reason < start || a.reason == DECISION_REASON) continue;
    clause* c = doveru_dereference_clause(a.reason);
    if (!c) return;
    c->clear(reason_flag);
  }
}

bool ksat_solver::doveru_flush_and_mark_reason_clauses(unsigned start) {
  // Marks are set only if no root-level units await flushing; otherwise the solver backtracks and
  // flushes the trail instead.
  if (unflushed) doveru_backtrack_propagate_and_flush_trail();
  else doveru_mark_reason_clauses(start);
  return true;
}

}  // namespace kis
