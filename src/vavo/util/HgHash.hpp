#pragma once
// Hash constants shared by VAVO's hashing and random numbers, a small open-addressing set of keys and an
// open-addressing map from integer keys to values.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vavo {

struct HgHashHelpers {
  static constexpr uint64_t c[64] = {
      0xc8497d2a400d9551ULL, 0x80c8963be3e4c2f3ULL, 0x042d8680e260ae5bULL, 0x8a183895eeac1536ULL,
      0xa94e9c75f80ad6deULL, 0x7e92251dec62835eULL, 0x07294165cb671455ULL, 0x89b0f6212b0a4292ULL,
      0x31900011b96bf554ULL, 0xa44540f8eee2094fULL, 0xce7ffd372e4c64fcULL, 0x51c9d471bfe6a10fULL,
      0x758c2a674483826fULL, 0xf91a20abe63f8b02ULL, 0xc2a069024a1fcc6fULL, 0xd5bb18b70c5dbd59ULL,
      0xd510adac6d1ae289ULL, 0x571d069b23050a79ULL, 0x60873b8872933e06ULL, 0x780481cc19670350ULL,
      0x7a48551760216885ULL, 0xb5d68b918231e6caULL, 0xa7e5571699aa5274ULL, 0x7b6d309b2cfdcf01ULL,
      0x04e77c3d474daeffULL, 0x4dbf099fd7247031ULL, 0x5d70dca901130bebULL, 0x9f8b5f0df4182499ULL,
      0x293a74c9686092daULL, 0xd09bdab6840f52b3ULL, 0xc05d47f3ab302263ULL, 0x6b79e62b884b65d6ULL,
      0xa581106fc980c34dULL, 0xf081b7145ea2293eULL, 0xfb27243dd7c3f5adULL, 0x5211bf8860ea667fULL,
      0x9455e65cb2385e7fULL, 0x0dfaf6731b449b33ULL, 0x4ec98b3c6f5e68c7ULL, 0x007bfd4a42ae936bULL,
      0x65c93061f8674518ULL, 0x640816f17127c5d1ULL, 0x6dd4bab17b7c3a74ULL, 0x34d9268c256fa1baULL,
      0x0b4d0c6b5b50d7f4ULL, 0x30aa965bc9fadaffULL, 0xc0ac1d0c2771404dULL, 0xc5e64509abb76ef2ULL,
      0xd606b11990624a36ULL, 0x0d3f05d242ce2fb7ULL, 0x469a803cb276fe32ULL, 0xa4a44d177a3e23f4ULL,
      0xb9d9a120dcc1ca03ULL, 0x2e15af8165234a2eULL, 0x10609ba2720573d4ULL, 0xaa4191b60368d1d5ULL,
      0x333dd2300bc57762ULL, 0xdf6ec48f79fb402fULL, 0x5ed20fcef1b734faULL, 0x4c94924ec8be21eeULL,
      0x5abe6ad9d131e631ULL, 0xbe10136a522e602dULL, 0x53671115c340e779ULL, 0x9f392fe43e2144daULL};

  static constexpr uint64_t kM61 = (uint64_t{1} << 61) - 1;

  static uint64_t hash(uint64_t x) {
    const uint32_t lo = static_cast<uint32_t>(x), hi = static_cast<uint32_t>(x >> 32);
    return ((lo + c[0]) * (hi + c[1])) ^ (((lo + c[2]) * (hi + c[3])) >> 32);
  }
  static uint64_t mulMod61(uint64_t a, uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    uint64_t r = static_cast<uint64_t>(p & kM61) + static_cast<uint64_t>(p >> 61);
    if (r >= kM61) r -= kM61;
    return r;
  }
  static uint64_t addMod61(uint64_t a, uint64_t b) {
    uint64_t r = a + b;
    if (r >= kM61) r -= kM61;
    return r;
  }
  // Term of a basic variable in the basis hash: a value below 2^61 - 1 fixed by the index.
  static uint64_t basisTerm(int index) {
    return ((hash(static_cast<uint64_t>(index)) ^ c[index & 63]) & kM61) % kM61;
  }

  // Mixing hash of one word, used for reproducible tie breaks in sorts.
  static uint64_t wordHash(uint64_t w) {
    const uint64_t lo = w & 0xffffffffULL, hi = w >> 32;
    return (((lo + c[0]) * (hi + c[1])) >> 32) ^ ((lo + c[2]) * (hi + c[3]));
  }
  // Hash of the pair (x, r): the word with low half x and high half r.
  static uint64_t pairHash(uint32_t x, uint32_t r) {
    return wordHash(static_cast<uint64_t>(x) | (static_cast<uint64_t>(r) << 32));
  }
  // Hash of an array of 32-bit words: every word and its position count (a polynomial modulo
  // 2^61 - 1 with a fixed base per position block); an empty array hashes to c[0] & kM61.
  template <typename T>
  static uint64_t vector_hash(const T* words, size_t count) {
    static_assert(sizeof(T) == 4, "vector_hash takes 32-bit words");
    uint64_t h = c[0] & kM61;
    for (size_t i = 0; i < count; ++i) {
      uint32_t w;
      __builtin_memcpy(&w, &words[i], 4);
      const uint64_t base = (c[(i + 1) & 63] & kM61) | 1;
      h = addMod61(mulMod61(h, base), (static_cast<uint64_t>(w) + c[i & 63]) % kM61);
    }
    return h;
  }
};

// Hash and equality of whole int vectors, for sets of integer assignments.
struct HgVectorHasher {
  size_t operator()(const std::vector<int32_t>& v) const {
    return static_cast<size_t>(HgHashHelpers::vector_hash(v.data(), v.size()));
  }
};
struct HgVectorEqual {
  bool operator()(const std::vector<int32_t>& a, const std::vector<int32_t>& b) const { return a == b; }
};

template <typename K, typename V = void>
class HgHashTable;

// Set of 64-bit keys; key 0 is stored aside, the slots use 0 as empty.
template <>
class HgHashTable<unsigned long, void> {
 public:
  HgHashTable() { clear(); }
  void clear() {
    slots_.assign(128, 0);
    size_ = 0;
    has_zero_ = false;
  }
  bool insert(unsigned long key) {
    if (key == 0) {
      if (has_zero_) return false;
      has_zero_ = true;
      return true;
    }
    if ((size_ + 1) * 8 > slots_.size() * 7) growTable();
    size_t pos = slot(key);
    while (slots_[pos] != 0) {
      if (slots_[pos] == key) return false;
      pos = (pos + 1) & (slots_.size() - 1);
    }
    slots_[pos] = key;
    size_++;
    return true;
  }
  bool find(unsigned long key) const {
    if (key == 0) return has_zero_;
    size_t pos = slot(key);
    while (slots_[pos] != 0) {
      if (slots_[pos] == key) return true;
      pos = (pos + 1) & (slots_.size() - 1);
    }
    return false;
  }
  size_t size() const { return size_ + (has_zero_ ? 1 : 0); }
  size_t capacity() const { return slots_.size(); }
  // Visits every key: 0 first when stored, then the slots in order.
  template <typename F>
  void for_each(F&& f) const {
    if (has_zero_) f(0UL);
    for (unsigned long k : slots_)
      if (k != 0) f(k);
  }
  void growTable() {
    std::vector<unsigned long> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    size_ = 0;
    for (unsigned long k : old)
      if (k != 0) insert(k);
  }

 private:
  size_t slot(unsigned long key) const { return HgHashHelpers::hash(key) & (slots_.size() - 1); }
  std::vector<unsigned long> slots_;
  size_t size_ = 0;
  bool has_zero_ = false;
};

// Open-addressing map from integer keys to values. Each slot has one metadata byte: 0 when empty,
// else 0x80 | the entry's distance from its home slot; entries keep the order of their home slots
// (an entry far from home displaces a nearer one), so a lookup stops at the first nearer entry. A
// table grows by doubling when an insertion would fill more than 7/8 of its slots or a distance
// would pass 127. Iteration visits the used slots in slot order.
template <typename K, typename V>
class HgHashTable {
 public:
  // Room for `capacity` entries: the power of two of at least max(128, 8/7 * capacity) slots.
  explicit HgHashTable(size_t capacity = 128) { init(slotsFor(capacity)); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return meta_.size(); }

  // The stored value, or nullptr.
  V* find(K key) {
    const size_t pos = locate(key);
    return pos == kNone ? nullptr : &values_[pos];
  }
  const V* find(K key) const {
    const size_t pos = locate(key);
    return pos == kNone ? nullptr : &values_[pos];
  }
  // Stores the entry when the key is absent; a present key keeps its value (false).
  bool insert(K key, V value) {
    if (locate(key) != kNone) return false;
    place(key, std::move(value));
    return true;
  }
  // The key's value, inserted as V() when absent.
  V& operator[](K key) {
    size_t pos = locate(key);
    if (pos == kNone) {
      place(key, V());
      pos = locate(key);
    }
    return values_[pos];
  }
  // Removes the key when present; later entries of the run move one slot back.
  void erase(K key) {
    size_t pos = locate(key);
    if (pos == kNone) return;
    for (;;) {
      const size_t next = (pos + 1) & mask_;
      if (meta_[next] <= kUsed) break;  // empty, or at its home slot
      keys_[pos] = keys_[next];
      values_[pos] = std::move(values_[next]);
      meta_[pos] = static_cast<uint8_t>(meta_[next] - 1);
      pos = next;
    }
    meta_[pos] = 0;
    values_[pos] = V();
    --size_;
  }
  // Removes every entry; a table grown beyond 128 slots goes back to 128.
  void clear() {
    if (size_ == 0) return;
    if (meta_.size() == 128) {
      std::fill(meta_.begin(), meta_.end(), uint8_t{0});
      std::fill(values_.begin(), values_.end(), V());
      size_ = 0;
    } else {
      init(128);
    }
  }
  // f(key, value) for every entry, in slot order.
  template <typename F>
  void for_each(F&& f) {
    for (size_t i = 0; i < meta_.size(); ++i)
      if (meta_[i] != 0) f(keys_[i], values_[i]);
  }
  template <typename F>
  void for_each(F&& f) const {
    for (size_t i = 0; i < meta_.size(); ++i)
      if (meta_[i] != 0) f(keys_[i], values_[i]);
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  static constexpr uint8_t kUsed = 0x80;
  static constexpr unsigned kMaxDistance = 127;

  static size_t slotsFor(size_t capacity) {
    size_t n = 128;
    while (n * 7 < capacity * 8) n *= 2;
    return n;
  }
  void init(size_t slots) {
    meta_.assign(slots, 0);
    keys_.assign(slots, K());
    values_.assign(slots, V());
    mask_ = slots - 1;
    shift_ = 64;
    for (size_t n = slots; n > 1; n >>= 1) --shift_;
    size_ = 0;
  }
  size_t home(K key) const {
    return static_cast<size_t>(HgHashHelpers::hash(static_cast<uint64_t>(key)) >> shift_) & mask_;
  }
  size_t locate(K key) const {
    size_t pos = home(key);
    for (unsigned dist = 0;; ++dist) {
      const uint8_t m = meta_[pos];
      if (m == 0 || static_cast<unsigned>(m & kMaxDistance) < dist) return kNone;
      if (static_cast<unsigned>(m & kMaxDistance) == dist && keys_[pos] == key) return pos;
      pos = (pos + 1) & mask_;
    }
  }
  // Inserts an absent key (growing first when needed).
  void place(K key, V value) {
    if ((size_ + 1) * 8 > meta_.size() * 7) grow();
    for (;;) {
      size_t pos = home(key);
      unsigned dist = 0;
      for (;;) {
        if (meta_[pos] == 0) {
          meta_[pos] = static_cast<uint8_t>(kUsed | dist);
          keys_[pos] = key;
          values_[pos] = std::move(value);
          ++size_;
          return;
        }
        const unsigned d = meta_[pos] & kMaxDistance;
        if (d < dist) {  // the nearer entry moves on
          std::swap(key, keys_[pos]);
          std::swap(value, values_[pos]);
          meta_[pos] = static_cast<uint8_t>(kUsed | dist);
          dist = d;
        }
        pos = (pos + 1) & mask_;
        if (++dist > kMaxDistance) break;
      }
      grow();  // the carried entry is placed in the larger table
    }
  }
  void grow() {
    std::vector<uint8_t> meta;
    std::vector<K> keys;
    std::vector<V> values;
    meta.swap(meta_);
    keys.swap(keys_);
    values.swap(values_);
    init(meta.size() * 2);
    for (size_t i = 0; i < meta.size(); ++i)
      if (meta[i] != 0) place(keys[i], std::move(values[i]));
  }

  std::vector<uint8_t> meta_;
  std::vector<K> keys_;
  std::vector<V> values_;
  size_t mask_ = 0;
  unsigned shift_ = 0;
  size_t size_ = 0;
};

// Seeded pseudo-random numbers for perturbations and tie breaking: a 64-bit xorshift state whose
// draws are products of its 32-bit halves with pairs of the hash constants.
class HgRandom {
 public:
  explicit HgRandom(uint32_t seed = 0) { setSeed(seed); }
  // The state is never 0: the seed's hash is taken again until its two parts differ.
  void setSeed(uint32_t seed) {
    const uint64_t k = static_cast<uint64_t>(seed) + HgHashHelpers::c[3];
    uint64_t v = seed;
    for (;;) {
      const uint64_t f = ((v & 0xffffffffULL) + HgHashHelpers::c[0]) * ((v >> 32) + HgHashHelpers::c[1]);
      const uint64_t g = (((f >> 32) + HgHashHelpers::c[2]) * k) >> 32;
      v = f ^ g;
      if (f != g) break;
    }
    state_ = v;
  }
  // In the open interval (0, 1): 52 bits of one pair's product beside 26 of the next.
  double fraction() {
    advance();
    const uint64_t a = pairHash(0) >> 12, b = pairHash(1) >> 38;
    return static_cast<double>((a ^ b) + 1) / 4503599627370497.0;  // 2^52 + 1
  }
  // In [0, sup): the top bits of the pairs' products in turn, pair 8 left out, until one lies below sup.
  int integer(int sup) {
    int nbits = 0;
    for (uint32_t v = static_cast<uint32_t>(sup - 1); v != 0; v >>= 1) ++nbits;
    const int shift = 64 - nbits;
    for (;;) {
      advance();
      for (int k = 0; k < 32; ++k) {
        if (k == 8) continue;
        const uint64_t x = pairHash(k) >> shift;
        if (x < static_cast<uint64_t>(sup)) return static_cast<int>(x);
      }
    }
  }

 private:
  void advance() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
  }
  uint64_t pairHash(int k) const {
    return ((state_ & 0xffffffffULL) + HgHashHelpers::c[2 * k]) * ((state_ >> 32) + HgHashHelpers::c[2 * k + 1]);
  }
  uint64_t state_ = 0;
};

}  // namespace vavo
