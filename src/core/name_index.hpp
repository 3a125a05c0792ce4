#pragma once
// Names to values (indexes) for the model file readers: an open-addressing table of 8-byte slots (a
// 32-bit hash and the entry number), the entries' text in one arena. The slots stay small enough to
// sit in a core's cache for tens of thousands of names: a lookup reads one slot and, on a hash
// match, the entry and its text. Names are copied once, on insertion; lookups take string_views and
// build nothing.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

template <class Value>
class basic_name_index {
 public:
  const Value* find(std::string_view key) const {
    if (entries_.empty()) return nullptr;
    const uint32_t h = hash(key);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      const slot& e = slots_[s];
      if (e.id == c_empty) return nullptr;
      if (e.hash == h && same(entries_[e.id], key)) return &entries_[e.id].value;
    }
  }
  Value* find(std::string_view key) {
    return const_cast<Value*>(static_cast<const basic_name_index&>(*this).find(key));
  }

  // The value of `key`, inserted as `value` when the key is new; second tells which.
  std::pair<Value*, bool> try_emplace(std::string_view key, Value value) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) grow(slots_.size() < 16 ? 32 : slots_.size() * 2);
    const uint32_t h = hash(key);
    size_t s = h & mask_;
    for (;; s = (s + 1) & mask_) {
      const slot& e = slots_[s];
      if (e.id == c_empty) break;
      if (e.hash == h && same(entries_[e.id], key)) return {&entries_[e.id].value, false};
    }
    slots_[s] = slot{h, static_cast<uint32_t>(entries_.size())};
    entries_.push_back(entry{text_.size(), value});
    const uint32_t n = static_cast<uint32_t>(key.size());
    text_.append(reinterpret_cast<const char*>(&n), sizeof n);
    text_.append(key.data(), key.size());
    return {&entries_.back().value, true};
  }

  // Room for n names without growing the table.
  void reserve(size_t n) {
    size_t cap = 32;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap > slots_.size()) grow(cap);
    entries_.reserve(n);
  }
  void clear() {
    slots_.clear();
    entries_.clear();
    text_.clear();
    mask_ = 0;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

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
    uint32_t id = c_empty;  // entry number
  };
  struct entry {
    uint64_t off;  // the name's length (4 bytes) and text in text_
    Value value;
  };

  bool same(const entry& e, std::string_view key) const {
    uint32_t n;
    std::memcpy(&n, text_.data() + e.off, sizeof n);
    return n == key.size() && std::memcmp(text_.data() + e.off + sizeof n, key.data(), n) == 0;
  }

  void grow(size_t cap) {
    std::vector<slot> old(cap);
    old.swap(slots_);
    mask_ = cap - 1;
    for (const slot& e : old) {
      if (e.id == c_empty) continue;
      size_t s = e.hash & mask_;
      while (slots_[s].id != c_empty) s = (s + 1) & mask_;
      slots_[s] = e;
    }
  }

  std::vector<slot> slots_;  // power-of-two size, at most three quarters full
  std::vector<entry> entries_;
  std::string text_;
  size_t mask_ = 0;
};

using name_index = basic_name_index<uint64_t>;

}  // namespace zr
