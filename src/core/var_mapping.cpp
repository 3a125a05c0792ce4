/*
 * Maps names to serials and, on request, builds the reverse list from serial to name. That list
 * does not follow later changes to the map until build_inverse_map runs again. Each method here
 * takes the non-recursive lock, so none may call another.
 */
#include "core/var_mapping.hpp"

namespace zr {

void var_mapping::add_var(const std::string& name, uint64_t index) {
  std::lock_guard<std::mutex> guard(lock);
  var_map[name] = index;
  if (index > max_serial) max_serial = index;
}

void var_mapping::set_var_map(const map_type& map) {
  std::lock_guard<std::mutex> guard(lock);
  if (map.empty()) return;
  // get_var_map hands out var_map itself, so the argument may be this very member.
  if (&map != &var_map) var_map = map;
  // Takes the serials to be 0 to n - 1; the return on an empty map keeps this from wrapping.
  max_serial = var_map.size() - 1;
}

bool var_mapping::check_inverse_map() const {
  std::lock_guard<std::mutex> guard(lock);
  if (inverse_map.empty()) return false;
  for (const std::string& name : inverse_map)
    if (name.empty()) return false;
  return true;
}

uint64_t var_mapping::get_serial_count() const {
  std::lock_guard<std::mutex> guard(lock);
  return var_map.size();
}

bool var_mapping::build_inverse_map() {
  std::lock_guard<std::mutex> guard(lock);
  const uint64_t n = var_map.size();
  // Serials 0, 1, 3 give n = 3 but max_serial + 1 = 4, so the gap refuses the build.
  if (n == 0 || max_serial + 1 != n) return false;
  // A serial without a position (possible after set_var_map) refuses the whole build
  // rather than leaving a silently incomplete list.
  for (const auto& entry : var_map)
    if (entry.second >= n) return false;
  inverse_map.resize(n);
  for (const auto& entry : var_map) inverse_map[entry.second] = entry.first;
  return true;
}

std::pair<bool, std::string> var_mapping::get_var_index_name(uint64_t index) const {
  std::lock_guard<std::mutex> guard(lock);
  if (index < inverse_map.size()) return {true, inverse_map[index]};
  return {false, std::string()};
}

void var_mapping::clear_data() {
  std::lock_guard<std::mutex> guard(lock);
  var_map.clear();
  inverse_map.clear();
  max_serial = 0;
}

}  // namespace zr
