#include "python/bindings.hpp"

namespace plivex {

void bind_all(pybind11::module_& m) {
  bind_pbct(m);
  bind_bxpr(m);
}

}  // namespace plivex
