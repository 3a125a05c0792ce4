#pragma once
// The working record of one constraint compilation: the PB terms, the template over named
// variables, the Foralls ranges and the auxiliary counts and offset that generation reads.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bxpr/bxp.hpp"
#include "encoder/expression.hpp"
#include "pb/pbconstraint.hpp"

namespace zr::enc {

// value = c + sum(coef * loop value): an element index over the Foralls indexes.
struct affine {
  int64_t c = 0;
  std::vector<std::pair<uint32_t, int64_t>> terms;  // sorted by slot, no zero coefficient
  bool operator==(const affine& o) const { return c == o.c && terms == o.terms; }
};

// A template variable as its name reads: a declared element with indexes over the loop
// slots, or the n-th "pb" or "bx" auxiliary of an iteration.
struct var_ref {
  enum class kind_t : uint8_t { business = 0, pb = 1, bx = 2 };
  kind_t kind = kind_t::business;
  int32_t array = -1;         // declared array of a business variable
  uint64_t aux = 0;           // n of pb_n / bx_n
  std::vector<affine> index;  // element indexes
};

// A compiled template: literal = +-(template variable + 1), 0 ends a clause.
struct clause_template {
  std::vector<std::string> names;  // variable texts: x(i+1,2), pb_0, bx_3
  std::vector<var_ref> vars;       // the names as read, once per template
  std::vector<int32_t> hard;
  std::vector<std::pair<int32_t, int64_t>> soft;  // unit soft clauses
};

// A compiler's forall items, in the Foralls statement's order.
using range_data_store = std::vector<range_data>;

class indexes_of_range {
 public:
  void reset() { *this = indexes_of_range{}; }
  uint64_t aux_per_iteration() const { return static_cast<uint64_t>(pb_vars) + support_vars; }

  std::vector<PBL::WeightedLit> weighted_lits;
  bxpr::bx_t template_formula;  // the template stage's Boolean template; tmpl is its clause form
  range_data_store ranges;
  uint32_t pb_vars = 0;       // P: pb_0 .. pb_(P-1)
  uint32_t support_vars = 0;  // B: bx_0 .. bx_(B-1)
  uint64_t offset_bx = 0;     // A: auxiliaries of the constraints before this one
  uint64_t aux_total = 0;     // iterations * (P + B)
  std::map<int32_t, std::string> pb_var_names;
  clause_template tmpl;
};

// Compile-time signals inside the encoder: a reported error of the constraint, and a value
// that depends on a Foralls index left symbolic (the constraint is then compiled per combination).
struct compile_failure {
  std::string text;
};
struct needs_binding {};
[[noreturn]] inline void failure(const std::string& text) { throw compile_failure{text}; }

// Index values by name: generator indexes and Foralls values that are known.
using index_values = std::unordered_map<std::string, int32_t>;
// An index expression as an affine form over the symbolic Foralls loops (`loops`, may be
// null); throws compile_failure for a division by zero or a value beyond 32 bits, and
// needs_binding for a product or quotient of loop indexes.
affine eval_index(const math_expr& m, const index_values& values, const std::vector<range_data>* loops);
// The value of a constant expression; needs_binding when it depends on a symbolic loop.
int64_t eval_constant(const math_expr& m, const index_values& values, const std::vector<range_data>* loops);

// Canonical text of an affine index: i+1, 2*i-j+3, 0.
std::string affine_text(const affine& a, const std::vector<range_data>& loops);

}  // namespace zr::enc
