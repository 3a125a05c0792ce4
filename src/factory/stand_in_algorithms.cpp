#include "factory/stand_in_algorithms.hpp"

#include <map>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"

namespace zr::stand_in {

stand_in_algorithm::stand_in_algorithm(const char* name, const char* prefix, store::param enable_id)
    : enable_id(enable_id) {
  implementation = std::make_shared<stand_in_impl>(name);
  // Checked only here: a root created after this object never gets the switch from it.
  if (global_root* root = global_root::s_instance) {
    std::map<store::param, store::param_desc> table;
    // Prefix "dizo" gives the key "dizo.algorithm_enable".
    table[enable_id] = store::param_desc(std::string(prefix) + ".algorithm_enable", "false", "false", "true",
                                         store::value_type::bool_t,
                                         std::string("Enable/disable ") + name + " algorithm", false);
    root->param_manager()->merge_map(table);
  }
}

bool stand_in_algorithm::is_enabled() {
  global_root* root = global_root::s_instance;
  // Without a root the family counts as disabled.
  return root != nullptr && root->param_manager()->get_bool(enable_id);
}

}  // namespace zr::stand_in
