/*
 * Builds a ready simplex engine around a given problem and forwards calls to its individual steps,
 * so a test can set the state by hand, run one step and look at the result. The vector accessors
 * return references into the engine, and later steps see what is written through them. Nothing is
 * recomputed after such a write, so a test that changes bounds or values keeps the dependent ones
 * consistent itself. The problem builder supplies dense inputs of a chosen size for it.
 */
#pragma once
// Reaches the simplex engine's state and steps from the tests: an engine on a small problem,
// unscaled, with its slack basis factorized and the basic values computed.
#include <chrono>
#include <limits>
#include <memory>

#include "ulmo/simplex_checks.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

struct simplex_engine_probe {
  using step = simplex_engine::primal_step;
  // Owns the engine; the references handed out below are valid only while it lives.
  std::unique_ptr<simplex_engine> e;

  // The options come by value, so switching scaling off leaves the caller's copy alone. The order
  // of calls matters: factorizing needs a chosen basis, and the basic values are solved with its
  // factors.
  simplex_engine_probe(const lp_problem& p, simplex_options o) {
    o.scaling = false;
    e = std::make_unique<simplex_engine>(p, o, std::chrono::steady_clock::now());
    e->setup();
    e->initial_basis();
    e->refactor();
    e->compute_basic_values();
  }
  simplex_options& opt() { return e->opt; }
  std::vector<double>& x() { return e->x; }
  std::vector<double>& lo() { return e->lo; }
  std::vector<double>& up() { return e->up; }
  std::vector<double>& d() { return e->d; }
  std::vector<double>& weight() { return e->weight; }
  std::vector<double>& beta() { return e->beta; }
  std::vector<int32_t>& head() { return e->head; }
  base_price& primal_prices() { return e->primal_prices; }
  base_price& dual_prices() { return e->dual_prices; }
  bool update_entering_candidates(std::vector<int32_t> cols) { return e->update_entering_candidates(cols); }
  void primal_recompute_at(std::vector<int32_t> cols) { e->primal_recompute_at(cols); }
  int64_t get_best_entering_column() { return e->get_best_entering_column(); }
  bool dual_recompute_at(std::vector<int32_t> rows) { return e->dual_recompute_at(rows); }
  int64_t get_best_leaving_row() { return e->get_best_leaving_row(); }
  void dual_devex_update(int32_t r, const std::vector<double>& col, std::vector<int32_t> support, double pivot) {
    e->dual_devex_update(r, col, support, pivot);
  }
  step primal_ratio_test(const std::vector<double>& alpha, double dir, double room) {
    return e->primal_ratio_test(alpha, dir, room);
  }
  step primal_phase_one_ratio_test(const std::vector<double>& alpha, double dir, double room, double dq) {
    return e->primal_phase_one_ratio_test(alpha, dir, room, dq);
  }
  // The pivot row's entries (one per column; zeros are left out) for the dual ratio tests.
  void set_pivot_row(const std::vector<double>& alpha) {
    // Only the index list is emptied. Values past the end of alpha stay as they were, but no index
    // points to them. For alpha = {0, 2, 0, -1} the list becomes {1, 3}.
    e->row_nz.clear();
    for (int32_t j = 0; j < static_cast<int32_t>(alpha.size()); ++j) {
      e->row_val[j] = alpha[j];
      if (alpha[j] != 0.0) e->row_nz.push_back(j);
    }
  }
  // Reads the row stored by set_pivot_row, so call that first. Any variant other than 1 selects
  // the second method.
  int32_t dual_entering(int variant, double s, double delta, bool precise) {
    return variant == 1 ? e->dual_choose_entering_column1(s, delta, precise, {})
                        : e->dual_choose_entering_column2(s, delta, precise, {});
  }
  const std::vector<int32_t>& flips() const { return e->flips; }
  double max_primal_infeasibility() const { return e->max_primal_infeasibility(); }
  double sum_of_primal_infeasibilities() const { return e->compute_sum_of_primal_infeasibilities(); }
  bool compute_primal_residuals(std::vector<double>& out, std::vector<int32_t> cols) const {
    return e->compute_primal_residuals(out, cols);
  }
  void show_deviations_without_factors() {
    // The factors stay cleared afterwards; factorize again before any step that solves with the
    // basis.
    e->lu.clear();
    e->show_deviations();
  }
  std::vector<int32_t>& pos() { return e->pos; }
  bool limit_reached(simplex_outcome& out, int64_t& timed_iter) const { return e->limit_reached(out, timed_iter); }
  void init_dual_weights(bool steepest) { e->init_dual_weights(steepest); }
  void perturb_by_bound_type() { e->perturb_by_bound_type(); }
  std::vector<double>& cwork() { return e->cwork; }
  void started_seconds_ago(double s) {
    // Moves the start time back, so 2.5 makes the run look 2.5 seconds old without waiting. The
    // cast is required because a floating-point duration does not convert implicitly to the
    // clock's integer ticks.
    e->t0 = std::chrono::steady_clock::now() -
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
  }
  void set_iterations(int64_t k) { e->iter = k; }
};

// A problem of `rows` rows -inf <= row <= 10 and `cols` structural columns in [0, 10], each
// column with a 1 in every row: every column and slack can move both ways.
inline lp_problem probe_problem(int32_t rows, int32_t cols) {
  lp_problem p;
  p.rows = rows;
  p.cols = cols;
  p.a.rows = rows;
  p.a.cols = cols;
  p.a.start.push_back(0);
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) {
      p.a.index.push_back(i);
      p.a.value.push_back(1.0);
    }
    // Closes column j, giving cols + 1 offsets in all: 2 rows and 3 columns give {0, 2, 4, 6}.
    p.a.start.push_back(static_cast<int32_t>(p.a.index.size()));
  }
  p.cost.assign(cols, -1.0);
  p.col_lower.assign(cols, 0.0);
  p.col_upper.assign(cols, 10.0);
  p.row_lower.assign(rows, -std::numeric_limits<double>::infinity());
  // The largest sum the columns can reach, 30 for three columns, so no row cuts into their box.
  p.row_upper.assign(rows, 10.0 * cols);
  return p;
}

}  // namespace zr::ulmo::engine_internal
