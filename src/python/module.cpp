// Module entry of korvel.
#include <pybind11/pybind11.h>

#include <cstring>
#include <string>

#include "core/version.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;

namespace {

// "3.13" for the interpreter this module was compiled against.
constexpr const char* built_python_version = PYBIND11_TOSTRING(PY_MAJOR_VERSION) "." PYBIND11_TOSTRING(PY_MINOR_VERSION);

bool running_python_matches() {
  const char* running = Py_GetVersion();
  size_t n = std::strlen(built_python_version);
  // "3.13" must be followed by a non-digit so that 3.1 never matches 3.13.
  return std::strncmp(running, built_python_version, n) == 0 && (running[n] < '0' || running[n] > '9');
}

}  // namespace

PYBIND11_MODULE(korvel, m) {
  if (!running_python_matches()) {
    throw py::import_error(std::string("Python version mismatch: module was compiled for Python ") +
                           built_python_version +
                           ", but the interpreter version is incompatible: " + Py_GetVersion() + ".");
  }
  m.doc() = "module <korvel> - SAT & LP solvers and encoders.";
  plivex::pybind_submodule_zr(m);
  py::module_ bx = m.def_submodule("bxpr", "submodule <korvel.bxpr>");
  plivex::pybind_submodule_bxpr(bx);
  py::module_ pb = m.def_submodule("pbct", "submodule <korvel.pbct>");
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
