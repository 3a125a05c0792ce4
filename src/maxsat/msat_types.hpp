#pragma once
// Shared vocabulary of the MaxSAT solver: literals and truth values (those of GLCS), the SAT
// unit selector, DIMACS conversions and the text of a weight.
#include <cstdint>

#include "core/static_string.hpp"
#include "sat/glcs/solver_types.hpp"

namespace omsat {

using Lit = glcs::Lit;      // 2 * variable + sign, variables from 0, sign 1 negated
using lbool = glcs::lbool;  // 0 true, 1 false, 2 undefined
inline constexpr Lit lit_Undef = -2;
inline constexpr lbool l_True = 0;
inline constexpr lbool l_False = 1;
inline constexpr lbool l_Undef = 2;

inline constexpr uint64_t c_weight_max = UINT64_MAX;       // "weight_max", the formula's initial hard weight
inline constexpr uint64_t c_hard_weight = INT64_MAX;       // "hard_weight"
// Largest variable index a literal code can hold (2 * v + 1 fits a signed 32-bit int).
inline constexpr uint64_t c_max_variable = (uint64_t(1) << 30) - 1;

// The SAT unit an operation addresses. unit_formula is internal: clauses go to a formula.
enum solver_unit_type : int32_t { unit_glcs = 0, unit_cdst = 1, unit_formula = 2 };

// "glcs", "cdst", or an empty text for any other value.
inline const char* c_solver_unit_name(int32_t unit) {
  return unit == unit_glcs ? "glcs" : unit == unit_cdst ? "cdst" : "";
}

inline Lit mkLit(int v, bool neg = false) { return v + v + static_cast<int>(neg); }
inline int var(Lit l) { return l >> 1; }
inline bool sign(Lit l) { return (l & 1) != 0; }
inline Lit neg(Lit l) { return l ^ 1; }
inline int to_dimacs(Lit l) { return sign(l) ? -(var(l) + 1) : var(l) + 1; }
inline Lit from_dimacs(int d) { return d < 0 ? mkLit(-d - 1, true) : mkLit(d - 1, false); }

// A literal is true in a model: a positive one on value 0, a negated one on value 1; undefined
// values and variables outside the model are not true.
template <class model_t>
inline bool lit_true(Lit l, const model_t& model) {
  const uint64_t v = static_cast<uint64_t>(var(l));
  if (l < 0 || v >= model.size()) return false;
  const lbool value = model[v];
  return (value & 2) == 0 && (value ^ static_cast<lbool>(sign(l))) == 0;
}

}  // namespace omsat

namespace zr::sat {
// "hard_weight" for 2^63 - 1, "weight_max" for 2^64 - 1, otherwise the decimal number.
zr::static_string_t<42> weight_to_str(uint64_t weight);
}  // namespace zr::sat
