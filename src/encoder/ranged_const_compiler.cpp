/*
 * Expands a Sum over a comprehension into the conjunction of the variables its element names under
 * each combination of index values. compile checks the shape, compile_ranged_consts turns the
 * ranges into value lists, and enumerate walks them recursively with index_values_ as the current
 * assignment.
 */
#include "encoder/ranged_const_compiler.hpp"

#include "encoder/pb_compiler.hpp"

namespace zr::enc {

ranged_const_compiler::ranged_const_compiler(bxpr::Context& ctx, const std::vector<range_data>* l,
                                             const index_values* known)
    : context(&ctx), loops(l) {
  if (known != nullptr) index_values_ = *known;
}

bool ranged_const_compiler::compile(const base_expression* node) {
  if (node == nullptr || node->get_kind() != bformula_type::function) return false;
  const auto* op = static_cast<const operation_expr*>(node);
  if (op->operation != expr_op_type::sum || op->children.empty()) return false;
  const base_expression* first = op->children[0].get();
  if (first == nullptr || first->get_kind() != bformula_type::function ||
      static_cast<const operation_expr*>(first)->operation != expr_op_type::ranged)
    return false;
  // The return value tells only that the shape matched; a null result_expr tells that the
  // comprehension could not be expanded.
  result_expr = compile_ranged_consts(static_cast<const operation_expr*>(first));
  return true;
}

bxpr::bx_t ranged_const_compiler::compile_ranged_consts(const operation_expr* op) {
  // Cleared ahead of the checks, so a comprehension that does not fit leaves no names of an
  // earlier one.
  collected_names.clear();
  if (op == nullptr || op->children.empty() || op->children[0]->get_kind() != bformula_type::element_array)
    return nullptr;
  std::vector<range_data> ranges;
  for (const auto& r : op->ranges) {
    range_data d;
    // A range that is not constant does not fit: the caller compiles the node another way.
    if (!r || !r->get_constant_data(d)) return nullptr;
    for (int64_t v : d.values)
      if (v < 0) return nullptr;
    ranges.push_back(std::move(d));
  }
  std::vector<bxpr::bx_t> out;
  enumerate(ranges, 0, *static_cast<const elem_array_expr*>(op->children[0].get()), out);
  return bxpr::and_(out);
}

// The last range varies fastest: i in {0, 1} and j in {2, 3} collect x(0,2), x(0,3), x(1,2),
// x(1,3). names() and the operands in `out` keep the same order.
void ranged_const_compiler::enumerate(const std::vector<range_data>& ranges, size_t k, const elem_array_expr& element,
                                      std::vector<bxpr::bx_t>& out) {
  if (k == ranges.size()) {
    collected_names.push_back(pb_compiler::element_name(element, index_values_, loops));
    out.push_back(context->get_var(collected_names.back()));
    return;
  }
  const range_data& d = ranges[k];
  // A generator index may hide a known index of the same name; the old value is put back after the
  // loop, or the entry removed if there was none.
  auto saved = index_values_.find(d.name);
  const bool had = saved != index_values_.end();
  const int32_t old = had ? saved->second : 0;
  for (uint64_t i = 0; i < d.size(); ++i) {
    index_values_[d.name] = static_cast<int32_t>(d.at(i));
    enumerate(ranges, k + 1, element, out);
  }
  if (had) index_values_[d.name] = old;
  else index_values_.erase(d.name);
}

}  // namespace zr::enc
