/*
 * Keeps the names of four option bundles and applies two of them by writing option values into the
 * global root's parameter manager. A name known to has() is not always one that set() applies:
 * "default" and "plain" are listed, yet set() answers false for them.
 */
#include "sat/cdst/cdst_config.hpp"

#include <cstring>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "sat/cdst/cdst_param.hpp"

namespace cdst {

cdst_config::cdst_config()
    : configs{{"default", "set default advanced internal options"},
              {"plain", "disable all internal preprocessing options"},
              {"sat", "set internal options to target satisfiable instances"},
              {"unsat", "set internal options to target unsatisfiable instances"}} {}

bool cdst_config::has(const char* name) const { return name != nullptr && configs.count(name) != 0; }

bool cdst_config::set(const char* name) const {
  if (name == nullptr) return false;
  const bool sat = std::strcmp(name, "sat") == 0;
  const bool unsat = std::strcmp(name, "unsat") == 0;
  if (!sat && !unsat) return false;
  // Looked up on each call, so a bundle goes to the manager in place at that moment; with no root
  // or no manager nothing is written.
  zr::global_root* root = zr::global_root::s_instance;
  if (root == nullptr) return false;
  zr::store::i_param_manager* pm = root->param_manager();
  if (pm == nullptr) return false;
  // Both writes of a bundle are made even when the first is refused.
  if (sat) {
    const bool a = pm->set_int64(opt::elim_rel_eff, 10);
    const bool b = pm->set_int64(opt::subsume_rel_eff, 60);
    return a && b;
  }
  const bool a = pm->set_bool(opt::stabilize, false);
  const bool b = pm->set_bool(opt::walk_use, false);
  return a && b;
}

}  // namespace cdst
