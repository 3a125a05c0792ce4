#include "framework/param_manager.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "core/string_utils.hpp"

namespace zr::store {

namespace {
const char* type_word(value_type type) {
  switch (type) {
    case value_type::string_t: return "string";
    case value_type::bool_t: return "boolean";
    case value_type::int_t: return "integer";
    case value_type::double_t: return "double";
  }
  return "unknown_type";
}
const char* const c_unknown_name = "un-known";
}  // namespace

int64_t param_manager::read_int_text(const std::string& text) {
  bool error = false;
  return stru::scan_int64(text, error);
}

double param_manager::read_double_text(const std::string& text) {
  bool error = false;
  double v = stru::scan_double(text, error);
  if (v == 1e300) return std::numeric_limits<double>::infinity();
  if (v == -1e300) return -std::numeric_limits<double>::infinity();
  return v;
}

bool param_manager::read_bool_text(const std::string& text) {
  bool known = false;
  return stru::parse_bool_word(text, known);
}

bool param_manager::init() {
  init_default_param_map();
  return true;
}

void param_manager::init_default_param_map() {
  params[0] = param_desc(c_unknown_name, "", "min", "max", value_type::string_t, "description", true);
  store.string_values[0] = std::string();
  inverse_params[c_unknown_name] = 0;
}

bool param_manager::merge_map(const std::map<param, param_desc>& table) {
  bool result = false;
  for (const auto& [id, desc] : table) {
    if (params.count(id) != 0) {
      ZR_LOG(warning, core, "Such key(%d) already exists in map. Value<%s> will not be added.", static_cast<int>(id),
             desc.name);
      continue;
    }
    params.emplace(id, desc);
    bool set_ok = set_default_value_for(id, desc);
    bool inverse_ok = set_inverse_value_for(id, desc);
    result = set_ok && inverse_ok;
  }
  return result;
}

bool param_manager::set_inverse_value_for(param id, const param_desc& desc) {
  if (inverse_params.count(desc.name) != 0) {
    ZR_LOG(warning, core, "Such key(%s) already exists in inverse map. Value<%d> will not be added.", desc.name,
           static_cast<int>(id));
    return false;
  }
  inverse_params.emplace(desc.name, id);
  return true;
}

bool param_manager::set_default_value_for(param id, const param_desc& desc) {
  switch (desc.type) {
    case value_type::string_t: return set_string_internal(id, desc.default_value, false);
    case value_type::bool_t: return set_bool_internal(id, read_bool_text(desc.default_value), false);
    case value_type::int_t: return set_int64_internal(id, read_int_text(desc.default_value), false);
    case value_type::double_t: return set_double_internal(id, read_double_text(desc.default_value), false);
  }
  ZR_LOG(warning, core, "Unable to set default value for unregistered parameter: id: <%d>, name: <%s>",
         static_cast<int>(id), desc.name);
  return false;
}

const param_desc& param_manager::get_param_desc(param id) const {
  static const param_desc placeholder(c_unknown_name, "", "min", "max", value_type::string_t, "description", true);
  if (id == 0) {
    ZR_LOG(warning, core, "Unknown parameter: <%d>", 0);
    auto it = params.find(0);
    return it != params.end() ? it->second : placeholder;
  }
  auto it = params.find(id);
  if (it != params.end()) return it->second;
  ZR_LOG(warning, core, "Unregistered parameter: <%d>", static_cast<int>(id));
  auto p = params.find(0);
  return p != params.end() ? p->second : placeholder;
}

const std::string& param_manager::get_param_name(param id) const {
  const param_desc& desc = get_param_desc(id);
  if (desc.name == c_unknown_name) {
    ZR_LOG(warning, core, "Unable to get name for unknown parameter: <%d>", static_cast<int>(id));
    return empty_text();
  }
  return desc.name;
}

param param_manager::get_inverse_param(const std::string& name) const {
  auto it = inverse_params.find(name);
  if (it != inverse_params.end()) return it->second;
  ZR_LOG(warning, core, "Unregistered parameter: %s", name);
  return 0;
}

bool param_manager::is_value_exist(param id, value_type type) const {
  auto it = params.find(id);
  if (it == params.end() || it->second.type != type || it->second.name == c_unknown_name) return false;
  return store.is_value_exist(id, type);
}

bool param_manager::check_param(param id, value_type type, bool quiet) const {
  const param_desc& desc = get_param_desc(id);
  if (desc.type == type && desc.name != c_unknown_name) return true;
  if (!quiet) {
    ZR_LOG(warning, core, "This parameter <%s>(%d) is missing in map of <%s>.", desc.name, static_cast<int>(id),
           type_word(type));
  }
  return false;
}

const std::string& param_manager::get_string(param id) const {
  if (!check_param(id, value_type::string_t, false)) return empty_text();
  return store.get_string(id);
}

bool param_manager::get_bool(param id) const {
  if (!check_param(id, value_type::bool_t, false)) return false;
  return store.get_bool(id);
}

int32_t param_manager::get_int(param id) const { return static_cast<int32_t>(get_int64(id)); }

uint32_t param_manager::get_uint(param id) const { return static_cast<uint32_t>(get_int64(id)); }

int64_t param_manager::get_int64(param id) const {
  if (!check_param(id, value_type::int_t, false)) return 0;
  return store.get_int64(id);
}

double param_manager::get_double(param id) const {
  if (!check_param(id, value_type::double_t, false)) return 0.0;
  return store.get_double(id);
}

bool param_manager::check_setting_param(param id, value_type type, param_desc& copy, bool check_read_only) const {
  copy = get_param_desc(id);
  if (copy.type != type || copy.name == c_unknown_name) {
    ZR_LOG(warning, core, "This setting parameter <%s>(%d) is missing in map of <%s>.", copy.name,
           static_cast<int>(id), type_word(type));
    return false;
  }
  if (check_read_only && copy.read_only) {
    ZR_LOG(warning, core, "Parameter <%s>(%d) has <read_only> mode.", copy.name, static_cast<int>(id));
    return false;
  }
  return true;
}

bool param_manager::set_string_internal(param id, const std::string& value, bool check_read_only) {
  param_desc desc;
  if (!check_setting_param(id, value_type::string_t, desc, check_read_only)) return false;
  if (value < desc.min_value) {
    ZR_LOG(warning, core,
           "Setting <string> parameter <%s>: value <%s> is less than minimum <%s>. Value will not be set.", desc.name,
           value, desc.min_value);
    return false;
  }
  store.string_values[id] = value;
  return true;
}

bool param_manager::set_bool_internal(param id, bool value, bool check_read_only) {
  param_desc desc;
  if (!check_setting_param(id, value_type::bool_t, desc, check_read_only)) return false;
  store.bool_values[id] = value;
  return true;
}

bool param_manager::set_int64_internal(param id, int64_t value, bool check_read_only) {
  param_desc desc;
  if (!check_setting_param(id, value_type::int_t, desc, check_read_only)) return false;
  const int64_t lo = read_int_text(desc.min_value);
  const int64_t hi = read_int_text(desc.max_value);
  if (value < lo) {
    ZR_LOG(warning, core,
           "Setting <int> parameter <%s>: value <%zd> is less than minimum <%zd>. Value will be equal to minimum.",
           desc.name, static_cast<long>(value), static_cast<long>(lo));
    value = lo;
  }
  if (hi < value) {
    ZR_LOG(warning, core,
           "Setting <int> parameter <%s>: value <%zd> is greater than maximum <%zd>. Value will be equal to maximum.",
           desc.name, static_cast<long>(value), static_cast<long>(hi));
    value = hi;
  }
  store.int_values[id] = value;
  return true;
}

bool param_manager::set_double_internal(param id, double value, bool check_read_only) {
  param_desc desc;
  if (!check_setting_param(id, value_type::double_t, desc, check_read_only)) return false;
  const double lo = read_double_text(desc.min_value);
  const double hi = read_double_text(desc.max_value);
  if (value < lo) {
    ZR_LOG(warning, core,
           "Setting <double> parameter <%s>: value <%f> is less than minimum <%f>. Value will be equal to minimum.",
           desc.name, value, lo);
    value = lo;
  }
  if (hi < value) {
    ZR_LOG(warning, core,
           "Setting <double> parameter <%s>: value <%f> is greater than maximum <%f>. Value will be equal to maximum.",
           desc.name, value, hi);
    value = hi;
  }
  store.double_values[id] = value;
  return true;
}

namespace {
// A value as a log line shows it: at most 200 characters, control characters as '?'.
std::string printable(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, 200)) shown.push_back(static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c);
  return shown;
}
}  // namespace

bool param_manager::accept_double(const param_desc& desc, double value, const std::string& shown) const {
  if (!std::isnan(value)) return true;
  ZR_LOGF(error, core, "set_value_from_string",
          "Parameter <%s>: value <%s> is not a valid <double>; the parameter keeps its value.", desc.name,
          printable(shown));
  return false;
}

bool param_manager::set_value_from_string(param id, const std::string& text) {
  const param_desc& desc = get_param_desc(id);
  if (desc.read_only) {
    ZR_LOG(warning, core, "Parameter <%s>(%d) has read_only mode.", desc.name, static_cast<int>(id));
    return false;
  }
  // Every text yields a value: the number rules read what they can (12abc is 12, abc is 0) and an
  // unknown boolean word is false; the writers then clamp with their warnings.
  switch (desc.type) {
    case value_type::string_t: return set_string_internal(id, text, false);
    case value_type::bool_t: return set_bool_internal(id, read_bool_text(text), false);
    case value_type::int_t: return set_int64_internal(id, read_int_text(text), false);
    case value_type::double_t: {
      const double v = read_double_text(text);
      return accept_double(desc, v, text) && set_double_internal(id, v, false);
    }
  }
  return false;
}

bool param_manager::get_value_as_string(param id, std::string& out) const {
  out.clear();
  const param_desc& desc = get_param_desc(id);
  switch (desc.type) {
    case value_type::string_t: out = get_string(id); return true;
    case value_type::bool_t: out = get_bool(id) ? "true" : "false"; return true;
    case value_type::int_t: out = std::to_string(get_int64(id)); return true;
    case value_type::double_t: {
      char buf[512];
      std::snprintf(buf, sizeof buf, "%f", get_double(id));
      out = buf;
      return true;
    }
  }
  return false;
}

bool param_manager::reset_to_default_value(param id) { return set_default_value_for(id, get_param_desc(id)); }

void param_manager::reset_all_to_default() {
  for (const auto& [id, desc] : params) {
    if (id == 0) continue;
    set_default_value_for(id, desc);
  }
}

std::shared_ptr<param_store> param_manager::clone_store(std::function<bool(param)> filter) const {
  auto clone = std::make_shared<param_store>();
  clone->copy_data_from(store, std::move(filter));
  return clone;
}

}  // namespace zr::store
