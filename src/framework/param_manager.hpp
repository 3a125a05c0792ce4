#pragma once
// The parameter registry: descriptors by id, a name index and the live values.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "core/static_string.hpp"
#include "framework/i_param_manager.hpp"

namespace zr::store {

class param_manager final : public i_param_manager {
 public:
  param_manager() = default;
  ~param_manager() override = default;

  bool init() override;
  bool merge_map(const std::map<param, param_desc>& table) override;
  bool init_config(const std::string& file_name) override;
  const std::string& get_config_file_name() const override { return config_file_name; }
  const std::map<std::string, std::string>& get_last_config_params() const override { return last_config_params; }
  bool is_value_exist(param id, value_type type) const override;
  param get_inverse_param(const std::string& name) const override;
  bool is_registered(const std::string& name) const override { return inverse_params.count(name) != 0; }
  const std::string& get_param_name(param id) const override;
  const param_desc& get_param_desc(param id) const override;
  const std::string& get_string(param id) const override;
  bool get_bool(param id) const override;
  int32_t get_int(param id) const override;
  uint32_t get_uint(param id) const override;
  int64_t get_int64(param id) const override;
  double get_double(param id) const override;
  bool set_string(param id, const std::string& value) override { return set_string_internal(id, value, true); }
  bool set_bool(param id, bool value) override { return set_bool_internal(id, value, true); }
  bool set_int64(param id, int64_t value) override { return set_int64_internal(id, value, true); }
  bool set_double(param id, double value) override { return set_double_internal(id, value, true); }
  bool reset_to_default_value(param id) override;
  void reset_all_to_default() override;
  bool get_value_as_string(param id, std::string& out) const override;
  bool config_file_exist() const override;
  bool is_debug_build() const override { return debug_build; }
  bool is_filled_data() const override { return filled_data; }
  void print_statistics() const override;
  void print_values(bool with_descriptions) const override;
  void print_value(param id) const override;
  int set_values_from_json(const std::string& json) override;
  bool save_values_in_json(std::string& out, bool with_descriptions, const std::set<param>& filter,
                           bool all) const override;
  bool save_all_values_in_json(std::string& out, bool with_descriptions) const override;
  bool save_values_in_config_str(std::string& out, const std::set<param>& filter, bool all,
                                 bool with_descriptions) const override;
  bool save_config_file(const std::string& file_name, bool with_descriptions, const std::set<param>& filter,
                        bool all) const override;
  uint32_t set_values_from_str_map(const std::map<std::string, std::string>& values) override;
  std::shared_ptr<param_store> clone_store(std::function<bool(param)> filter) const override;

  void init_default_param_map();
  bool check_param(param id, value_type type, bool quiet) const;
  bool check_setting_param(param id, value_type type, param_desc& copy, bool check_read_only) const;
  bool set_string_internal(param id, const std::string& value, bool check_read_only);
  bool set_bool_internal(param id, bool value, bool check_read_only);
  bool set_int64_internal(param id, int64_t value, bool check_read_only);
  bool set_double_internal(param id, double value, bool check_read_only);
  bool set_value_from_string(param id, const std::string& text);
  bool set_default_value_for(param id, const param_desc& desc);
  bool set_inverse_value_for(param id, const param_desc& desc);
  bool parse_config_file();
  static bool is_external_key(const std::string& name);
  void print_one_value(param id, const param_desc& desc, static_string_t<2042>& line, bool with_descriptions) const;

  // Text reading rules shared by defaults, bounds and values given as text.
  static int64_t read_int_text(const std::string& text);
  static double read_double_text(const std::string& text);  // 1e300 / -1e300 read as infinities
  static bool read_bool_text(const std::string& text);

  // A NaN from outside (text, JSON) is refused with an error line naming the key: stored, it
  // passes every bound and a time limit of NaN ends a solver at once.
  bool accept_double(const param_desc& desc, double value, const std::string& shown) const;

 private:
  mutable std::mutex mutex;
  std::string config_file_name;
  bool filled_data = false;
  bool debug_build = false;
  std::map<param, param_desc> params;
  std::map<std::string, param> inverse_params;
  std::map<std::string, std::string> last_config_params;
  param_store store;
};

}  // namespace zr::store
