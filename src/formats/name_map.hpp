#pragma once
// Names to indexes for the readers, looked up by string_view without building a string.
#include <cstdint>
#include <string_view>

#include "core/name_index.hpp"

namespace zr::ulmo {

using name_index_map = zr::name_index;

inline const uint64_t* find_name(const name_index_map& m, std::string_view key) { return m.find(key); }

// Longest name the storage keeps; readers refuse longer ones (name_fits) rather than merge them.
inline constexpr size_t c_name_limit = 250;
// Names are kept to their first c_name_limit characters wherever they are stored or compared.
inline std::string_view cut_name(std::string_view s) { return s.size() > c_name_limit ? s.substr(0, c_name_limit) : s; }

}  // namespace zr::ulmo
