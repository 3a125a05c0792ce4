#include "python/bindings.hpp"

namespace plivex {

void bind_containers(pybind11::module_& m) {
  (void)m;
}

}  // namespace plivex
