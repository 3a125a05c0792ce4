#pragma once
#include <pybind11/pybind11.h>

namespace plivex {
// Registers every class, enum and function of korvel into the top module.
void bind_all(pybind11::module_& m);
// The seven enums (first registrations of the module).
void bind_enums(pybind11::module_& m);
// Row, column and block records, lp_solution and lp_storage.
void bind_lp(pybind11::module_& m);
// input_sat_format, soft_clause, cnf_storage and wcnf_storage.
void bind_sat(pybind11::module_& m);
// The manager class, the constants infin and no_index and the log functions.
void bind_manager(pybind11::module_& m);
// Python classes over the core containers (strings, vectors, arrays, matrices, sparse).
void bind_containers(pybind11::module_& m);
// Each adds its submodule ("pbct", "bxpr") to the top module.
void bind_pbct(pybind11::module_& m);
void bind_bxpr(pybind11::module_& m);
}  // namespace plivex
