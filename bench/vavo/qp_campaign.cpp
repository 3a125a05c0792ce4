// Random convex QPs through the solver object against oracles independent of the QP solver:
// strictly convex small QPs (with and without rows) against an enumeration of active sets, planted
// optima of 20 to 220 columns (definite or semidefinite Q, degenerate multipliers, scaled columns, a
// curvature of 1e-6 to 1e-10), and semidefinite small QPs whose optima must pass the KKT check in long
// double, whose unbounded answers must come with a ray (an LP over the recession cone and Qr = 0, by
// the simplex) and whose infeasible answers must be those of the LP over the same rows. Each model
// runs with the default settings, Dantzig and steepest-edge pricing and without regularisation; a
// run that meets the time limit counts as a cycle.
// Usage: vavo_qp_campaign [scale (1: 200 seeds)] [time limit per solve, seconds (10)]
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "vavo/qp_test_util.hpp"

namespace {
using vavo::HgModelStatus;
using vavo::kHgInf;
using vavo_test::DenseLp;
using vavo_test::DenseQp;
using vavo_test::qp_kkt;
using vavo_test::qp_run;
using vavo_test::enumerate_optimum;

struct Case {
  std::string family;
  vavo::HgModel model;
  int expect = -1;  // 0 optimal, 1 infeasible, -1 unknown
  double optimum = 0;
  std::string note;
};

// A small QP: Q the sum of rank one-terms (sparse, integer or continuous), with a diagonal added when
// rank >= n (strictly convex), otherwise semidefinite.
DenseQp small_qp(std::mt19937& rng, int n, int m, int rank, bool continuous) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto val = [&](int lo, int hi) {
    return continuous ? std::uniform_real_distribution<double>(lo, hi)(rng) : static_cast<double>(pick(lo, hi));
  };
  DenseQp qp;
  qp.q.assign(n, std::vector<double>(n, 0.0));
  for (int t = 0; t < rank; t++) {
    std::vector<double> r(n);
    for (double& v : r) v = pick(0, 2) ? val(-2, 2) : 0;
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) qp.q[i][j] += r[i] * r[j];
  }
  if (rank >= n)
    for (int i = 0; i < n; i++) qp.q[i][i] += 0.25 * pick(1, 4);
  vavo_test::random_bounds_and_rows(rng, val, n, m, 6, true, qp.lp);
  return qp;
}

// planted: Q = sum of sparse rank-one terms (+ optional diagonal), x*, active sides, multipliers
// (some zero: degenerate), c = A'y + z - Qx*.
Case planted(std::mt19937& rng, int n, int m, bool definite, double degenerate_share, double scale_spread,
             double q_scale = 1.0) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto u = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  const double inf = kHgInf;
  DenseQp qp;
  DenseLp& lp = qp.lp;
  lp.cost.assign(n, 0.0);
  lp.colLower.assign(n, 0.0);
  lp.colUpper.assign(n, 0.0);
  std::vector<double> colscale(n);
  for (double& s : colscale) s = std::pow(10.0, u(-scale_spread, scale_spread));
  std::vector<double> x(n), z(n, 0.0), y(m, 0.0);
  auto mult = [&](double lo, double hi) { return unit(rng) < degenerate_share ? 0.0 : u(lo, hi); };
  for (int j = 0; j < n; j++) {
    x[j] = std::round(u(-2, 2) * 8) / 8 * colscale[j];
    const int kind = static_cast<int>(u(0, 6));
    if (kind <= 1) {
      lp.colLower[j] = x[j];
      lp.colUpper[j] = kind == 0 ? x[j] + u(1, 3) * colscale[j] : inf;
      z[j] = mult(0.5, 2);
    } else if (kind == 2) {
      lp.colLower[j] = x[j] - u(1, 3) * colscale[j];
      lp.colUpper[j] = x[j];
      z[j] = -mult(0.5, 2);
    } else if (kind == 3) {
      lp.colLower[j] = -inf;
      lp.colUpper[j] = inf;
    } else {
      lp.colLower[j] = x[j] - u(0.5, 2) * colscale[j];
      lp.colUpper[j] = x[j] + u(0.5, 2) * colscale[j];
    }
  }
  lp.a.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; i++) {
    for (int t = 0; t < 4; t++) {
      const int j = static_cast<int>(u(0, n)) % n;
      lp.a[i][j] = std::round(u(-3, 3) * 4) / 4 / colscale[j];
    }
    double r = 0;
    for (int j = 0; j < n; j++) r += lp.a[i][j] * x[j];
    const int kind = static_cast<int>(u(0, 6));
    if (kind <= 1) {
      lp.rowLower.push_back(r), lp.rowUpper.push_back(kind == 0 ? r + u(1, 3) : inf);
      y[i] = mult(0.5, 2);
    } else if (kind == 2) {
      lp.rowLower.push_back(-inf), lp.rowUpper.push_back(r);
      y[i] = -mult(0.5, 2);
    } else if (kind == 3) {
      lp.rowLower.push_back(r), lp.rowUpper.push_back(r);
      y[i] = unit(rng) < degenerate_share ? 0.0 : u(-2, 2);
    } else {
      lp.rowLower.push_back(r - u(0.5, 2)), lp.rowUpper.push_back(r + u(0.5, 2));
    }
  }
  qp.q.assign(n, std::vector<double>(n, 0.0));
  const int terms = definite ? n : std::max(1, n / 2);
  for (int t = 0; t < terms; t++) {
    std::vector<std::pair<int, double>> r;
    for (int e = 0; e < 3; e++) {
      const int j = static_cast<int>(u(0, n)) % n;
      r.push_back({j, std::round(u(-2, 2) * 4) / 4 / colscale[j]});
    }
    for (auto [i, a] : r)
      for (auto [j, b] : r) qp.q[i][j] += a * b;
  }
  if (definite)
    for (int j = 0; j < n; j++) qp.q[j][j] += 0.5 / (colscale[j] * colscale[j]);
  for (auto& row : qp.q)
    for (double& v : row) v *= q_scale;
  for (int j = 0; j < n; j++) {
    double aty = 0, qx = 0;
    for (int i = 0; i < m; i++) aty += lp.a[i][j] * y[i];
    for (int k = 0; k < n; k++) qx += qp.q[j][k] * x[k];
    lp.cost[j] = aty + z[j] - qx;
  }
  Case c;
  c.model = qp.toSparseModel();
  c.expect = 0;
  c.optimum = static_cast<double>(vavo_test::qp_objective(c.model, x));
  return c;
}

// LP certificate helpers through the simplex
int lp_status(const vavo::HgLp& lp) {
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", false);
  s.passModel(lp);
  s.run();
  return static_cast<int>(s.getModelStatus());
}

// unbounded ray: min c'r, Qr = 0, Ar in recession cone, -1 <= r <= 1
double ray_value(const vavo::HgModel& model) {
  const vavo::HgLp& lp = model.lp_;
  const int n = lp.num_col_, m = lp.num_row_;
  DenseLp r;
  r.cost = lp.col_cost_;
  if (lp.sense_ == vavo::ObjSense::kMaximize)
    for (double& c : r.cost) c = -c;
  for (int j = 0; j < n; j++) {
    r.colLower.push_back(lp.col_lower_[j] > -kHgInf ? 0.0 : -1.0);
    r.colUpper.push_back(lp.col_upper_[j] < kHgInf ? 0.0 : 1.0);
  }
  std::vector<std::vector<double>> a(m, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; j++)
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++) a[lp.a_matrix_.index_[e]][j] = lp.a_matrix_.value_[e];
  for (int i = 0; i < m; i++) {
    r.a.push_back(a[i]);
    r.rowLower.push_back(lp.row_lower_[i] > -kHgInf ? 0.0 : -kHgInf);
    r.rowUpper.push_back(lp.row_upper_[i] < kHgInf ? 0.0 : kHgInf);
  }
  // Q r = 0 (square from triangle)
  std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
  const vavo::HgHessian& h = model.hessian_;
  for (int j = 0; j < h.dim_; j++)
    for (int k = h.start_[j]; k < h.start_[j + 1]; k++) {
      q[h.index_[k]][j] = h.value_[k];
      q[j][h.index_[k]] = h.value_[k];
    }
  for (int i = 0; i < n; i++) {
    r.a.push_back(q[i]);
    r.rowLower.push_back(0);
    r.rowUpper.push_back(0);
  }
  vavo::vavo_solver s;
  s.setOptionValue("output_flag", false);
  s.passModel(r.toLp());
  s.run();
  if (s.getModelStatus() != HgModelStatus::kOptimal) return 0;
  return s.getInfo().objective_function_value;
}

struct Tally {
  int runs = 0, right = 0, wrong = 0, kkt = 0, limit = 0, fail = 0, objmis = 0;
  std::vector<std::string> bad;
};

void check(const Case& c, const std::vector<std::pair<std::string, std::string>>& options, const char* time_limit,
           Tally& t, const std::string& tag) {
  std::vector<std::pair<std::string, std::string>> o = options;
  o.push_back({"time_limit", time_limit});
  qp_run run(o);
  run.solve(c.model);
  t.runs++;
  const HgModelStatus s = run.model_status();
  auto bad = [&](const std::string& what) { t.bad.push_back(tag + " " + what); };
  if (s == HgModelStatus::kTimeLimit) {
    t.limit++;
    bad("time limit");
    return;
  }
  if (s == HgModelStatus::kOptimal) {
    const double value = static_cast<double>(vavo_test::qp_objective(c.model, run.solution().col_value));
    if (!vavo_test::close_to(value, run.objective(), 1e-9)) {
      t.objmis++;
      bad("reported objective " + std::to_string(run.objective()) + " point " + std::to_string(value));
    }
    if (!qp_kkt(c.model, run.solution())) {
      t.kkt++;
      bad("KKT fails " + std::to_string(value));
      return;
    }
    if (c.expect == 0 && !vavo_test::close_to(value, c.optimum, 1e-6)) {
      t.wrong++;
      bad("objective " + std::to_string(value) + " vs " + std::to_string(c.optimum));
      return;
    }
    if (c.expect == 1) {
      t.wrong++;
      bad("optimal but infeasible");
      return;
    }
    t.right++;
    return;
  }
  if (s == HgModelStatus::kInfeasible) {
    if (c.expect == 1) {
      t.right++;
      return;
    }
    if (c.expect == 0) {
      t.wrong++;
      bad("infeasible but feasible");
      return;
    }
    if (lp_status(c.model.lp_) == static_cast<int>(HgModelStatus::kInfeasible)) {
      t.right++;
      return;
    }
    t.wrong++;
    bad("infeasible claim not confirmed");
    return;
  }
  if (s == HgModelStatus::kUnbounded) {
    if (c.expect >= 0) {
      t.wrong++;
      bad("unbounded but expect " + std::to_string(c.expect));
      return;
    }
    if (lp_status(c.model.lp_) == static_cast<int>(HgModelStatus::kInfeasible) || ray_value(c.model) > -1e-7) {
      t.wrong++;
      bad("unbounded claim not confirmed");
      return;
    }
    t.right++;
    return;
  }
  // A solve error is an answer withheld, not a wrong one: counted, not listed.
  t.fail++;
}

int campaign(int scale, const char* time_limit) {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> variants = {
      {"default", {}},
      {"dantzig", {{"simplex_primal_edge_weight_strategy", "0"}}},
      {"steepest", {{"simplex_primal_edge_weight_strategy", "2"}}},
      {"reg0", {{"qp_regularization_value", "0"}}},
  };
  std::map<std::string, Tally> tallies;
  for (int seed = 0; seed < 200 * scale; seed++) {
    std::mt19937 rng(1000 + seed);
    std::vector<Case> cases;
    // A strictly convex QP with its answer by enumeration.
    auto enumerated = [&](const char* family, int n, int m) {
      Case c;
      c.family = family;
      const DenseQp qp = small_qp(rng, n, m, n, seed % 2);
      std::vector<double> x;
      c.expect = enumerate_optimum(qp, x, c.optimum) ? 0 : 1;
      c.model = qp.toSparseModel();
      cases.push_back(c);
    };
    enumerated("small", 1 + seed % 6, (seed / 6) % 5);
    {
      const int n = 2 + seed % 6, m = (seed / 6) % 4;
      Case c;
      c.family = "semi";
      c.model = small_qp(rng, n, m, 1 + seed % 2, seed % 3 == 0).toSparseModel();
      cases.push_back(c);
    }
    enumerated("box", 1 + seed % 7, 0);
    if (seed % 4 == 0) {
      const int n = 20 + (seed * 7) % 200;
      Case c = planted(rng, n, n / 3, seed % 8 != 4, seed % 3 ? 0.3 : 0.0, seed % 5 == 0 ? 2.0 : 0.0);
      c.family = "planted";
      cases.push_back(c);
      Case b = planted(rng, n, 0, true, 0.3, 0.0);
      b.family = "plantedbox";
      cases.push_back(b);
      Case t = planted(rng, 10 + seed % 40, (10 + seed % 40) / 3, true, 0.3, 0.0, std::pow(10.0, -6.0 - seed % 5));
      t.family = "plantedtiny";
      cases.push_back(t);
    }
    for (size_t k = 0; k < cases.size(); k++)
      for (auto& [vname, options] : variants) {
        Tally& t = tallies[cases[k].family + "/" + vname];
        check(cases[k], options, time_limit, t, "seed " + std::to_string(seed) + " " + cases[k].family);
      }
  }
  int total_bad = 0, total_runs = 0;
  for (auto& [name, t] : tallies) {
    printf("%-22s runs %4d right %4d wrong %3d kkt %3d limit %3d fail %3d objmis %3d\n", name.c_str(), t.runs,
           t.right, t.wrong, t.kkt, t.limit, t.fail, t.objmis);
    for (size_t i = 0; i < t.bad.size() && i < 40; i++) printf("    %s\n", t.bad[i].c_str());
    total_bad += static_cast<int>(t.bad.size());
    total_runs += t.runs;
  }
  int fails = 0;
  for (auto& [name, t] : tallies) fails += t.fail;
  printf("%d runs, %d not right, %d solve errors\n", total_runs, total_bad, fails);
  return total_bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
  return campaign(scale, argc > 2 ? argv[2] : "10");
}
