// Watch lists: large watches and occurrence entries, flushing, (re)watching and weakening.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

void ksat_solver::report_blocking_without_watching(unsigned blocking, unsigned ref) {
  KSAT_LOG_AT(warning, "doveru_push_blocking_watch", 172,
          "watching is disable in doveru_push_blocking_watch(): blocking <%d>, ref <%u>", static_cast<int>(blocking), ref);
}

// Removes the large watch of clause `ref` by compacting the list in one pass, with `p` reading and
// `q` writing. Binary entries take one unit, large ones two: blocking literal, then reference.
// Removing 5 from [bin, blk5, ref5, blk7, ref7] leaves [bin, blk7, ref7].
bool ksat_solver::doveru_remove_blocking_watch(watch_block& block, unsigned ref) {
  if (!watching) {
    KSAT_LOG_AT(warning, "doveru_remove_blocking_watch", 15, "watching is disabled in remove_blocking_watch(): ref <%u>",
            ref);
    return false;
  }
  watch_unit* const begin = block_begin(block);
  watch_unit* const end = block_end(block);
  watch_unit* p = begin;
  watch_unit* q = begin;
  bool found = false;
  unsigned scanned = 0;
  while (p != end) {
    ++scanned;
    const watch_unit head = *p++;
    if (is_binary(head)) {
      if (q != p - 1) *q = head;
      ++q;
      continue;
    }
    if (p == end) break;
    const watch_unit r = *p++;
    if (watch_ref(r) == ref) {
      if (found) {
        if (debug_mode) {
          KSAT_LOG_AT(warning, "doveru_remove_blocking_watch", 58,
                  "Watch unit already found ahead of time - in remove_blocking_watch(): ref <%u>", ref);
          return false;
        }
      } else {
        found = true;
        continue;
      }
    }
    // Until the match is found both pointers run level, so nothing is copied and a list without
    // `ref` stays as it was.
    if (q != p - 2) {
      q[0] = head;
      q[1] = r;
    }
    q += 2;
  }
  if (!found) {
    if (debug_mode)
      KSAT_LOG_AT(warning, "doveru_remove_blocking_watch", 68,
              "Watch unit not found - in remove_blocking_watch(): ref <%u>, find counter <%u>", ref, scanned);
    return false;
  }
  block.dec_size();
  block.dec_size();
  // The size has already dropped by two, so these are the two slots just vacated at the end. They
  // are marked free and added to `usable`.
  vectors[block.begin + block.size] = FREE_UNIT;
  vectors[block.begin + block.size + 1] = FREE_UNIT;
  usable += 2;
  return doveru_check_vectors();
}

// Overwrites the first unit equal to `src` in place, so list size and order stay the same.
// Stepping unit by unit fits only one-unit entries, hence the refusal while watching is on.
bool ksat_solver::doveru_substitute_large_watch(watch_block& block, watch_unit src, watch_unit dst) {
  if (watching) {
    KSAT_LOG_AT(warning, "doveru_substitute_large_watch", 95,
            "Watching is enabled in substitute_large_watch(): watch unit src = { %s }, watch unit dst = { %s }",
            watch_unit_to_string(src), watch_unit_to_string(dst));
    return false;
  }
  for (watch_unit* p = block_begin(block); p != block_end(block); ++p) {
    if (*p == src) {
      *p = dst;
      return true;
    }
  }
  KSAT_LOG_AT(warning, "doveru_substitute_large_watch", 119,
          "Watch unit not found - in substitute_large_watch(): watch unit src = { %s }, watch unit dst = { %s }",
          watch_unit_to_string(src), watch_unit_to_string(dst));
  return false;
}

// Keeps the binary units of every list; with large watches (two units) or occurrence entries
// (one unit) dropped.
static void keep_binaries(ksat_solver& s, bool pairs) {
  // `pairs` must match the current layout of the lists. With pairs, [bin, blk, ref, bin] shrinks
  // to [bin, bin].
  for (size_t l = 0; l < 2 * static_cast<size_t>(s.vars); l++) {
    watch_block& b = s.watches[l];
    if (pairs && b.size > b.capacity) {
      KSAT_LOG_AT(warning, "doveru_flush_large_watches", 141, "Invalid size [%zd] in watch_block <%d>. (capacity = %zd)",
              static_cast<size_t>(b.size), static_cast<int>(l), static_cast<size_t>(b.capacity));
      // Cutting the size to the capacity keeps the scan inside the block.
      b.size = b.capacity;
    }
    watch_unit* p = s.block_begin(b);
    watch_unit* end = s.block_end(b);
    watch_unit* q = p;
    while (p != end) {
      const watch_unit u = *p++;
      if (is_binary(u)) *q++ = u;
      else if (pairs && p != end) ++p;
    }
    s.doveru_resize_vector(b, static_cast<uint64_t>(q - s.block_begin(b)));
  }
}

void ksat_solver::doveru_flush_large_watches() { keep_binaries(*this, true); }

void ksat_solver::doveru_flush_large_connected() { keep_binaries(*this, false); }

// Adds two watches per clause without looking for existing ones, so large watches must have been
// flushed before or they would be doubled.
void ksat_solver::doveru_watch_large_clauses() {
  const size_t end = arena.size();
  for (size_t ref = 0; ref < end;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    const size_t next = next_clause_ref(ref);
    if (!c->garbage() && doveru_sort_literals(c->size, c->lits)) {
      // Positions 0 and 1 are the watched ones, so a search for a replacement starts at 2.
      c->searched = 2;
      // Each watch carries the other watched literal as its blocking literal.
      doveru_push_blocking_watch(watches[c->lits[0]], c->lits[1], static_cast<unsigned>(ref));
      doveru_push_blocking_watch(watches[c->lits[1]], c->lits[0], static_cast<unsigned>(ref));
    }
    ref = next;
  }
}

// Enters each remaining irredundant clause in the lists of all its literals, one unit apiece,
// which is the layout doveru_flush_large_connected removes. Satisfied clauses become garbage
// instead, so `values` should hold only root assignments.
void ksat_solver::doveru_connect_irredundant_large_clauses() {
  const size_t end = arena.size();
  const size_t limit = last_irredundant == INVALID_REF ? end : static_cast<size_t>(last_irredundant);
  for (size_t ref = 0; ref < end && ref <= limit;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    const size_t next = next_clause_ref(ref);
    if (!c->redundant() && !c->garbage()) {
      bool satisfied = false;
      for (unsigned lit : *c)
        if (values[lit] > 0) {
          satisfied = true;
          break;
        }
      if (satisfied) doveru_mark_clause_as_garbage(c);
      else
        for (unsigned lit : *c) doveru_push_vectors(watches[lit], value_unit(static_cast<unsigned>(ref)));
    }
    ref = next;
  }
}

void ksat_solver::push_witness_literal(unsigned lit) {
  extension_stack.push_back(extension_t::make(export_literal(lit), true));
}

void ksat_solver::push_clause_literal(unsigned lit) {
  // A false literal cannot satisfy the clause, so it is left out of the stored entry.
  if (values[lit] < 0) return;
  extension_stack.push_back(extension_t::make(export_literal(lit), false));
}

// Stores the clause so that a model can be extended later. The witness goes first with its flag
// set, which marks where an entry begins; the loop skips it so that it appears once. For witness a
// and clause {b, a, c} with c false, the stack gets a (true), b (false).
void ksat_solver::doveru_weaken_clause(unsigned witness, const clause* c) {
  statistics.inc(st::weakened);
  push_witness_literal(witness);
  for (unsigned lit : *c)
    if (lit != witness) push_clause_literal(lit);
}

void ksat_solver::doveru_weaken_binary(unsigned witness, unsigned other) {
  statistics.inc(st::weakened);
  push_witness_literal(witness);
  push_clause_literal(other);
}

// The entry consists of the witness alone, as a unit has no other literals.
void ksat_solver::doveru_weaken_unit(unsigned witness) {
  statistics.inc(st::weakened);
  push_witness_literal(witness);
}

}  // namespace kis
