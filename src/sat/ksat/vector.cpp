// The watch store: every literal's watch list is a block of units in one shared array. A
// block grows into the free unit behind it or at the end of the array; otherwise it moves to
// the end with room to grow. Units left behind are free ('usable') until defragmentation.
#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

void ksat_solver::doveru_push_vectors(watch_block& b, watch_unit unit) {
  if (unit == FREE_UNIT || unit == SENTINEL_UNIT) {
    ZR_LOGF(error, ksat, "doveru_push_vectors",
            "Invalid element for push_vectors(). Watch block: { begin index = <%zd>, end index = <%zd>, size = [%zu] }",
            static_cast<size_t>(b.begin), static_cast<size_t>(b.begin + b.size), static_cast<size_t>(b.size));
    return;
  }
  if (b.begin != 0) {
    const uint64_t end = b.begin + b.size;
    if (end < vectors.size()) {
      if (vectors[end] == FREE_UNIT) {
        vectors[end] = unit;
        ++b.size;
        if (b.capacity < b.size) b.capacity = b.size;
        --usable;
        return;
      }
    } else {
      vectors.push_back(unit);
      ++b.size;
      if (b.capacity < b.size) b.capacity = b.size;
      return;
    }
  }
  // Move the block to the end of the store with room to grow.
  const uint32_t size = b.size;
  const uint32_t room = size < 4 ? 4 : 2 * size;
  const uint64_t new_begin = vectors.size();
  if (vectors.capacity() - vectors.size() < room) {
    size_t new_capacity = vectors.capacity() ? vectors.capacity() : 4096;
    unsigned doublings = 0;
    while (new_capacity - vectors.size() < room) {
      new_capacity *= 2;
      ++doublings;
    }
    const size_t old_capacity = vectors.capacity();
    vectors.reserve(new_capacity);
    statistics.inc(st::vectors_enlarged);
    if (!quiet && phase_lines_on())
      ksat_phase("vectors", st::vectors_enlarged,
                 zr::ssb("enlarged stack from <%zd> to <%zd> elements, entries <%zu> bytes (%d)", old_capacity,
                         vectors.capacity(), vectors.capacity() * sizeof(watch_unit), static_cast<int>(doublings))
                     .c_str());
  }
  vectors.resize(new_begin + room, FREE_UNIT);
  usable += room;
  if (size != 0) {
    watch_unit* from = vectors.data() + b.begin;
    watch_unit* to = vectors.data() + new_begin;
    for (uint32_t i = 0; i < size; i++) {
      to[i] = from[i];
      from[i] = FREE_UNIT;
    }
    // the old units are free now, the new ones taken
  }
  b.begin = new_begin;
  b.capacity = room;
  vectors[new_begin + size] = unit;
  b.size = size + 1;
  --usable;
}

bool ksat_solver::doveru_remove_from_vector(watch_block& b, watch_unit unit) {
  watch_unit* p = block_begin(b);
  watch_unit* end = block_end(b);
  while (p != end && *p != unit) ++p;
  if (p == end) {
    ZR_LOGF(warning, ksat, "doveru_remove_from_vector", "This unit <%d> not found.", static_cast<int>(unit));
    return false;
  }
  for (watch_unit* q = p + 1; q != end; ++q) q[-1] = *q;
  end[-1] = FREE_UNIT;
  --b.size;
  ++usable;
  return doveru_check_vectors();
}

bool ksat_solver::doveru_resize_vector(watch_block& b, uint64_t new_size) {
  if (new_size == b.size) return true;
  if (new_size > b.size) {
    ZR_LOGF(error, ksat, "doveru_resize_vector", "Error: block new size [%zd] > old size [%zd]",
            static_cast<size_t>(new_size), static_cast<size_t>(b.size));
    return false;
  }
  watch_unit* p = vectors.data() + b.begin;
  for (uint64_t i = new_size; i < b.size; i++) p[i] = FREE_UNIT;
  usable += b.size - new_size;
  b.size = static_cast<uint32_t>(new_size);
  return true;
}

void ksat_solver::doveru_defrag_vectors(size_t count) {
  if (vectors.size() <= 1) return;
  profile_scope scope(profiling, pm_defrag);
  statistics.inc(st::defragmentations);
  const size_t old_size = vectors.size();
  ZR_LOGF(notice, ksat, "doveru_defrag_vectors",
          "defragmenting watch_store stack_data: size [%zu], capacity {%zu}, usable(free elements) <%zu>", old_size,
          vectors.capacity(), static_cast<size_t>(usable));
  count = std::min(count, watches.size());
  std::vector<unsigned> order;
  order.reserve(count);
  for (size_t l = 0; l < count; l++) {
    watch_block& b = watches[l];
    if (b.size == 0) b = watch_block();
    else order.push_back(static_cast<unsigned>(l));
  }
  std::sort(order.begin(), order.end(),
            [this](unsigned a, unsigned b) { return watches[a].begin < watches[b].begin; });
  uint64_t p = 1;
  for (unsigned l : order) {
    watch_block& b = watches[l];
    if (b.begin != p)
      for (uint32_t i = 0; i < b.size; i++) vectors[p + i] = vectors[b.begin + i];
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
  // blocks beyond 'count' hold nothing, so every freed unit was a free one
  vectors.resize(p);
  vectors.shrink_to_fit();
  usable = 0;
  doveru_check_vectors();
}

bool ksat_solver::doveru_check_vectors() const {
  if (!debug_mode || !opt_flag(check_vectors_use)) return true;
  for (size_t l = 0; l < watches.size(); l++) {
    const watch_block& b = watches[l];
    for (uint32_t i = 0; i < b.size; i++) {
      if (vectors[b.begin + i] == FREE_UNIT) {
        ZR_LOGF(warning, ksat, "doveru_check_vector", "Failed to validate watch_block. Invalid index = <%zd>",
                static_cast<size_t>(b.begin + i));
        return false;
      }
    }
  }
  size_t free_units = 0;
  for (size_t i = 1; i < vectors.size(); i++) free_units += vectors[i] == FREE_UNIT;
  if (free_units != usable) {
    ZR_LOGF(warning, ksat, "doveru_check_vectors",
            "Failed to validate watch_store stack_data: size [%zu], capacity {%zu}, watch_store.usable <%zd> != real "
            "usable(free elements) <%zu>",
            vectors.size(), vectors.capacity(), static_cast<size_t>(usable), free_units);
    return false;
  }
  return true;
}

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
