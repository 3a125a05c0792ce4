// vavo_lp_driver <model file> <vavo|vavo-primal|vavo-presolve|vavo-run|vavo-fo|vavo-warm|vavo-reset|ulmo>
//   [time limit seconds] [option=value...]
// Reads the model, solves it with default options and prints one line (vavo-run: through the solver
// object, passModel and run, a quadratic objective included, with solver=ipm the iterations of the
// interior-point method; vavo-presolve: presolve, dual simplex on the reduced LP, postsolve, objective
// of the original LP):
//   <seconds from before reading to the end of the solve> <iterations> <objective> <status>
// and for a QP through vavo-run the null-space dimension at the end as a fifth field. vavo-fo is vavo-run
// for the first-order solvers: the iterations are theirs, and three more fields give the answer's
// relative primal residual, dual residual and gap, measured here on the model as read.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "formats/lp_parser_system.hpp"
#include "ulmo/storage_problem.hpp"
#include "model/lp_storage.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/presolve/PresolveComponent.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace {

bool toHgLp(const zr::lp::lp_storage& s, vavo::HgLp& lp) {
  const int m = static_cast<int>(s.get_row_count()), n = static_cast<int>(s.get_col_count());
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.sense_ = s.get_maximization() ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  lp.offset_ = s.get_objective_offset();
  for (int j = 0; j < n; j++) {
    lp.col_cost_.push_back(s.get_objective_coef(j));
    lp.col_lower_.push_back(s.get_lower_var_bound(j));
    lp.col_upper_.push_back(s.get_upper_var_bound(j));
  }
  for (int i = 0; i < m; i++) {
    lp.row_lower_.push_back(s.get_row_left_border(i));
    lp.row_upper_.push_back(s.get_row_right_border(i));
  }
  std::vector<int> count(n + 1, 0);
  for (const auto& c : s.get_cells()) {
    if (static_cast<int>(c.row) >= m || static_cast<int>(c.col) >= n) return false;
    count[c.col + 1]++;
  }
  for (int j = 0; j < n; j++) count[j + 1] += count[j];
  vavo::HgSparseMatrix& a = lp.a_matrix_;
  a.num_col_ = n;
  a.num_row_ = m;
  a.start_ = count;
  a.index_.resize(count[n]);
  a.value_.resize(count[n]);
  std::vector<int> fill(count.begin(), count.end() - 1);
  for (const auto& c : s.get_cells()) {
    const int p = fill[c.col]++;
    a.index_[p] = static_cast<int>(c.row);
    a.value_[p] = c.value;
  }
  return true;
}

// The storage's quadratic objective (coefficients of x_r x_c, the diagonal ones of x_c^2) as VAVO's
// square Hessian of 1/2 x'Qx; empty when there is none.
void toHgHessian(const zr::lp::lp_storage& s, vavo::HgHessian& h) {
  const auto& quad = s.get_objective_quad();
  if (quad.get_cell_count() == 0) return;
  const int n = static_cast<int>(s.get_col_count());
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  for (size_t c = 0; c < quad.columns.size() && static_cast<int>(c) < n; c++)
    for (const auto& cell : quad.columns[c].cells) {
      const int r = static_cast<int>(cell.row), col = static_cast<int>(c);
      if (r == col) {
        cols[col].push_back({r, 2 * cell.value});
      } else {
        cols[col].push_back({r, cell.value});
        cols[r].push_back({col, cell.value});
      }
    }
  h.dim_ = n;
  h.format_ = vavo::HessianFormat::kSquare;
  h.start_.assign(1, 0);
  h.index_.clear();
  h.value_.clear();
  for (int j = 0; j < n; j++) {
    std::sort(cols[j].begin(), cols[j].end());
    for (size_t k = 0; k < cols[j].size(); k++) {
      if (k > 0 && cols[j][k].first == cols[j][k - 1].first) {
        h.value_.back() += cols[j][k].second;
        continue;
      }
      h.index_.push_back(cols[j][k].first);
      h.value_.push_back(cols[j][k].second);
    }
    h.start_.push_back(static_cast<int>(h.index_.size()));
  }
}

// Relative KKT measures of an answer on lp, duals in the simplex's signs: 2-norms of the row and
// bound violations against 1 + ||b|| and of the dual residual against 1 + ||c||, and the gap
// between c'x and the dual function at (y, z) against 1 + |primal| + |dual|.
void measure(const vavo::HgLp& lp, const vavo::HgSolution& sol, double& primal, double& dual, double& gap) {
  const double s = lp.sense_ == vavo::ObjSense::kMaximize ? -1.0 : 1.0;
  const int n = lp.num_col_, m = lp.num_row_;
  const auto& a = lp.a_matrix_;
  std::vector<long double> ax(m, 0.0L), aty(n, 0.0L);
  for (int j = 0; j < n; ++j)
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
      ax[a.index_[e]] += static_cast<long double>(a.value_[e]) * sol.col_value[j];
      aty[j] += static_cast<long double>(a.value_[e]) * s * sol.row_dual[a.index_[e]];
    }
  long double p2 = 0, d2 = 0, b2 = 0, c2 = 0, dobj = s * lp.offset_, pobj = s * lp.offset_;
  auto dualTerm = [&](long double v, double lo, double up) {
    if (v > 0) std::isfinite(lo) ? dobj += lo * v : d2 += v * v;
    if (v < 0) std::isfinite(up) ? dobj += up * v : d2 += v * v;
  };
  for (int i = 0; i < m; ++i) {
    const double lo = lp.row_lower_[i], up = lp.row_upper_[i];
    const long double v = std::max({lo - ax[i], ax[i] - up, 0.0L});
    p2 += v * v;
    if (!(std::isfinite(lo) && std::isfinite(up) && lo != up)) {
      const double b = std::isfinite(lo) ? lo : std::isfinite(up) ? up : 0.0;
      b2 += static_cast<long double>(b) * b;
    }
    dualTerm(s * sol.row_dual[i], lo, up);
  }
  for (int j = 0; j < n; ++j) {
    const double c = s * lp.col_cost_[j], z = s * sol.col_dual[j], x = sol.col_value[j];
    const double lo = lp.col_lower_[j], up = lp.col_upper_[j];
    const long double v = std::max({static_cast<long double>(lo) - x, static_cast<long double>(x) - up, 0.0L});
    p2 += v * v;
    c2 += static_cast<long double>(c) * c;
    pobj += static_cast<long double>(c) * x;
    const long double r = c - aty[j] - z;
    d2 += r * r;
    dualTerm(z, lo, up);
  }
  primal = static_cast<double>(std::sqrt(p2) / (1.0L + std::sqrt(b2)));
  dual = static_cast<double>(std::sqrt(d2) / (1.0L + std::sqrt(c2)));
  gap = static_cast<double>(std::fabs(pobj - dobj) / (1.0L + std::fabs(pobj) + std::fabs(dobj)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <model file> <vavo|vavo-primal|vavo-presolve|vavo-run|ulmo> [time limit]\n", argv[0]);
    return 2;
  }
  const std::string file = argv[1], solver = argv[2];
  const double time_limit = argc > 3 ? std::atof(argv[3]) : 0.0;
  // Further arguments set VAVO options by name, to compare settings on one model.
  std::vector<std::pair<std::string, std::string>> settings;
  for (int a = 4; a < argc; a++) {
    const std::string arg = argv[a];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "option argument %s is not name=value\n", argv[a]);
      return 2;
    }
    settings.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
  }
  const auto t0 = std::chrono::steady_clock::now();
  zr::ulmo::lp_parser_system sys;
  if (!sys.init()) return 3;
  auto storage = sys.load_file_data(file);
  if (!storage) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return 3;
  }
  double objective = 0;
  long iterations = 0;
  std::string status;
  int nullspace = -1;
  if (solver == "ulmo") {
    zr::ulmo::storage_problem sp;
    std::string err;
    if (!zr::ulmo::build_problem(*storage, sp, err)) return 3;
    zr::ulmo::simplex_options opt;
    opt.dual = true;
    if (time_limit > 0) opt.time_limit = time_limit;
    const auto r = zr::ulmo::solve_lp(sp.problem, opt);
    objective = zr::ulmo::storage_objective(sp, r);
    iterations = static_cast<long>(r.phase_one_iterations + r.phase_two_iterations);
    status = r.outcome == zr::ulmo::simplex_outcome::optimal ? "Optimal" : "Other";
  } else if (solver == "vavo-warm" || solver == "vavo-reset") {
    // 100 branching-style bound cuts on the solver object, each re-solved: vavo-warm as the
    // object does (the engine keeps its factor), vavo-reset with the basis set anew before each
    // re-solve, so that the engine must refactorize. Prints the time of the re-solves alone.
    vavo::HgLp lp;
    if (!toHgLp(*storage, lp)) return 3;
    vavo::vavo_solver vavo;
    vavo.setOptionValue("output_flag", false);
    for (const auto& [name, value] : settings) vavo.setOptionValue(name, value);
    if (vavo.passModel(std::move(lp)) == vavo::HgStatus::Error) return 3;
    vavo.run();
    const vavo::HgLp original = vavo.getLp();
    uint64_t rng = std::getenv("PLIVEX_WARM_SEED") ? std::strtoull(std::getenv("PLIVEX_WARM_SEED"), nullptr, 10) : 12345;
    auto next = [&rng]() {
      rng ^= rng << 13;
      rng ^= rng >> 7;
      rng ^= rng << 17;
      return rng;
    };
    const auto r0 = std::chrono::steady_clock::now();
    for (int step = 0; step < 100; step++) {
      if (step % 10 == 9 || vavo.getModelStatus() != vavo::HgModelStatus::kOptimal) {
        vavo.changeColsBounds(0, original.num_col_ - 1, original.col_lower_.data(), original.col_upper_.data());
      } else {
        const std::vector<double>& x = vavo.getSolution().col_value;
        const vavo::HgLp& now = vavo.getLp();
        std::vector<int> inside;
        for (int j = 0; j < now.num_col_; j++)
          if (x[j] > now.col_lower_[j] + 1e-6 && x[j] < now.col_upper_[j] - 1e-6) inside.push_back(j);
        if (inside.empty()) continue;
        const int j = inside[next() % inside.size()];
        if (next() % 2)
          vavo.changeColBounds(j, now.col_lower_[j], 0.5 * (x[j] + now.col_lower_[j]));
        else
          vavo.changeColBounds(j, 0.5 * (x[j] + now.col_upper_[j]), now.col_upper_[j]);
      }
      if (solver == "vavo-reset" && vavo.getBasis().valid) {
        const vavo::HgBasis basis = vavo.getBasis();
        vavo.setBasis(basis, "");
      }
      const bool log_step = std::getenv("PLIVEX_WARM_LOGSTEP") && std::atoi(std::getenv("PLIVEX_WARM_LOGSTEP")) == step;
      if (log_step) {
        vavo.setOptionValue("output_flag", true);
        vavo.setOptionValue("log_to_console", true);
        vavo.setOptionValue("log_dev_level", 1);
      }
      vavo.run();
      if (log_step) vavo.setOptionValue("output_flag", false);
      iterations += vavo.getInfo().simplex_iteration_count;
      if (std::getenv("PLIVEX_WARM_TRACE"))
        std::fprintf(stderr, "step %d iterations %d status %s\n", step, vavo.getInfo().simplex_iteration_count,
                     vavo.modelStatusToString(vavo.getModelStatus()).c_str());
    }
    objective = vavo.getInfo().objective_function_value;
    status = vavo.modelStatusToString(vavo.getModelStatus());
    const double resolve = std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count();
    std::printf("%.4f %ld %.12g %s\n", resolve, iterations, objective, status.c_str());
    return 0;
  } else if (solver == "vavo-run" || solver == "vavo-fo") {
    vavo::HgModel model;
    if (!toHgLp(*storage, model.lp_)) return 3;
    const vavo::HgLp original = model.lp_;
    toHgHessian(*storage, model.hessian_);
    vavo::vavo_solver vavo;
    vavo.setOptionValue("output_flag", false);
    if (time_limit > 0) vavo.setOptionValue("time_limit", time_limit);
    for (const auto& [name, value] : settings) {
      if (vavo.setOptionValue(name, value) != vavo::HgStatus::Ok) {
        std::fprintf(stderr, "cannot set option %s to %s\n", name.c_str(), value.c_str());
        return 2;
      }
    }
    if (vavo.passModel(std::move(model)) == vavo::HgStatus::Error) return 3;
    vavo.run();
    objective = vavo.getInfo().objective_function_value;
    // With an interior-point solver the iterations are those of the interior-point method.
    bool ipm = false;
    for (const auto& [name, value] : settings)
      if (name == "solver") ipm = vavo::useIpm(value);
    iterations = ipm ? vavo.getInfo().ipm_iteration_count
                     : vavo.getInfo().simplex_iteration_count + vavo.getInfo().qp_iteration_count;
    status = vavo.modelStatusToString(vavo.getModelStatus());
    if (solver == "vavo-fo") {
      iterations = vavo.getInfo().pdlp_iteration_count;
      double primal = NAN, dual = NAN, gap = NAN;
      const vavo::HgSolution& sol = vavo.getSolution();
      if (sol.value_valid && sol.dual_valid && sol.col_value.size() == static_cast<size_t>(original.num_col_) &&
          sol.col_dual.size() == static_cast<size_t>(original.num_col_) &&
          sol.row_dual.size() == static_cast<size_t>(original.num_row_))
        measure(original, sol, primal, dual, gap);
      // The objective of the returned point, recomputed on the model as read.
      if (sol.value_valid && sol.col_value.size() == static_cast<size_t>(original.num_col_))
        objective = original.objectiveValue(sol.col_value);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::printf("%.4f %ld %.12g %s %.3g %.3g %.3g\n", seconds, iterations, objective, status.c_str(), primal, dual,
                  gap);
      return 0;
    }
    // A QP's basis marks the constraints inactive in the working set nonbasic: their count is the
    // null-space dimension at the end.
    if (!vavo.getModel().hessian_.empty() && vavo.getBasis().valid) {
      nullspace = 0;
      for (const auto s : vavo.getBasis().col_status) nullspace += s == vavo::HgBasisStatus::kNonbasic;
      for (const auto s : vavo.getBasis().row_status) nullspace += s == vavo::HgBasisStatus::kNonbasic;
    }
  } else {
    vavo::HgLp lp;
    if (!toHgLp(*storage, lp)) return 3;
    vavo::HgOptions options;
    options.output_flag = false;
    if (time_limit > 0) options.time_limit = time_limit;
    if (solver == "vavo-primal") options.simplex_strategy = vavo::kSimplexStrategyPrimal;
    for (const auto& [name, value] : settings) {
      if (vavo::setLocalOptionValue(options.log_options, name, options.log_options, options.records, value) !=
          vavo::OptionStatus::kOk) {
        std::fprintf(stderr, "cannot set option %s to %s\n", name.c_str(), value.c_str());
        return 2;
      }
    }
    const vavo::HgLp original = lp;
    vavo::presolve::LpPresolveResult pre;
    const bool presolve = solver == "vavo-presolve";
    if (presolve) {
      pre = vavo::presolve::presolveLp(lp, options, nullptr, options.presolve_reduction_limit);
      lp = pre.reducedLp;
    }
    vavo::HgTimer timer;
    vavo::HgSubSolverCallTime call_time;
    call_time.initialise();
    vavo::SimplexDataK ekk;
    vavo::HgCallback callback;
    vavo::HgBasis basis;
    vavo::HgSolution solution;
    vavo::HgInfo info;
    info.invalidate();
    timer.start(timer.run_clock);
    if (presolve && pre.modelStatus != vavo::HgModelStatus::kNotset) {
      // Decided by presolve: infeasible, unbounded, or reduced to nothing.
      status = vavo::utilModelStatusToString(pre.modelStatus);
      if (pre.modelStatus == vavo::HgModelStatus::kOptimal) {
        vavo::HgSolution reduced, full;
        vavo::HgBasis reducedBasis, fullBasis;
        reduced.value_valid = true;
        reduced.row_value.assign(pre.reducedLp.num_row_, 0.0);
        vavo::presolve::postsolveLp(original, pre.postsolveStack, options, reduced, reducedBasis, full, fullBasis);
        objective = original.objectiveValue(full.col_value);
      }
    } else {
      // The thread's task executor, as the solver's run starts it: the parallel strategies need it.
      if (vavo::startSchedulerForSolve(options) == vavo::HgStatus::Error) return 2;
      vavo::HgLpSolverObject so(lp, basis, solution, info, ekk, callback, options, timer, call_time);
      vavo::solveLp(so, "bench");
      objective = info.objective_function_value;
      iterations = info.simplex_iteration_count;
      status = vavo::utilModelStatusToString(so.model_status_);
      if (presolve && so.model_status_ == vavo::HgModelStatus::kOptimal) {
        vavo::HgSolution full;
        vavo::HgBasis fullBasis;
        if (!vavo::presolve::postsolveLp(original, pre.postsolveStack, options, solution, basis, full, fullBasis))
          status = "Postsolve_error";
        objective = original.objectiveValue(full.col_value);
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (nullspace >= 0)
    std::printf("%.4f %ld %.12g %s %d\n", seconds, iterations, objective, status.c_str(), nullspace);
  else
    std::printf("%.4f %ld %.12g %s\n", seconds, iterations, objective, status.c_str());
  return 0;
}
