#pragma once
// Names to values (indexes) for the model file readers: an open-addressing table of 8-byte slots (a
// 32-bit hash and where the entry starts), the entries (value, length, text) one after another in an
// arena of 8-byte words. A lookup reads one slot and, on a hash match, one entry: the value and the
// text lie together, so a hit costs two memory reads that may miss the cache, not three. Names are
// copied once, on insertion; lookups take string_views and build nothing.
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zr {

template <class Value>
class basic_name_index {
  static_assert(std::is_trivially_copyable_v<Value> && sizeof(Value) <= 8 && alignof(Value) <= 8,
                "values live in the arena's 8-byte words");

 public:
  const Value* find(std::string_view key) const {
    if (count_ == 0) return nullptr;
    const uint32_t h = hash(key);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      const slot& e = slots_[s];
      if (e.at == c_empty) return nullptr;
      if (e.hash == h && same(e.at, key)) return value_at(e.at);
    }
  }
  Value* find(std::string_view key) {
    return const_cast<Value*>(static_cast<const basic_name_index&>(*this).find(key));
  }

  // The value of `key`, inserted as `value` when the key is new; second tells which. The pointer
  // holds until the next insertion.
  std::pair<Value*, bool> try_emplace(std::string_view key, Value value) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow(slots_.size() < 16 ? 32 : slots_.size() * 2);
    const uint32_t h = hash(key);
    size_t s = h & mask_;
    for (;; s = (s + 1) & mask_) {
      const slot& e = slots_[s];
      if (e.at == c_empty) break;
      if (e.hash == h && same(e.at, key)) return {value_at(e.at), false};
    }
    const size_t at = arena_.size();
    // Offsets are 32-bit counts of words: 32 GB of names.
    if (at >= c_empty) throw std::length_error("name index: too many names");
    arena_.resize(at + (key.size() + 19) / 8, 0);  // value word, then length and text, padded to a word
    char* bytes = reinterpret_cast<char*>(arena_.data() + at);
    const uint32_t n = static_cast<uint32_t>(key.size());
    std::memcpy(bytes + 8, &n, sizeof n);
    if (n != 0) std::memcpy(bytes + 12, key.data(), n);
    Value* v = new (arena_.data() + at) Value(value);
    slots_[s] = slot{h, static_cast<uint32_t>(at)};
    ++count_;
    return {v, true};
  }

  // Room for n names without growing the table.
  void reserve(size_t n) {
    size_t cap = 32;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap > slots_.size()) grow(cap);
    arena_.reserve(n * 3);
  }
  void clear() {
    slots_.clear();
    arena_.clear();
    count_ = 0;
    mask_ = 0;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  static uint32_t hash(std::string_view key) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key.data());
    size_t n = key.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xC2B2AE3D27D4EB4Full);
    while (n >= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      h = (h ^ v) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
      p += 8;
      n -= 8;
    }
    if (n != 0) {
      uint64_t v = 0;
      for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
      h = (h ^ v) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

 private:
  static constexpr uint32_t c_empty = ~uint32_t{0};
  struct slot {
    uint32_t hash = 0;
    uint32_t at = c_empty;  // the entry's first word in arena_
  };

  // An entry's value word may hold any Value: it is read back through the pointer placed there.
  const Value* value_at(uint32_t at) const { return std::launder(reinterpret_cast<const Value*>(arena_.data() + at)); }
  Value* value_at(uint32_t at) { return std::launder(reinterpret_cast<Value*>(arena_.data() + at)); }

  bool same(uint32_t at, std::string_view key) const {
    const char* bytes = reinterpret_cast<const char*>(arena_.data() + at);
    uint32_t n;
    std::memcpy(&n, bytes + 8, sizeof n);
    return n == key.size() && std::memcmp(bytes + 12, key.data(), n) == 0;
  }

  void grow(size_t cap) {
    std::vector<slot> old(cap);
    old.swap(slots_);
    mask_ = cap - 1;
    for (const slot& e : old) {
      if (e.at == c_empty) continue;
      size_t s = e.hash & mask_;
      while (slots_[s].at != c_empty) s = (s + 1) & mask_;
      slots_[s] = e;
    }
  }

  std::vector<slot> slots_;  // power-of-two size, at most three quarters full
  std::vector<uint64_t> arena_;
  size_t count_ = 0;
  size_t mask_ = 0;
};

using name_index = basic_name_index<uint64_t>;

}  // namespace zr
