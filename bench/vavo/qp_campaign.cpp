// Random convex QPs through the solver object against oracles independent of the QP solver:
// strictly convex small QPs (with and without rows) against an enumeration of active sets, planted
// optima of 20 to 220 columns (definite or semidefinite Q, degenerate multipliers, scaled columns, a
// curvature of 1e-6 to 1e-10), and semidefinite small QPs whose optima must pass the KKT check in long
// double, whose unbounded answers must come with a ray (an LP over the recession cone and Qr = 0, by
// the simplex) and whose infeasible answers must be those of the LP over the same rows; planted optima
// of 2 to 40 columns whose objective is scaled by 1e-6 to 1e7, where a solve error counts as wrong
// (without regularisation only for a definite Q); and QPs flat along a column or a pair of columns,
// blocked far out or unbounded, whose optima pass the KKT check in exact arithmetic within the
// rounding of the point to doubles. Each model runs with the default settings, Dantzig
// and steepest-edge pricing and without regularisation; a run that meets the time limit counts as a
// cycle.
// Usage: vavo_qp_campaign [scale (1: 200 seeds)] [time limit per solve, seconds (10)]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "vavo/qp_test_util.hpp"

namespace {
using vavo::HgModelStatus;
using vavo_test::qp_kkt;
using vavo_test::qp_run;

using Case = vavo_test::CampaignCase;

struct Tally {
  int runs = 0, right = 0, wrong = 0, kkt = 0, limit = 0, fail = 0, objmis = 0;
  std::vector<std::string> bad;
};

void check(const Case& c, const std::vector<std::pair<std::string, std::string>>& options, const char* time_limit,
           Tally& t, const std::string& tag) {
  bool unregularised = false;
  for (const auto& [name, value] : options)
    unregularised = unregularised || (name == "qp_regularization_value" && value == "0");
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
    const double value = static_cast<double>(vavo_test::exact_qp_objective(c.model, run.solution().col_value));
    if (c.expect == 2) {
      t.wrong++;
      bad("optimal but unbounded, objective " + std::to_string(value));
      return;
    }
    if (!vavo_test::exact_feasible(c.model, run.solution().col_value)) {
      t.wrong++;
      bad("optimal at a point off its rows or bounds");
      return;
    }
    // The solver's tolerances are absolute: an objective scaled down is checked as given, one scaled up
    // on the model divided by its factor.
    const double scale = std::max(1.0, c.objective_scale);
    // Far out (the flat families) the model's objective, summed in doubles, loses digits to cancelling terms.
    if (!vavo_test::close_to(value / scale, run.objective() / scale, c.flat ? 1e-6 : 1e-9)) {
      t.objmis++;
      bad("reported objective " + std::to_string(run.objective()) + " point " + std::to_string(value));
    }
    vavo::HgModel model = c.model;
    vavo::HgSolution solution = run.solution();
    vavo_test::divide_objective(model, solution, scale);
    // The flat families put columns at 1e9 against Hessian entries of 1e8: beyond long double, so
    // their KKT check takes the gradient and the residuals in exact arithmetic.
    if (const auto kkt = c.flat ? vavo_test::exact_qp_kkt(model, solution) : qp_kkt(model, solution); !kkt) {
      t.kkt++;
      bad("KKT fails " + std::to_string(value) + ": " + kkt.message());
      return;
    }
    if (c.expect == 0 && !vavo_test::close_to(value / scale, c.optimum / scale, 1e-6)) {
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
    if (vavo_test::lp_status(c.model.lp_) == static_cast<int>(HgModelStatus::kInfeasible)) {
      t.right++;
      return;
    }
    t.wrong++;
    bad("infeasible claim not confirmed");
    return;
  }
  if (s == HgModelStatus::kUnbounded) {
    if (c.expect == 2) {
      t.right++;
      return;
    }
    if (c.expect >= 0) {
      t.wrong++;
      bad("unbounded but expect " + std::to_string(c.expect));
      return;
    }
    if (vavo_test::lp_status(c.model.lp_) == static_cast<int>(HgModelStatus::kInfeasible) || vavo_test::ray_value(c.model) > -1e-7) {
      t.wrong++;
      bad("unbounded claim not confirmed");
      return;
    }
    t.right++;
    return;
  }
  // A solve error is an answer withheld, not a wrong one: counted, not listed, except on a QP that
  // has its optimum.
  t.fail++;
  if ((c.must_solve || c.expect == 2) && (c.definite || c.flat || !unregularised)) {
    t.wrong++;
    bad("solve error, model status " + std::to_string(static_cast<int>(s)));
  }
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
    std::vector<Case> cases = vavo_test::qp_campaign_cases(seed);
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
    for (size_t i = 0; i < t.bad.size() && i < 400; i++) printf("    %s\n", t.bad[i].c_str());
    total_bad += static_cast<int>(t.bad.size());
    total_runs += t.runs;
  }
  int fails = 0;
  for (auto& [name, t] : tallies) fails += t.fail;
  printf("%d runs, %d not right, %d solve errors\n", total_runs, total_bad, fails);
  return total_bad == 0 ? 0 : 1;
}

}  // namespace

// One seed's models of one family, with the answers: vavo_qp_campaign seed=<n> <family> [option=value...]
// [write=<file>] (the model written to the file, MPS by its extension, before the solve)
int show(int seed, const std::string& family, int argc, char** argv) {
  for (const Case& c : vavo_test::qp_campaign_cases(seed)) {
    if (c.family != family) continue;
    std::vector<std::pair<std::string, std::string>> options = {{"time_limit", "10"}};
    std::string file;
    for (int k = 3; k < argc; k++) {
      const std::string a = argv[k];
      if (a.rfind("write=", 0) == 0) file = a.substr(6);
      else options.push_back({a.substr(0, a.find('=')), a.substr(a.find('=') + 1)});
    }
    if (!file.empty()) {
      vavo::vavo_solver writer;
      writer.setOptionValue("output_flag", false);
      writer.passModel(c.model);
      writer.writeModel(file);
    }
    qp_run run(options);
    run.solve(c.model);
    printf("status %d expect %d optimum %.17g reported %.17g exact %.17g\n", static_cast<int>(run.model_status()),
           c.expect, c.optimum, run.objective(),
           static_cast<double>(vavo_test::exact_qp_objective(c.model, run.solution().col_value)));
    if (run.model_status() == vavo::HgModelStatus::kOptimal) {
      const auto kkt = c.flat ? vavo_test::exact_qp_kkt(c.model, run.solution()) : qp_kkt(c.model, run.solution());
      printf("KKT %s\n", kkt ? "holds" : kkt.message());
    }
    for (size_t j = 0; j < c.point.size(); j++)
      printf("  x%zu %.17g (known %.17g) [%g, %g]\n", j, run.solution().col_value.size() > j ? run.solution().col_value[j] : 0.0,
             c.point[j], c.model.lp_.col_lower_[j], c.model.lp_.col_upper_[j]);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]).rfind("seed=", 0) == 0) return show(std::atoi(argv[1] + 5), argv[2], argc, argv);
  const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
  return campaign(scale, argc > 2 ? argv[2] : "10");
}
