#pragma once
// VAVO as an algorithm family of the manager: front end, implementation and run sequence.
#include <limits>
#include <memory>

#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"
#include "model/lp_model.hpp"
#include "presolve/dizo_wrapper.hpp"
#include "runtime/timer.hpp"
#include "vavo/adapter/pmip_control.hpp"
#include "vavo/adapter/vavo_wrapper.hpp"

namespace linhg {

class vavo_algorithm_impl final : public zr::algorithm_general {
 public:
  vavo_algorithm_impl() : zr::algorithm_general("VAVO") {}
  static const char* get_name() { return "VAVO"; }
  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "Zaraza Ziruvi R (LP, MIP, QP, IPM, PDLP)"; }
  const char* get_lib_version() override { return "1.1.145"; }
  const char* get_copyright() override { return "plivex developers"; }

  bool load_file_data_to_storage();
  bool check_storage();
  // DIZO presolves linear models only: a quadratic objective or a semi-continuous column skips it.
  bool dizo_takes(const zr::lp::lp_model& model) const;
  // DIZO within what is left of vavo.time_limit.
  bool presolve();
  // DIZO left nothing to solve: its postsolved point is the answer.
  bool solved_by_presolve();
  bool solve();
  // solve() of the run's model once more (the original model after the DIZO-reduced one), within what is
  // left of vavo.time_limit since the run started.
  bool solve_in_time_left();
  // What is left of vavo.time_limit since run_timer started (+inf without a limit).
  double run_time_left() const;
  // The last solve ended without a point at the objective bound: it says only that no point lies below it.
  bool ended_at_objective_bound() const;
  double continuous_objective_share() const;
  bool postsolve();
  bool hold_integers_at_integers();
  // The postsolved point checked in the input model: false (and a line naming the worst violation)
  // when it breaks a bound, a row or integrality beyond vavo.constraint_check_tolerance.
  // The postsolved point against the model as given; quiet: no error and the point left as it is.
  bool verify_postsolved_point(bool quiet = false);
  // The point handed back meets the model as the user gave it (zr::lp::check_point): one that does not,
  // or an optimum or feasible status without a point, is no answer. Those are solved for again without
  // presolve or scaling at a tighter tolerance, and the run ends unknown when that gives no verdict or
  // no point that passes either; a limit's incumbent is dropped. Returns whether a point is handed back.
  // solved_again: the verdict came from the solve again with every entry, which the point's own
  // solves again would only repeat.
  bool check_answer_point(bool solved_again);
  // An infeasible or unbounded verdict of a model with entries the solver drops (at most
  // vavo.small_matrix_value) stands by its certificate checked with them, or is solved for again with
  // them (solved_again set); returns whether a point is to be checked.
  bool check_verdict_entries(bool solved, bool& solved_again);
  // The solver's ray (and point) of its infeasible or unbounded verdict prove it on the model as given.
  bool verdict_holds_with_every_entry();
  bool judges_lp_optimum_of_model_as_given() const;
  bool optimum_holds_on_model_as_given();
  // The solver's optimum of the LP with its sides moved out by a share of what a point may miss them by,
  // when its point meets the model as given in the user's units: the answer's point is set to it.
  bool optimum_within_tolerance_of_model_as_given();
  // The run is a MIP's (integer or semi-continuous columns, not solved as a relaxation).
  bool solves_as_mip() const;
  // The input model solved again by the wrapper without presolve, every entry kept; strict: also
  // without scaling, at a tenth of the feasibility tolerances (an LP by the simplex). Its status and
  // point replace the run's. lift_rows: the rows that hold entries the solver would still drop are
  // scaled by powers of two that lift them (false when that cannot be done).
  bool solve_again_strictly(bool mip, bool strict = true, bool lift_rows = false);
  bool save_vavo_statistics();
  // The step's closing line: the solved model's point and objective; stops the step timer.
  void log_solution_line(bool presolved, zr::events::timer& step) const;

  std::shared_ptr<pmip_control> pm_controller;      // the parallel MIP controller of this run
  std::shared_ptr<ppl::dizo_wrapper> dizo_wrapper;  // the presolve library's adapter of this run
  linhg::vavo_wrapper vavo_wrapper;
  std::shared_ptr<zr::lp::lp_model> solve_model;
  bool pmip_use = false;
  bool pmip_run_made = false;  // pm_controller has run its one optimize
  bool dizo_answered = false;  // the answer is DIZO's postsolved point
  bool make_pm_controller();
  const zr::lp::lp_model* passed_model = nullptr;  // the model the solver holds in this run
  pmip_control_maker pmip_maker = nullptr;         // handed in by the factory
  zr::events::timer run_timer;  // the whole run: DIZO's presolve stops at vavo.time_limit
  // The limit of a later solve() of the run (what is left of vavo.time_limit); +inf for the first one.
  double time_left = std::numeric_limits<double>::infinity();
};

class vavo_algorithm final : public zr::algorithm_base {
 public:
  vavo_algorithm();
  static bool is_enable();
  static const char* get_name() { return vavo_algorithm_impl::get_name(); }
  bool is_enabled() override { return is_enable(); }
  void set_pmip_maker(pmip_control_maker maker);
};

}  // namespace linhg
