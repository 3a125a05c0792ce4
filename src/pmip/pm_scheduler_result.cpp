// What the scheduler does with results: one node's result from a node worker, the shared best
// objective, the branching counts, and at the end the final status and solution of the run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/pm_scheduler.hpp"
#include "pmip/root_worker.hpp"
#include "vavo/adapter/point_check.hpp"

namespace zr::ulmo::pmip {

namespace {

// The root worker's solve was stopped by a limit: time, iterations, nodes or leaves, or an interrupt.
bool is_limit_status(int model_status) {
  return model_status == 13 || model_status == 14 || model_status == 16 || model_status == 17;
}


struct informing_scope {
  std::atomic<size_t>& counter;
  explicit informing_scope(std::atomic<size_t>& c) : counter(c) { counter.fetch_add(1); }
  ~informing_scope() { counter.fetch_sub(1); }
};

}  // namespace

void pm_scheduler::update_best_obj_value_all_nodes(double v) {
  double cur = best_obj_value_all_nodes.load();
  bool lowered = false;
  while (v < cur) {
    if (best_obj_value_all_nodes.compare_exchange_weak(cur, v)) {
      lowered = true;
      break;
    }
  }
  if (lowered) ZR_LOG(info, ulmo, "Global objective function value = %f (%g) was updated", v, v);
}

void pm_scheduler::change_node_status(size_t id, node_status s) { tree.change_node_status(id, s); }

size_t pm_scheduler::get_var_branch_in_solved(const std::string& name) const {
  auto it = var_branch_in_solved.find(name);
  return it == var_branch_in_solved.end() ? 0 : it->second;
}

void pm_scheduler::set_var_branch_in_solved(const std::string& name, size_t count) { var_branch_in_solved[name] = count; }

bool pm_scheduler::update_var_branch_in_solved(const std::string& name, int64_t change) {
  auto it = var_branch_in_solved.find(name);
  if (it == var_branch_in_solved.end()) return false;
  const int64_t next = static_cast<int64_t>(it->second) + change;
  if (next >= 0) {
    it->second = static_cast<size_t>(next);
    return true;
  }
  it->second = 0;
  return false;
}

bool pm_scheduler::node_result(size_t id, const node_solver& solver, unsigned worker_id, bool stopped_by_limit,
                               bool pruned_by_bound) {
  informing_scope informing(tree.informing_workers);
  std::lock_guard<std::mutex> guard(result_mutex);
  if (id == no_index) return false;
  const std::shared_ptr<mip_node> node = find_node(id);
  if (!node) return false;
  const int model_status = solver.get_model_status();
  const std::string status_word = solver.get_model_status_str();
  const bool feasible = solver.is_feasible_incumbent();
  const zr::lp::lp_model& main = solver.get_main_lp_model();
  const zr::lp::lp_solution& solution = main.get_solution();
  const double obj = solver.get_objective_value();
  const double sign = objective_inverted ? -1.0 : 1.0;
  const char* sense = objective_inverted ? "max" : "min";
  node->node_timer.stop();
  ZR_LOG(notice, ulmo,
         "   MIP <worker_%-2d> : processed node[id=%zd]:  model status = %s(%d);  solution size = %zd;  objective value "
         "= %.9f {%s};  node solving time = %.3f (sec)",
         static_cast<int>(worker_id), id, status_word, model_status, solution.get_x_size(), sign * obj, sense,
         static_cast<double>(node->node_timer.elapsed()) / 1e6);
  const bool valid = solution.is_valid() && solution.get_x_size() > 0 && !(solution.get_objective_value() > c_max_finite);
  bool best = false;
  bool gap_reached = false;
  if (valid) {
    best = tree.inform_node_result(id, model_status, feasible, solution, obj, gap_reached);
    if (!desc.gap_best_use) gap_reached = false;
    ZR_LOG(info, ulmo, "Node result: node[id=%zd] is %s; solution objective value = %f", id, best ? "best" : "normal",
           solution.get_objective_value());
  } else {
    gap_reached = false;
    ZR_LOG(info, ulmo, "   MIP <worker_%-2d> : processed node[id=%zd]; solution is not valid! Objective_value = %f",
           static_cast<int>(worker_id), id, solution.get_objective_value());
  }
  bool result = false;
  if (gap_reached || (best && stopped_by_limit)) {
    user_termination.store(true);
    ZR_LOG(notice, ulmo,
           "Best node[id=%zd] was terminated by user conditions and started killing other nodes (best = %s; interrupt = "
           "%s; gap_best = %s)",
           id, best ? "true" : "false", stopped_by_limit ? "true" : "false", gap_reached ? "true" : "false");
    result = true;
  } else if (stopped_by_limit && !best) {
    const double elapsed = get_elapsed_sec();
    if (elapsed + time_reserve >= desc.time_limit) {
      user_termination.store(true);
      ZR_LOG(notice, ulmo,
             "Node[id=%zd] solution was interrupted at global timeout (%.3f sec); Time limit = %.3f sec ---> triggering "
             "termination of all workers",
             id, elapsed, desc.time_limit);
      result = true;
    }
  }
  if (pruned_by_bound) tree.prune_node_by_bound(id);
  return result;
}

double pm_scheduler::calc_final_best_obj_value() const {
  double y = std::min(root_incumbent_obj.load(), tree.is_feasible() ? tree.get_best_obj_value() : c_inf);
  if (root && root->has_feasible()) y = std::min(root->get_final_obj(), y);
  return std::min(node_incumbent_obj.load(), y);
}

bool pm_scheduler::build_full_solution(zr::lp::lp_solution& out, const std::shared_ptr<mip_node>& node) const {
  if (!input_model || input_model->is_empty()) {
    ZR_LOG(warning, ulmo, "Input model of PMIP scheduler is empty.");
    return false;
  }
  if (!node) return false;
  const zr::lp::lp_model& node_model = node->presolve.wrapper->get_main_lp_model();
  if (node_model.is_empty()) {
    ZR_LOG(warning, ulmo, "Model in node[id=%zd] is empty.", node->id);
    return false;
  }
  const zr::lp::lp_solution& post = node_model.get_solution();
  if (!post.is_valid() || post.get_x_size() == 0 || post.get_objective_value() > c_max_finite) {
    ZR_LOG(warning, ulmo, "Post solution in node[id=%zd] is invalid.", node->id);
    return false;
  }
  const std::shared_ptr<zr::lp::lp_storage>& node_storage = node_model.get_storage();
  const size_t node_cols = node_storage ? node_storage->get_col_count() : 0;
  if (post.get_x_size() != node_cols) {
    ZR_LOG(warning, ulmo, "Size(%zd) of post solution in node[id=%zd] is not equal to columns number(%zd) in node storage.",
           post.get_x_size(), node->id, node_cols);
    return false;
  }
  const std::shared_ptr<zr::lp::lp_storage>& input_storage = input_model->get_storage();
  const size_t n = input_storage ? input_storage->get_col_count() : input_model->get_cols();
  out.init(n);
  out.set_valid(false);
  out.set_objective_value(c_inf);
  std::unordered_map<std::string, size_t> index;
  if (input_storage)
    for (size_t j = 0; j < n; j++) index.emplace(input_storage->get_col_info(j).get_name().c_str(), j);
  size_t unplaced = 0;
  for (size_t j = 0; j < node_cols; j++) {
    auto it = index.find(node_storage->get_col_info(j).get_name().c_str());
    if (it == index.end()) {
      unplaced++;  // a column the input model does not name has no place in the full solution
      continue;
    }
    out.set_x(it->second, post.get_x(j));
  }
  if (unplaced > 0)
    ZR_LOG(warning, ulmo, "Full solution from node[id=%zd]: %zd columns have no namesake in the input model.", node->id,
           unplaced);
  const double value = input_model->calc_objective_value(out);
  out.set_objective_value(value);
  ZR_LOG(notice, ulmo, "Full solution (size = %zd) was built from node[id=%zd].   Objective value = %.9f {%s}",
         out.get_x_size(), node->id, (objective_inverted ? -1.0 : 1.0) * value, objective_inverted ? "max" : "min");
  return true;
}

bool pm_scheduler::choose_final_point(bool tree_usable, bool& tree_ok) {
  const std::shared_ptr<mip_node> root_node = root ? find_node(root->node_id.load()) : nullptr;
  const bool from_root = tree_usable && root && best_info.node_id != no_index && best_info.worker_id == root->worker_id &&
                         best_info.node_id == root->node_id.load();
  std::string why;
  tree_ok = false;
  root_point_chosen = false;
  if (best_info.node_id != no_index) {
    // A node's point comes through a presolve of its own and wins by its objective: one that meets a
    // row only by the tolerance's share of a large side (off by 6 beside 3e11) would win over the
    // root's exact point. It has to meet the rows in the user's units.
    tree_ok = linhg::point_meets_model(*search_model, best_solution, point_tolerance, integral_point, why, false, true);
    if (!tree_ok)
      ZR_LOG(warning, ulmo, "PMIP result: the point of node[id=%zd] breaks the input model (%s): it is not an answer.",
             best_info.node_id, why);
  }
  bool root_ok = false;
  if (root && root->has_feasible() && !from_root) {
    root_ok = linhg::point_meets_model(*search_model, root->get_final_solution(), point_tolerance, integral_point, why);
    if (!root_ok)
      ZR_LOG(warning, ulmo, "PMIP result: the root worker's point breaks the input model (%s): it is not an answer.", why);
  }
  // The root's point stands unless the tree's is strictly better.
  if (root_ok && (!tree_ok || !(best_solution.get_objective_value() < root->get_final_solution().get_objective_value()))) {
    if (root_node) {
      best_info = root_node->result_info;
      ZR_LOG(notice, ulmo, "Root result - node info: %s", result_info_text(best_info));
    }
    best_solution = root->get_final_solution();
    root_point_chosen = true;
    return true;
  }
  if (tree_ok) {
    root_point_chosen = from_root;
    return true;
  }
  point_refused = best_info.node_id != no_index || (root && root->has_feasible());
  best_info = node_result_info();
  best_solution.init(0);
  best_solution.set_valid(false);
  best_solution.set_objective_value(c_inf);
  return false;
}

namespace {

// A row whose largest term, at its column's largest finite bound, is known to a unit of rounding
// beyond the tolerance: a presolve's reduction of it may be unsound.
bool rounding_passes_tolerance(const zr::lp::lp_model& model, double tol) {
  constexpr double kNoBound = 1e20;
  std::vector<double> largest(model.get_rows(), 0.0);
  const auto& matrix = model.get_constraint_matrix();
  for (size_t j = 0; j < model.get_cols(); ++j) {
    double reach = 1.0;
    for (const double bound : {model.get_lower_limit(j), model.get_upper_limit(j)})
      if (std::fabs(bound) < kNoBound) reach = std::max(reach, std::fabs(bound));
    for (const auto& cell : matrix.columns[j].cells)
      largest[cell.row] = std::max(largest[cell.row], std::fabs(cell.value) * reach);
  }
  for (const double v : largest)
    if (v > 0.0 && std::isfinite(v) && 4.0 * std::ldexp(1.0, std::ilogb(v) - 52) > tol) return true;
  return false;
}

}  // namespace

uint8_t pm_scheduler::final_status(bool point, bool tree_point, bool t_solved, bool t_optimal, bool t_infeasible,
                                   bool t_unknown, uint8_t t, double point_objective) {
  const int m = root ? root->get_model_status() : 0;
  const bool root_unknown = !root || root->is_unknown();
  const bool root_end = root && root->is_end();
  // The point's value is summed afresh from its terms, the proving value by the solver: the two
  // differ by the rounding of those sums (costs of 1e9 beside 1e-3 put 4e-6 between them, more
  // than an absolute gap of 1e-6). The point also holds its integer columns at their integers, the
  // proving value is the solver's at values within the integrality tolerance of them (x = 1e-6 at a
  // cost of 2 put 2e-6 between them, and a root that proved its optimum answered 10): that margin
  // is the root's own point's against its own value, not another point's.
  double rounding = 1e-9, integer_margin = 0.0;
  if (point && input_model) {
    const auto& cost = input_model->get_objective_vector();
    const std::shared_ptr<zr::lp::lp_storage>& storage = input_model->get_storage();
    const size_t n = std::min(cost.size(), best_solution.get_x_size());
    double terms = std::fabs(input_model->get_objective_offset()), integer_costs = 0.0;
    for (size_t j = 0; j < n; j++) {
      terms += std::fabs(best_solution.get_x(j) * cost.get(j));
      const zr::lp::var_type type = storage && j < storage->get_col_count() ? storage->get_var_type(j)
                                                                            : zr::lp::var_type::floating;
      if (integral_point && (type == zr::lp::var_type::integer || type == zr::lp::var_type::binary ||
                             type == zr::lp::var_type::semi_int))
        integer_costs += std::fabs(cost.get(j));
    }
    const double scale = std::fabs(input_model->get_objective_scale_factor());
    rounding = std::max(rounding, 2.0 * static_cast<double>(n + 1) * std::numeric_limits<double>::epsilon() * terms * scale);
    integer_margin = point_tolerance * integer_costs * scale;
  }
  auto within_gap = [this, point_objective, rounding](double target, double margin) {
    return point_objective <= target + std::max(desc.mip_abs_gap, desc.mip_rel_gap * std::fabs(target)) + rounding + margin;
  };
  // Only the root worker solves the whole model: its unbounded ray is the run's answer.
  if (m == 10) return 22;
  // The root's solver refused the model (a semi column whose bounds it cannot take) and the tree
  // proved nothing: the run refuses it as the serial road does, not an undecided 0.
  if (m == 4 && !point && t_unknown) return 101;
  // The ways the run can prove an optimum; each needs a point that meets the model, whose value the
  // proof is about (the tree's cuts came from the incumbent values the workers shared).
  // A root that reached the objective bound proved only that no point lies below it: the tree's nodes,
  // closed under the same bound, prove no more (30 at 10.5 under a bound of 5.5 where 7.5 is optimal).
  const bool bound_reached = m == 11;
  bool claim = false;
  if (root_unknown && t_unknown) {
    claim = false;
  } else if (root_end || t_solved) {
    claim = (global_incumbent_found.load() && t_infeasible && !bound_reached) || (root && root->has_optimal()) ||
            (t_optimal && t_solved);
  } else {
    claim = !is_limit_status(m) && t == 30;
  }
  // A limit stopped the root's solve and the tree proved nothing (its nodes may have ended at the
  // same limits): the run ends at that limit, with the point found so far, as the serial search does.
  // (The tree's optimum is about its best point: void when that point breaks the model.)
  const bool limit_end =
      bound_reached || (is_limit_status(m) && !root_end && !(t_solved && ((t_optimal && tree_point) || t_infeasible)));
  if (claim && point) {
    if (root && root->has_optimal() && within_gap(root->get_final_obj(), root_point_chosen ? integer_margin : 0.0))
      return 30;
    if (t_optimal && t_solved && tree_point) return 30;
    if (t_infeasible && global_incumbent_found.load() && within_gap(get_incumbent(), 0.0)) return 30;
    // The proof is about a value below this point's: the point is feasible, not optimal.
    return limit_end ? 102 : 10;
  }
  if (point) return limit_end ? 102 : 10;
  // No point meets the model: a verdict is one the solvers proved without a point. Below a finite
  // objective bound every infeasible verdict says only that no point lies below the bound.
  const bool proved_infeasible =
      (root && root->has_infeasible()) || (t_infeasible && !global_incumbent_found.load());
  uint8_t s = 0;
  if (proved_infeasible || m == 11) {
    open_bound_reached = objective_bound < c_inf || m == 11;
    s = open_bound_reached ? 102 : 20;
  } else if (m == 9) {
    open_infeasible_or_unbounded = true;
  } else if (limit_end) {
    s = 102;
  }
  if (claim)
    ZR_LOG(warning, ulmo,
           "PMIP <false-optimum> guard: out status was <OPTIMUM> but <no best leaf> or <no incumbent> or <root> model "
           "status = %d. Downgrading status to <%s>",
           m, status_text(s));
  return s;
}

zr::result_status pm_scheduler::process_result() {
  // A thread left running must not change the tree while it is read. Every thread had its time to
  // end: one left behind while it holds the results does not hold up the run, the tree is then not read.
  std::unique_lock<std::mutex> results(result_mutex, std::defer_lock);
  bool tree_usable = true;
  if (!threads_abandoned.load()) {
    results.lock();
  } else {
    for (int ms = 0; ms < 1000 && !results.try_lock(); ms += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    tree_usable = results.owns_lock();
  }
  if (!tree_usable) {
    ZR_LOG(warning, ulmo, "PMIP result: a thread left behind holds the search tree; the result is the root worker's.");
  }
  std::shared_ptr<mip_node> best_node;
  if (tree_usable) {
    const node_result_info tree_best = tree.get_best_node();
    best_node = find_node(tree_best.node_id);
    if (best_node) {
      best_info = tree_best;
      const bool from_root = root && best_info.worker_id == root->worker_id && best_info.node_id == root->node_id.load();
      if (from_root) {
        best_solution = root->get_final_solution();
      } else {
        best_node->solution_propagation(best_solution);
      }
    }
    tree.inform_about_end();
  }
  if (root) root->print_result();
  // The tree's verdicts, read once. A root the tree never built that is closed as infeasible was
  // closed by its node presolve alone, which makes none of the checks of a solve: beside rows whose
  // rounding reaches past that presolve's own tolerance that is no proof (it called feasible MIPs of
  // 1e12 terms, and of 1e9 terms whose rounding stays within the search's 1e-6, infeasible, and under
  // a node limit of 0 the run answered 20).
  const bool unbuilt_infeasible = tree_usable && !tree.tree_built.load() && tree.is_infeasible() && search_model &&
                                  rounding_passes_tolerance(*search_model, presolve_unit::presolve_tolerance);
  if (unbuilt_infeasible)
    ZR_LOG(notice, ulmo, "PMIP result: the root node's presolve closed it as infeasible before the tree was built: "
           "that proves nothing, the answer is the root worker's.");
  const bool t_solved = tree_usable && !unbuilt_infeasible && tree.is_solved();
  const bool t_optimal = tree_usable && tree.is_optimal();
  const bool t_feasible = tree_usable && tree.is_feasible();
  const bool t_infeasible = tree_usable && !unbuilt_infeasible && tree.is_infeasible();
  const bool t_unknown = !tree_usable || tree.is_unknown();

  uint8_t t = 0;
  if (t_solved)
    t = t_optimal ? 30 : t_feasible ? 10 : 20;
  else
    t = t_feasible ? 10 : 0;
  ZR_LOG(info, ulmo, "MIP tree solut. result = %s (%d)", status_text(t), static_cast<int>(t));
  if (tree_usable) have_global_incumbent();

  const double tree_time = tree_usable ? static_cast<double>(tree.tree_timer.elapsed()) / 1e6 : 0.0;
  const std::shared_ptr<mip_node> root_node = root ? find_node(root->node_id.load()) : nullptr;
  const double root_time = root_node && tree_usable ? static_cast<double>(root_node->node_timer.elapsed()) / 1e6 : 2 * tree_time;

  // A status is what the run proved: an optimum or a feasible end needs a point that meets the
  // input model, and a point that breaks it proves nothing (a cut from its value proves nothing either).
  bool tree_point = false;
  const bool point = choose_final_point(tree_usable, tree_point);
  const uint8_t s = final_status(point, tree_point, t_solved, t_optimal, t_infeasible, t_unknown, t,
                                 point ? best_solution.get_objective_value() : c_inf);

  ZR_LOG(info, ulmo, "    root worker result = %s", status_text(s));
  ZR_LOG(info, ulmo, "----------> Result of parallel MIP scheduler:");
  ZR_LOG(info, ulmo, "     created MIP nodes = %zd", nodes.size());
  ZR_LOG(info, ulmo, "      best MIP node id = %zd     {node[id=%zd]}", best_info.node_id, best_info.node_id);
  ZR_LOG(info, ulmo, "  parallel MIP threads = %d (workers)", static_cast<int>(desc.thread_count));
  const double sign = objective_inverted ? -1.0 : 1.0;
  if ((root && root->has_feasible()) || t_feasible || global_incumbent_found.load())
    ZR_LOG(info, ulmo, " final objective value = %.12f   {obj_sense = %s}   (final gap = %f %%)",
           sign * calc_final_best_obj_value(), objective_inverted ? "max" : "min", 100 * best_info.solve_gap);
  const double run_sec = static_cast<double>(run_timer.elapsed()) / 1e6;
  ZR_LOG(info, ulmo, "  total solution timer = %s  {%.3f sec}; (tree = %.3f sec; root = %.3f sec)",
         zr::events::timer::get_flex(run_timer.elapsed()), run_sec, tree_time, root_time);

  restore_objective_sense();
  if (objective_inverted) {
    best_info.obj_value = -best_info.obj_value;
    best_info.dual_bound = -best_info.dual_bound;
  }
  if (input_model && best_solution.get_x_size() == input_model->get_cols()) {
    input_model->set_solution(best_solution, true);
  } else if (input_model) {
    // Without a point of the input model's length the model gets an empty one: an earlier solve's
    // point must not pass for this run's answer.
    zr::lp::lp_solution none;
    none.init(input_model->get_cols());
    none.set_valid(false);
    input_model->set_solution(none, true);
  }
  if (input_model) {
    zr::lp::lp_solution_info& info = input_model->solution_info();
    info.solve_gap = best_info.solve_gap;
    info.dual_bound = best_info.dual_bound;
    info.total_iterations = best_info.total_lp_iters;
    info.result_status = static_cast<zr::result_status>(s);
    info.solving_time = run_sec;
  }
  ZR_LOG(info, ulmo, "        best node info : %s", result_info_text(best_info));
  ZR_LOG(info, ulmo, "%s", std::string(100, '-'));
  return static_cast<zr::result_status>(s);
}

}  // namespace zr::ulmo::pmip
