/*
 * Holds one pivot index with its entry array and switches storage by a single flag: the same byte
 * buffer carries either the entries themselves or, in its first bytes, a heap pointer followed by
 * its capacity. Refilling, copying and destruction go through that flag, so it must change
 * together with the buffer. Moves and assignments reduce to a bytewise swap of whole records,
 * which hands over heap ownership without allocating.
 */
#pragma once
// One simplex basis update: the pivot position and the non-zero entries of its update column.
// Up to 64 entries live inside the record; more go to an exactly sized heap array.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/math/cells.hpp"

namespace zr::lp {

template <class T>
class basis_iteration_t {
 public:
  using entry_type = zr::math::sparse_cell_t<T>;
  static constexpr size_t inline_capacity = 64;
  static_assert(std::is_trivially_copyable_v<entry_type>, "entries are moved bytewise");

  basis_iteration_t() noexcept { std::memset(room, 0, sizeof room); }
  basis_iteration_t(const basis_iteration_t& other) : index(other.index), count(other.count), is_inline(other.is_inline) {
    if (is_inline) {
      std::memcpy(room, other.room, sizeof room);
      return;
    }
    std::memset(room, 0, sizeof room);
    const uint64_t cap = other.heap_capacity();
    auto* p = static_cast<entry_type*>(std::malloc(cap * sizeof(entry_type)));
    // The flag was copied as heap mode, but no block exists yet, so it is reset before the throw.
    if (p == nullptr) {
      // Never claim entries that are not held.
      is_inline = true;
      count = 0;
      throw std::bad_alloc();
    }
    std::memcpy(p, other.heap_ptr(), cap * sizeof(entry_type));
    set_heap(p, cap);
  }
  basis_iteration_t(basis_iteration_t&& other) noexcept : basis_iteration_t() { swap_raw(other); }
  basis_iteration_t& operator=(const basis_iteration_t& other) {
    if (this != &other) {
      // The copy is built first, so a failed allocation throws with this record unchanged; the old
      // contents are freed with the temporary.
      basis_iteration_t copy(other);
      swap_raw(copy);
    }
    return *this;
  }
  basis_iteration_t& operator=(basis_iteration_t&& other) noexcept {
    if (this != &other) {
      basis_iteration_t empty;
      // Two swaps: the old contents go to the temporary, which frees them, and the source ends up
      // blank and inline.
      swap_raw(empty);
      swap_raw(other);
    }
    return *this;
  }
  ~basis_iteration_t() { release(); }

  // An inline record's entries change address here, so earlier data() pointers do not follow them;
  // a heap block keeps its address.
  void swap_raw(basis_iteration_t& other) noexcept {
    unsigned char tmp[sizeof room];
    std::memcpy(tmp, room, sizeof room);
    std::memcpy(room, other.room, sizeof room);
    std::memcpy(other.room, tmp, sizeof room);
    std::swap(index, other.index);
    std::swap(count, other.count);
    std::swap(is_inline, other.is_inline);
  }

  // Refills the record with the non-zero entries of (value, position) pairs in position order.
  void fill(uint64_t pivot_index, const entry_type* entries, uint64_t n) {
    // The old storage is gone before the copy below, so the entries must not point into this
    // record.
    release();
    is_inline = true;
    std::memset(room, 0, sizeof room);
    index = pivot_index;
    count = n;
    entry_type* dst = reinterpret_cast<entry_type*>(room);
    // 64 entries stay inline; 65 allocate a block of exactly 65.
    if (n > inline_capacity) {
      auto* p = static_cast<entry_type*>(std::malloc(n * sizeof(entry_type)));
      if (p == nullptr) {
        count = 0;
        throw std::bad_alloc();
      }
      set_heap(p, n);
      // Set only once the pointer is stored, so a failed allocation leaves an empty inline record
      // with nothing to free.
      is_inline = false;
      dst = p;
    }
    if (n > 0) std::memcpy(static_cast<void*>(dst), entries, n * sizeof(entry_type));
  }

  uint64_t get_index() const { return index; }
  uint64_t get_count() const { return count; }
  bool is_inline_mode() const { return is_inline; }
  uint64_t get_capacity() const { return is_inline ? inline_capacity : heap_capacity(); }
  const entry_type* data() const {
    return is_inline ? reinterpret_cast<const entry_type*>(room) : heap_ptr();
  }

 private:
  void release() {
    if (!is_inline) {
      std::free(heap_ptr());
      set_heap(nullptr, 0);
      is_inline = true;
      count = 0;
    }
  }
  // Meaningful only in heap mode; inline, these bytes are entry data.
  entry_type* heap_ptr() const {
    entry_type* p;
    std::memcpy(&p, room, sizeof p);
    return p;
  }
  uint64_t heap_capacity() const {
    uint64_t c;
    std::memcpy(&c, room + sizeof(entry_type*), sizeof c);
    return c;
  }
  void set_heap(entry_type* p, uint64_t cap) {
    std::memcpy(room, &p, sizeof p);
    std::memcpy(room + sizeof(entry_type*), &cap, sizeof cap);
  }

  alignas(entry_type) unsigned char room[inline_capacity * sizeof(entry_type)];
  uint64_t index = 0;
  uint64_t count = 0;
  bool is_inline = true;
};

}  // namespace zr::lp
