#pragma once
// Variable names to serial indices and back; shared by shared_ptr, every writer locks.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zr {

class var_mapping {
 public:
  using map_type = std::unordered_map<std::string, uint64_t>;

  var_mapping() = default;
  var_mapping(const var_mapping&) = delete;
  var_mapping& operator=(const var_mapping&) = delete;

  void add_var(const std::string& name, uint64_t index);
  void set_var_map(const map_type& map);
  bool check_inverse_map() const;
  uint64_t get_serial_count() const;

  // Unlocked views: readers must not overlap a writer.
  const map_type& get_var_map() const { return var_map; }
  const std::vector<std::string>& get_inverse_map() const { return inverse_map; }

  bool build_inverse_map();
  void clear_data();
  // The name at a serial of the inverse list, read under the lock; false and "" beyond the list.
  std::pair<bool, std::string> get_var_index_name(uint64_t index) const;

  // Largest serial recorded (not locked; for inspection).
  uint64_t get_max_serial() const { return max_serial; }

 private:
  map_type var_map;
  std::vector<std::string> inverse_map;
  uint64_t max_serial = 0;
  mutable std::mutex lock;
};

}  // namespace zr
