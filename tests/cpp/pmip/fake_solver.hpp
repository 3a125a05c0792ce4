#pragma once
// A scripted stand-in for VAVO behind the parallel MIP's solver seam, over small pure-integer models
// that it solves by enumeration: identity presolve with the verdicts an enumeration gives, exact
// solves that take a random time while they poll the adapter's node callback as VAVO would, and
// injected failures (presolves that fail or leave no model, solver errors, a root that gives up).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pmip/node_solver.hpp"
#include "vavo/adapter/hg_zr_converter.hpp"
#include "vavo/adapter/vavo_callback.hpp"
#include "vavo/solver/HgCallback.hpp"

namespace pmip_test {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The best point of a model over the integer points of its column bounds (every column is treated
// as integral); found false when no point meets the rows or the domain is too large or unbounded.
struct enumeration {
  bool searched = false;  // the domain was small enough
  bool found = false;
  double objective = kInf;
  std::vector<double> point;
};

inline bool row_activity_ok(const zr::lp::lp_model& m, const std::vector<double>& x) {
  std::vector<double> act(m.get_rows(), 0.0);
  const auto& a = m.get_constraint_matrix();
  for (size_t j = 0; j < m.get_cols(); j++)
    for (const auto& c : a.columns[j].cells) act[c.row] += c.value * x[j];
  for (size_t i = 0; i < act.size(); i++)
    if (act[i] < m.get_left_border(i) - 1e-9 || act[i] > m.get_right_border(i) + 1e-9) return false;
  return true;
}

inline double objective_of(const zr::lp::lp_model& m, const std::vector<double>& x) {
  double v = m.get_objective_offset();
  for (size_t j = 0; j < m.get_cols() && j < m.get_objective_vector().size(); j++) v += m.get_objective_coef(j) * x[j];
  return v;
}

inline enumeration enumerate(const zr::lp::lp_model& m, size_t limit = 1 << 16) {
  enumeration e;
  const size_t n = m.get_cols();
  std::vector<double> lo(n), up(n);
  double size = 1;
  for (size_t j = 0; j < n; j++) {
    lo[j] = std::ceil(m.get_lower_limit(j) - 1e-9);
    up[j] = std::floor(m.get_upper_limit(j) + 1e-9);
    if (!std::isfinite(lo[j]) || !std::isfinite(up[j])) return e;
    if (up[j] < lo[j]) {
      e.searched = true;  // an empty domain: no point
      return e;
    }
    size *= up[j] - lo[j] + 1;
    if (size > static_cast<double>(limit)) return e;
  }
  e.searched = true;
  std::vector<double> x(lo);
  const double sense = m.get_maximization() ? -1.0 : 1.0;
  while (true) {
    if (row_activity_ok(m, x)) {
      const double v = objective_of(m, x);
      if (!e.found || sense * v < sense * e.objective) {
        e.found = true;
        e.objective = v;
        e.point = x;
      }
    }
    size_t j = 0;
    while (j < n && x[j] >= up[j]) {
      x[j] = lo[j];
      j++;
    }
    if (j == n) break;
    x[j] += 1;
  }
  return e;
}

// A framework model with a storage that reflects the model's own bounds and rows.
inline zr::lp::lp_model rebuilt(const zr::lp::lp_model& m) {
  vavo::HgModel hm;
  linhg::hg_zr_converter c;
  zr::lp::lp_model out;
  if (c.read_hg_model_from_lp_model(m, hm)) c.convert_to_lp_model(hm, out);
  return out;
}

struct fake_script {
  double presolve_fail_rate = 0;   // do_presolve fails
  double empty_presolve_rate = 0;  // presolve succeeds but leaves no reduced model
  double presolve_verdict_rate = 1;  // an infeasible or fixed node gets its verdict from presolve
  double solve_error_rate = 0;     // the solve ends in a solver error without a point
  int max_delay_ms = 0;            // each solve and presolve takes a random time up to this
  int min_delay_ms = 0;            // and at least this
  // The root (the solver named "..._root"): gives up with a time-limit status after it may finish;
  // with a point when root_keeps_point (the enumeration's point, or a worse feasible one).
  bool root_gives_up = false;
  bool root_keeps_point = false;
  int give_up_status = 0;  // the status the root gives up with (0: 17 with a point, 13 without)
  std::function<bool()> root_may_finish;  // polled every ms before the root ends; empty: at once
  int root_wait_ms = 60000;               // bound on that wait
  bool ignore_interrupts = false;         // the solve runs its whole delay whatever it is told
  bool infeasible_or_unbounded = false;   // every infeasibility is told as "infeasible or unbounded"
  // A node solve of a model without bounds on its domain ends "infeasible or unbounded" with a point
  // it found near the lower bounds (the point, then a relaxation without bound), as VAVO may tell it.
  bool unbounded_nodes = false;
  // The root ends with this model status and no point (0: as above), reporting root_objective as its
  // objective value (a value without a point, as a solve that rejected its incumbent leaves).
  int root_status = 0;
  double root_objective = kInf;
  // What the parallel MIP handed to set_objective_target, and how many solvers it handed it to.
  std::atomic<double> objective_target{-kInf};
  std::atomic<int> targets_set{0};
  bool broken_postsolve = false;  // every postsolved point lies one past the first column's upper bound
  uint32_t seed = 1;
  std::atomic<int> solves{0};
  std::atomic<int> presolves{0};
  std::atomic<int> root_solves_ended{0};  // the last thing a root solve does
};

class fake_solver final : public zr::ulmo::pmip::node_solver {
 public:
  explicit fake_solver(fake_script& s, uint32_t salt) : script(s), rng(s.seed * 7919u + salt) {}

  bool init(bool) override { return true; }
  void set_solver_name(const std::string& n) override { name = n; }
  void set_thread_count(unsigned) override {}
  void set_parallel(const std::string&) override {}
  void set_presolve(const std::string&) override {}
  void set_time_limit(double) override {}
  void set_gaps(double, double) override {}
  void set_primal_feasibility_tolerance(double) override {}
  void set_mip_feasibility_tolerance(double) override {}
  void set_objective_target(double v) override {
    script.objective_target.store(v);
    script.targets_set++;
  }
  void init_callback_node(linhg::callback_pack* p) override {
    if (p == nullptr) return;
    p->use_interrupt = true;
    p->check_global_objective = true;
    pack = p;
  }

  bool do_presolve(const zr::lp::lp_model& model) override {
    script.presolves++;
    verdict = none;
    presolved.clear_data();
    input = model;
    pause(random_delay());
    if (chance(script.presolve_fail_rate)) return false;
    if (chance(script.empty_presolve_rate)) return true;
    const enumeration e = enumerate(model);
    bool fixed = true;
    for (size_t j = 0; j < model.get_cols(); j++)
      if (model.get_lower_limit(j) != model.get_upper_limit(j)) fixed = false;
    // A domain too large to search is what an unbounded model gives: presolve cannot tell it from infeasible.
    if (!e.searched && script.unbounded_nodes && chance(script.presolve_verdict_rate)) {
      verdict = unbounded;
      return true;
    }
    if (e.searched && chance(script.presolve_verdict_rate)) {
      if (!e.found) {
        verdict = infeasible;
        return true;
      }
      if (fixed) {
        verdict = empty;
        fixed_point = e.point;
        return true;
      }
    }
    presolved = rebuilt(model);
    return true;
  }
  bool check_presolve_infeasible() const override { return verdict == infeasible; }
  bool check_presolve_infeasible_or_unbounded() const override {
    return (verdict == infeasible && script.infeasible_or_unbounded) || verdict == unbounded;
  }
  bool check_presolve_optimal() const override { return verdict == empty; }
  const zr::lp::lp_model& get_presolved_lp_model() const override { return presolved; }
  bool do_postsolve(const zr::lp::lp_solution& reduced) override {
    std::vector<double> x;
    if (verdict == empty && reduced.get_x_size() == 0) {
      x = fixed_point;
    } else {
      if (reduced.get_x_size() != input.get_cols()) return false;
      for (size_t j = 0; j < reduced.get_x_size(); j++) x.push_back(reduced.get_x(j));
    }
    main = input;
    if (script.broken_postsolve && !x.empty()) x[0] = input.get_upper_limit(0) + 1;
    set_point(x);
    status = 13;  // a postsolved point carries no verdict of its own
    return true;
  }
  const zr::lp::lp_model& get_main_lp_model() const override { return main; }

  bool do_solve_ex(const zr::lp::lp_model& model) override {
    script.solves++;
    main = model;
    has_point = false;
    objective = kInf;
    status = 0;
    const bool is_root = name.size() >= 5 && name.compare(name.size() - 5, 5, "_root") == 0;
    if (chance(script.solve_error_rate) && !is_root) {
      status = 4;
      return false;
    }
    const enumeration e = enumerate(model);
    const int delay = random_delay();
    bool interrupted = false;
    for (int ms = 0; ms < delay && !interrupted; ms++) {
      // The incumbent shows up half way; the bound is the enumeration's optimum all along.
      const bool found = e.found && ms >= delay / 2;
      interrupted = poll(found ? e.objective : kInf, e.found ? e.objective : kInf) && !script.ignore_interrupts;
      pause(1);
      if (found && !has_point) adopt(e);
    }
    if (is_root && script.root_status != 0) {
      pause(delay);
      has_point = false;
      set_point({});
      objective = script.root_objective;
      status = script.root_status;
      script.root_solves_ended++;
      return true;
    }
    if (is_root && script.root_gives_up) {
      const auto start = std::chrono::steady_clock::now();
      while (script.root_may_finish && !script.root_may_finish() &&
             std::chrono::steady_clock::now() - start < std::chrono::milliseconds(script.root_wait_ms)) {
        pause(1);
        if (poll(kInf, -kInf) && !script.ignore_interrupts) break;
      }
      if (script.root_keeps_point && e.found) {
        adopt(worse_point(model, e));
      } else {
        has_point = false;
        objective = kInf;
        set_point({});
      }
      status = script.give_up_status != 0 ? script.give_up_status : has_point ? 17 : 13;
      script.root_solves_ended++;
      return true;
    }
    if (interrupted) {
      status = 17;
      if (!has_point) set_point({});
      return true;
    }
    if (!e.searched) {
      status = 15;
      if (script.unbounded_nodes) {
        const enumeration near = enumerate(clipped(model));
        if (near.found) {
          adopt(near);
          status = 9;
        }
      }
      return true;
    }
    if (!e.found) {
      status = script.infeasible_or_unbounded ? 9 : 8;
      set_point({});
      return true;
    }
    adopt(e);
    status = 7;
    return true;
  }

  int get_model_status() const override { return status; }
  std::string get_model_status_str() const override { return "fake_" + std::to_string(status); }
  int get_rez_status() const override {
    if (status == 7) return 30;
    if (has_point) return 10;
    if (status == 4) return 101;
    if (status == 8) return 20;
    if (status == 13 || status == 17) return 102;
    return 0;
  }
  bool is_optimal_incumbent() const override { return status == 7; }
  bool is_feasible_incumbent() const override { return status == 7 || has_point; }
  bool is_infeasible_incumbent() const override { return status == 8; }
  double get_objective_value() const override { return objective; }
  double get_mip_gap() const override { return status == 7 ? 0.0 : kInf; }
  double get_mip_dual_bound() const override { return status == 7 ? objective : -kInf; }
  int64_t get_simplex_total_iteration_count() const override { return 10; }

  std::string name;

 private:
  enum kind { none, infeasible, empty, unbounded };

  bool chance(double p) {
    if (p <= 0) return false;
    std::uniform_real_distribution<double> u(0, 1);
    return u(rng) < p;
  }
  int random_delay() {
    if (script.max_delay_ms <= 0) return 0;
    std::uniform_int_distribution<int> d(std::min(script.min_delay_ms, script.max_delay_ms), script.max_delay_ms);
    return d(rng);
  }
  static void pause(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  // One callback poll as VAVO's MIP loop makes it; true when the callback asks to stop.
  bool poll(double incumbent, double bound) {
    if (pack == nullptr) return false;
    vavo::HgCallbackOutput out;
    vavo::HgCallbackInput in;
    out.objective_function_value = incumbent;
    out.mip_dual_bound = bound;
    out.mip_gap = std::isfinite(incumbent) ? 0.0 : -1;
    iterations += 3;
    out.mip_lp_iteration_count = iterations;
    linhg::vavo_node_callback(vavo::kCallbackMipInterrupt, "fake", &out, &in, pack);
    return in.interrupt_requested;
  }
  void set_point(const std::vector<double>& x) {
    zr::lp::lp_solution s;
    s.init(x.size());
    for (size_t j = 0; j < x.size(); j++) s.set_x(j, x[j]);
    s.set_valid(!x.empty());
    if (x.size() == main.get_cols()) {
      main.set_solution(s, true);
      objective = x.empty() ? kInf : main.get_objective_value();
    } else {
      zr::lp::lp_solution none;
      none.init(main.get_cols());
      main.set_solution(none, true);
    }
  }
  void adopt(const enumeration& e) {
    has_point = true;
    set_point(e.point);
    objective = e.objective;
  }
  // The model with every infinite bound put 2 from its other bound (or about 0 when both are infinite).
  static zr::lp::lp_model clipped(const zr::lp::lp_model& m) {
    zr::lp::lp_model c = m;
    for (size_t j = 0; j < m.get_cols(); j++) {
      double lo = m.get_lower_limit(j), up = m.get_upper_limit(j);
      if (!std::isfinite(lo) && !std::isfinite(up)) lo = -1, up = 1;
      if (!std::isfinite(lo)) lo = up - 2;
      if (!std::isfinite(up)) up = lo + 2;
      c.set_lower_limit(j, lo);
      c.set_upper_limit(j, up);
    }
    return c;
  }
  // A feasible point no better than the optimum: the optimum itself unless another one is found.
  static enumeration worse_point(const zr::lp::lp_model& m, const enumeration& best) {
    enumeration w = best;
    const size_t n = m.get_cols();
    for (size_t j = 0; j < n; j++)
      for (double d : {-1.0, 1.0}) {
        std::vector<double> x = best.point;
        x[j] += d;
        if (x[j] < m.get_lower_limit(j) || x[j] > m.get_upper_limit(j) || !row_activity_ok(m, x)) continue;
        const double v = objective_of(m, x);
        if ((m.get_maximization() ? v < w.objective : v > w.objective)) {
          w.point = x;
          w.objective = v;
        }
      }
    return w;
  }

  fake_script& script;
  std::mt19937 rng;
  linhg::callback_pack* pack = nullptr;
  kind verdict = none;
  zr::lp::lp_model input;
  zr::lp::lp_model presolved;
  zr::lp::lp_model main;
  std::vector<double> fixed_point;
  int status = 0;
  bool has_point = false;
  double objective = kInf;
  int64_t iterations = 0;
};

// A factory for the scheduler: every worker and presolve unit gets a fake of its own.
inline zr::ulmo::pmip::node_solver_factory fake_factory(fake_script& script) {
  auto salt = std::make_shared<std::atomic<uint32_t>>(0);
  return [&script, salt]() -> std::unique_ptr<zr::ulmo::pmip::node_solver> {
    return std::make_unique<fake_solver>(script, salt->fetch_add(1));
  };
}

}  // namespace pmip_test
