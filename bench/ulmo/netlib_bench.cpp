// Solves netlib LPs with the ULMO simplex and prints, per model, the time, the iterations and
// whether the optimum matches answers.csv and passes the dual certificate check.
//   bench_ulmo_netlib [options] [data folder] [name filter...]
// The data folder (default ../shared/data beside the checkout) holds lp/*.mps.gz and answers.csv;
// a filter keeps the models whose path contains it. Options:
//   --method primal|dual   --update ft|mpf   --scaling geometric|cr|none   --crash   --time S
//   --adapter   the settings the adapter derives from the default parameters (what a manager run
//               solves with); options after it still apply
//   --log       the solver's lines down to info level on stderr
//   --lu-threshold V  --lu-relative V  --ratio-zero V  --min-pivot V  --primal-small-pivot V
//               the LU's absolute and relative pivot thresholds and the ratio tests' pivot filters
// Exit status 1 when any model fails its check.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "factory/base_factory.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo/ulmo_test_util.hpp"

namespace {

// The solver's lines down to info level, on stderr.
class stderr_sink final : public zr::logs::log_sink {
 public:
  void print_log(zr::logs::level_type level, zr::logs::module_type, int32_t, const char*, int32_t,
                 const std::function<const char*()>& message) override {
    if (level <= zr::logs::level_type::info) std::fprintf(stderr, "%s\n", message());
  }
};

int usage(const char* msg) {
  std::fprintf(stderr, "bench_ulmo_netlib: %s\n", msg);
  return 2;
}

// The settings the ULMO adapter derives from the default parameters, read through the adapter
// itself; the bench's own choices (method, limits, output) stay.
bool adapter_settings(zr::ulmo::simplex_options& opt) {
  zr::base_factory manager;
  if (!manager.init({{"c", "(no)"}, {"log_console_output_level", "error"}, {"ulmo.algorithm_enable", "true"}}))
    return false;
  zr::ulmo::simplex_solver probe;
  if (!probe.init()) return false;
  const zr::ulmo::simplex_options& d = probe.options;
  opt.scaling = d.scaling;
  opt.scale_method = d.scale_method;
  opt.update_rule = d.update_rule;
  opt.initial_rule = d.initial_rule;
  opt.refactor_period = d.refactor_period;
  opt.primal_tolerance = d.primal_tolerance;
  opt.dual_tolerance = d.dual_tolerance;
  opt.min_acceptable_pivot = d.min_acceptable_pivot;
  opt.lu_singular_threshold = d.lu_singular_threshold;
  opt.lu_pivot_threshold = d.lu_pivot_threshold;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  zr::ulmo::simplex_options opt;
  std::string dir = PLIVEX_BENCH_DATA_DIR;
  std::vector<std::string> filters;
  bool dir_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--method" && has_value) {
      const std::string m = argv[++i];
      if (m != "primal" && m != "dual") return usage("--method takes primal or dual");
      opt.dual = m == "dual";
    } else if (a == "--update" && has_value) {
      const std::string u = argv[++i];
      if (u == "ft") opt.update_rule = zr::ulmo::lu_update::forrest_tomlin;
      else if (u == "mpf") opt.update_rule = zr::ulmo::lu_update::middle_product_form;
      else return usage("--update takes ft or mpf");
    } else if (a == "--scaling" && has_value) {
      const std::string sc = argv[++i];
      if (sc != "geometric" && sc != "cr" && sc != "none") return usage("--scaling takes geometric, cr or none");
      opt.scaling = sc != "none";
      if (sc == "cr") opt.scale_method = zr::ulmo::scaling_method::curtis_reid;
    } else if (a == "--adapter") {
      if (!adapter_settings(opt)) return usage("the default parameters could not be read");
    } else if (a == "--log") {
      static stderr_sink sink;
      zr::logs::install_log_sink(&sink);
    } else if (a == "--crash") {
      opt.initial_rule = zr::ulmo::initial_basis::triangular;
    } else if (a == "--time" && has_value) {
      opt.time_limit = std::atof(argv[++i]);
    } else if (a == "--lu-threshold" && has_value) {
      opt.lu_singular_threshold = std::atof(argv[++i]);
    } else if (a == "--lu-relative" && has_value) {
      opt.lu_pivot_threshold = std::atof(argv[++i]);
    } else if (a == "--ratio-zero" && has_value) {
      opt.ratio_test_zero = std::atof(argv[++i]);
    } else if (a == "--min-pivot" && has_value) {
      opt.min_acceptable_pivot = std::atof(argv[++i]);
    } else if (a == "--primal-small-pivot" && has_value) {
      opt.primal_small_pivot = std::atof(argv[++i]);
    } else if (a.rfind("--", 0) == 0) {
      return usage(("unknown option " + a).c_str());
    } else if (!dir_given && std::filesystem::is_directory(a)) {
      dir = a;
      dir_given = true;
    } else {
      filters.push_back(a);
    }
  }
  if (!std::filesystem::is_directory(dir + "/lp")) return usage(("no lp folder in " + dir).c_str());

  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/lp"))
    if (e.path().extension() == ".gz") files.push_back("lp/" + e.path().filename().string());
  std::sort(files.begin(), files.end());
  int failures = 0;
  for (const auto& rel : files) {
    if (!filters.empty() && std::none_of(filters.begin(), filters.end(),
                                         [&](const std::string& f) { return rel.find(f) != std::string::npos; }))
      continue;
    auto storage = ulmo_test::load_model(dir + "/" + rel);
    zr::ulmo::storage_problem sp;
    std::string err;
    double expected = 0.0;
    if (!storage || !zr::ulmo::build_problem(*storage, sp, err) || !ulmo_test::known_answer(rel, expected, dir)) {
      std::printf("%-28s cannot read or no known answer %s\n", rel.c_str(), err.c_str());
      ++failures;
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto res = zr::ulmo::solve_lp(sp.problem, opt);
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double obj = zr::ulmo::storage_objective(sp, res);
    const bool ok = res.outcome == zr::ulmo::simplex_outcome::optimal &&
                    std::fabs(obj - expected) <= 1e-6 * std::max(1.0, std::fabs(expected)) &&
                    ulmo_test::certificate_ok(sp.problem, res);
    failures += ok ? 0 : 1;
    std::printf("%-28s %10.3f s  iters %7lld  refactors %5lld  obj %.10g  expected %.10g  %s %s\n", rel.c_str(), sec,
                static_cast<long long>(res.phase_one_iterations + res.phase_two_iterations),
                static_cast<long long>(res.refactorizations), obj, expected, opt.dual ? "dual" : "primal",
                ok ? "ok" : "FAIL");
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}
