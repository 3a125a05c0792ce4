#include "python/bindings.hpp"

#include "runtime/user_and_system_info.hpp"

namespace plivex {

// Registration order: a class must be registered before any signature that names it,
// so the enums come first, then the containers, the data model, the manager and the
// encoder.
void pybind_submodule_zr(pybind11::module_& m) {
  bind_enums(m);
  bind_shapes(m);
  bind_containers(m);
  bind_lp_infos(m);
  bind_expressions(m);
  bind_sat(m);
  bind_witness(m);
  bind_lp_solution(m);
  bind_lp_solution_info(m);
  bind_lp_storage(m);
  bind_lp_model(m);
  bind_manager(m);
  pybind_submodule_zr_encoder(m);
  // every manager's start banner names the Python version the module was built against
  zr::user_and_system_info::set_py_version(PY_VERSION);
}

}  // namespace plivex
