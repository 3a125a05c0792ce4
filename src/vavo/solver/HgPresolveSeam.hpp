#pragma once
// What the solver object needs of presolve until presolve itself is built: a component that keeps a
// copy of the LP and answers "Not presolved", so LPs are solved directly.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

struct HgPresolveRuleLog {
  int call = 0;
  int col_removed = 0;
  int row_removed = 0;
};

inline constexpr int kPresolveRuleCount = 20;

struct HgPresolveLog {
  std::vector<HgPresolveRuleLog> rule;
  void clear() { rule.assign(kPresolveRuleCount, HgPresolveRuleLog{}); }
};

struct HgPresolveInfo {
  int n_cols_removed = 0;
  int n_rows_removed = 0;
  int n_nnz_removed = 0;
  double presolve_time = 0;
  double postsolve_time = 0;
  int presolve_status = static_cast<int>(HgPresolveStatus::kNotPresolved);
  int postsolve_status = 0;
};

// Maps a reduced LP's solution back. Without presolve there are no reductions to undo.
struct HgPostsolveStack {
  bool empty() const { return true; }
  void undo(const HgOptions&, HgSolution&, HgBasis&, int /*report_col*/ = -1, bool /*thread_flag*/ = false) {}
};

class PresolveComponent {
 public:
  void init(const HgLp& lp, HgTimer& timer, bool mip = false);
  HgPresolveStatus run();
  void clear();
  void negateReducedLpColDuals();
  const HgLp& getReducedProblem() const { return data_.reduced_lp_; }

  struct Data {
    HgLp reduced_lp_;
    HgSolution recovered_solution_;
    HgBasis recovered_basis_;
    HgPostsolveStack postSolveStack;
  } data_;
  std::string name;
  const HgOptions* options_ = nullptr;
  HgTimer* timer_ = nullptr;
  HgPresolveInfo info_;
  HgPresolveLog presolve_log_;
  bool has_run_ = false;
};

// Approximate LP solver options and result record; the solver is not built, so a run asking for it
// ends with an error.
struct ICrashOptions {
  bool dualize = false;
  int strategy = 0;
  double starting_weight = 2e-3;
  int iterations = 30;
  int approximate_minimization_iterations = 50;
  bool exact = false;
  bool breakpoints = false;
  HgLogOptions log_options;
};

struct ICrashInfo {
  int num_iterations = 0;
  double final_lp_objective = 0;
  double final_quadratic_objective = 0;
  double final_residual_norm_2 = 0;
  double starting_weight = 0;
  double final_weight = 0;
  double total_time = 0;
  std::vector<double> x_values;
};

bool parseICrashStrategy(const std::string& text, int& strategy);
HgStatus callICrash(const HgLp& lp, const ICrashOptions& options, ICrashInfo& info);

}  // namespace vavo
