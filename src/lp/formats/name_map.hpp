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

// Longest name the storage keeps; readers refuse longer ones (name_fits) rather than merge them.
inline constexpr size_t c_name_limit = 250;
// Names are kept to their first c_name_limit characters wherever they are stored or compared.
inline std::string_view cut_name(std::string_view s) { return s.size() > c_name_limit ? s.substr(0, c_name_limit) : s; }

}  // namespace zr::ulmo
