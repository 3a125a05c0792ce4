#include "python/bindings.hpp"
#include "python/containers_common.hpp"

namespace plivex {

// Order matters for the generated signatures: a class that takes another container
// is registered after it.
void bind_containers(pybind11::module_& m) {
  using namespace containers;
  declare_mdn_arrays(m);
  declare_strings(m);
  declare_vecs(m);
  declare_mats(m);
  declare_cells(m);
  declare_sp_vecs(m);
  declare_sp_mats(m);
  declare_zr_vectors(m);
}

}  // namespace plivex
