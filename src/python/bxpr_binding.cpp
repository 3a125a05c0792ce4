#include "python/bindings.hpp"

namespace plivex {

void bind_bxpr(pybind11::module_& m) {
  m.def_submodule("bxpr", "Boolean expressions.");
}

}  // namespace plivex
