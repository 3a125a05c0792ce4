/*
 * A spec describes a small model by hand or at random, model_of turns it into a solver model, and
 * run_pmip solves a copy, so expect_point_holds can judge the delivered point against the
 * untouched original. The tests construct a root_holder before they run the controller and read
 * its error count around the run. The result keeps the scheduler alive, which lets a test inspect
 * the tree and its nodes after the controller is gone.
 */
#pragma once
// Small pure-integer models for the parallel MIP's tests, a service root with the vavo table, and a
// run of the controller over the scripted solver or over VAVO.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fake_solver.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "pmip/pm_controller.hpp"
#include "pmip/pm_scheduler.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/adapter/hg_zr_converter.hpp"
#include "vavo/adapter/vavo_param.hpp"

namespace pmip_test {

// cost, lo and up need one entry per column, rlo and rup one per row, and each dense row a value
// for every column, since model_of indexes rows unchecked. integer and semi may be shorter:
// columns past their end stay integral.
struct spec {
  std::vector<double> cost, lo, up;
  std::vector<bool> integer;  // empty: all integral
  std::vector<bool> semi;     // semi-continuous columns
  std::vector<std::vector<double>> rows;  // dense rows
  std::vector<double> rlo, rup;
  double offset = 0;
  bool maximize = false;
};

inline zr::lp::lp_model model_of(const spec& s) {
  vavo::HgModel hm;
  vavo::HgLp& lp = hm.lp_;
  const int n = static_cast<int>(s.cost.size()), m = static_cast<int>(s.rows.size());
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.col_cost_ = s.cost;
  lp.col_lower_ = s.lo;
  lp.col_upper_ = s.up;
  lp.row_lower_ = s.rlo;
  lp.row_upper_ = s.rup;
  lp.offset_ = s.offset;
  lp.sense_ = s.maximize ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  lp.integrality_.assign(n, vavo::HgVarType::kInteger);
  for (int j = 0; j < n && j < static_cast<int>(s.integer.size()); j++)
    if (!s.integer[j]) lp.integrality_[j] = vavo::HgVarType::kContinuous;
  // Runs after the integer pass, so a column marked in both ends up semi-continuous.
  for (int j = 0; j < n && j < static_cast<int>(s.semi.size()); j++)
    if (s.semi[j]) lp.integrality_[j] = vavo::HgVarType::kSemiContinuous;
  for (int j = 0; j < n; j++) lp.col_names_.push_back("x" + std::to_string(j));
  for (int i = 0; i < m; i++) lp.row_names_.push_back("r" + std::to_string(i));
  auto& a = lp.a_matrix_;
  a.num_col_ = n;
  a.num_row_ = m;
  // Column-wise sparse form: start_ gets n + 1 entries, and column j owns the entries from
  // start_[j] up to start_[j + 1]. Rows {1, 1, 0} and {0, 1, 1} give start_ 0, 1, 3, 4 and index_
  // 0, 0, 1, 1.
  a.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < m; i++)
      if (s.rows[i][j] != 0) {
        a.index_.push_back(i);
        a.value_.push_back(s.rows[i][j]);
      }
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  zr::lp::lp_model model;
  linhg::hg_zr_converter c;
  EXPECT_TRUE(c.convert_to_lp_model(hm, model));
  return model;
}

// A random model over n integer columns in [0, 1] or [0, 2] with m rows; about one in six is infeasible.
inline spec random_spec(std::mt19937& rng, int n, int m) {
  // The order of draws is part of the tests' data: an added or moved draw changes every model that
  // a fixed seed produces.
  std::uniform_int_distribution<int> coef(-4, 4), top(1, 2), cost(-9, 9);
  spec s;
  for (int j = 0; j < n; j++) {
    s.cost.push_back(cost(rng));
    s.lo.push_back(0);
    s.up.push_back(top(rng));
  }
  for (int i = 0; i < m; i++) {
    std::vector<double> row(n);
    double reach = 0;
    for (int j = 0; j < n; j++) {
      row[j] = coef(rng);
      reach += std::fabs(row[j]) * s.up[j];
    }
    // reach stays 0 for such a row, so its right-hand side is 0 and the row becomes x0 <= 0.
    if (std::all_of(row.begin(), row.end(), [](double v) { return v == 0; })) row[0] = 1;
    s.rows.push_back(row);
    std::uniform_real_distribution<double> where(-0.3, 0.5);
    // Coefficients 2, -3, 1 with upper bounds 1, 2, 1 give reach 9 and a right-hand side from -3
    // to 4. A negative one cuts off the origin, which is how a model can become infeasible.
    const double rhs = std::round(where(rng) * reach);
    // Every third row is a range of width 2; the others are bounded only from above.
    s.rlo.push_back(i % 3 == 2 ? rhs - 2 : -kInf);
    s.rup.push_back(rhs);
  }
  return s;
}

// A live root with the vavo table, quiet on the console; counts error lines.
struct root_holder {
  root_holder() {
    root = std::make_unique<zr::global_root>(nullptr);
    EXPECT_TRUE(root->init());
    linhg::vavo_param::init_map(*root->param_manager());
    root->log_manager()->set_console_output_level(zr::logs::level_type::critical);
  }
  uint64_t errors() const { return root->log_manager()->get_error_line_count(); }
  std::unique_ptr<zr::global_root> root;
};

struct run_result {
  zr::result_status status = zr::result_status::unknown;
  std::shared_ptr<zr::lp::lp_model> model;
  std::shared_ptr<zr::ulmo::pmip::pm_scheduler> scheduler;
};

// One controller run over the model (a copy); the factory empty: VAVO.
inline run_result run_pmip(const zr::lp::lp_model& m, zr::ulmo::pmip::node_solver_factory factory, uint32_t threads,
                           double time_limit = 600, fake_script* script = nullptr) {
  run_result r;
  r.model = std::make_shared<zr::lp::lp_model>(m);
  zr::ulmo::pmip::pm_controller c;
  if (factory) c.set_solver_factory(std::move(factory));
  r.scheduler = c.get_scheduler();
  zr::ulmo::pmip::pm_scheduler* s = r.scheduler.get();
  // A predicate the test set itself is kept. This one stays in the script and holds a bare pointer
  // to this run's scheduler, so a script that gives up should serve one run only.
  if (script != nullptr && script->root_gives_up && !script->root_may_finish)
    script->root_may_finish = [s]() { return s->tree.is_tree_exhausted() || s->tree.is_root_branched(); };
  zr::ulmo::pmip::work_desc d;
  d.thread_count = threads;
  d.time_limit = time_limit;
  // Gaps this tight let the tests compare an optimum with the enumerated one to 1e-9.
  d.mip_rel_gap = 0;
  d.mip_abs_gap = 1e-9;
  EXPECT_TRUE(c.init(d));
  EXPECT_TRUE(c.set_model(r.model));
  r.status = c.optimize();
  return r;
}

// The delivered point holds in the model: bounds, integrality, rows, and the objective it reports.
inline void expect_point_holds(const zr::lp::lp_model& m, const zr::lp::lp_solution& s, const std::string& what) {
  // Stops before get_x could read past a missing or short point; only this function returns, the
  // calling test goes on.
  ASSERT_EQ(s.get_x_size(), m.get_cols()) << what;
  std::vector<double> x(m.get_cols());
  for (size_t j = 0; j < x.size(); j++) {
    x[j] = s.get_x(j);
    EXPECT_GE(x[j], m.get_lower_limit(j) - 1e-6) << what << " column " << j;
    EXPECT_LE(x[j], m.get_upper_limit(j) + 1e-6) << what << " column " << j;
    // Applied to every column, so this check suits pure integer models only.
    EXPECT_NEAR(x[j], std::round(x[j]), 1e-6) << what << " column " << j;
  }
  EXPECT_TRUE(row_activity_ok(m, x)) << what;
  EXPECT_NEAR(objective_of(m, x), s.get_objective_value(), 1e-6) << what;
}

}  // namespace pmip_test
