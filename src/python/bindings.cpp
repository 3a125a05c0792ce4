#include "python/bindings.hpp"

namespace plivex {

// Registration order: enums first (classes name them), the data model, the manager,
// then the submodules.
void bind_all(pybind11::module_& m) {
  bind_enums(m);
  bind_sat(m);
  bind_lp(m);
  bind_manager(m);
  bind_containers(m);
  bind_bxpr(m);
  bind_pbct(m);
}

}  // namespace plivex
