#pragma once
// The left side of one pseudo-Boolean inequality as weighted literals: ranged sums are
// expanded over their index values, every array element gets a variable number from the
// caller's AuxVarManager (one number per element name), constants become terms with literal
// -1 for the caller to fold into the bound, and products and powers fold into weights. A
// product of two variables, a division of a variable and any other non-linear form fail.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "encoder/compiler_data.hpp"
#include "pb/auxvarmanager.hpp"
#include "pb/pbconstraint.hpp"

namespace zr::enc {

class pb_compiler {
 public:
  struct compile_result {
    std::vector<PBL::WeightedLit> terms;
    std::map<int32_t, std::string> remain_vars;  // variable number -> element name
  };

  pb_compiler(AuxVarManager& manager, int first_variable, bool fresh_variables);

  void set_remain_vars(const std::map<int32_t, std::string>& vars);
  void set_known_indexes(const std::unordered_map<std::string, int32_t>& known);
  // Foralls indexes left symbolic in element names (a template over the Foralls loops).
  void set_foralls(const std::vector<range_data>* foralls) { loops = foralls; }

  bool compile_pb_ranged(const expr_ptr& e);
  bool compile_pb_expr(std::vector<PBL::WeightedLit>& out, const base_expression* e);
  const compile_result& get_result() const { return result; }
  // The result moved out (the compiler is done).
  compile_result take_result() { return std::move(result); }

  // Why the last compilation failed; `unbound()` when a generator range or a coefficient
  // depends on a symbolic Foralls index (the caller compiles per combination then).
  const std::string& get_error() const { return error; }
  bool unbound() const { return needs_values; }

  // Encodes terms (no constant term) with the adder encoding; its auxiliaries come from `manager`.
  static void pb_from_expr(AuxVarManager& manager, const std::vector<PBL::WeightedLit>& terms, PBL::Comparator cmp,
                           int64_t bound, std::vector<std::vector<int32_t>>& clauses);

  // The element name of the PB and ranged-constant compilers: x(0,i+1).
  static std::string element_name(const elem_array_expr& e, const std::unordered_map<std::string, int32_t>& values,
                                  const std::vector<range_data>* loops);

 private:
  // The terms of a generator [e for v in ...]: its body under every combination of its ranges.
  void compile_ranged_pb(const operation_expr* op, std::vector<PBL::WeightedLit>& out);
  // Nested loops over the ranges from the k-th on, the first outermost; the body's operands at the end.
  void recursive_ranges_vars(const std::vector<range_ptr>& ranges, size_t k, const base_expression* body,
                             std::vector<PBL::WeightedLit>& out);
  void terms_of(const base_expression* e, std::vector<PBL::WeightedLit>& out);
  int32_t number_of(const std::string& name);

  int first_var;
  AuxVarManager& vars;
  std::unordered_map<std::string, int32_t> m_cur_index_arr;
  compile_result result;
  bool fresh;
  std::unordered_map<std::string, int32_t> known_indexes;
  std::unordered_map<std::string, int32_t> number_by_name;
  const std::vector<range_data>* loops = nullptr;
  std::vector<PBL::WeightedLit> collected;
  std::string error;
  bool needs_values = false;
};

}  // namespace zr::enc
