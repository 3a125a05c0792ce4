#pragma once
#include <pybind11/pybind11.h>

namespace plivex {
// Registers every class, enum and function of korvel into the top module.
void bind_all(pybind11::module_& m);
// Each adds its submodule ("pbct", "bxpr") to the top module.
void bind_pbct(pybind11::module_& m);
void bind_bxpr(pybind11::module_& m);
}  // namespace plivex
