#pragma once
// The simplex engine behind solve_lp: its state and its steps. The steps are in the simplex_*.cpp
// files beside it (set-up, basis, primal, dual, pricing, ratio tests, drive, report), which work on
// the same state; simplex_checks.hpp holds the checks both iteration loops make at every pass.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/base_random.hpp"
#include "ulmo/lu_factor.hpp"
#include "ulmo/simplex_core.hpp"
#include "ulmo/simplex_prices.hpp"

namespace zr::ulmo::engine_internal {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double beta_floor = 1e-4;    // smallest dual steepest-edge weight kept

// The outcome of a run as the log and the driver name it.
enum class simplex_status : uint8_t {
  abnormal = 0,
  optimal = 1,
  primal_infeasible = 2,
  dual_infeasible = 3,
  infeasible_or_unbounded = 4,
  primal_unbounded = 5,
  dual_unbounded = 6,
  init = 7,
  primal_feasible = 8,
  dual_feasible = 9,
  invalid_problem = 10,
};

const char* status_word(simplex_status s);


// Leaves the elements a resize adds uninitialised: the column-wise pivot row grows its support
// list to nt and writes each entry before it keeps it, so clearing them would be wasted.
template <class T>
struct uninit_allocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = uninit_allocator<U>;
  };
  uninit_allocator() = default;
  template <class U>
  uninit_allocator(const uninit_allocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct simplex_engine_probe;  // tests reach the engine's steps through it

class simplex_engine {
  friend struct simplex_engine_probe;

 public:
  simplex_engine(const lp_problem& p, const simplex_options& o, std::chrono::steady_clock::time_point start)
      : prob(p), opt(o), t0(start) {
    random.set_seed(static_cast<uint32_t>(o.random_seed));
    cost_random.set_seed(static_cast<uint32_t>(o.random_seed));
  }
  simplex_engine(const simplex_engine&) = delete;  // the price listeners hold this
  simplex_engine& operator=(const simplex_engine&) = delete;
  simplex_result run();
  // After an optimum that failed its check: polish it and give the result again.
  simplex_result run_polish();
  // After an optimum whose check found an improving edge of its basis (solution_check.hpp): the
  // exchange that ends the edge (enter becomes basic, leave non-basic at the bound it reaches, or
  // enter, when leave is enter, at its other bound), then the polish and the result again.
  simplex_result run_edge(int32_t enter, int32_t leave, bool leave_upper);

 private:
  simplex_result finish(simplex_outcome out);
  // Set-up: the scaled working problem, then the starting basis (one call each).
  // False for a column whose working bounds cross.
  bool setup();
  void apply_scaling();
  // Structural column j is fixed at a value other than 0: it works at 0 and its part of the rows
  // moves their sides.
  bool is_moved_fixed(int32_t j) const {
    return prob.col_lower[j] == prob.col_upper[j] && std::isfinite(prob.col_lower[j]) && prob.col_lower[j] != 0.0;
  }
  void initial_basis();

  // A basis that fails to factorize is repaired (its columns left without pivot replaced by
  // logicals) when repair allows.
  bool refactor(bool* repaired = nullptr, bool repair = true);
  void compute_basic_values();
  // The basic values again, refined against their residual in long double: a basis of badly
  // scaled rows loses digits in one solve.
  void refine_basic_values();
  void compute_reduced_costs(const std::vector<double>& c);
  bool fresh_state();
  void compute_pivot_row(const std::vector<double>& rho);
  // The pivot row needs a row vector of m entries.
  bool pivot_row_input_ok(const std::vector<double>& rho) const;
  void load_column(int32_t j, std::vector<double>& v) const {
    std::fill(v.begin(), v.end(), 0.0);
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) v[a.index[e]] = a.value[e];
  }
  double column_dot(int32_t j, const std::vector<double>& y) const {
    double s = 0.0;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * y[a.index[e]];
    return s;
  }
  bool limit_reached(simplex_outcome& out, int64_t& timed_iter) const;
  bool time_reached(simplex_outcome& out) const;
  double max_primal_infeasibility() const;
  // Wrong-signed reduced costs of the non-basic columns that can move; with boxed false only
  // those of the columns that cannot move to their other bound.
  double max_dual_infeasibility(bool boxed) const;
  double max_primal_residual() const;
  double compute_sum_of_primal_infeasibilities() const;
  double compute_sum_of_dual_infeasibilities() const;
  // Over the non-basic boxed columns whose reduced cost asks for their other bound: the sum of
  // their |c_j|.
  double sum_of_dual_infeasible_boxed_costs() const;
  // Row residuals: listing no column, -(A x + s) by rows; else -sum over the listed columns of
  // a_j x_j (a slack adding its value to its row). A column listed twice: false, out zeros.
  bool compute_primal_residuals(std::vector<double>& out, std::span<const int32_t> columns) const;
  double max_dual_residual() const;
  void duals_of(std::vector<double>& y) const;
  void refine_ray();
  void reset_nonbasic_values();
  bool flip_boxed_to_dual_feasible();

  // Primal simplex: one call of primal() runs one phase over these steps.
  struct primal_state {
    pricing_rule rule = pricing_rule::steepest_edge;
    bool phase_one = true;
    bool d_valid = false;        // phase-two reduced costs kept up to date by the pivot rows
    bool refactor_request = false;  // refactorize at the top of the next pass
    bool all_costs = true;       // phase one: every basic cost is written again (fresh values)
    std::vector<int32_t> moved;  // phase one: the positions the last step moved
    const char* reason = "default";
  };
  struct primal_step {
    int32_t leave = -1;          // basis position of the leaving column; -1: none
    double theta = std::numeric_limits<double>::infinity();
    double bound = 0.0;          // the bound the leaving column reaches
    bool refactor = false;       // only a tiny pivot on an updated basis: refactorize first
  };
  bool primal_refactor(primal_state& st);
  bool update_objective_for_primal_one_phase(std::span<const int32_t> positions);
  bool primal_weights_ready(primal_state& st);
  // The driver's primal phase one: the working objective replaced by the phase-one costs for
  // the run and put back after it, unless the model proved infeasible.
  simplex_outcome primal_phase_one();
  // The basis the last primal call ended on (empty after a failure): a call that goes on from
  // it keeps the factors and pricing weights.
  std::vector<int32_t> primal_end_head;
  int32_t primal_price(const primal_state& st, bool fresh_d);
  // Prices (simplex_prices.cpp). Primal: column j may enter when it can move against d_j beyond
  // the dual tolerance; its price is d_j^2 / weight_j.
  bool is_valid_primal_entering_candidate(int32_t j) const {
    if (pos[j] >= 0 || lo[j] == up[j]) return false;
    const double tj = price_tol.empty() ? opt.dual_tolerance : price_tol[j];
    return (d[j] < -tj && x[j] < up[j]) || (d[j] > tj && x[j] > lo[j]);
  }
  bool update_entering_candidates(std::span<const int32_t> columns);
  // The price of column j, the k-th candidate so far (k counts it); a candidate with a zero
  // weight prices 0 and sets failed.
  double candidate_price(int32_t j, size_t& k, bool& failed) const {
    if (!is_valid_primal_entering_candidate(j)) return 0.0;
    if (std::fabs(weight[j]) <= price_tie) {
      log_zero_weight(k);
      failed = true;
      return 0.0;
    }
    ++k;
    return d[j] * d[j] / weight[j];
  }
  void log_zero_weight(size_t k) const;
  void primal_recompute_at(std::span<const int32_t> columns) {
    if (!primal_prices.stale) update_entering_candidates(columns);
  }
  void primal_recompute_at(int32_t j) { primal_recompute_at(std::span<const int32_t>(&j, 1)); }
  void recompute_primal_prices();
  int64_t get_best_entering_column();
  // Dual: basis position i prices its basic column's bound violation e beyond the primal
  // tolerance, e^2 / beta_i (e / beta_i with dual_price_linear), else 0.
  double dual_price(int32_t i) const { return dual_price(i, beta[i]); }
  double dual_price(int32_t i, double weight) const {
    const int32_t j = head[i];
    const double e = std::max(lo[j] - x[j], x[j] - up[j]);
    const double tj = bound_tol.empty() ? opt.primal_tolerance : bound_tol[j];
    if (!(e > tj)) return 0.0;
    return (opt.dual_price_linear ? e : e * e) / weight;
  }
  bool dual_recompute_at(std::span<const int32_t> positions);
  // The basic columns of the listed positions are distinct (their positions point back).
  bool basic_columns_unique(std::span<const int32_t> positions) const;
  std::vector<int32_t> all_positions;  // 0 ... m-1
  void recompute_dual_prices();
  int64_t get_best_leaving_row();
  // Wires the prices to the sources they depend on and marks them stale (at set-up).
  void initialize_prices();
  double entering_room(int32_t q, double dir) const;
  primal_step primal_ratio_test(const std::vector<double>& alpha, double dir, double room, bool report = true);
  primal_step primal_phase_one_ratio_test(const std::vector<double>& alpha, double dir, double room, double dq);
  double primal_update_weights(primal_state& st, int32_t q, int32_t leave, const std::vector<double>& alpha);
  simplex_outcome polish(simplex_outcome out, bool always);
  simplex_outcome polish_values(simplex_outcome out);
  // The basis and values a polish starts from, put back when the polish does not end optimal.
  struct polish_start {
    std::vector<int32_t> head, pos;
    std::vector<double> x;
  };
  simplex_outcome restore_unless_optimal(simplex_outcome polished, polish_start& start, simplex_outcome out) {
    if (polished == simplex_outcome::optimal) return polished;
    head = std::move(start.head);
    pos = std::move(start.pos);
    x = std::move(start.x);
    lu.clear();
    return out;
  }
  bool prepare_primal_weights(pricing_rule rule);
  // The weights of a rule: in weight while that rule prices, else in its own slot.
  std::vector<double>& primal_weights_of(pricing_rule rule) {
    return rule == weight_rule ? weight : parked_weight[static_cast<int>(rule)];
  }
  void correct_errors_on_variable_values();
  simplex_outcome primal();
  // Basis change of entering q at position r (alpha its ftran column); the row and column
  // pivots are compared first and a disagreement refactorizes instead of updating.
  // False when the update rule cannot update (the solve then fails).
  bool update_basis(int32_t r, int32_t q, const std::vector<double>& alpha, double row_pivot);
  // Before the exchange of leaving p and entering q: q non-basic and p basic, else the reduced
  // costs keep their values. Their update also needs p != q and the column pivot alpha = B^-1
  // a_q at p's position clear of zero; the weights' update p != q and, for steepest edge, a
  // pivot above 2^-51 (alpha 1 skips that test). Each failed test is logged.
  bool basis_exchange_ok(int32_t q, int32_t p) const;
  bool reduced_cost_pivot_ok(int32_t q, int32_t p, double alpha) const;
  bool edge_norm_pivot_ok(int32_t q, int32_t p, int32_t r, double alpha) const;
  double compute_upper_bound_condition_number() const;
  void adapt_dual_tolerance(const std::vector<double>& c);
  void perturb_by_bound_type();

  simplex_outcome drive();
  // Dual simplex.
  simplex_outcome dual_phase_one();
  simplex_outcome dual(bool phase_one);
  simplex_outcome dual_loop(bool phase_one);
  void init_dual_weights(bool steepest);
  void dual_devex_update(int32_t r, const std::vector<double>& col, std::span<const int32_t> support, double pivot);
  // Phase one: a basic column drops the non-zero sides of its box.
  void relax_phase_one_bounds(int32_t j) {
    if (lo[j] != 0.0) lo[j] = -inf;
    if (up[j] != 0.0) up[j] = inf;
  }
  // After the basis was factorized: boxed columns move to the bound their reduced cost asks
  // for (beyond the tolerance), and a column a repair left between its bounds goes to one.
  void make_boxed_variable_dual_feasibility();
  // The entering column's reduced cost moved to the margin ministep_factor x tolerance on the
  // side the step needs (nonpositive: d_q <= -margin), its cost shifted by as much.
  void shift_if_needed(bool nonpositive, int32_t q);
  void perturb_dual_costs();
  uint64_t basis_key() const;
  int32_t dual_choose_entering_column2(double s, double delta, bool precise, const std::vector<int32_t>& excluded);
  // The simpler variant (the iterations use the one above): the same breakpoints and walk; a
  // pivot below the minimum pivot gives way only to the last flipped column that reaches it.
  int32_t dual_choose_entering_column1(double s, double delta, bool precise, const std::vector<int32_t>& excluded);

  // Iteration log.
  void log_iteration(int kind, int64_t leave, int64_t enter, const char* reason, bool header);
  double shown_value(int kind) const;
  void log_bar() const;
  void show_deviations();
  void log_basic_variable_statistics() const;

  const lp_problem& prob;
  simplex_options opt;
  int32_t m = 0, n = 0, nt = 0;
  csc_matrix a;  // scaled, with logical columns
  std::vector<int32_t> ar_start, ar_index;  // row-wise copy of the structural part
  std::vector<double> ar_value;
  // The structural columns again, each padded with a zero cell to an even length, for the
  // column-wise pivot row: pairs halve the branches of the loop over a short column (groups of
  // four mispredicted less but summed too many zero cells), and the zero cells add nothing.
  std::vector<int32_t> ap_start, ap_index;
  std::vector<double> ap_value;
  std::vector<double> rs, cs, cost, cwork, lo, up, lo_orig, up_orig, x, d;
  // The value of each fixed column, held out of the rows: the column works at 0 and its part of
  // a row moves the row's sides instead of its slack.
  std::vector<double> fixed_value;
  std::vector<int32_t> head, pos;
  lu_factor lu;
  std::vector<double> work_y, work_col, rho, tau, dse_tau;
  // Pivot row over the non-basic, non-fixed columns: dense values and their support.
  std::vector<double> row_val;
  std::vector<int32_t, uninit_allocator<int32_t>> row_nz;
  std::vector<char> row_mark;
  // The non-basic, non-fixed columns in increasing order, kept by the dual from one
  // refactorization to the next for the column-wise pivot row (while active_ok).
  std::vector<int32_t> active;
  bool active_ok = false;
  // Per column while active_ok: bit 0 set for the columns of the list, bit 1 while the
  // row-wise pivot row has gathered it, bit 2 when it may enter on a positive pivot-row entry
  // (at a finite upper bound, or free), bit 3 on a negative one (at a finite lower bound, or
  // free). One byte replaces the basis position, the bounds, the value and the gathered mark
  // that the pivot row and the ratio test would otherwise look up at random places.
  static constexpr uint8_t in_list = 1, gathered = 2, enters_up = 4, enters_down = 8;
  std::vector<uint8_t> col_state;
  uint8_t entering_state(int32_t j) const {
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    uint8_t c = in_list;
    if (fu ? x[j] == up[j] : !fl) c |= enters_up;
    if (fl ? x[j] == lo[j] : !fu) c |= enters_down;
    return c;
  }
  void rebuild_active() {
    for (int32_t j : row_nz) row_val[j] = 0.0;
    row_nz.clear();
    active.clear();
    for (int32_t j = 0; j < nt; ++j) {
      const bool in = pos[j] < 0 && lo[j] != up[j];
      col_state[j] = in ? entering_state(j) : 0;
      if (in) active.push_back(j);
    }
    active_ok = true;
  }
  std::vector<double> weight;  // primal pricing weights per column, of weight_rule
  pricing_rule weight_rule = pricing_rule::steepest_edge;
  std::vector<double> parked_weight[3];  // the other rules' weights, by rule
  // The steepest-edge and the devex weights belong to the current basis (both are updated at
  // every pivot while they do, whatever the rule).
  bool steepest_fresh = false, devex_fresh = false;
  int64_t devex_updates = 0;  // devex weight updates since the last reset
  base_price primal_prices, dual_prices;
  std::vector<int32_t> price_ties;
  std::vector<int32_t> price_scratch;
  // Fired when the reduced costs, the primal or the dual weights are thrown away and computed
  // afresh: the prices built on them are stale then.
  price_listeners reduced_cost_listeners, primal_norm_listeners, dual_norm_listeners;
  int64_t dual_devex_updates = 0;  // dual devex weight updates since the last reset
  std::vector<double> beta;    // dual pricing weights per basis position
  std::vector<int32_t> flips;
  // Pricing tolerance per column while polishing an optimum (empty otherwise).
  std::vector<double> price_tol;
  // Bound tolerance per column while the dual polishes the values of an optimum (empty otherwise).
  std::vector<double> bound_tol;
  // Certificate of an infeasible (row multipliers) or unbounded (direction over all n + m
  // columns) end, in the scaled problem.
  std::vector<double> cert;
  struct breakpoint { int32_t j; double t, w; bool boxed; };
  std::vector<breakpoint> bps;
  // Primal ratio tests: basis position, ratio, |alpha| and the bound the value reaches.
  struct row_breakpoint { int32_t r; double t, w, bound; };
  std::vector<row_breakpoint> rbps;
  std::vector<int32_t> ties;
  std::vector<int32_t> dcol_nz;  // dual: positions of the pivot column's non-zeros
  // Singular-basis repairs in the current run of the primal or the dual (each resets it).
  static constexpr int max_method_repairs = 10;
  int method_repairs = 0;
  bool in_dual = false;  // the dual simplex is running (its log lines say so)
  bool phase_one_bounds = false;  // lo and up hold the dual phase one's boxes
  // The solver's generator (the ratio tests' ties) and the reduced costs' one (the perturbation's
  // draw), both seeded with the options' seed.
  zr::random_generator random;
  zr::random_generator cost_random;
  bool has_shifts = false;
  bool dual_perturbed = false;  // the costs were perturbed once (a stall perturbs no more)
  bool dual_stalled = false;    // the last dual run ended without progress (no failure of the factors)
  // d was computed afresh on factors without updates, and no pivot has updated it since.
  bool d_precise = false;
  bool beta_dse = false;  // beta holds the steepest-edge weights of the current basis
  int64_t iter = 0;
  int phase = 1;
  simplex_status status = simplex_status::init;
  int64_t log_lines = 0;
  simplex_result res;
  std::chrono::steady_clock::time_point t0;
};

}  // namespace zr::ulmo::engine_internal
