/*
 * Stores option values in four hash maps, one per value type, keyed by a numeric id. A getter
 * searches just the map of its own type; on a miss it logs a warning and returns a neutral value,
 * so a caller that must tell a stored 0 from an absent one asks is_value_exist first.
 * copy_data_from merges another store into this one map by map and lets a filter decide about ids
 * above the core range.
 */
#include "framework/param_store.hpp"

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"

namespace zr::store {

// Allocated on first use and never deleted, so the reference stays valid even while static objects
// are destroyed at exit.
const std::string& empty_text() {
  static const std::string* text = new std::string();
  return *text;
}

namespace {
const char* desc_name(param id) {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->param_manager() == nullptr) return "un-known";
  return root->param_manager()->get_param_desc(id).name.c_str();
}
}  // namespace

const std::string& param_store::get_string(param id) const {
  auto it = string_values.find(id);
  if (it != string_values.end()) return it->second;
  ZR_LOG_AT(warning, core, 29, "String value with name <%s>(%d) does not exist!", desc_name(id), static_cast<int>(id));
  return empty_text();
}

bool param_store::get_bool(param id) const {
  auto it = bool_values.find(id);
  if (it != bool_values.end()) return it->second;
  ZR_LOG_AT(warning, core, 43, "Boolean value with name <%s>(%d) does not exist!", desc_name(id), static_cast<int>(id));
  return false;
}

int64_t param_store::get_int64(param id) const {
  auto it = int_values.find(id);
  if (it != int_values.end()) return it->second;
  ZR_LOG_AT(warning, core, 56, "Integer value with name <%s>(%d) does not exist!", desc_name(id), static_cast<int>(id));
  return 0;
}

double param_store::get_double(param id) const {
  auto it = double_values.find(id);
  if (it != double_values.end()) return it->second;
  ZR_LOG_AT(warning, core, 69, "Double value with name <%s>(%d) does not exist!", desc_name(id), static_cast<int>(id));
  return 0.0;
}

bool param_store::is_value_exist(param id, value_type type) const {
  switch (type) {
    case value_type::string_t: return string_values.count(id) != 0;
    case value_type::bool_t: return bool_values.count(id) != 0;
    case value_type::int_t: return int_values.count(id) != 0;
    case value_type::double_t: return double_values.count(id) != 0;
  }
  return false;
}

bool param_store::is_empty() const {
  return string_values.empty() && bool_values.empty() && int_values.empty() && double_values.empty();
}

namespace {
template <class M>
bool copy_map(M& to, const M& from, std::function<bool(param)> filter) {
  bool any = false;
  for (const auto& [id, value] : from) {
    // The test short-circuits: id 28 is copied without asking the filter, id 29 only if the filter
    // accepts it. An empty filter would throw at the first id above 28.
    if (id > c_last_core_param && !filter(id)) continue;
    // Overwrites a value already held; ids absent from the source keep theirs.
    to[id] = value;
    any = true;
  }
  return any;
}
}  // namespace

bool param_store::copy_data_from(const param_store& source, std::function<bool(param)> filter) {
  // Each copy is its own statement, so a map that copied something does not stop the later ones.
  bool result = false;
  result |= copy_map(string_values, source.string_values, filter);
  result |= copy_map(bool_values, source.bool_values, filter);
  result |= copy_map(int_values, source.int_values, filter);
  result |= copy_map(double_values, source.double_values, filter);
  return result;
}

}  // namespace zr::store
