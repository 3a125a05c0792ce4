// Configuration file, key/value and JSON input and output, and listings of the registry.
#include <cmath>
#include <cstdio>

#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "framework/global_root.hpp"
#include "framework/json_box.hpp"
#include "framework/param_manager.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"

namespace zr::store {

namespace {
fs::i_file_system* file_system() {
  global_root* root = global_root::s_instance;
  return root != nullptr ? root->file_system() : nullptr;
}

// Doubles are written with the shortest "%.17g"-safe form so they read back exactly.
std::string exact_double_text(double v) {
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  if (std::isnan(v)) return "nan";
  char buf[64];
  for (int precision = 6; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}
}  // namespace

bool param_manager::is_external_key(const std::string& name) { return name.rfind("scip_", 0) == 0; }

bool param_manager::config_file_exist() const {
  if (config_file_name.empty()) return false;
  fs::i_file_system* fsys = file_system();
  return fsys != nullptr && fsys->access_to_file_or_dir(config_file_name, fs::access_mode::exist);
}

bool param_manager::init_config(const std::string& file_name) {
  config_file_name = file_name;
  return parse_config_file();
}

bool param_manager::parse_config_file() {
  std::lock_guard<std::mutex> guard(mutex);
  fs::i_file_system* fsys = file_system();
  if (fsys == nullptr || config_file_name.empty() ||
      !fsys->access_to_file_or_dir(config_file_name, fs::access_mode::exist))
    return false;
  auto file = fsys->open_read_file(config_file_name);
  if (!file || !file->is_open() || file->get_file_size() == 0) {
    ZR_LOG(warning, core, "Unable to open and read CFG file: <%s>", config_file_name);
    return false;
  }
  const uint64_t size = file->get_file_size();
  std::string text(size, '\0');
  if (file->read_buf(text.data(), size) != size) {
    ZR_LOG(warning, core, "Unable to read all bytes from file: <%s>", config_file_name);
    return false;
  }
  file.reset();
  last_config_params.clear();

  size_t pos = 0;
  std::string line;
  size_t count = 0;
  while (pos < text.size()) {
    size_t next = stru::get_next_line(text, pos, line, count, '\0', true);
    // get_next_line treats a NUL as the end of the text; never loop on a stalled position.
    if (next <= pos || next > text.size()) pos = text.size();
    else pos = next;

    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    std::string l = line.substr(b);
    if (l.size() <= 2) continue;
    if (l[0] == '#' || l[0] == '[' || (l[0] == '/' && l[1] == '/')) continue;
    size_t eq = l.find('=');
    if (eq == std::string::npos) continue;
    size_t name_end = l.find_first_of(" \t=", 1);  // the name's first character is never an end
    std::string name = l.substr(0, name_end);
    size_t v = eq + 1;
    while (v < l.size() && (l[v] == ' ' || l[v] == '\t')) ++v;
    std::string value;
    if (v < l.size() && l[v] == '"') {
      size_t close = l.find('"', v + 1);
      value = close == std::string::npos ? l.substr(v + 1) : l.substr(v + 1, close - v - 1);
    } else if (v < l.size()) {
      size_t end = l.find_first_of(" #\t\r\n", v + 1);
      value = end == std::string::npos ? l.substr(v) : l.substr(v, end - v);
    }
    if (name.empty() || value.empty()) continue;
    if (is_external_key(name)) {
      last_config_params[name] = value;
      continue;
    }
    param id = get_inverse_param(name);
    if (id == 0) continue;
    if (set_value_from_string(id, value)) last_config_params[name] = value;
  }
  filled_data = true;
  return true;
}

bool param_manager::save_values_in_config_str(std::string& out, const std::set<param>& filter, bool all,
                                              bool with_descriptions) const {
  std::lock_guard<std::mutex> guard(mutex);
  bool any = false;
  for (const auto& [id, desc] : params) {
    if (id == 0) continue;
    if (!all && filter.count(id) == 0) continue;
    std::string value;
    switch (desc.type) {
      case value_type::string_t: value = "\"" + get_string(id) + "\""; break;
      case value_type::bool_t: value = get_bool(id) ? "true" : "false"; break;
      case value_type::int_t: value = std::to_string(get_int64(id)); break;
      case value_type::double_t: value = exact_double_text(get_double(id)); break;
      default:
        ZR_LOG(warning, core, "Unable to get value for unregistered parameter <%s>(%d)", desc.name,
               static_cast<int>(id));
        break;
    }
    out += desc.name;
    out += " = ";
    out += value;
    if (with_descriptions) {
      out += "\t# ";
      out += desc.description;
    }
    out += "\n";
    any = true;
  }
  return any;
}

bool param_manager::save_config_file(const std::string& file_name, bool with_descriptions,
                                     const std::set<param>& filter, bool all) const {
  std::string text = "# configuration parameters\n";
  const size_t header = text.size();
  if (!save_values_in_config_str(text, filter, all, with_descriptions)) {
    ZR_LOG(warning, core, "Value map for Config string is empty. Filtered parameter count = <%d>",
           static_cast<int>(filter.size()));
    return false;
  }
  int lines = 0;
  for (size_t i = header; i < text.size(); ++i)
    if (text[i] == '\n') ++lines;
  fs::i_file_system* fsys = file_system();
  auto file = fsys != nullptr ? fsys->open_write_file(file_name) : nullptr;
  if (!file || !file->is_open()) {
    ZR_LOG(warning, core, "Cannot open for writing config file: <%s>", file_name);
    return false;
  }
  if (file->write_buf(text.data(), text.size()) < text.size()) {
    ZR_LOG(error, core, "Cannot write parameters in config file: <%s>", file_name);
    return false;
  }
  file->close();
  ZR_LOG(info, core, "Parameter values (count = %d) have been successfully written to config file: <%s>", lines,
         file_name);
  return true;
}

uint32_t param_manager::set_values_from_str_map(const std::map<std::string, std::string>& values) {
  uint32_t count = 0;
  for (const auto& [name, value] : values) {
    param id = get_inverse_param(name);
    if (id != 0 && set_value_from_string(id, value)) {
      ++count;
      last_config_params[name] = value;
    }
  }
  return count;
}

int param_manager::set_values_from_json(const std::string& json) {
  std::lock_guard<std::mutex> guard(mutex);
  json_box box(json);
  if (!box.is_valid()) {
    ZR_LOG(error, core, "JSON format parsing error: json box error in <set values from json>. (Message size = %d)",
           static_cast<int>(json.size()));
    return 0;
  }
  std::vector<std::string> keys;
  if (!box.get_key_list(keys)) return 0;
  int count = 0;
  for (const auto& key : keys) {
    param id = 0;
    const param_desc* desc = nullptr;
    for (const auto& [pid, d] : params) {
      if (d.name == key) {
        id = pid;
        desc = &d;
        break;
      }
    }
    if (desc == nullptr) continue;
    // A value the box cannot read is skipped with its warning; NaN is refused as from text.
    bool ok = false;
    switch (desc->type) {
      case value_type::string_t: {
        std::string v;
        ok = box.get_string(key, v, false) && set_string_internal(id, v, false);
        break;
      }
      case value_type::bool_t: {
        bool v = false;
        ok = box.get_bool(key, v, false) && set_bool_internal(id, v, false);
        break;
      }
      case value_type::int_t: {
        int64_t v = 0;
        ok = box.get_int64(key, v, false) && set_int64_internal(id, v, false);
        break;
      }
      case value_type::double_t: {
        double v = 0;
        ok = box.get_double(key, v, false) && accept_double(*desc, v, exact_double_text(v)) &&
             set_double_internal(id, v, false);
        break;
      }
    }
    if (ok) ++count;
  }
  return count;
}

bool param_manager::save_values_in_json(std::string& out, bool with_descriptions, const std::set<param>& filter,
                                        bool all) const {
  std::lock_guard<std::mutex> guard(mutex);
  json_box box;
  for (const auto& [id, desc] : params) {
    if (id == 0) continue;
    if (!all && filter.count(id) == 0) continue;
    switch (desc.type) {
      case value_type::int_t: box.set_int64(desc.name, get_int64(id)); break;
      case value_type::bool_t: box.set_bool(desc.name, get_bool(id)); break;
      case value_type::string_t: box.set_string(desc.name, get_string(id)); break;
      case value_type::double_t: box.set_double(desc.name, get_double(id)); break;
    }
    if (with_descriptions) box.set_string(desc.name + "_desc", desc.description);
  }
  box.get_dump(out);
  return !out.empty();
}

bool param_manager::save_all_values_in_json(std::string& out, bool with_descriptions) const {
  return save_values_in_json(out, with_descriptions, std::set<param>(), true);
}

void param_manager::print_one_value(param id, const param_desc& desc, static_string_t<2042>& line,
                                    bool with_descriptions) const {
  line.clear();
  std::string mark = with_descriptions ? "        " : "";
  const std::string changed = "(" + desc.default_value + ")*";
  char buf[4096];
  buf[0] = 0;
  switch (desc.type) {
    case value_type::int_t: {
      int64_t v = get_int64(id);
      if (v != read_int_text(desc.default_value)) mark = changed;
      std::snprintf(buf, sizeof buf, "[%4d] %-32s = %-10zd %s   [%s, %s]", static_cast<int>(id), desc.name.c_str(),
                    static_cast<long>(v), mark.c_str(), desc.min_value.c_str(), desc.max_value.c_str());
      break;
    }
    case value_type::double_t: {
      double v = get_double(id);
      if (!(v == read_double_text(desc.default_value))) mark = changed;
      std::snprintf(buf, sizeof buf, "[%4d] %-32s = %-10g %s   [%s, %s]", static_cast<int>(id), desc.name.c_str(), v,
                    mark.c_str(), desc.min_value.c_str(), desc.max_value.c_str());
      break;
    }
    case value_type::bool_t: {
      bool v = get_bool(id);
      if (v != read_bool_text(desc.default_value)) mark = changed;
      std::snprintf(buf, sizeof buf, "[%4d] %-32s = %-10s %s", static_cast<int>(id), desc.name.c_str(),
                    v ? "true" : "false", mark.c_str());
      break;
    }
    case value_type::string_t: {
      const std::string& v = get_string(id);
      if (v != desc.default_value && !desc.default_value.empty()) mark = changed;
      std::snprintf(buf, sizeof buf, "[%4d] %-32s = %-10s %s", static_cast<int>(id), desc.name.c_str(), v.c_str(),
                    mark.c_str());
      break;
    }
  }
  line.set(static_cast<const char*>(buf));
  if (with_descriptions) {
    line.append("\t# ");
    line.append(desc.description);
  }
}

void param_manager::print_values(bool with_descriptions) const {
  std::lock_guard<std::mutex> guard(mutex);
  const std::string rule(100, '-');
  ZR_LOGF(info, core, "print_values", "Parameter values (count = %d):", static_cast<int>(params.size()));
  ZR_LOGF(info, core, "print_values", "%s",
          "[index] <name>                          = <value>    (default_value)*=<changed> [min, max] # description");
  ZR_LOGF(info, core, "print_values", "%s", rule);
  static_string_t<2042> line;
  for (const auto& [id, desc] : params) {
    if (id == 0) continue;
    print_one_value(id, desc, line, with_descriptions);
    ZR_LOGF(info, core, "print_values", "%s", line.chars);
  }
  ZR_LOGF(info, core, "print_values", "%s", rule);
  print_statistics();
}

void param_manager::print_value(param id) const {
  const param_desc& desc = get_param_desc(id);
  if (desc.name == "un-known") return;
  static_string_t<2042> line;
  print_one_value(id, desc, line, false);
  ZR_LOG(info, core, "%s", line.chars);
}

void param_manager::print_statistics() const {
  ZR_LOGF(info, core, "print_statistics",
          "Statistics of Parameter Manager values (amount): key params:[%d], string values:<%d>, int values:<%d>, "
          "bool values:<%d>, double values:<%d>. Last raw params:<%d>",
          static_cast<int>(params.size()), static_cast<int>(store.string_values.size()),
          static_cast<int>(store.int_values.size()), static_cast<int>(store.bool_values.size()),
          static_cast<int>(store.double_values.size()), static_cast<int>(last_config_params.size()));
}

}  // namespace zr::store
