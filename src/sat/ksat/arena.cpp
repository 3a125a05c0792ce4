// The clause arena: allocation, dereferencing and shrinking.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// 2^31 words of 16 bytes.
static constexpr size_t c_max_arena_words = size_t(1) << 31;
static constexpr int c_word_bytes = static_cast<int>(sizeof(dsize_t));

// The old start address is compared but not followed, as the block it named may already be
// released.
void ksat_solver::report_resized(const char* text, const dsize_t* old_start, size_t old_capacity) {
  if (quiet || !phase_lines_on()) return;
  ksat_phase("arena", st::arena_resized,
             zr::ssb("%s from <%zu> to <%zu> %d-byte-words = %s {%s}", text, old_capacity, arena.capacity(), c_word_bytes,
                     byte_size_text(arena.capacity() * sizeof(dsize_t)).c_str(),
                     old_start == arena.data() ? "in place" : "moved")
                 .c_str());
}

// Returns the word offset of the new clause, not a pointer. Growing may move the arena, so clause
// pointers taken earlier must be fetched again from their references. On failure the result is 0,
// which is also the offset of the first clause, so callers have to look at allocation_failed.
unsigned ksat_solver::doveru_allocate_clause(unsigned size) {
  allocation_failed = false;
  const size_t needed = clause_words(size);
  const size_t used = arena.size();
  const size_t capacity = arena.capacity();
  if (capacity - used < needed) {
    size_t new_capacity = capacity;
    while (new_capacity - used < needed) {
      if (new_capacity >= c_max_arena_words) {
        KSAT_LOG_AT(critical, "doveru_allocate_clause", 52,
                    "maximum arena capacity sof 2^%u %zu-byte-words %s exhausted  (consider a configuration without "
                    "'--compact')",
                    31u, sizeof(dsize_t), byte_size_text(c_max_arena_words * sizeof(dsize_t)).c_str());
        terminate.exchange(true);
        allocation_failed = true;
        return 0;
      }
      // Doubles until the clause fits: with capacity 8, 7 words used and 4 needed, one doubling
      // gives 16 and thus 9 free words.
      new_capacity = new_capacity ? 2 * new_capacity : 2;
    }
    const dsize_t* old_start = arena.data();
    arena.reserve(new_capacity);
    statistics.inc(st::arena_resized);
    statistics.inc(st::arena_enlarged);
    report_resized("enlarged arena", old_start, capacity);
  }
  arena.resize(used + needed, dsize_t{});
  return static_cast<unsigned>(used);
}

void ksat_solver::doveru_shrink_arena() {
  const size_t used = arena.size();
  const size_t capacity = arena.capacity();
  if (!quiet && phase_lines_on()) {
    ksat_phase("arena", st::arena_resized,
               zr::ssb("capacity of <%zu> %d-byte-words = %s", capacity, c_word_bytes,
                       byte_size_text(capacity * sizeof(dsize_t)).c_str())
                   .c_str());
    ksat_phase("arena", st::arena_resized,
               zr::ssb("filled %.0f%% with <%zu> %d-byte-words = %zu (bytes)", percent(used, capacity), used, c_word_bytes,
                       used * sizeof(dsize_t))
                   .c_str());
  }
  // A quarter filled is the limit: 16 used words out of 64 still shrink, 17 do not.
  if (used > capacity / 4) {
    if (!quiet && phase_lines_on())
      ksat_phase("arena", st::arena_resized, zr::ssb("not shrinking since more than 25%% filled").c_str());
    return;
  }
  statistics.inc(st::arena_resized);
  statistics.inc(st::arena_shrunken);
  const dsize_t* old_start = arena.data();
  // The target is the smallest power of two that holds the used words: 5 words give 8, an empty
  // arena gives 1.
  size_t target = 1;
  while (target < used) target *= 2;
  // Copying in order keeps the word offsets, so references stay valid while raw clause pointers do
  // not. After the swap this vector owns the old block until the method ends.
  std::vector<dsize_t> fresh;
  fresh.reserve(target);
  fresh.assign(arena.begin(), arena.end());
  arena.swap(fresh);
  report_resized("shrunken arena", old_start, capacity);
}

bool ksat_solver::doveru_clause_in_arena(const clause* c) const {
  if (!debug_mode) return true;
  if (reinterpret_cast<uintptr_t>(c) % 8 != 0) return false;
  const char* p = reinterpret_cast<const char*>(c);
  const char* begin = reinterpret_cast<const char*>(arena.data());
  if (p < begin) return false;
  const size_t bytes = static_cast<size_t>(p - begin);
  const size_t used = arena.size() * sizeof(dsize_t);
  // The whole header must lie inside the arena before the next line may read the size from it.
  if (bytes + sizeof(clause) > used) return false;
  return bytes + 16 * clause_words(c->size) <= used;
}

clause* ksat_solver::checked_dereference_clause(unsigned ref) {
  if (ref == INVALID_REF) {
    KSAT_LOG_AT(error, "doveru_dereference_clause", 304, "Invalid reference in dereference clause: ref = <%d>",
            static_cast<int>(ref));
    return nullptr;
  }
  // Widened to size_t so that the sum can't wrap for a reference near the 32-bit limit.
  if (static_cast<size_t>(ref) + c_clause_header_words > arena.size()) {
    KSAT_LOG_AT(error, "doveru_unchecked_dereference_clause", 284, "Clause reference (%d) >= arena size [%zu]. (returned null)",
            static_cast<int>(ref), arena.size());
    return nullptr;
  }
  clause* c = ref_clause(ref);
  if (!doveru_clause_in_arena(c)) {
    KSAT_LOG_AT(error, "doveru_dereference_clause", 311, "Error: clause is not in arena: ref = <%d> (returned null)",
            static_cast<int>(ref));
    return nullptr;
  }
  return c;
}

size_t ksat_solver::clause_footprint(const clause* c) const {
  const size_t ref = clause_ref(c);
  return next_clause_ref(ref) - ref;
}

size_t ksat_solver::next_clause_ref(size_t ref) const {
  const clause* c = ref_clause(static_cast<unsigned>(ref));
  size_t slots = c->size;
  // A shrunken clause still occupies its first length. One allocated with 7 literals and cut to 3
  // has the marker in slot 6: the scan runs from 3 to 6, and the step past the marker gives 7
  // slots again.
  if (c->shrunken()) {
    // up to and including the end marker behind the live literals
    const size_t room = 4 * (arena.size() - ref) - sizeof(clause) / 4;
    while (slots < room && c->lits[slots] != INVALID_LIT) ++slots;
    ++slots;
  }
  return ref + clause_words(slots);
}

// The first shrinking writes the marker and later ones leave it alone, so the original extent is
// kept. The last old slot must no longer hold a live literal, since it is overwritten.
void ksat_solver::mark_shrunken(clause* c, unsigned old_size) {
  if (c->shrunken()) return;
  c->lits[old_size - 1] = INVALID_LIT;
  c->set(shrunken_flag);
}

}  // namespace kis
