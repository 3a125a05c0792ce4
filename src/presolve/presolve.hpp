#pragma once
// The presolve driver: runs the registered methods in rounds of fast, medium and exhaustive classes,
// applies their proposals through the update engine and records what postsolve needs.
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "presolve/certificate.hpp"
#include "presolve/presolve_method.hpp"
#include "presolve/presolve_types.hpp"
#include "presolve/problem.hpp"
#include "presolve/problem_update.hpp"
#include "presolve/reductions.hpp"

namespace ppl {

class Presolve {
 public:
  Presolve();
  ~Presolve();
  Presolve(const Presolve&) = delete;
  Presolve& operator=(const Presolve&) = delete;

  // Registers the eighteen methods of this system in their fixed order.
  void addDefaultPresolvers();
  void addPresolveMethod(std::unique_ptr<PresolveMethod> method) { presolvers.push_back(std::move(method)); }
  bool are_only_dual_postsolve_presolvers_enabled() const;

  // Reduces the problem in place; the result holds the postsolve storage and the final status.
  PresolveResult apply(Problem& problem, bool dualPostsolve);

  // one round
  void run_presolvers(const Problem& problem, std::pair<int, int> range, ProblemUpdate& update, bool& applied,
                      const Timer& timer);
  PresolveStatus evaluate_and_apply(const Timer& timer, Problem& problem, PresolveResult& result,
                                    ProblemUpdate& update, const Statistics& roundStart, bool applied);
  PresolveStatus apply_all_presolver_reductions(ProblemUpdate& update, const Timer& timer);
  std::pair<int, int> applyReductions(int i, const Reductions& reductions, ProblemUpdate& update);
  Delegator determine_next_round(Problem& problem, ProblemUpdate& update, const Statistics& roundStats,
                                 const Timer& timer, bool unchanged);
  bool are_applied_tsx_negligible(const Problem& problem, const ProblemUpdate& update, const Statistics& roundStats,
                                  Delegator d);

  // reporting
  void printRoundStatsHeader() const;
  void printRoundStats(const char* name) const;
  void printPresolversStats() const;
  void logStatus(ProblemUpdate& update, const PostsolveStorage& storage) const;

  std::vector<PresolveStatus> results;
  std::vector<std::unique_ptr<PresolveMethod>> presolvers;
  std::vector<Reductions> reductions;
  Delegator next_round = Delegator::FAST;
  std::vector<std::pair<const Reduction*, const Reduction*>> postponed;
  std::vector<int> postponed_starts;
  std::unique_ptr<CertificateInterface> certificate;
  Num num;
  Statistics stats;
  std::unique_ptr<PresolveMethod> lpSolverFactory;   // component solving: empty in this system
  std::unique_ptr<PresolveMethod> mipSolverFactory;  // component solving: empty in this system
  std::vector<std::pair<int, int>> presolver_counts;
  bool had_progress = true;
  bool delayed_released = true;
  bool pass_changed = true;
  bool run_trivial = true;
  // The caller's own time budget, beside dizo.time_limit.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

 private:
  PresolveResult applyInArena(Problem& problem, bool dualPostsolve);
  void runMethod(int i, const Problem& problem, const ProblemUpdate& update, const Timer& timer, int& cause);
  std::pair<int, int> rangeOf(Delegator d) const;
  int fastEnd = 0;
  int mediumEnd = 0;
  int exhaustiveEnd = 0;
};

// Presolves the problem in place (one cycle); false when the run proved the problem unbounded or
// infeasible or ran out of memory.
bool presolve_and_solve(const std::shared_ptr<Problem>& problem, PresolveResult& result, int step,
                        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

}  // namespace ppl
