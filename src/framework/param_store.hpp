#pragma once
// Parameter ids, descriptors and the typed value store.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zr::store {

using param = uint32_t;

enum class value_type : uint8_t { string_t = 0, bool_t = 1, int_t = 2, double_t = 3 };

// Ids up to this one are the core range and are always copied between stores.
inline constexpr param c_last_core_param = 28;

struct param_desc {
  std::string name;
  std::string default_value;
  std::string min_value;
  std::string max_value;
  value_type type = value_type::string_t;
  bool read_only = false;
  std::string description;

  param_desc() = default;
  param_desc(const std::string& name, const std::string& default_value, const std::string& min_value,
             const std::string& max_value, value_type type, const std::string& description, bool read_only)
      : name(name),
        default_value(default_value),
        min_value(min_value),
        max_value(max_value),
        type(type),
        read_only(read_only),
        description(description) {}
};

class param_store {
 public:
  const std::string& get_string(param id) const;
  bool get_bool(param id) const;
  int64_t get_int64(param id) const;
  double get_double(param id) const;
  bool is_value_exist(param id, value_type type) const;
  bool is_empty() const;
  bool copy_data_from(const param_store& source, std::function<bool(param)> filter);

  std::unordered_map<param, std::string> string_values;
  std::unordered_map<param, bool> bool_values;
  std::unordered_map<param, int64_t> int_values;
  std::unordered_map<param, double> double_values;
};

// The shared empty text handed out by failed string reads; lives for the whole process.
const std::string& empty_text();

}  // namespace zr::store
