#include "python/bindings.hpp"

namespace plivex {

void bind_all(pybind11::module_& m) {
  (void)m;
}

}  // namespace plivex
