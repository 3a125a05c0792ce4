// Module entry of korvel. PYBIND11_MODULE makes the exported entry PyInit_korvel, which refuses an
// interpreter other than the one the module was compiled for ("Python version mismatch: ..."),
// and the module body pybind11_exec_korvel, which runs the registration once per interpreter.
#include <pybind11/pybind11.h>

#include <string>

#include "core/ssb.hpp"
#include "core/version.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace {

constexpr const char* module_name = "korvel";

std::string submodule_doc(const char* sub) { return zr::ssb("submodule <%s.%s>", module_name, sub).c_str(); }

}  // namespace

PYBIND11_MODULE(korvel, m) {
  m.doc() = zr::ssb("module <%s> - SAT & LP solvers and encoders.", module_name).c_str();
  plivex::pybind_submodule_zr(m);
  py::module_ bx = m.def_submodule("bxpr", submodule_doc("bxpr").c_str());
  plivex::pybind_submodule_bxpr(bx);
  py::module_ pb = m.def_submodule("pbct", submodule_doc("pbct").c_str());
  plivex::pybind_submodule_pbct(pb);
  plivex::guard_enums(m);
  m.attr("__version__") = zr::c_zr_version;
  m.def(
      "get_zr_version", []() { return std::string(zr::c_zr_version); },
      "The version text of the library, the same as __version__.");
  m.def(
      "get_python_version", []() { return std::string(PY_VERSION); },
      "The Python version the module was built against (not the running interpreter's).");
  m.def(
      "get_pybind_version",
      []() {
        return std::string(PYBIND11_TOSTRING(PYBIND11_VERSION_MAJOR) "." PYBIND11_TOSTRING(
            PYBIND11_VERSION_MINOR) "." PYBIND11_TOSTRING(PYBIND11_VERSION_PATCH));
      },
      "The pybind11 version the module was built with.");
}
