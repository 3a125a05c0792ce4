// The driver's log tables: rounds, methods and the comparison of the original and reduced problem.
#include <string>

#include "core/log.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/postsolve.hpp"
#include "presolve/presolve.hpp"

namespace ppl {

// Writes the driver's log output: a line per reported round, a table per method and the closing
// comparison of input and reduced problem. The round lines and the method table read the counters
// that the round code keeps in stats, presolver_counts and the methods. logStatus does more than
// log: it restores a solution when no column is left, and it finishes the certificate, so it has
// to run once at the end of a run that was not cut short.
void Presolve::printRoundStatsHeader() const {
  ZR_LOG(info, dizo,
         "| step |  delegator | deleted cols | deleted rows | change bounds | change sides | change coeffs | tsx "
         "applied | tsx conflicts |");
  ZR_LOG(info, dizo,
         "|------|------------|--------------|--------------|---------------|--------------|---------------|-------"
         "------|---------------|");
}

void Presolve::printRoundStats(const char* name) const {
  ZR_LOG(info, dizo, " %5d   %10s   %12d   %12d   %13d   %12d   %13d   %11d   %13d", stats.rounds, name,
         stats.deleted_cols, stats.deleted_rows, stats.bound_changes, stats.side_changes, stats.coef_changes,
         stats.tsx_applied, stats.tsx_conflicts);
}

// counts holds the transactions tried and those applied. With 4 calls, 1 success and counts {8, 6}
// the line shows 25.0 and 75.0. The zero tests keep a method that never ran from dividing by zero.
void PresolveMethod::printStats(std::pair<int, int> counts) const {
  const double success = ncalls == 0 ? 0.0 : static_cast<double>(nsuccess) / ncalls * 100.0;
  const double applied = counts.first == 0 ? 0.0 : static_cast<double>(counts.second) / counts.first * 100.0;
  ZR_LOG(info, dizo, "%13s | %12d | %18.1f | %18d | %18.1f | %18.3f |", name, ncalls, success, counts.first, applied,
         execution_time);
}

void Presolve::printPresolversStats() const {
  // The setting also governs the Final line of the round table, not just the method table.
  if (!dizo_param::get_bool(dizo_param::show_stat)) return;
  printRoundStats(delegator_name(Delegator::FINAL));
  ZR_LOG(info, dizo, "Presolver     | %12s | %18s | %18s | %18s | %18s |", "nb calls", "success calls(%)",
         "nb transactions", "tsx applied(%)", "execution time(s)");
  const std::string line(120, '-');
  ZR_LOG(info, dizo, "%s", line);
  for (size_t i = 0; i < presolvers.size(); ++i) presolvers[i]->printStats(presolver_counts[i]);
  ZR_LOG(info, dizo, "%s", line);
}

void Presolve::logStatus(ProblemUpdate& update, const PostsolveStorage& storage) const {
  const Problem& reduced = update.problem;
  const Problem& orig = storage.inputProblem;
  // Without columns the reduced solution is empty, and undoing the recorded steps from it yields a
  // solution of the input problem.
  if (reduced.getNCols() == 0) {
    Solution empty;
    // The solution type has to match the storage, so that dual values are asked for only if
    // postsolve recorded for them.
    if (storage.full()) empty.type = SolutionType::PRIMAL_DUAL;
    Solution full;
    full.type = empty.type;
    Postsolve postsolve(num);
    postsolve.undo(empty, full, storage);
    // Compensated summation limits the rounding error over many columns.
    CompensatedSum s;
    s.add(orig.objective.offset);
    for (int j = 0; j < orig.getNCols() && j < static_cast<int>(full.primal.size()); ++j)
      s.add(full.primal[j] * orig.objective.coefficients[j]);
    double value = s.get();
    // The sum is in minimisation form, so a maximisation problem with stored value -42 is reported
    // as 42.
    if (orig.maximization) value = -value;
    ZR_LOG(info, dizo, "problem is solved [optimal solution found] [objective value = %.9f (double precision)]",
           value);
    update.certificate->log_solution(full, orig.columnNames, value);
  } else {
    update.certificate->end_proof();
  }
  ZR_LOG(info, dizo, "DIZO result:  orig LP model |      diff |(=) reduced model | compression");
  // Gives the share that remains, not the share removed: 200 rows cut to 50 print a difference of
  // -150 and 25.0 %. The guard returns 0 for a column kind that the input does not contain, where
  // the division would be 0/0.
  auto ratio = [](int original, int now, bool guard) {
    const float c = guard && original == 0 ? 0.0f : 100.0f * static_cast<float>(now) / static_cast<float>(original);
    return static_cast<double>(c);
  };
  int o = orig.getNRows();
  int n = reduced.getNRows();
  ZR_LOG(info, dizo, "     rows       : %9d | %9d | %16d | %5.1f %%", o, n - o, n, ratio(o, n, false));
  o = orig.getNCols();
  n = reduced.getNCols();
  ZR_LOG(info, dizo, "     columns    : %9d | %9d | %16d | %5.1f %%", o, n - o, n, ratio(o, n, false));
  o = orig.integralColumnCount;
  n = reduced.integralColumnCount;
  ZR_LOG(info, dizo, "     int cols   : %9d | %9d | %16d | %5.1f %%", o, n - o, n, ratio(o, n, true));
  o = orig.continuousColumnCount;
  n = reduced.continuousColumnCount;
  ZR_LOG(info, dizo, "     contn cols : %9d | %9d | %16d | %5.1f %%", o, n - o, n, ratio(o, n, true));
  o = orig.getNnz();
  n = reduced.getNnz();
  ZR_LOG(info, dizo, "     A nonzeros : %9d | %9d | %16d | %5.1f %%", o, n - o, n, ratio(o, n, false));
  if (reduced.problemFlags.test(ProblemFlag::PseudoBooleanProblem))
    ZR_LOG(info, dizo, "  found symmetries: %zd", reduced.symmetries.entries.size());
}

}  // namespace ppl
