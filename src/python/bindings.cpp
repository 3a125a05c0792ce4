#include "python/bindings.hpp"

namespace plivex {

// Registration order: a class must be registered before any signature that names it,
// so the enums come first, then the containers, the data model, the manager, the
// encoder and the submodules.
void bind_all(pybind11::module_& m) {
  bind_enums(m);
  bind_sat_enums(m);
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
  bind_formula_encoder(m);
  const std::string name = pybind11::str(m.attr("__name__"));
  pybind11::module_ bx = m.def_submodule("bxpr", ("submodule <" + name + ".bxpr>").c_str());
  pybind_submodule_bxpr(bx);
  // "korvel", as the module's own document names it.
  const std::string short_name = name.substr(name.rfind('.') + 1);
  pybind11::module_ pb = m.def_submodule("pbct", ("submodule <" + short_name + ".pbct>").c_str());
  pybind_submodule_pbct(pb);
  guard_enums(m);
}

}  // namespace plivex
