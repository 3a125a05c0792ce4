// Splitting a node on one column, the objective cut its children inherit, the branch statistics,
// and closing that travels down a subtree and up the ancestors; the way of a node's solution back
// to the input model.
#include <cmath>

#include "core/log.hpp"
#include "core/math/sparse_vector.hpp"
#include "pmip/base_worker.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/pm_scheduler.hpp"

namespace zr::ulmo::pmip {

namespace {
constexpr double k_tiny_cost = 4.440892098500626e-16;  // 2^-51: smaller costs stay out of a cut row

bool is_finite_bound(double v) { return v >= -c_max_finite && v <= c_max_finite; }
}  // namespace

// Picks the column with the highest branch count, then the most nonzeros, then by chance, cuts its
// range at a point t and gives each half to a new child. Reducing and queueing the children is
// left to the tree. When it returns false, no id has been added to the list.
bool mip_node::select_var_to_branch(zr::zr_vector<size_t>& children) {
  if (model.is_empty()) {
    ZR_LOG(error, ulmo, "Input LP model for MIP node[id=%zd] is empty", id);
    return false;
  }
  tie_columns.clear();
  best_index = no_index;
  best_branch_count = 0;
  best_nonzeros = 0;
  best_var_type = zr::lp::var_type::floating;
  const std::shared_ptr<zr::lp::lp_storage>& storage = model.get_storage();
  if (!storage) return false;
  const size_t n = std::min(storage->get_col_count(), model.get_cols());
  for (size_t j = 0; j < n; j++) {
    const zr::lp::column_info& info = storage->get_col_info(j);
    const double l = info.get_lower_var_bound(), u = info.get_upper_var_bound();
    // The first pass wants both bounds finite and at least 0.5 apart, which drops fixed columns:
    // [2, 2] fails as 2.5 > 2. The second loop tries every column, but only if no leader was
    // found.
    if (l + 0.5 <= u && l >= -c_max_finite && u <= c_max_finite) select_one_var(j);
  }
  if (best_index == no_index)
    for (size_t j = 0; j < n; j++) select_one_var(j);
  if (best_index == no_index) {
    ZR_LOG(error, ulmo, "<Best index == no_index> during variable selection! (var count = %zd)", n);
    return false;
  }
  // select_one_var keeps the leader out of tie_columns, so it joins here; the list is then never
  // empty when the random index is drawn.
  tie_columns.push_back(best_index);
  const size_t c = tie_columns[rng.pick_vector_index(tie_columns.size())];
  best_index = c;
  const zr::lp::column_info& info = storage->get_col_info(c);
  branch_var_name = info.get_name().c_str();
  const double l = info.get_lower_var_bound(), u = info.get_upper_var_bound();
  double t = 0.0;
  // A range around zero is cut at zero, even with infinite sides. Otherwise [2, 7] gives 4.5, [3,
  // inf) gives 10003 and (-inf, -3] gives -10003.
  if (l < 0 && u > 0)
    t = 0.0;
  else if (is_finite_bound(l) && is_finite_bound(u))
    t = (l + u) * 0.5;
  else if (is_finite_bound(l))
    t = l + 10000;
  else if (is_finite_bound(u))
    t = u - 10000;
  best_var_type = column_types[c];
  best_nonzeros = column_nonzeros[c];
  best_branch_count = scheduler->get_var_branch_in_solved(branch_var_name);
  children.clear();
  // The cut enters the model before the children receive it, so both start with the row and with
  // the lowered cut_value.
  obj_cut();
  const std::shared_ptr<mip_node> left = scheduler->create_new_mip_node();
  const std::shared_ptr<mip_node> right = left ? scheduler->create_new_mip_node() : nullptr;
  if (!left || !right) {
    ZR_LOG(error, ulmo, "Unable to create new left child node or right child node from existing node[id=%zd]", id);
    return false;
  }
  left_id = left->id;
  right_id = right->id;
  const zr::lp::var_type type = info.get_var_type();
  // From 2^52 upward a double has no fraction left to round. Below that, t = 4.5 makes one child
  // end at 4 and the other begin at 5; a whole t such as 0 belongs to both.
  const bool integral = (type == zr::lp::var_type::integer || type == zr::lp::var_type::binary) &&
                        std::fabs(t) < 4503599627370496.0;
  const double left_value = integral ? std::floor(t) : t;
  const double right_value = integral ? std::ceil(t) : t;
  model.set_lower_limit(c, l);
  model.set_upper_limit(c, left_value);
  left->init(id, cut_value.load());
  left->init_presolve(model);
  children.push_back(left_id);
  // The upper limit goes up first: after [0, 1] is cut at 0.5 the model still has upper 0, and
  // setting lower 1 before it would leave an empty range in between.
  model.set_upper_limit(c, u);
  model.set_lower_limit(c, right_value);
  right->init(id, cut_value.load());
  right->init_presolve(model);
  children.push_back(right_id);
  model.set_lower_limit(c, l);
  model.set_upper_limit(c, u);
  ZR_LOG(info, ulmo, "{Partition}    Splitting node[id=%zd] into left node[id=%zd] and right node[id=%zd]", id, left_id,
         right_id);
  return true;
}

// Larger branch count wins, then larger nonzero count. After (2, 5), a column with (2, 7) takes
// the lead and clears the ties, and a second (2, 7) joins them. A tie returns false, though the
// column stays a candidate.
bool mip_node::select_one_var(size_t column) {
  const std::shared_ptr<zr::lp::lp_storage>& storage = model.get_storage();
  const size_t count = scheduler->get_var_branch_in_solved(storage->get_col_info(column).get_name().c_str());
  const size_t nz = column < column_nonzeros.size() ? column_nonzeros[column] : 0;
  const zr::lp::var_type type = column < column_types.size() ? column_types[column] : zr::lp::var_type::floating;
  if (count > best_branch_count || (count == best_branch_count && nz > best_nonzeros)) {
    tie_columns.clear();
    best_index = column;
    best_branch_count = count;
    best_nonzeros = nz;
    best_var_type = type;
    return true;
  }
  if (count == best_branch_count && nz == best_nonzeros) tie_columns.push_back(column);
  return false;
}

// Adds the row cost * x <= incumbent - offset once the incumbent is below the value of the last
// cut; an equal one adds nothing, so the same row does not pile up. With incumbent 12 and offset 5
// the upper side is 7.
bool mip_node::obj_cut() {
  if (!scheduler->have_global_incumbent()) return false;
  const double inc = scheduler->get_incumbent();
  if (!(inc < cut_value)) return false;
  cut_value = inc;
  zr::math::sparse_vector_t<double> row;
  const auto& cost = model.get_objective_vector();
  const size_t n = std::min(cost.size(), model.get_cols());
  row.set_full_size(model.get_cols());
  for (size_t j = 0; j < n; j++)
    if (std::fabs(cost.get(j)) > k_tiny_cost) row.cells.emplace_back(j, cost.get(j));
  model.add_row_to_constraint_matrix(row, -c_inf, inc - model.get_objective_offset());
  return true;
}

// Takes one off the column's count after a split; up_propagation adds one through
// increase_var_branch_in_solved when both children have ended.
size_t mip_node::update_var_msg() {
  scheduler->update_var_branch_in_solved(branch_var_name, -1);
  return scheduler->get_var_branch_in_solved(branch_var_name);
}

size_t mip_node::increase_var_branch_in_solved() {
  if (!scheduler->update_var_branch_in_solved(branch_var_name, +1)) scheduler->set_var_branch_in_solved(branch_var_name, 1);
  return scheduler->get_var_branch_in_solved(branch_var_name);
}

// Closes the whole subtree with this node's result, which must therefore be set before the call.
// Children that have already ended get that result as well.
void mip_node::down_propagation() {
  for (size_t child_id : {left_id, right_id}) {
    const std::shared_ptr<mip_node> child = find(child_id);
    if (!child) continue;
    const node_status s = child->get_status();
    if (s == node_status::running || s == node_status::branched_running) child->worker_running_end();
    scheduler->change_node_status(child_id, node_status::end);
    child->set_result_status(get_result_status());
    child->down_propagation();
  }
}

// This node must have status end before the call, being one of the two children tested for its
// parent. The walk closes ancestor after ancestor and stops at the first with an open or absent
// child.
void mip_node::up_propagation() {
  std::shared_ptr<mip_node> p = find(parent_id);
  while (p) {
    const std::shared_ptr<mip_node> left = find(p->left_id);
    const std::shared_ptr<mip_node> right = find(p->right_id);
    if (!left || !right || left->get_status() != node_status::end || right->get_status() != node_status::end) return;
    if (p->get_status() == node_status::branched_running) p->worker_running_end();
    scheduler->change_node_status(p->id, node_status::end);
    p->increase_var_branch_in_solved();
    // A child closed without a verdict leaves its parent without one as well.
    if (left->is_unresolved() || right->is_unresolved()) {
      p->unresolved.store(true);
      p->set_result_status(zr::result_status::unknown);
    } else if (left->get_result_status() == zr::result_status::unsat &&
               right->get_result_status() == zr::result_status::unsat) {
      p->set_result_status(zr::result_status::unsat);
    } else {
      // One side is enough here: unsat on the left and optimum on the right close the parent as
      // optimum.
      p->set_result_status(zr::result_status::optimum);
    }
    p = find(p->parent_id);
  }
}

// Carries the point upwards: run_postsolve leaves the mapped point in the ancestor's main model,
// where the next round and the last line read it.
void mip_node::solution_propagation(zr::lp::lp_solution& solution) {
  solution = presolve.wrapper->get_main_lp_model().get_solution();
  std::shared_ptr<mip_node> c = find(id);
  std::shared_ptr<mip_node> p = find(parent_id);
  // Every ancestor maps the point once more; at the root it is a point of the input model.
  while (c && p) {
    // An ancestor whose own value is better by more than 1e-6 ends the walk and keeps its record.
    if (c->result_info.obj_value > p->result_info.obj_value + 1e-6) break;
    if (p->get_result_status() != zr::result_status::optimum) p->set_result_status(zr::result_status::sat);
    p->result_info.obj_value = c->result_info.obj_value;
    p->run_postsolve(c->presolve.wrapper->get_main_lp_model().get_solution());
    c = p;
    p = find(c->parent_id);
  }
  if (c) solution = c->presolve.wrapper->get_main_lp_model().get_solution();
}

}  // namespace zr::ulmo::pmip
