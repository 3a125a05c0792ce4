#pragma once
// The parameter registry of one manager: typed access by id, input by name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/param_store.hpp"

namespace zr::store {

class i_param_manager {
 public:
  virtual bool init() = 0;
  virtual bool merge_map(const std::map<param, param_desc>& table) = 0;
  virtual bool init_config(const std::string& file_name) = 0;
  virtual const std::string& get_config_file_name() const = 0;
  virtual const std::map<std::string, std::string>& get_last_config_params() const = 0;
  virtual bool is_value_exist(param id, value_type type) const = 0;
  virtual param get_inverse_param(const std::string& name) const = 0;
  // The same lookup without the warning, for callers that already had the name warned about.
  virtual bool is_registered(const std::string& name) const = 0;
  virtual const std::string& get_param_name(param id) const = 0;
  virtual const param_desc& get_param_desc(param id) const = 0;
  virtual const std::string& get_string(param id) const = 0;
  virtual bool get_bool(param id) const = 0;
  virtual int32_t get_int(param id) const = 0;
  virtual uint32_t get_uint(param id) const = 0;
  virtual int64_t get_int64(param id) const = 0;
  virtual double get_double(param id) const = 0;
  virtual bool set_string(param id, const std::string& value) = 0;
  virtual bool set_bool(param id, bool value) = 0;
  virtual bool set_int64(param id, int64_t value) = 0;
  virtual bool set_double(param id, double value) = 0;
  virtual bool reset_to_default_value(param id) = 0;
  virtual void reset_all_to_default() = 0;
  virtual bool get_value_as_string(param id, std::string& out) const = 0;
  virtual bool config_file_exist() const = 0;
  virtual bool is_debug_build() const = 0;
  virtual bool is_filled_data() const = 0;
  virtual void print_statistics() const = 0;
  virtual void print_values(bool with_descriptions) const = 0;
  virtual void print_value(param id) const = 0;
  virtual int set_values_from_json(const std::string& json) = 0;
  virtual bool save_values_in_json(std::string& out, bool with_descriptions, const std::set<param>& filter,
                                   bool all) const = 0;
  virtual bool save_all_values_in_json(std::string& out, bool with_descriptions) const = 0;
  virtual bool save_values_in_config_str(std::string& out, const std::set<param>& filter, bool all,
                                         bool with_descriptions) const = 0;
  virtual bool save_config_file(const std::string& file_name, bool with_descriptions, const std::set<param>& filter,
                                bool all) const = 0;
  virtual uint32_t set_values_from_str_map(const std::map<std::string, std::string>& values) = 0;
  virtual std::shared_ptr<param_store> clone_store(std::function<bool(param)> filter) const = 0;
  virtual ~i_param_manager() = default;
};

}  // namespace zr::store
