// The shifting heuristic: single-column shifts that reduce row violations, with a history that
// discourages repeated moves, then roundings of the remaining fractional columns.
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"

namespace vavo {

// Repairs an LP point by moving one column per step until no row is violated and no integer column
// is fractional. While rows are violated, it picks one and shifts the best-scored column in it;
// once none is, it rounds a remaining fractional column by locks and cost. F holds the fractional
// columns still to round, R the violated rows, recomputed after each step, and both must be empty
// for a direct submission. If the steps run out or stall, the point goes to tryRoundedPoint or
// ziRound instead.
void HgPrimalHeuristics::shifting(const std::vector<double>& point) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  if (static_cast<int>(point.size()) != model.num_col_) return;
  const double tol = data.feasibilityTolerance;
  std::vector<double> x = point;
  std::vector<std::pair<int, double>> F = data.lpRelaxation.getFractionalIntegers();
  std::vector<std::tuple<int, int, double>> R = data.getInfeasibleRows(x);
  if (R.empty() && F.empty()) {
    data.trySolution(x, kSolutionSourceShifting);
    return;
  }
  // Steps at which a column that was not in F was shifted: positive stamps for upward moves,
  // negative ones for downward moves. Steps count from 1, so the sign is never lost on a zero.
  std::unordered_map<int, std::vector<int>> H;
  const double senseFactor = mipsolver.origModel->sense_ == ObjSense::kMinimize ? 1.0 : -1.0;
  auto inF = [&](int c) {
    for (size_t i = 0; i < F.size(); ++i)
      if (F[i].first == c) return static_cast<int>(i);
    return -1;
  };
  auto isInteger = [&](int c) { return model.integrality_[c] != HgVarType::kContinuous; };
  size_t nR = R.size();
  int t = 0, stall = 0;
  for (;;) {
    if (t > static_cast<int>(data.integerCols.size())) break;
    const int s = t + 1;
    bool progress = false;
    if (!R.empty()) {
      size_t chosen = R.size();
      // The first violated row containing a fractional column is preferred, since one move may
      // then both round and repair. If there is none, a row is drawn at random.
      for (size_t r = 0; r < R.size() && chosen == R.size(); ++r) {
        const int row = std::get<0>(R[r]);
        for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k)
          if (inF(data.rowIndex[k]) >= 0) {
            chosen = r;
            break;
          }
      }
      if (chosen == R.size()) chosen = R.size() > 1 ? static_cast<size_t>(random.integer(static_cast<int>(R.size()))) : 0;
      const int row = std::get<0>(R[chosen]);
      const int direction = std::get<1>(R[chosen]);
      const double violation = std::get<2>(R[chosen]);
      int bestCol = -1, bestDir = 0;
      double bestScore = kHgInf;
      for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k) {
        const int c = data.rowIndex[k];
        const double a = data.rowValue[k];
        if (model.col_lower_[c] == model.col_upper_[c]) continue;
        // A direction of 1 calls for less row activity and -1 for more. With direction -1 and a =
        // 2 the column must rise; with a = -2 it must fall.
        const int moveDir = direction * a < 0 ? 1 : (direction * a > 0 ? -1 : 0);
        if (moveDir == 0) continue;
        if (moveDir > 0 && std::fabs(model.col_upper_[c] - x[c]) <= tol) continue;
        if (moveDir < 0 && std::fabs(x[c] - model.col_lower_[c]) <= tol) continue;
        double score;
        if (inF(c) >= 0) {
          // Lower scores win. The locks counted are those against the opposite move, so 0 locks
          // give 0 and 3 give -0.75: a column that is hard to round the other way is favoured.
          const int L = moveDir > 0 ? data.downLocks[c] : data.upLocks[c];
          score = 1.0 / (L + 1) - 1;
        } else {
          auto it = H.find(c);
          if (it != H.end() && !it->second.empty()) {
            score = 0;
            // Earlier moves in the same direction are penalised, recent ones most. At step 8 a
            // stamp of 5 adds 1.1 to the power -3, about 0.75.
            for (int stamp : it->second)
              if ((stamp > 0) == (moveDir > 0)) score += std::pow(1.1, std::abs(stamp) - s);
          } else {
            // Without a history, the objective change per unit counts, with the sign turned for
            // maximisation so that lower is better. Integer columns then get 1 extra, which
            // favours continuous ones.
            score = moveDir > 0 ? senseFactor * model.col_cost_[c] : -senseFactor * model.col_cost_[c];
          }
          if (isInteger(c)) score += 1;
        }
        if (score < bestScore) {
          bestScore = score;
          bestCol = c;
          bestDir = moveDir;
        }
      }
      // If the columns of the row are all fixed, at their bound or without effect, nothing moves
      // and the step counts toward the stall limit.
      if (bestCol != -1) {
        const int fpos = inF(bestCol);
        if (fpos >= 0) {
          F.erase(F.begin() + fpos);
          x[bestCol] = bestDir > 0 ? std::ceil(x[bestCol] - tol) : std::floor(x[bestCol] + tol);
          progress = true;
        } else {
          double a = 0;
          for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k)
            if (data.rowIndex[k] == bestCol) a = data.rowValue[k];
          // An integer column moves by one unit to stay integral. A continuous one moves just far
          // enough to close the violation, 3 / 2 = 1.5 for a violation of 3 and a = 2, but at most
          // tol past its bound.
          if (bestDir > 0) {
            x[bestCol] = isInteger(bestCol) ? x[bestCol] + 1
                                            : std::min(model.col_upper_[bestCol] + tol, x[bestCol] + violation / std::fabs(a));
            H[bestCol].push_back(s);
          } else {
            x[bestCol] = isInteger(bestCol) ? x[bestCol] - 1
                                            : std::max(model.col_lower_[bestCol] - tol, x[bestCol] - violation / std::fabs(a));
            H[bestCol].push_back(-s);
          }
        }
      }
    } else {
      int bestKey = -1;
      double bestCost = kHgInf, bestValue = 0;
      size_t bestPos = 0;
      for (size_t i = 0; i < F.size(); ++i) {
        const int c = F[i].first;
        const double v = F[i].second;
        const double down = std::floor(v + tol), up = std::ceil(v - tol);
        // Rounding down is ranked by the up locks and rounding up by the down locks, so the choice
        // with most locks against its opposite goes first. Cost breaks ties, and starting bestKey
        // at -1 lets the first candidate in.
        const int downKey = data.upLocks[c], upKey = data.downLocks[c];
        const double downCost = model.col_cost_[c] * (down - v), upCost = model.col_cost_[c] * (up - v);
        if (downKey > bestKey || (downKey == bestKey && downCost < bestCost)) {
          bestKey = downKey;
          bestCost = downCost;
          bestValue = down;
          bestPos = i;
        }
        if (upKey > bestKey || (upKey == bestKey && upCost < bestCost)) {
          bestKey = upKey;
          bestCost = upCost;
          bestValue = up;
          bestPos = i;
        }
      }
      x[F[bestPos].first] = bestValue;
      F.erase(F.begin() + static_cast<long>(bestPos));
      progress = true;
    }
    R = data.getInfeasibleRows(x);
    const bool done = R.empty() && F.empty();
    // Fewer violated rows or a rounded column resets the stall count; six steps in a row with
    // neither end the loop.
    if (R.size() < nR || progress) {
      if (done) {
        data.trySolution(x, kSolutionSourceShifting);
        return;
      }
      stall = 0;
    } else {
      if (done) {
        data.trySolution(x, kSolutionSourceShifting);
        return;
      }
      if (++stall >= 6) break;
    }
    nR = R.size();
    t = s;
  }
  // Violated rows need the LP repair of tryRoundedPoint. If just fractional columns are left,
  // ziRound can use the remaining row slack.
  if (!R.empty())
    tryRoundedPoint(x, kSolutionSourceShifting);
  else if (!F.empty())
    ziRound(x);
  else
    data.trySolution(x, kSolutionSourceShifting);
}

}  // namespace vavo
