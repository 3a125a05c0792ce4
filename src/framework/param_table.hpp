#pragma once
// A family's parameter table: one row per option, ids consecutive from the first row's. The
// family registers the rows with the parameter manager and reads values through the table,
// which falls back to the row's default when no manager holds the value (units built alone).
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"

namespace zr::store {

struct param_row {
  param id;
  const char* name;
  value_type type;
  const char* def;
  const char* min;
  const char* max;
  const char* description;
};

class param_table {
 public:
  template <size_t N>
  constexpr explicit param_table(const param_row (&rows)[N]) : rows(rows), count(N) {}

  void register_with(i_param_manager& manager) const {
    std::map<param, param_desc> table;
    for (size_t k = 0; k < count; ++k) {
      const param_row& e = rows[k];
      table[e.id] = param_desc(e.name, e.def, e.min, e.max, e.type, e.description, false);
    }
    manager.merge_map(table);
  }

  bool get_bool(param id) const {
    if (auto* pm = manager_with(id, value_type::bool_t)) return pm->get_bool(id);
    const param_row* e = find(id);
    return e != nullptr && std::strcmp(e->def, "true") == 0;
  }
  int get_int(param id) const {
    if (auto* pm = manager_with(id, value_type::int_t)) return pm->get_int(id);
    const param_row* e = find(id);
    return e != nullptr ? std::atoi(e->def) : 0;
  }
  double get_double(param id) const {
    if (auto* pm = manager_with(id, value_type::double_t)) return pm->get_double(id);
    const param_row* e = find(id);
    return e != nullptr ? std::strtod(e->def, nullptr) : 0.0;
  }
  std::string get_string(param id) const {
    if (auto* pm = manager_with(id, value_type::string_t)) return pm->get_string(id);
    const param_row* e = find(id);
    return e != nullptr ? std::string(e->def) : std::string();
  }

 private:
  const param_row* find(param id) const {
    const param first = rows[0].id;
    if (id < first || static_cast<size_t>(id - first) >= count) return nullptr;
    return &rows[id - first];
  }
  static i_param_manager* manager_with(param id, value_type type) {
    global_root* root = global_root::s_instance;
    i_param_manager* pm = root ? root->param_manager() : nullptr;
    return pm != nullptr && pm->is_value_exist(id, type) ? pm : nullptr;
  }

  const param_row* rows;
  size_t count;
};

}  // namespace zr::store
