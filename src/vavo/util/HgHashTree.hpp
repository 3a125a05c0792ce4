#pragma once
// Small associative maps: a general one for per-row data that is inserted, looked up and dropped as
// a whole, and compact int-keyed maps and sets (one per literal or per column in the MIP solver).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "vavo/util/HgHash.hpp"

namespace vavo {

struct HgPairHash {
  std::size_t operator()(const std::pair<int, int>& p) const {
    return static_cast<std::size_t>(HgHashHelpers::hash((static_cast<uint64_t>(static_cast<uint32_t>(p.first)) << 32) |
                                                        static_cast<uint32_t>(p.second)));
  }
};

template <typename K, typename V = void>
class HgHashTree {
 public:
  // Inserts (key, value) unless the key is present; true when inserted.
  bool insert(const K& key, const V& value) { return map_.emplace(key, value).second; }
  V* find(const K& key) {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  const V* find(const K& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  void erase(const K& key) { map_.erase(key); }
  void clear() { map_.clear(); }
  bool empty() const { return map_.empty(); }
  std::size_t size() const { return map_.size(); }
  template <typename F>
  void for_each(F&& f) const {
    for (const auto& kv : map_) f(kv.first, kv.second);
  }

 private:
  using Hash = typename std::conditional<std::is_same<K, std::pair<int, int>>::value, HgPairHash, std::hash<K>>::type;
  std::unordered_map<K, V, Hash> map_;
};

}  // namespace vavo

namespace vavo {

namespace detail {

// Slot storage of the int-keyed trees: open addressing with linear probing over a power-of-two
// table; keys are non-negative, -1 marks an empty slot and -2 a deleted one. Small sets (the usual
// case: a literal lies in a few cliques) take a table of four slots.
template <typename Entry>
class HgIntKeySlots {
 public:
  static constexpr int kEmpty = -1;
  static constexpr int kDeleted = -2;

  HgIntKeySlots() = default;
  HgIntKeySlots(const HgIntKeySlots& o) : capacity_(o.capacity_), size_(o.size_), used_(o.used_) {
    if (capacity_ != 0) {
      slots_.reset(new Entry[capacity_]);
      for (uint32_t i = 0; i < capacity_; ++i) slots_[i] = o.slots_[i];
    }
  }
  HgIntKeySlots(HgIntKeySlots&& o) noexcept
      : slots_(std::move(o.slots_)), capacity_(o.capacity_), size_(o.size_), used_(o.used_) {
    o.capacity_ = o.size_ = o.used_ = 0;
  }
  HgIntKeySlots& operator=(const HgIntKeySlots& o) {
    if (this != &o) *this = HgIntKeySlots(o);
    return *this;
  }
  HgIntKeySlots& operator=(HgIntKeySlots&& o) noexcept {
    slots_ = std::move(o.slots_);
    capacity_ = o.capacity_;
    size_ = o.size_;
    used_ = o.used_;
    o.capacity_ = o.size_ = o.used_ = 0;
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    slots_.reset();
    capacity_ = size_ = used_ = 0;
  }

  // The slot holding key, or null.
  Entry* lookup(int key) const {
    if (size_ == 0) return nullptr;
    const uint32_t mask = capacity_ - 1;
    for (uint32_t pos = home(key, mask);; pos = (pos + 1) & mask) {
      Entry& e = slots_[pos];
      if (e.key == key) return &e;
      if (e.key == kEmpty) return nullptr;
    }
  }

  // The slot of key: the existing one (second false) or a new one with its key set (second true).
  std::pair<Entry*, bool> place(int key) {
    if (Entry* e = lookup(key)) return {e, false};
    if (4 * (used_ + 1) > 3 * capacity_) rehash(size_ + 1);
    const uint32_t mask = capacity_ - 1;
    uint32_t pos = home(key, mask);
    while (slots_[pos].key >= 0) pos = (pos + 1) & mask;
    if (slots_[pos].key == kEmpty) ++used_;
    slots_[pos].key = key;
    ++size_;
    return {&slots_[pos], true};
  }

  void remove(int key) {
    Entry* e = lookup(key);
    if (e == nullptr) return;
    e->key = kDeleted;
    if (--size_ == 0) {
      for (uint32_t i = 0; i < capacity_; ++i) slots_[i].key = kEmpty;
      used_ = 0;
    }
  }

  Entry* begin() const { return slots_.get(); }
  Entry* end() const { return slots_.get() + capacity_; }

 private:
  static uint32_t home(int key, uint32_t mask) {
    return static_cast<uint32_t>(HgHashHelpers::hash(static_cast<uint32_t>(key))) & mask;
  }
  void rehash(uint32_t needed) {
    uint32_t cap = 4;
    while (3 * cap < 4 * needed) cap *= 2;
    std::unique_ptr<Entry[]> old = std::move(slots_);
    const uint32_t oldCap = capacity_;
    slots_.reset(new Entry[cap]);
    for (uint32_t i = 0; i < cap; ++i) slots_[i].key = kEmpty;
    capacity_ = cap;
    used_ = size_;
    const uint32_t mask = cap - 1;
    for (uint32_t i = 0; i < oldCap; ++i) {
      if (old[i].key < 0) continue;
      uint32_t pos = home(old[i].key, mask);
      while (slots_[pos].key != kEmpty) pos = (pos + 1) & mask;
      slots_[pos] = std::move(old[i]);
    }
  }

  std::unique_ptr<Entry[]> slots_;
  uint32_t capacity_ = 0;
  uint32_t size_ = 0;
  uint32_t used_ = 0;  // slots not empty: live plus deleted
};

template <typename F, typename... A>
inline bool hgVisitStops(F& f, A&&... a) {
  if constexpr (std::is_same<decltype(f(std::forward<A>(a)...)), bool>::value)
    return f(std::forward<A>(a)...);
  else {
    f(std::forward<A>(a)...);
    return false;
  }
}

}  // namespace detail

// A map from non-negative int keys to values. for_each visits in the table's own order; when the
// visitor returns bool, the walk stops at the first true and for_each returns true.
template <typename V>
class HgHashTree<int, V> {
 public:
  struct Entry {
    int key = -1;  // empty slot
    V value{};
  };

  std::pair<V*, bool> insert(int key, const V& value) {
    auto [e, fresh] = slots_.place(key);
    if (fresh) e->value = value;
    return {&e->value, fresh};
  }
  V* find(int key) {
    Entry* e = slots_.lookup(key);
    return e ? &e->value : nullptr;
  }
  const V* find(int key) const {
    const Entry* e = slots_.lookup(key);
    return e ? &e->value : nullptr;
  }
  void erase(int key) { slots_.remove(key); }
  void clear() { slots_.clear(); }
  bool empty() const { return slots_.empty(); }
  std::size_t size() const { return slots_.size(); }
  template <typename F>
  bool for_each(F&& f) const {
    for (Entry* e = slots_.begin(); e != slots_.end(); ++e) {
      if (e->key < 0) continue;
      if constexpr (std::is_invocable<F&, int, V&>::value) {
        if (detail::hgVisitStops(f, static_cast<int>(e->key), e->value)) return true;
      } else {
        if (detail::hgVisitStops(f, static_cast<int>(e->key))) return true;
      }
    }
    return false;
  }
  // A key stored in both trees (the first met walking the smaller one), or null.
  template <typename W>
  const int* find_common(const HgHashTree<int, W>& other) const {
    if (size() <= other.size()) {
      for (const Entry* e = slots_.begin(); e != slots_.end(); ++e)
        if (e->key >= 0 && other.contains(e->key)) return &e->key;
      return nullptr;
    }
    return other.find_common(*this);
  }
  bool contains(int key) const { return slots_.lookup(key) != nullptr; }

 private:
  detail::HgIntKeySlots<Entry> slots_;
};

// A set of non-negative int keys.
template <>
class HgHashTree<int, void> {
 public:
  struct Entry {
    int key = -1;  // empty slot
  };

  std::pair<const int*, bool> insert(int key) {
    auto [e, fresh] = slots_.place(key);
    return {&e->key, fresh};
  }
  const int* find(int key) const {
    const Entry* e = slots_.lookup(key);
    return e ? &e->key : nullptr;
  }
  bool contains(int key) const { return slots_.lookup(key) != nullptr; }
  void erase(int key) { slots_.remove(key); }
  void clear() { slots_.clear(); }
  bool empty() const { return slots_.empty(); }
  std::size_t size() const { return slots_.size(); }
  template <typename F>
  bool for_each(F&& f) const {
    for (Entry* e = slots_.begin(); e != slots_.end(); ++e)
      if (e->key >= 0 && detail::hgVisitStops(f, static_cast<int>(e->key))) return true;
    return false;
  }
  template <typename W>
  const int* find_common(const HgHashTree<int, W>& other) const {
    if (size() <= other.size()) {
      for (const Entry* e = slots_.begin(); e != slots_.end(); ++e)
        if (e->key >= 0 && other.contains(e->key)) return &e->key;
      return nullptr;
    }
    return other.find_common(*this);
  }

 private:
  detail::HgIntKeySlots<Entry> slots_;
};

}  // namespace vavo
