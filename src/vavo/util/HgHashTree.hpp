#pragma once
// Small associative map used for per-row data that is inserted, looked up and dropped as a whole.
#include <cstddef>
#include <functional>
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
