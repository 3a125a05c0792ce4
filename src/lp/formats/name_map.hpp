#pragma once
// Hash maps keyed by names, looked up by string_view without building a string.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zr::ulmo {

struct name_hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using name_index_map = std::unordered_map<std::string, uint64_t, name_hash, std::equal_to<>>;

inline const uint64_t* find_name(const name_index_map& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// Names are kept to their first 250 characters wherever they are stored or compared.
inline std::string_view cut_name(std::string_view s) { return s.size() > 250 ? s.substr(0, 250) : s; }

}  // namespace zr::ulmo
