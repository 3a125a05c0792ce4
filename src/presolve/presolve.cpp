// The presolve round loop and the entry of a presolve cycle.
#include "presolve/presolve.hpp"

#include <algorithm>
#include <limits>
#include <new>

#include <oneapi/tbb/task_arena.h>

#include "core/log.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/veripb.hpp"

namespace ppl {

// Runs one presolve cycle: presolve_and_solve builds a fresh Presolve, and apply enters a TBB
// arena where applyInArena reads the parameters, saves the input for postsolve and loops over
// rounds. Each pass of the loop may begin with a trivial presolve, then run_presolvers handles the
// class in next_round and evaluate_and_apply applies the proposals and picks the next class. A
// method's position in the sorted presolvers also indexes reductions, results and
// presolver_counts, so that order must not change during a run. An infeasible or unbounded outcome
// leaves the loop without the closing steps, while other exits go through them.
const char* status_word(PresolveStatus s) {
  switch (s) {
    case PresolveStatus::UNCHANGED: return "unchanged";
    case PresolveStatus::REDUCED: return "reduced";
    case PresolveStatus::UNBOUNDED_OR_INFEASIBLE: return "detected unbounded or infeasible problem";
    case PresolveStatus::UNBOUNDED: return "detected unbounded problem";
    case PresolveStatus::INFEASIBLE: return "detected infeasible problem";
  }
  return "finished";
}

const char* delegator_name(Delegator d) {
  switch (d) {
    case Delegator::FAST: return "Fast";
    case Delegator::MEDIUM: return "Medium";
    case Delegator::EXHAUSTIVE: return "Exhaustive";
    case Delegator::FINAL: return "Final";
    case Delegator::TRIVIAL: return "Trivial";
    default: return "Undefined";
  }
}

// The deadline counts even when no limit is set. The largest double stands for "no limit", and an
// elapsed time equal to the limit already counts as reached.
bool time_limit_reached(const Timer& timer, double limit) {
  if (timer.past_deadline()) return true;
  if (limit == std::numeric_limits<double>::max()) return false;
  return timer.elapsed() >= limit;
}

bool time_limit_reached(const Timer& timer) {
  return time_limit_reached(timer, dizo_param::get_double(dizo_param::time_limit));
}

// Starting with an EmptyCertificate lets the driver call through the pointer without a null test;
// applyInArena replaces it when a proof is wanted.
Presolve::Presolve() : certificate(std::make_unique<EmptyCertificate>()) {}

Presolve::~Presolve() = default;

// Looks at enabled methods only, so a switched-off sparsify does not rule out full postsolve. An
// empty list passes.
bool Presolve::are_only_dual_postsolve_presolvers_enabled() const {
  for (const auto& m : presolvers) {
    if (!m->enabled) continue;
    if (m->name == "substitution" || m->name == "sparsify" || m->name == "dualinfer" || m->name == "doubletoneq")
      return false;
  }
  return true;
}

// Half-open index range into the sorted presolvers, meaningful only once applyInArena has set the
// three ends. With 4 fast and 6 medium methods, MEDIUM gives {4, 10}. Other delegators get an
// empty range, so no method runs.
std::pair<int, int> Presolve::rangeOf(Delegator d) const {
  switch (d) {
    case Delegator::FAST: return {0, fastEnd};
    case Delegator::MEDIUM: return {fastEnd, mediumEnd};
    case Delegator::EXHAUSTIVE: return {mediumEnd, exhaustiveEnd};
    default: return {0, 0};
  }
}

PresolveResult Presolve::apply(Problem& problem, bool dualPostsolve) {
  const int threads = dizo_param::get_int(dizo_param::max_threads);
  // A parameter of 0 leaves the width to TBB. The second argument reserves one slot for the
  // calling thread. The parallel_for of run_presolvers executes inside this arena and is bound by
  // its width.
  oneapi::tbb::task_arena arena(threads == 0 ? oneapi::tbb::task_arena::automatic : threads, 1);
  PresolveResult result;
  arena.execute([&]() { result = applyInArena(problem, dualPostsolve); });
  return result;
}

PresolveResult Presolve::applyInArena(Problem& problem, bool dualPostsolve) {
  num.feasibilityTolerance = dizo_param::get_double(dizo_param::feasibility_tolerance);
  num.epsilon = dizo_param::get_double(dizo_param::epsilon_tolerance);
  num.hugeValue = dizo_param::get_double(dizo_param::huge_value);
  num.useAbsoluteFeasibility = dizo_param::get_bool(dizo_param::use_abs_feasibility);
  const bool boundRelax = dizo_param::get_bool(dizo_param::bound_relax);
  const int componentMaxInt = dizo_param::get_int(dizo_param::component_max_int);
  const int detectLinDepend = dizo_param::get_int(dizo_param::detect_lin_depend);
  const int maxRounds = dizo_param::get_int(dizo_param::max_rounds);
  // The reset comes before the timer is built on a field of stats, and it makes the round count
  // start at 0, which the loop uses to recognise the first round.
  stats = Statistics();
  PresolveResult result;
  Timer timer(stats.presolve_time);
  timer.deadline = deadline;
  PostsolveStorage& storage = result.postsolve;
  storage.inputColumnCount = problem.getNCols();
  storage.inputRowCount = problem.getNRows();
  storage.num = num;
  // Both index maps begin as the identity, because nothing has been removed or renumbered yet.
  storage.inputColumnIndex.resize(static_cast<size_t>(problem.getNCols()));
  for (int j = 0; j < problem.getNCols(); ++j) storage.inputColumnIndex[j] = j;
  storage.inputRowIndex.resize(static_cast<size_t>(problem.getNRows()));
  for (int i = 0; i < problem.getNRows(); ++i) storage.inputRowIndex[i] = i;
  storage.types.clear();
  storage.recordStart.assign(1, 0);
  // The copy must be taken before the first reduction: logStatus compares the reduced problem with
  // it and evaluates the restored solution on its objective.
  storage.inputProblem = problem;
  storage.inputProblem.compress(false);

  // Full postsolve needs a purely continuous problem, component_max_int at -1, detect_lin_depend
  // at 0 and none of the methods that the name check excludes. If one of the settings fails, the
  // run goes on with the storage's default type.
  if (dualPostsolve && problem.problemFlags.test(ProblemFlag::ContinuousProblem)) {
    if (componentMaxInt == -1 && detectLinDepend == 0 && are_only_dual_postsolve_presolvers_enabled()) {
      storage.postsolveType = PostsolveType::FULL;
    } else {
      ZR_LOG(warning, dizo,
             "Please turn off the presolvers substitution and sparsify and componentsdetection to use "
             "dual-postsolving. Continuing without dual-presolve");
    }
  }
  // The proof writer has to be in place before the update engine is constructed with the
  // certificate further down.
  if (dizo_param::get_bool(dizo_param::verify_veripb) && problem.problemFlags.test(ProblemFlag::PseudoBooleanProblem)) {
    certificate = std::make_unique<VeriPb>(problem, num);
    certificate->print_header();
  }
  ZR_LOG(info, dizo, "Starting presolve of problem <%s> with dual-postsolve %sactivated:", problem.name,
         storage.full() ? "" : "de-");
  ZR_LOG(info, dizo, "     rows       : %d", problem.getNRows());
  ZR_LOG(info, dizo, "     columns    : %d", problem.getNCols());
  ZR_LOG(info, dizo, "     int cols   : %d", problem.integralColumnCount);
  ZR_LOG(info, dizo, "     contn cols : %d", problem.continuousColumnCount);
  ZR_LOG(info, dizo, "     A nonzeros : %d", problem.getNnz());
  result.status = PresolveStatus::UNCHANGED;
  printRoundStatsHeader();

  // The scans below find each class as one contiguous block, which needs the list sorted by
  // timing. A stable sort keeps the registration order within a class, and that order decides
  // whose proposals are applied first.
  std::stable_sort(presolvers.begin(), presolvers.end(),
                   [](const std::unique_ptr<PresolveMethod>& a, const std::unique_ptr<PresolveMethod>& b) {
                     return a->timing < b->timing;
                   });
  const int e = static_cast<int>(presolvers.size());
  fastEnd = 0;
  while (fastEnd < e && presolvers[fastEnd]->timing == TimingClass::TIMING_FAST) ++fastEnd;
  mediumEnd = fastEnd;
  while (mediumEnd < e && presolvers[mediumEnd]->timing == TimingClass::TIMING_MEDIUM) ++mediumEnd;
  exhaustiveEnd = mediumEnd;
  while (exhaustiveEnd < e && presolvers[exhaustiveEnd]->timing == TimingClass::TIMING_EXHAUSTIVE) ++exhaustiveEnd;
  reductions.resize(presolvers.size());
  // Slots of methods outside the current class are read too when a round is evaluated, so they
  // must start as UNCHANGED.
  results.assign(presolvers.size(), PresolveStatus::UNCHANGED);
  presolver_counts.resize(presolvers.size(), {0, 0});

  {
    // Methods whose initialize returns true are handed to the engine as raw pointers; presolvers
    // keeps the ownership and must outlive this block.
    ProblemUpdate update(problem, storage, stats, num, certificate);
    // An enabled method's initialize may switch it off (clique merging reads dizo.clique_merging_enabled).
    for (auto& m : presolvers)
      if (m->enabled && m->initialize(problem)) update.presolveMethods.push_back(m.get());
    next_round = Delegator::FAST;
    // had_progress records a round with more than negligible effect since the last restart,
    // pass_changed a change since the last fast round began, and run_trivial asks for a trivial
    // presolve before the next round.
    had_progress = delayed_released = pass_changed = run_trivial = true;
    // One enabled method that is still delayed is enough to make the final check release the
    // delayed methods before the loop may end.
    for (const auto& m : presolvers)
      if (m->enabled && m->delayed) delayed_released = false;
    Statistics roundStart = stats;
    auto finishRun = [&]() {};
    bool ended = false;  // a run ended by infeasibility or unboundedness skips the closing steps
    while (true) {
      // When time is up, a pending trivial presolve still runs once; the UNDEFINED class then ends
      // the loop before another round starts.
      if (time_limit_reached(timer)) {
        next_round = Delegator::UNDEFINED;
        if (!run_trivial) break;
      }
      if (run_trivial) {
        // A value of -1 means no round limit. At the limit the trivial presolve below still runs
        // before the loop ends.
        if (maxRounds != -1 && stats.rounds >= maxRounds) {
          ZR_LOG(info, dizo, "Maximum round <%d> reached. Finishing.", maxRounds);
          next_round = Delegator::UNDEFINED;
        }
        result.status = update.trivialPresolve();
        // The round count is still 0 only in the first pass, so the table gets a single Trivial
        // line.
        if (stats.rounds == 0) printRoundStats(delegator_name(Delegator::TRIVIAL));
        if (is_terminal(result.status)) {
          ended = true;
          break;
        }
        // With no active column or no active row left there is nothing for a method to work on.
        // ended stays false, so the closing steps still run.
        if (update.getNActiveCols() == 0 || update.getNActiveRows() == 0) {
          next_round = Delegator::UNDEFINED;
          run_trivial = false;
          break;
        }
        run_trivial = false;
      }
      if (next_round == Delegator::UNDEFINED) break;
      if (next_round == Delegator::FAST) {
        // The first round has no list of touched rows yet, so it is built from all rows that are
        // not redundant.
        if (stats.rounds == 0) {
          update.changedActivities.clear();
          const ConstraintMatrix& cm = problem.constraintMatrix;
          for (int i = 0; i < problem.getNRows(); ++i) {
            const RowFlags f = cm.rowFlags[i];
            if (f.test(RowFlag::RedundantRow)) continue;
            const RowActivity& a = problem.rowActivities[i];
            // A side is open if the activity bounds do not already guarantee it. With left side 2
            // and minimum activity 0 the row is listed; with left side 0 and minimum activity 0
            // that side is implied.
            const bool lhsOpen = !f.test(RowFlag::LeftSideInfinite) &&
                                 (a.minInfiniteCount > 0 || a.minActivity < cm.leftSides[i] - num.epsilon);
            const bool rhsOpen = !f.test(RowFlag::RightSideInfinite) &&
                                 (a.maxInfiniteCount > 0 || a.maxActivity > cm.rightSides[i] + num.epsilon);
            if (lhsOpen || rhsOpen) update.changedActivities.push_back(i);
          }
        } else {
          // Rows gathered since the previous fast round become the work list. The swap leaves the
          // old list in activitiesToCheck, which the clear below empties for new entries.
          std::swap(update.changedActivities, update.activitiesToCheck);
        }
        update.activitiesToCheck.clear();
        // Entries appended to singletonColumns from now on have an index at or above this mark.
        update.firstNewSingletonCol = static_cast<int>(update.singletonColumns.size());
        ++stats.rounds;
        pass_changed = false;
      }
      // run_presolvers sets this when it has already applied the proposals itself, so that
      // evaluate_and_apply does not apply them twice.
      bool applied = false;
      run_presolvers(problem, rangeOf(next_round), update, applied, timer);
      result.status = evaluate_and_apply(timer, problem, result, update, roundStart, applied);
      if (is_terminal(result.status)) {
        ended = true;
        break;
      }
      // Taken before the next trivial presolve, so counts which that step adds to stats belong to
      // the following round's difference.
      roundStart = stats;
    }
    (void)finishRun;
    if (!ended) {
      if (problem.getNCols() > 0 && !presolvers.empty()) {
        for (size_t i = 0; i < presolvers.size(); ++i) {
          PresolveMethod& m = *presolvers[i];
          if (!m.symmetry_pass) continue;
          const Timer methodTimer(m.execution_time);
          // The base implementation returns UNCHANGED, so only methods that override it get past
          // the next test.
          const PresolveStatus s = m.execute_symmetries(problem, update, num, reductions[i], timer);
          if (s == PresolveStatus::UNCHANGED) continue;
          // The first method to record entries wins; later finds are only logged. The merges are
          // turned into symmetry entries and not applied to the problem.
          if (problem.symmetries.entries.empty()) {
            const int t = static_cast<int>(reductions[i].transactions.size());
            // Both counts grow by the same amount, so these transactions show up as fully applied
            // in the table.
            presolver_counts[i].first += t;
            presolver_counts[i].second += t;
            const ConstraintMatrix& cm = problem.constraintMatrix;
            // Only a merge names a column pair: the bound lock of a merge's transaction would pair
            // column 0 with the kept column.
            for (const Reduction& r : reductions[i].reductions) {
              if (r.row != MERGE_PARALLEL) continue;
              const int col1 = static_cast<int>(r.value);
              const int col2 = r.col;
              const SparseVectorView v1 = cm.getColumnCoefficients(col1);
              const SparseVectorView v2 = cm.getColumnCoefficients(col2);
              // Kind 0 means equal leading coefficients: 3 and 3 give ratio 1. A pair such as 3
              // and -3, or a column without entries, gets kind 1.
              const int kind = (v1.length > 0 && v2.length > 0 && v2.values[0] / v1.values[0] == 1.0) ? 0 : 1;
              problem.symmetries.entries.push_back(Symmetry{col1, col2, kind});
            }
            update.clearStates();
            reductions[i].clear();
          } else {
            ZR_LOG(info, dizo, "Currently only 1 presolver can search for symmetries. Skipping symmetries (%zd)",
                   problem.symmetries.entries.size());
          }
        }
      }
      printPresolversStats();
      update.compress(true);
      // Symmetries must reach the certificate before logStatus, which writes the solution or ends
      // the proof.
      update.certificate->symmetries(problem.symmetries, update.certificateNames(), storage.inputColumnIndex);
      update.certificate->flush();
      // The final status depends on the counters and not on the last round. logStatus runs in both
      // branches because it also closes the certificate.
      if (stats.tsx_applied <= 0 && stats.bound_changes <= 0 && stats.coef_changes <= 0 && stats.deleted_cols <= 0 &&
          stats.deleted_rows <= 0 && stats.side_changes <= 0) {
        logStatus(update, storage);
        result.status = PresolveStatus::UNCHANGED;
      } else {
        // Integer columns, even a single remaining one, switch this step off.
        if (boundRelax && problem.integralColumnCount == 0) {
          const auto [dropped, freed] =
              problem.removeRedundantBounds(num, problem.variableDomains.columnFlags, problem.rowActivities);
          if (dropped > 0)
            ZR_LOG(info, dizo, "removed <%d> redundant column bounds, got <%d> new free variables", dropped, freed);
        }
        // Disconnected components would be solved here by an attached solver; none is attached.
        (void)dizo_param::get_int(dizo_param::dual_reduct_mode);
        logStatus(update, storage);
        result.status = PresolveStatus::REDUCED;
        // Stored after compression and bound removal, so postsolve gets the bounds, sides and
        // costs of the problem as it is handed on.
        if (storage.full())
          storage.storeReducedBoundsAndCost(problem.variableDomains.lowerBounds, problem.variableDomains.upperBounds,
                                            problem.constraintMatrix.leftSides, problem.constraintMatrix.rightSides,
                                            problem.objective.coefficients, problem.constraintMatrix.rowFlags,
                                            problem.variableDomains.columnFlags);
      }
    }
  }
  return result;
}

// Each call uses its own Presolve, so no counters or delays carry over between steps. Dual
// postsolve is not requested here. The deadline must be set before apply, which copies it into its
// timer.
bool presolve_and_solve(const std::shared_ptr<Problem>& problem, PresolveResult& result, int step,
                        std::chrono::steady_clock::time_point deadline) {
  ZR_LOG(notice, dizo, "%s DIZO started - step %d %s", "<< ------------------------------[", step,
         "]------------------------------ >>");
  try {
    NumericalStatistics numStats(*problem);
    numStats.printStatistics();
    Presolve presolve;
    presolve.addDefaultPresolvers();
    presolve.deadline = deadline;
    PresolveResult run = presolve.apply(*problem, false);
    // result is assigned only after apply has returned. If memory runs out earlier, result keeps
    // its old content while the problem may already be partly reduced.
    result = std::move(run);
    ZR_LOG(info, dizo, "%s presolving %s after %.3f seconds (step %d)", "DIZO", status_word(result.status),
           presolve.stats.presolve_time, step);
    return !is_terminal(result.status);
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, dizo, "Memory out exception occurred! Please assign more memory");
    return false;
  }
}

}  // namespace ppl
