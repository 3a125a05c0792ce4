#pragma once
// Sum(x[i, j] for i in ... for j in ...) standing alone: the conjunction of the named
// elements, over generator ranges whose values are constants.
#include <memory>
#include <string>
#include <vector>

#include "bxpr/bxp.hpp"
#include "encoder/compiler_data.hpp"

namespace zr::enc {

class ranged_const_compiler {
 public:
  // `loops`: Foralls indexes left symbolic in element names (may be null).
  ranged_const_compiler(bxpr::Context& ctx, const std::vector<range_data>* loops = nullptr,
                        const index_values* known = nullptr);

  // True when the node is Sum over a comprehension; the result is then set (and may be empty
  // when the comprehension does not fit: its body is not an element or a range is not constant).
  bool compile(const base_expression* node);
  bxpr::bx_t compile_ranged_consts(const operation_expr* op);
  bxpr::bx_t result() const { return result_expr; }
  // Element names in collection order (the variables of the result).
  const std::vector<std::string>& names() const { return collected_names; }

 private:
  void enumerate(const std::vector<range_data>& ranges, size_t k, const elem_array_expr& element,
                 std::vector<bxpr::bx_t>& out);

  bxpr::bx_t result_expr;
  index_values index_values_;
  bxpr::Context* context;
  const std::vector<range_data>* loops;
  std::vector<std::string> collected_names;
};

}  // namespace zr::enc
