// One round of the presolve driver: running the methods of a class, applying their proposals and
// choosing the class of the next round.
#include <algorithm>
#include <chrono>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>

#include "presolve/dizo_param.hpp"
#include "presolve/presolve.hpp"

namespace ppl {

// Carries out one round for a class of methods and decides what follows. run_presolvers calls
// runMethod for each index in the range, which leaves a status in results and proposals in
// reductions. evaluate_and_apply takes the worst status, has the proposals applied unless that was
// already done, and asks determine_next_round for the next class. In parallel mode the methods all
// look at the same unmodified problem and proposals are applied afterwards in index order; in
// sequential mode each method sees the effect of the ones before it.
void Presolve::runMethod(int i, const Problem& problem, const ProblemUpdate& update, const Timer& timer, int& cause) {
  PresolveMethod& m = *presolvers[i];
  // Reset before the early returns, so a method that is skipped cannot leave an old status behind.
  results[i] = PresolveStatus::UNCHANGED;
  if (!m.enabled || m.delayed) return;
  // One pending skip is used up per visit, and a skipped visit does not count as a call.
  if (m.skip_rounds > 0) {
    --m.skip_rounds;
    return;
  }
  const bool needInt = m.scope == ColumnScope::NEEDS_INTEGRAL || m.scope == ColumnScope::NEEDS_BOTH;
  const bool needCont = m.scope == ColumnScope::NEEDS_CONTINUOUS || m.scope == ColumnScope::NEEDS_BOTH;
  if (needInt && problem.integralColumnCount == 0) return;
  if (needCont && problem.continuousColumnCount == 0) return;
  ++m.ncalls;
  const auto start = std::chrono::steady_clock::now();
  const PresolveStatus s = m.execute(problem, update, num, reductions[i], timer, cause);
  m.execution_time +=
      static_cast<double>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
      1e9;
  // Medium and exhaustive methods back off as they keep failing: after the first failure in a row
  // they sit out 1 visit, after the second 2, after the third 3. Fast methods are never held back,
  // and a success resets the streak.
  if (s == PresolveStatus::UNCHANGED) {
    ++m.unsuccessful_streak;
    if (m.timing != TimingClass::TIMING_FAST) m.skip_rounds += m.unsuccessful_streak;
  } else if (s == PresolveStatus::REDUCED) {
    ++m.nsuccess;
    m.unsuccessful_streak = 0;
  }
  results[i] = s;
}

void Presolve::run_presolvers(const Problem& problem, std::pair<int, int> range, ProblemUpdate& update, bool& applied,
                              const Timer& timer) {
  const auto [first, last] = range;
  int cause = -1;
  // Immediate application changes the problem between methods, so it is used only with a single
  // thread.
  const bool sequential = dizo_param::get_bool(dizo_param::apply_res_immediat_sequent) &&
                          dizo_param::get_int(dizo_param::max_threads) == 1;
  if (sequential) {
    // There is no second pass in this mode, so substitutions must not be put off.
    update.postponeSubstitutions = false;
    for (int i = first; i < last; ++i) {
      runMethod(i, problem, update, timer, cause);
      if (results[i] == PresolveStatus::REDUCED) {
        const auto [a, b] = applyReductions(i, reductions[i], update);
        // Negative counts are the signal of applyReductions that a transaction proved
        // infeasibility.
        if (a < 0 || b < 0) {
          results[i] = PresolveStatus::INFEASIBLE;
        } else {
          presolver_counts[i].first += a;
          presolver_counts[i].second += b;
        }
      }
      applied = true;
      // Buffered coefficient changes are written to the matrix before the flush, so the next
      // method reads current data.
      if (!update.matrixBuffer.empty()) update.flushChangedCoeffs();
      const PresolveStatus f = update.flush(false);
      // A terminal flush overrides the method's own status, so that evaluate_and_apply sees it.
      if (is_terminal(f)) {
        results[i] = f;
        return;
      }
      if (is_terminal(results[i])) return;
      update.clearStates();
      if (update.getNActiveCols() == 0 || update.getNActiveRows() == 0) return;
    }
    return;
  }
  if (last > first) {
    // Grain size 1 with the simple partitioner makes each method a task of its own. Tasks have
    // distinct indices, so each writes its own slot in results and reductions.
    oneapi::tbb::parallel_for(
        oneapi::tbb::blocked_range<int>(first, last, 1),
        [&](const oneapi::tbb::blocked_range<int>& r) {
          for (int i = r.begin(); i != r.end(); ++i) {
            runMethod(i, problem, update, timer, cause);
            if (results[i] == PresolveStatus::INFEASIBLE && presolvers[i]->name == "probing")
              update.certificate->setInfeasibleCause(cause);
          }
        },
        oneapi::tbb::simple_partitioner());
  }
}

PresolveStatus Presolve::evaluate_and_apply(const Timer& timer, Problem& problem, PresolveResult& result,
                                            ProblemUpdate& update, const Statistics& roundStart, bool applied) {
  PresolveStatus status = PresolveStatus::UNCHANGED;
  // Scans all methods, not just the class that ran. This works because every round that does not
  // end the run leaves all slots UNCHANGED.
  for (PresolveStatus s : results) status = max_status(status, s);
  result.status = status;
  const Statistics roundStats = stats - roundStart;
  switch (status) {
    case PresolveStatus::INFEASIBLE:
      update.certificate->infeasible(result.postsolve.inputColumnIndex, update.certificateNames());
      printPresolversStats();
      return status;
    case PresolveStatus::UNBOUNDED_OR_INFEASIBLE:
    case PresolveStatus::UNBOUNDED:
      printPresolversStats();
      return status;
    case PresolveStatus::UNCHANGED:
      next_round = determine_next_round(problem, update, roundStats, timer, true);
      return PresolveStatus::UNCHANGED;
    case PresolveStatus::REDUCED:
      break;
  }
  PresolveStatus r = PresolveStatus::REDUCED;
  if (!applied) {
    r = apply_all_presolver_reductions(update, timer);
    if (is_terminal(r)) {
      update.certificate->infeasible(result.postsolve.inputColumnIndex, update.certificateNames());
      return r;
    }
  }
  // The difference is taken again because applying the proposals has changed stats since
  // roundStats was computed. The choice is made before compression, while the counts still
  // describe this round.
  next_round = determine_next_round(problem, update, stats - roundStart, timer, false);
  update.clearStates();
  update.check_and_compress();
  // Proposals refer to the old state and numbering, so they must not survive into the next round.
  for (Reductions& red : reductions) red.clear();
  std::fill(results.begin(), results.end(), PresolveStatus::UNCHANGED);
  return r;
}

// Works in two passes: the first applies what it can and collects postponed substitutions, the
// second applies those after the coefficient changes have been written to the matrix.
PresolveStatus Presolve::apply_all_presolver_reductions(ProblemUpdate& update, const Timer& timer) {
  update.postponeSubstitutions = true;
  postponed_starts.push_back(0);
  for (size_t i = 0; i < presolvers.size(); ++i) {
    if (time_limit_reached(timer)) break;
    if (results[i] == PresolveStatus::REDUCED) {
      const auto [a, b] = applyReductions(static_cast<int>(i), reductions[i], update);
      if (a < 0 || b < 0) {
        results[i] = PresolveStatus::INFEASIBLE;
      } else {
        presolver_counts[i].first += a;
        presolver_counts[i].second += b;
      }
    }
    // One boundary per method keeps the position equal to the method index. If methods 0, 1 and 2
    // postpone 2, 0 and 3 transactions, the boundaries are 0, 2, 2, 5 and method 2 owns entries 2
    // to 4.
    postponed_starts.push_back(static_cast<int>(postponed.size()));
  }
  PresolveStatus worst = PresolveStatus::UNCHANGED;
  for (PresolveStatus s : results) worst = max_status(worst, s);
  // The pending list points into reductions, so it is emptied on this exit as well.
  if (is_terminal(worst)) {
    postponed.clear();
    postponed_starts.clear();
    return worst;
  }
  if (!update.matrixBuffer.empty()) update.flushChangedCoeffs();
  update.postponeSubstitutions = false;
  for (size_t k = 0; k + 1 < postponed_starts.size(); ++k) {
    for (int p = postponed_starts[k]; p < postponed_starts[k + 1]; ++p) {
      // Once time is up, the remaining transactions are counted as conflicts instead of being
      // tried.
      if (time_limit_reached(timer)) {
        ++stats.tsx_conflicts;
        continue;
      }
      const int outcome = update.applyTransaction(postponed[p].first, postponed[p].second, PrimalReasoning);
      if (outcome == 0) {
        ++stats.tsx_applied;
        // Only the applied count grows, since the first pass already counted the attempt.
        ++presolver_counts[k].second;
      } else if (outcome == 1) {
        ++stats.tsx_conflicts;
      }
    }
  }
  postponed.clear();
  postponed_starts.clear();
  return update.flush(true);
}

// Returns the transactions tried and applied, or {-1, -1} as soon as one yields outcome 3.
// Reductions outside a transaction are applied one by one. With 6 reductions and transactions [1,
// 3) and [4, open), the calls cover [0, 1), [1, 3), [3, 4) and [4, 6), so 4 are counted.
std::pair<int, int> Presolve::applyReductions(int i, const Reductions& red, ProblemUpdate& update) {
  const ArgumentType k = presolvers[i]->argument;
  const int appliedBefore = stats.tsx_applied;
  int calls = 0;
  // Postponed entries keep pointers based on this address, so the reductions must not grow or be
  // cleared until the second pass is over.
  const Reduction* base = red.reductions.data();
  auto apply = [&](int from, int to) {
    ++calls;
    const int outcome = update.applyTransaction(base + from, base + to, k);
    if (outcome == 0) ++stats.tsx_applied;
    else if (outcome == 1) ++stats.tsx_conflicts;
    else if (outcome == 2) postponed.emplace_back(base + from, base + to);
    return outcome != 3;
  };
  int prevEnd = 0;
  for (const Reductions::Transaction& t : red.transactions) {
    for (int r = prevEnd; r < t.start; ++r)
      if (!apply(r, r + 1)) return {-1, -1};
    // A negative end marks a transaction left open, which then reaches to the last reduction.
    const int end = t.end < 0 ? red.size() : t.end;
    if (!apply(t.start, end)) return {-1, -1};
    prevEnd = end;
  }
  for (int r = prevEnd; r < red.size(); ++r)
    if (!apply(r, r + 1)) return {-1, -1};
  return {calls, stats.tsx_applied - appliedBefore};
}

Delegator Presolve::determine_next_round(Problem& problem, ProblemUpdate& update, const Statistics& roundStats,
                                         const Timer& timer, bool unchanged) {
  if (time_limit_reached(timer)) return Delegator::UNDEFINED;
  const Delegator d = next_round;
  // Reached when the exhaustive class has brought little or nothing. Delayed methods are released
  // first and get a fresh fast pass. After that another pass is granted only if something changed
  // and had_progress is set; clearing that flag means a later pass must earn its own restart.
  auto finalCheck = [&]() {
    if (delayed_released) {
      if (!pass_changed) return Delegator::UNDEFINED;
      if (had_progress) {
        printRoundStats(delegator_name(Delegator::EXHAUSTIVE));
        had_progress = false;
        return Delegator::FAST;
      }
      return Delegator::UNDEFINED;
    }
    if (pass_changed) printRoundStats(delegator_name(Delegator::EXHAUSTIVE));
    for (auto& m : presolvers) m->delayed = false;
    delayed_released = true;
    had_progress = false;
    return Delegator::FAST;
  };
  if (unchanged) {
    if (d == Delegator::FAST) return Delegator::MEDIUM;
    if (d == Delegator::MEDIUM) return Delegator::EXHAUSTIVE;
    return finalCheck();
  }
  // A round with enough effect goes back to the cheap methods at once instead of moving on to a
  // costlier class.
  if (!are_applied_tsx_negligible(problem, update, roundStats, d)) {
    printRoundStats(delegator_name(d));
    had_progress = pass_changed = run_trivial = true;
    return Delegator::FAST;
  }
  // Small changes do not restart the cycle, but they still call for a trivial presolve and count
  // as a change of this pass.
  if (roundStats.side_changes > 0 || roundStats.bound_changes > 0 || roundStats.deleted_cols > 0 ||
      roundStats.deleted_rows > 0 || roundStats.coef_changes > 0) {
    pass_changed = run_trivial = true;
  } else {
    run_trivial = false;
  }
  if (d == Delegator::FAST) return Delegator::MEDIUM;
  if (d == Delegator::MEDIUM) return Delegator::EXHAUSTIVE;
  return finalCheck();
}

// Updates the counter of bound-only rounds as well as answering, so it must be called once per
// reduced round.
bool Presolve::are_applied_tsx_negligible(const Problem& problem, const ProblemUpdate& update,
                                          const Statistics& roundStats, Delegator d) {
  const bool mip = problem.integralColumnCount != 0;
  double f = 0.0;
  switch (d) {
    case Delegator::FAST:
      f = dizo_param::get_double(mip ? dizo_param::abort_factor_fast : dizo_param::lp_abort_factor_fast);
      break;
    case Delegator::MEDIUM:
      f = dizo_param::get_double(mip ? dizo_param::abort_factor_medium : dizo_param::lp_abort_factor_medium);
      break;
    case Delegator::EXHAUSTIVE:
      f = dizo_param::get_double(mip ? dizo_param::abort_factor_exhaust : dizo_param::lp_abort_factor_exhaust);
      break;
    default:
      break;
  }
  const int k = dizo_param::get_int(dizo_param::max_consec_rounds_bound_chan);
  // Limits long chains of rounds that only move bounds or sides. With k = 2 the third such round
  // in a row is declared negligible whatever its size; a negative k turns the limit off.
  if (roundStats.deleted_cols == 0 && roundStats.deleted_rows == 0 && roundStats.coef_changes == 0 && k >= 0) {
    ++stats.bound_only_rounds;
    if (stats.bound_only_rounds > k) return true;
  } else {
    stats.bound_only_rounds = 0;
  }
  const double c = update.getNActiveCols();
  const double r = update.getNActiveRows();
  const double z = problem.getNnz();
  // All three shares must stay within the factor. With f = 0.01 and 1000 active columns the limit
  // is 10: 50 bound changes and 4 deleted columns give 9 and pass, while 7 deleted columns give 12
  // and do not.
  return c * f >= 0.1 * roundStats.bound_changes + roundStats.deleted_cols &&
         r * f >= roundStats.deleted_rows + roundStats.side_changes && z * f >= roundStats.coef_changes;
}

}  // namespace ppl
