// Arena garbage collection: the sparse form during search (with root-level simplification,
// optional variable compaction and rewatching) and the dense form of elimination.
#include <algorithm>
#include <cstring>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Filters the list in place, with p reading and q writing behind it. Binary watches take one unit
// and large ones two. Large watches at or beyond 'start' are dropped because the sweep may move
// those clauses; rewatch_clauses enters them again.
void ksat_solver::flush_watched_clauses_by_literal(unsigned lit, bool compact, unsigned start) {
  const int8_t fixed = root_value(lit);
  const unsigned new_lit = compact ? compacted_literal(lit) : lit;
  watch_block& b = watches[lit];
  watch_unit* p = block_begin(b);
  watch_unit* end = block_end(b);
  watch_unit* q = p;
  while (p != end) {
    const watch_unit u = *p++;
    if (is_binary(u)) {
      const unsigned other = watch_lit(u);
      // an invalid other literal names no clause: dropped before it is looked up (and, since it
      // names no variable, not deleted as a clause)
      if (other == INVALID_LIT) continue;
      const unsigned new_other = compact ? compacted_literal(other) : other;
      // Root values are looked up under the old numbering, which stays in force until
      // doveru_finalize_compacting. A binary clause with either literal true at the root is
      // satisfied and goes.
      const bool drop = new_other == INVALID_LIT || fixed > 0 || root_value(other) > 0;
      if (drop) {
        // A satisfied binary clause is dropped from both lists but must be deleted once. With
        // literals 4 and 9, list 4 reports the deletion and list 9 just drops its unit.
        if (lit < other) doveru_delete_binary(is_redundant(u), lit, other);
        continue;
      }
      *q++ = watch_unit{new_other, static_cast<uint8_t>((u.flags & (W_REDUNDANT | W_CARRIED)) | W_BINARY | W_VALID)};
      continue;
    }
    if (p == end) break;
    const watch_unit ref = *p++;
    if (watch_ref(ref) >= start || fixed != 0) continue;
    *q++ = u;
    *q++ = ref;
  }
  doveru_resize_vector(b, static_cast<uint64_t>(q - block_begin(b)));
  // The list moves to its compacted slot, and the old slot is reset so that two slots never refer
  // to the same block.
  if (compact && new_lit != INVALID_LIT && fixed == 0 && new_lit < lit) {
    watches[new_lit] = b;
    b = watch_block();
  }
}

// The ascending order matters when compacting: a list moves only to a lower slot, and that slot
// has already been flushed when it is overwritten.
void ksat_solver::flush_all_watched_clauses(bool compact, unsigned start) {
  for (unsigned idx = 0; idx < vars; idx++) {
    flush_watched_clauses_by_literal(LIT(idx), compact, start);
    flush_watched_clauses_by_literal(NOT(LIT(idx)), compact, start);
  }
}

// Finds the literal a reason clause has forced, as the first one that is true. The clause and
// 'values' must use the same numbering, so during a compacting sweep, where literals are already
// renumbered, this cannot be used.
unsigned ksat_solver::get_forced(const clause& c) const {
  for (unsigned lit : c)
    if (values[lit] == 1) return lit;
  return INVALID_LIT;
}

void ksat_solver::get_forced_and_update_large_reason(clause* c) { update_large_reason(get_forced(*c), c); }

// A null pointer, or a clause at or past the new end, turns into INVALID_REF, so the marker never
// points behind the kept clauses.
void ksat_solver::update_first_reducible(const clause* end, clause* c) {
  first_reducible = c && c < end ? clause_ref(c) : INVALID_REF;
}

void ksat_solver::update_last_irredundant(const clause* end, clause* c) {
  last_irredundant = c && c < end ? clause_ref(c) : INVALID_REF;
}

// Points the forced variable's reason at the clause's new position and clears the flag that
// requested this. Without a forced literal the flag stays set and no assignment changes.
void ksat_solver::update_large_reason(unsigned forced, clause* c) {
  if (forced == INVALID_LIT) {
    KSAT_LOG_AT(error, "update_large_reason", 149, "update_large_reason: forced == INVALID_LIT(%d) ", -1);
    return;
  }
  assigned_t& a = assigned[IDX(forced)];
  const unsigned ref = clause_ref(c);
  if (a.reason != ref) a.reason = ref;
  c->clear(reason_flag);
}

// Slides surviving clauses down from src to dst, strips literals false at the root, and turns
// clauses shrunk to two literals into watches. Since dst never passes src, nothing unread is
// overwritten. The result is where move_redundant_clauses_to_end has to start, or INVALID_REF if
// the order is already right.
unsigned ksat_solver::sparse_sweep_garbage_clauses(bool compact, unsigned start) {
  const size_t end = arena.size();
  size_t src = start;
  size_t dst = start;
  unsigned first_reducible_dst = INVALID_REF;
  unsigned first_redundant_dst = INVALID_REF;
  // the running last irredundant clause: the marker's clause while the sweep has not met it;
  // once it is removed, the clause at 'start' (none when the sweep starts at the beginning)
  unsigned last_irredundant_dst = start && last_irredundant != INVALID_REF ? last_irredundant : INVALID_REF;
  const unsigned reset_last = start ? start : INVALID_REF;
  size_t src_index = 0;
  // The proof hears of shortened and removed clauses only in debug mode with the proof switch on;
  // the checker hears of them whenever it checks: else it keeps the long clause and later finds
  // no clause to remove when the solver deletes the short one.
  const bool to_checker = debug_mode && checking;
  const bool to_proof = debug_mode && proof && proving();
  const bool bookkeeping = to_checker || to_proof;
  std::vector<unsigned> added_lits, removed_lits;
  size_t garbage = 0, satisfied_count = 0, flushed = 0;
  while (src < end) {
    clause* c = ref_clause(static_cast<unsigned>(src));
    ++src_index;
    if (c->garbage()) {
      // No notice to checker or proof here: doveru_mark_clause_as_garbage gave it when the clause
      // was marked.
      if (last_irredundant_dst == src) last_irredundant_dst = reset_last;
      src = doveru_delete_clause(c);
      ++garbage;
      continue;
    }
    // The next position and the header fields are read before any write, because the target may
    // overlap this very clause.
    const size_t next = next_clause_ref(src);
    const unsigned glue = c->glue;
    const uint8_t cflags = static_cast<uint8_t>(c->flags & ~(garbage_flag | shrunken_flag));
    const uint8_t used = c->used;
    const unsigned size = c->size;
    const bool redundant = c->redundant();
    // first pass: what stays of the clause
    bool satisfied = false;
    unsigned kept = 0, forced = INVALID_LIT, other = INVALID_LIT, trues = 0;
    // Literals assigned above the root stay in the clause but identify its role as a reason. For
    // true on level 3, false on level 0 and false on level 2, kept is 2, forced is the first
    // literal and other is the third.
    for (unsigned i = 0; i < size; i++) {
      const unsigned lit = c->lits[i];
      if (lit >= 2 * vars) break;  // reported while the literals are written below
      const int8_t v = values[lit];
      if (v && assigned[IDX(lit)].level == 0) {
        if (v > 0) {
          satisfied = true;
          break;
        }
        continue;
      }
      ++kept;
      if (v > 0) {
        forced = lit;
        ++trues;
      } else if (v < 0) {
        other = lit;
      }
    }
    // A reason clause has exactly one true literal; with two or more, none can be named as the
    // forced one.
    if (trues != 1) forced = INVALID_LIT;
    if (bookkeeping) {
      // Copied now because writing the target can overwrite the source literals. Both lists hold
      // uncompacted literals.
      removed_lits.assign(c->lits, c->lits + size);
      added_lits.clear();
    }
    // This clause was never marked as garbage, so its counter, checker and proof updates happen
    // here, and there are no garbage bytes to take back.
    if (satisfied) {
      statistics.dec(redundant ? st::clauses_redundant : st::clauses_irredundant);
      if (to_checker) doveru_remove_checker_internal(removed_lits.size(), removed_lits.data());
      if (to_proof) doveru_delete_internal_from_proof(removed_lits.size(), removed_lits.data());
      ++satisfied_count;
      if (last_irredundant_dst == src) last_irredundant_dst = reset_last;
      src = next;
      continue;
    }
    const bool simplify = kept >= 2;  // fewer cannot happen after root propagation
    unsigned written = 0;
    unsigned a = INVALID_LIT, b = INVALID_LIT;
    clause* d = ref_clause(static_cast<unsigned>(dst));
    // header first (read fields are saved in locals), then the literals slide down
    d->reserved = 0;
    d->glue = glue;
    d->flags = cflags;
    d->used = used;
    d->spare = 0;
    for (unsigned i = 0; i < size; i++) {
      const unsigned lit = c->lits[i];
      if (lit >= 2 * vars) {
        KSAT_LOG_AT(error, "sparse_sweep_garbage_clauses", 414,
                "Error in sparse_sweep_garbage_clauses: src lit[idx=%d] = `%d`  >  count of lits = `%d` _ {src_index = %zd}",
                static_cast<int>(i), static_cast<int>(lit), static_cast<int>(2 * vars), src_index);
        break;
      }
      if (simplify && values[lit] < 0 && assigned[IDX(lit)].level == 0) {
        ++flushed;
        continue;
      }
      if (bookkeeping) added_lits.push_back(lit);
      // The clause and its new watches get the compacted literal, whereas 'forced' and 'other'
      // keep the old number, which still indexes 'assigned' at this point.
      const unsigned out = compact ? compacted_literal(lit) : lit;
      if (written == 0) a = out;
      else if (written == 1) b = out;
      d->lits[written++] = out;
    }
    // dst does not advance for a clause that became binary, so the next survivor overwrites the
    // words just written. The clause still exists as watches, hence the redundant and irredundant
    // counters stay as they are.
    if (written == 2) {
      const bool had_reason = (cflags & reason_flag) != 0;
      // These pushes rely on flush_all_watched_clauses having run: the lists already sit in their
      // compacted slots, and a later flush would compact these literals a second time.
      doveru_push_vectors(watches[a], binary_watch(b, redundant));
      doveru_push_vectors(watches[b], binary_watch(a, redundant));
      if (!redundant && last_irredundant_dst == src) last_irredundant_dst = reset_last;
      if (had_reason) {
        if (other == INVALID_LIT)
          KSAT_LOG_AT(warning, "sparse_sweep_garbage_clauses", 529, "sparse_sweep_garbage_clauses: other == INVALID_LIT(%d)",
                  -1);
        if (forced == INVALID_LIT)
          KSAT_LOG_AT(warning, "sparse_sweep_garbage_clauses", 534, "sparse_sweep_garbage_clauses: forced == INVALID_LIT(%d)",
                  -1);
        if (other != INVALID_LIT && forced != INVALID_LIT) {
          // The arena reference held as reason is about to become meaningless, so it is replaced
          // by the other literal, with the binary bit telling the two kinds apart. In the example
          // above, the first literal gets the third as its reason.
          assigned_t& r = assigned[IDX(forced)];
          r.reason = other;
          r.set(binary_bit);
        }
      }
    } else {
      // Set only after the copy loop, which runs on the saved size, because d and c may be the
      // same clause.
      d->size = written;
      d->searched = 2;
      if (cflags & reason_flag) update_large_reason(forced, d);
      const unsigned dref = static_cast<unsigned>(dst);
      if (redundant) {
        if (first_redundant_dst == INVALID_REF) first_redundant_dst = dref;
        // dst only grows, so the first hit is the lowest reference, while last_irredundant_dst is
        // overwritten by each later irredundant clause.
        if (!d->keep() && first_reducible_dst == INVALID_REF) first_reducible_dst = dref;
      } else {
        last_irredundant_dst = dref;
      }
      dst += clause_words(written);
    }
    if (bookkeeping && written != size) {
      if (to_checker) {
        // The short clause is added before the long one is removed, because its check by unit
        // propagation needs the long one. The proof keeps the same order.
        doveru_check_and_add_internal(added_lits.size(), added_lits.data());
        doveru_remove_checker_internal(removed_lits.size(), removed_lits.data());
      }
      if (to_proof) {
        doveru_add_lits_to_proof(added_lits.size(), added_lits.data());
        doveru_delete_internal_from_proof(removed_lits.size(), removed_lits.data());
      }
    }
    src = next;
  }
  const clause* end_clause = ref_clause(static_cast<unsigned>(dst));
  update_first_reducible(end_clause, first_reducible_dst == INVALID_REF ? nullptr : ref_clause(first_reducible_dst));
  update_last_irredundant(end_clause, last_irredundant_dst == INVALID_REF ? nullptr : ref_clause(last_irredundant_dst));
  const size_t bytes = (end - dst) * sizeof(dsize_t);
  if (!quiet && phase_lines_on()) {
    if (flushed)
      ksat_phase("collect", st::garbage_collections,
                 zr::ssb("flushed %zu falsified literals in large clauses", flushed).c_str());
    if (satisfied_count)
      ksat_phase("collect", st::garbage_collections,
                 zr::ssb("flushed %zu satisfied large clauses %.0f%%", satisfied_count,
                         percent(satisfied_count, satisfied_count + garbage))
                     .c_str());
    if (garbage)
      ksat_phase("collect", st::garbage_collections,
                 zr::ssb("flushed %zu large garbage clauses %.0f%%", garbage, percent(garbage, satisfied_count + garbage))
                     .c_str());
    ksat_phase("collect", st::garbage_collections, zr::ssb("collected %s in total", byte_size_text(bytes).c_str()).c_str());
  }
  if (metrics && !quiet) statistics.add(st::allocated_collected, bytes);
  statistics.add(st::flushed, flushed);
  // Redundant clauses should follow the irredundant ones. With the first redundant clause at 40
  // and the last irredundant one at 90, below dst, the result is 40; with the last irredundant one
  // at 25 nothing is out of order and the result is INVALID_REF.
  const unsigned result = first_redundant_dst != INVALID_REF && last_irredundant_dst != INVALID_REF &&
                                  last_irredundant_dst > first_redundant_dst &&
                                  last_irredundant_dst < dst
                              ? first_redundant_dst
                              : INVALID_REF;
  if (dst > end) {
    KSAT_LOG_AT(error, "sparse_sweep_garbage_clauses", 682, "Error in m_arena.set_end(): new size = %zd, end pos = %zd",
            dst, end);
  } else {
    arena.resize(dst);
  }
  doveru_shrink_arena();
  return result;
}

// Irredundant clauses slide down over the redundant ones, which wait in a buffer and are then
// appended in their old order. From start 40, with redundant 10 words, irredundant 6 and redundant
// 8, the irredundant clause lands at 40 and the redundant ones at 46 and 56, ending at 64 as
// before.
void ksat_solver::move_redundant_clauses_to_end(unsigned start) {
  statistics.inc(st::moved);
  if (!doveru_dereference_clause(start)) return;
  const size_t end = arena.size();
  const size_t bytes = (end - start) * sizeof(dsize_t);
  if (!quiet && phase_lines_on())
    ksat_phase("move", st::moved,
               zr::ssb("moving redundant clauses of %s to the end", byte_size_text(bytes).c_str()).c_str());
  // Moving a clause invalidates the reference stored as a reason. The flag set beforehand travels
  // with the clause, so each loop below can recognise a reason at its new place and repair it.
  doveru_mark_reason_clauses(start);
  std::vector<dsize_t> buffer;
  buffer.reserve(end - start);
  unsigned running_last_irredundant = last_irredundant;
  size_t dst = start;
  for (size_t src = start; src < end;) {
    clause* c = ref_clause(static_cast<unsigned>(src));
    // The length follows from the size alone, since the sweep has just written these clauses
    // without gaps.
    const size_t words = clause_words(c->size);
    if (c->redundant()) {
      buffer.insert(buffer.end(), arena.begin() + static_cast<long>(src), arena.begin() + static_cast<long>(src + words));
    } else {
      if (dst != src) std::memmove(arena.data() + dst, arena.data() + src, words * sizeof(dsize_t));
      clause* d = ref_clause(static_cast<unsigned>(dst));
      if (d->reason()) get_forced_and_update_large_reason(d);
      running_last_irredundant = static_cast<unsigned>(dst);
      dst += words;
    }
    src += words;
  }
  unsigned reducible = INVALID_REF;
  // Fits exactly: the buffered words are the ones the irredundant clauses left free between dst
  // and end.
  std::memcpy(arena.data() + dst, buffer.data(), buffer.size() * sizeof(dsize_t));
  for (size_t ref = dst; ref < end;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    if (c->reason()) get_forced_and_update_large_reason(c);
    if (!c->keep() && reducible == INVALID_REF) reducible = static_cast<unsigned>(ref);
    ref += clause_words(c->size);
  }
  first_reducible = reducible;
  // If the loop met no irredundant clause, the earlier marker is carried over.
  last_irredundant = running_last_irredundant != INVALID_REF && running_last_irredundant < end ? running_last_irredundant
                                                                                                 : INVALID_REF;
}

// Restores the two blocking watches of each clause from 'start' on, which the flush had dropped.
// Clauses below 'start' did not move and are not visited.
void ksat_solver::rewatch_clauses(unsigned start) {
  const size_t end = arena.size();
  if (!doveru_dereference_clause(start)) return;
  for (size_t ref = start; ref < end;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    const size_t next = next_clause_ref(ref);
    if (c->size == 0) {
      KSAT_LOG_AT(warning, "rewatch_clauses", 726, "rewatch_clauses: clause size = 0; (%d)", 0);
      return;
    }
    // Sorting has to come first, because the watched literals and their blockers are taken from
    // positions 0 and 1.
    if (doveru_sort_literals(c->size, c->lits)) {
      c->searched = 2;
      doveru_push_blocking_watch(watches[c->lits[0]], c->lits[1], static_cast<unsigned>(ref));
      doveru_push_blocking_watch(watches[c->lits[1]], c->lits[0], static_cast<unsigned>(ref));
    }
    ref = next;
  }
}

// The order of steps is binding. The literal mapping must exist before the flush and the sweep use
// it; the sweep still reads values and assignments under the old numbering, so finalizing follows
// it; moving reads values through the new literals, so it follows finalizing. Rewatching comes
// last, when references no longer change.
void ksat_solver::doveru_sparse_collect(bool compact, unsigned start) {
  profile_scope scope(profiling, pm_collect);
  statistics.inc(st::garbage_collections);
  statistics.inc(st::sparse_garbage_colls);
  doveru_report(true, 'G', "garbage_collection");
  unsigned kept_fixed = INVALID_LIT;
  unsigned new_vars = vars;
  if (compact) new_vars = doveru_compact_literals(kept_fixed);
  flush_all_watched_clauses(compact, start);
  const unsigned ref = sparse_sweep_garbage_clauses(compact, start);
  if (compact) doveru_finalize_compacting(new_vars, kept_fixed);
  if (ref != INVALID_REF) move_redundant_clauses_to_end(ref);
  rewatch_clauses(start);
  doveru_report(true, 'C', "rewatch_clauses");
  statistics.check_statistics();
}

// Packs the whole arena from position 0 and copies clauses word for word. Unlike the sparse sweep
// it looks at no values, strips no literals and updates neither watches nor reasons.
void ksat_solver::dense_sweep_garbage_clauses() {
  const size_t end = arena.size();
  size_t dst = 0;
  size_t garbage = 0;
  unsigned reducible = INVALID_REF;
  unsigned last_irr = INVALID_REF;
  for (size_t src = 0; src < end;) {
    clause* c = ref_clause(static_cast<unsigned>(src));
    if (c->garbage()) {
      src = doveru_delete_clause(c);
      ++garbage;
      continue;
    }
    const size_t next = next_clause_ref(src);
    // Just the words needed for the current size are copied, while 'next' is where the source
    // continues. Any gap between them disappears, which is why the shrunken flag is cleared on the
    // copy.
    const size_t words = clause_words(c->size);
    if (dst != src) std::memmove(arena.data() + dst, arena.data() + src, words * sizeof(dsize_t));
    clause* d = ref_clause(static_cast<unsigned>(dst));
    d->clear(garbage_flag);
    d->clear(shrunken_flag);
    if (d->redundant()) {
      if (!d->keep() && reducible == INVALID_REF) reducible = static_cast<unsigned>(dst);
    } else {
      // Overwritten by each irredundant clause, so it ends as the highest such position;
      // 'reducible' keeps the first hit.
      last_irr = static_cast<unsigned>(dst);
    }
    dst += words;
    src = next;
  }
  const clause* end_clause = ref_clause(static_cast<unsigned>(dst));
  update_first_reducible(end_clause, reducible == INVALID_REF ? nullptr : ref_clause(reducible));
  update_last_irredundant(end_clause, last_irr == INVALID_REF ? nullptr : ref_clause(last_irr));
  const size_t bytes = (end - dst) * sizeof(dsize_t);
  if (!quiet && phase_lines_on()) {
    ksat_phase("collect", st::garbage_collections, zr::ssb("flushed <%zu> large garbage clauses", garbage).c_str());
    ksat_phase("collect", st::garbage_collections, zr::ssb("collected %s in total", byte_size_text(bytes).c_str()).c_str());
  }
  if (metrics) statistics.add(st::allocated_collected, bytes);
  if (dst > end) {
    KSAT_LOG_AT(error, "dense_sweep_garbage_clauses", 867, "Error in m_arena.set_end(): new size = %zd, end pos = %zd",
            dst, end);
  } else {
    arena.resize(dst);
  }
  doveru_shrink_arena();
}

// Neither flushes nor rebuilds watch lists; the last call is only a report. Once a garbage clause
// has been squeezed out, references to clauses behind it no longer match, so the caller has to
// build its lists anew.
void ksat_solver::doveru_dense_collect() {
  profile_scope scope(profiling, pm_collect);
  statistics.inc(st::garbage_collections);
  statistics.inc(st::dense_garbage_colls);
  doveru_report(true, 'G', "garbage_collection");
  dense_sweep_garbage_clauses();
  doveru_report(true, 'C', "rewatch_clauses");
}

}  // namespace kis
