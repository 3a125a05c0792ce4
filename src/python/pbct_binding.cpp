#include "python/bindings.hpp"

namespace plivex {

void bind_pbct(pybind11::module_& m) {
  m.def_submodule("pbct", "Pseudo-Boolean encoding.");
}

}  // namespace plivex
