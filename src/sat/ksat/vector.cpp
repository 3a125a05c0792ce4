// The watch store: every literal's watch list is a block of units in one shared array. A
// block grows into the free unit behind it or at the end of the array; otherwise it moves to
// the end with room to grow. Units left behind are free ('usable') until defragmentation.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Manages the blocks that hold the watch lists inside the shared array. A push tries the unit
// behind the block, then a new place at the end, and last an enlarged array. Removing and
// shrinking turn units into FREE_UNIT, and 'usable' has to change in step, since the check and the
// defragmentation compare it with the free units. Index 0 belongs to no block, so a begin of 0
// stands for a block without a place. Enlarging and defragmenting may move the array, which
// invalidates older unit pointers.
const char* watch_unit_to_string(watch_unit u) {
  return zr::ssb("%d (%s%s%s%s)", static_cast<int>(u.value), (u.flags & W_BINARY) ? "b" : "-",
                 (u.flags & W_REDUNDANT) ? "r" : "-", (u.flags & W_CARRIED) ? "p" : "-", (u.flags & W_VALID) ? "v" : "^")
      .c_str();
}

const char* watch_block_to_string(const watch_block& b) {
  return zr::ssb("{ begin index = <%zd>, end index = <%zd>, size = [%zu] }", static_cast<size_t>(b.begin),
                 static_cast<size_t>(b.begin + b.size), static_cast<size_t>(b.size))
      .c_str();
}

// ------------------------------------------------------------------------------------------
// Blocks.

void watch_block::inc_size() {
  if (size < capacity) {
    ++size;
    return;
  }
  KSAT_LOG_AT(warning, "inc_size", 163, "Unable to increase size because size[%zd] >= capacity(%zd).",
          static_cast<size_t>(size), static_cast<size_t>(capacity));
}

void watch_block::dec_size() {
  if (size > 0) {
    --size;
    return;
  }
  KSAT_LOG_AT(warning, "dec_size", 174, "Unable to decrease size because watch_block is empty.");
}

uint64_t watch_block::get_last_index() const {
  if (size == 0) {
    KSAT_LOG_AT(warning, "get_last_index", 145, "Unable to get last index because watch_block is empty.");
    return begin;
  }
  return begin + size - 1;
}

// The bound is size, not capacity, so offsets into spare units fail too. With begin 10, size 3 and
// capacity 4, offset 2 gives 12 and offset 3 gives 0, the index no block uses.
uint64_t watch_block::get_index(uint64_t offset) const {
  if (offset >= size) {
    KSAT_LOG_AT(error, "get_index", 135, "Invalid offset <%zd> - it is larger than watch_block size <%zd>.",
            static_cast<size_t>(offset), static_cast<size_t>(size));
    return 0;
  }
  return begin + offset;
}

// ------------------------------------------------------------------------------------------
// The store.

namespace {
// A run of free units to copy from: appending them as a range is one block copy, where filling
// with a value goes unit by unit.
struct free_run {
  static constexpr size_t length = 512;
  watch_unit units[length];
  constexpr free_run() : units{} {
    for (watch_unit& u : units) u = FREE_UNIT;
  }
};
constexpr free_run c_free_run;
}  // namespace

// Leaves 'usable' alone; callers add the count themselves.
void ksat_solver::append_free_units(size_t count) {
  while (count != 0) {
    const size_t k = std::min(count, free_run::length);
    vectors.insert(vectors.end(), c_free_run.units, c_free_run.units + k);
    count -= k;
  }
}

watch_unit ksat_solver::watch_store_get(uint64_t index) const {
  if (index >= vectors.size()) {
    KSAT_LOG_AT(error, "get", 56,
            "Invalid index <%zd> of stack_data into watch_store. (stack_data size = %zd). Return default unit.",
            static_cast<size_t>(index), vectors.size());
    return vectors.empty() ? FREE_UNIT : vectors[0];
  }
  return vectors[index];
}

void ksat_solver::watch_store_set(uint64_t index, watch_unit unit) {
  if (index >= vectors.size()) {
    KSAT_LOG_AT(error, "set", 77,
            "Invalid index <%zd> of stack_data into watch_store for setting value. (stack_data size = %zd).",
            static_cast<size_t>(index), vectors.size());
    return;
  }
  vectors[index] = watch_unit{unit.value, static_cast<uint8_t>(unit.flags & W_FLAG_MASK)};
}

// Moves the block to a new place of d units at the end of the store, without adding a unit to it.
// Sizes 0 to 3 get 4 units, size 4 gets 8 and size 6 gets 12, so d exceeds the size and the caller
// finds room for its push.
bool ksat_solver::doveru_enlarge_vector(watch_block& b) {
  const size_t n = vectors.size();
  const size_t size = b.size;
  const size_t d = size < 4 ? 4 : 2 * size;
  size_t c = vectors.capacity();
  if (c - n < d) {
    if (c * sizeof(watch_unit) > (uint64_t(1) << 63) - 2) {
      KSAT_LOG_AT(warning, "doveru_enlarge_vector", 37, "Maximum watch_stack size of 2^64-1 entries <%zd> exhausted", c);
      throw std::length_error("watch store exhausted");
    }
    const size_t old_capacity = c;
    if (c == 0) c = 1;
    unsigned k = 0;
    // Doubles until d units fit behind the n in use. With c = 8, n = 6 and d = 8 only 2 are left,
    // and one doubling to 16 leaves 10.
    while (c - n < d) {
      c *= 2;
      ++k;
    }
    statistics.inc(st::vectors_enlarged);
    if (!quiet && phase_lines_on())
      ksat_phase("vectors", st::vectors_enlarged,
                 zr::ssb("enlarged stack from <%zd> to <%zd> elements, entries <%zu> bytes (%d)", old_capacity, c,
                         c * sizeof(watch_unit), static_cast<int>(k))
                     .c_str());
    vectors.reserve(c);
  }
  append_free_units(d);
  // Only d is added although the old units are freed as well, because the copy fills just as many
  // new ones. For size 4, 8 new units minus 4 filled plus 4 freed make 8.
  usable += d;
  // Both pointers are taken only now, since the reserve may have moved the array.
  watch_unit* from = vectors.data() + b.begin;
  watch_unit* to = vectors.data() + n;
  if (size != 0) {
    std::memcpy(to, from, size * sizeof(watch_unit));
    free_units(from, size);
  }
  b.begin = n;
  b.capacity = d;
  return true;
}

void ksat_solver::push_vectors_full_stack(watch_block& b, watch_unit unit) {
  doveru_enlarge_vector(b);
  if (b.size < b.capacity) {
    b.inc_size();
    const uint64_t at = b.begin + b.size - 1;
    if (!is_free_unit(vectors[at])) {
      KSAT_LOG_AT(error, "push_vectors_full_stack", 48, "Unit <%s> != <invalid_value> after enlarging vector. Watch block: %s",
              watch_unit_to_string(vectors[at]), watch_block_to_string(b));
      return;
    }
    vectors[at] = unit;
    --usable;
    return;
  }
  b.inc_size();
}

// FREE_UNIT is refused because a stored one would look like a hole to the checks and to the next
// push.
void ksat_solver::push_vectors_elsewhere(watch_block& b, watch_unit unit) {
  if (is_free_unit(unit)) {
    KSAT_LOG_AT(error, "doveru_push_vectors", 61, "Invalid element for push_vectors(). Watch block: %s",
            watch_block_to_string(b));
    return;
  }
  if (b.begin != 0 && b.size != 0) {
    const uint64_t end = b.begin + b.size;
    if (end < vectors.size()) {
      // the unit behind the block, when it is free
      if (!is_free_unit(vectors[end])) return push_vectors_full_stack(b, unit);
      // The free unit may already lie within the block's capacity, and then only the size grows;
      // otherwise the block takes over a unit left behind outside it.
      if (b.capacity <= b.size) ++b.capacity;
      ++b.size;
      vectors[end] = unit;
      --usable;
    } else {
      // the block ends the store
      if (vectors.size() == vectors.capacity()) return push_vectors_full_stack(b, unit);
      // The appended unit was never free, so 'usable' does not change here.
      ++b.capacity;
      ++b.size;
      vectors.push_back(unit);
    }
    doveru_check_vectors();
    return;
  }
  // a block without a place or without units gets a new place at the end of the store
  const size_t h = b.size < 4 ? 4 : 2 * static_cast<size_t>(b.size);
  // A block of size 0 is not refilled in place, because the block before it may have grown into
  // its free units. The new place is taken here only if it fits without reallocating.
  if (vectors.capacity() > vectors.size() + h) {
    b.begin = vectors.size();
    b.capacity = h;
    append_free_units(h);
    usable += h;
    ++b.size;
    vectors[b.begin] = unit;
    --usable;
    return;
  }
  push_vectors_full_stack(b, unit);
}

// Removes the first match only and moves the later units one to the left, which keeps their order.
// Removing 9 from 7, 9, 4 leaves 7, 4 and a free unit. The capacity stays, so a later push can
// fill that unit.
bool ksat_solver::doveru_remove_from_vector(watch_block& b, watch_unit unit) {
  watch_unit* p = block_begin(b);
  watch_unit* end = block_end(b);
  while (p != end && *p != unit) ++p;
  if (p == end) {
    KSAT_LOG_AT(warning, "doveru_remove_from_vector", 190, "This unit <%s> not found.", watch_unit_to_string(unit));
    return false;
  }
  for (watch_unit* q = p + 1; q != end; ++q) q[-1] = *q;
  end[-1] = FREE_UNIT;
  b.dec_size();
  ++usable;
  return doveru_check_vectors();
}

// Can only shrink. The tail is freed and counted while begin and capacity stay: going from size 5
// to 2 makes three units usable.
bool ksat_solver::doveru_resize_vector(watch_block& b, uint64_t new_size) {
  if (new_size == b.size) return true;
  if (new_size > b.size) {
    KSAT_LOG_AT(error, "doveru_resize_vector", 225, "Error: block new size [%zd] > old size [%zd]",
            static_cast<size_t>(new_size), static_cast<size_t>(b.size));
    return false;
  }
  free_units(vectors.data() + b.begin + new_size, b.size - new_size);
  usable += b.size - new_size;
  b.size = new_size;
  return doveru_check_vectors();
}

// Packs the blocks of the first count literals to the left from index 1 and cuts off the rest.
// Blocks of two and three units at 5 and 12 end up at 1 and 3, and the store shrinks to 6 units.
// Literals from count on must have no units, because their blocks would keep a begin that no
// longer holds.
void ksat_solver::doveru_defrag_vectors(size_t count) {
  if (vectors.size() <= 1) return;
  profile_scope scope(profiling, pm_defrag);
  statistics.inc(st::defragmentations);
  const size_t old_size = vectors.size();
  // the free units are counted only when the line is written
  KSAT_LOG_AT(notice, "doveru_defrag_vectors", 108,
          "defragmenting watch_store stack_data: size [%zu], capacity {%zu}, usable(free elements) <%zu>(%zd)", old_size,
          vectors.capacity(), static_cast<size_t>(usable),
          static_cast<size_t>(std::count_if(vectors.begin(), vectors.end(), is_free_unit)));
  count = std::min(count, watches.size());
  std::vector<unsigned> order;
  order.reserve(count);
  for (size_t l = 0; l < count; l++) {
    watch_block& b = watches[l];
    if (b.size == 0) b = watch_block();
    else order.push_back(static_cast<unsigned>(l));
  }
  // by ascending begin; the blocks do not overlap, so the keys are unique
  if (order.size() >= 2) {
    unsigned* scratch = doveru_malloc<unsigned>(order.size() * sizeof(unsigned));
    if (scratch) {
      radix_sort(order.data(), scratch, order.size(), [this](unsigned l) { return watches[l].begin; }, 8);
      std::free(scratch);
    } else {
      std::sort(order.begin(), order.end(),
                [this](unsigned a, unsigned b) { return watches[a].begin < watches[b].begin; });
    }
  }
  uint64_t p = 1;
  // Taking the blocks by ascending begin keeps p at or below each begin, so a move never
  // overwrites a block still to come. The old and new range of one block can overlap, hence
  // memmove.
  for (unsigned l : order) {
    watch_block& b = watches[l];
    if (b.begin != p) std::memmove(vectors.data() + p, vectors.data() + b.begin, b.size * sizeof(watch_unit));
    b.begin = p;
    b.capacity = b.size;
    p += b.size;
  }
  const size_t freed = old_size - p;
  if (!quiet && phase_lines_on())
    ksat_phase("defrag", st::defragmentations,
               zr::ssb("freed <%zu> usable entries %.0f%% thus %s", freed, percent(freed, old_size),
                       byte_size_text(freed * sizeof(watch_unit)).c_str())
                   .c_str());
  if (freed != usable)
    KSAT_LOG_AT(warning, "doveru_defrag_vectors", 167, "Defragmentation error: freed <%zd> != watch_store usable <%zd>",
            freed, static_cast<size_t>(usable));
  vectors.resize(p);
  vectors.shrink_to_fit();
  usable = 0;
  doveru_check_vectors();
}

bool ksat_solver::doveru_check_vector(const watch_block& b) const {
  for (uint64_t i = 0; i < b.size; i++) {
    if (is_free_unit(vectors[b.begin + i])) {
      KSAT_LOG_AT(warning, "doveru_check_vector", 260, "Failed to validate watch_block. Invalid index = <%zd>",
              static_cast<size_t>(b.begin + i));
      return false;
    }
  }
  return true;
}

// Counts from 1 because 'usable' leaves out the unit at index 0. Free units in a block's spare
// capacity do count; below its size there may be none.
bool ksat_solver::check_all_vectors() const {
  for (const watch_block& b : watches)
    if (!doveru_check_vector(b)) return false;
  size_t free_count = 0;
  for (size_t i = 1; i < vectors.size(); i++) free_count += is_free_unit(vectors[i]);
  if (free_count != usable) {
    KSAT_LOG_AT(warning, "doveru_check_vectors", 299,
            "Failed to validate watch_store stack_data: size [%zu], capacity {%zu}, watch_store.usable <%zd> != real "
            "usable(free elements) <%zu>",
            vectors.size(), vectors.capacity(), static_cast<size_t>(usable), free_count);
    return false;
  }
  return true;
}

// Both limits must be passed. With 1000 units and a defrag_lim of 25, 250 usable units are still
// accepted and 251 start the defragmentation. Without options both limits are 0, so one usable
// unit is enough.
void ksat_solver::doveru_defrag_watches_if_needed() {
  const uint64_t s = vectors.size();
  const uint64_t size_limit = opts.present ? static_cast<uint64_t>(opt(defrag_size)) : 0;
  const uint64_t lim = opts.present ? static_cast<uint64_t>(opt(defrag_lim)) : 0;
  if (s <= size_limit) return;
  if (usable <= s * lim / 100) return;
  statistics.inc(st::vectors_defrags_needed);
  doveru_defrag_vectors(2 * static_cast<size_t>(vars));
}

}  // namespace kis
