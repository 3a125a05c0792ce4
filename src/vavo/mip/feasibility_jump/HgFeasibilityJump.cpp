// The feasibility-jump search: jump values, move scores, weights and the main loop.
#include "vavo/mip/feasibility_jump/HgFeasibilityJump.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ssb.hpp"

namespace external_feasibilityjump {

namespace {

// Finiteness limit: fabs(v) <= kMaxDouble is false for both infinities and for NaN.
constexpr double kMaxDouble = std::numeric_limits<double>::max();

}  // namespace

// Stores the row twice, as terms of the constraint and as incidence entries of its columns;
// applyMove walks from one to the other, so the two must stay in step. The variables must exist
// already because vars is indexed directly. Empty rows are dropped.
void Problem::addConstraint(RowType sense, double rhs, int count, const int* indices, const double* coefficients,
                            int) {
  if (count <= 0) return;
  Constraint c;
  c.sense = sense;
  c.rhs = rhs;
  c.terms.reserve(count);
  c.lhs = std::nan("");
  // Taken before the push_back at the end, so it is the position the constraint is about to get.
  const uint32_t index = static_cast<uint32_t>(constraints.size());
  for (int k = 0; k < count; ++k) {
    c.terms.push_back(IdxCoeff{static_cast<uint32_t>(indices[k]), coefficients[k]});
    vars[indices[k]].incidence.push_back(IdxCoeff{index, coefficients[k]});
  }
  nonzeroCount += static_cast<uint64_t>(count);
  constraints.push_back(std::move(c));
}

// With the other variables fixed, the weighted violation is a convex piecewise linear function of
// this variable. Its slope changes are collected as breakpoints, sorted and swept from the left
// for the cheapest value that differs from the current one. Needs up-to-date c.lhs values, and
// leaves the score to the caller.
void JumpMove::updateValue(const Problem& problem, uint32_t var) {
  breakpoints.clear();
  const Var& v = problem.vars[var];
  const double x = problem.assignment[var];
  const double e = equalityTol;
  double slope = 0;
  for (const IdxCoeff& ic : v.incidence) {
    const Constraint& c = problem.constraints[ic.index];
    const double a = ic.coeff;
    // What the other terms of the row contribute; the row holds while r + a * t stays inside a
    // piece.
    const double r = c.lhs - a * x;
    double pieces[3][2];
    int numPieces = 0;
    const double inf = std::numeric_limits<double>::infinity();
    if (c.sense == RowType::LessEqual) {
      pieces[numPieces][0] = -inf;
      pieces[numPieces++][1] = c.rhs;
    } else if (c.sense == RowType::GreaterEqual) {
      pieces[numPieces][0] = c.rhs;
      pieces[numPieces++][1] = inf;
    } else {
      // An equality is split into three pieces meeting at rhs. For a continuous variable that
      // meets rhs at t = 2.5 strictly inside its bounds, they give slope -2w before 2.5 and +2w
      // after. For an integer one the middle piece is empty, leaving -w up to 2, flat to 3, then
      // +w.
      pieces[numPieces][0] = -inf;
      pieces[numPieces++][1] = c.rhs;
      pieces[numPieces][0] = c.rhs;
      pieces[numPieces++][1] = c.rhs;
      pieces[numPieces][0] = c.rhs;
      pieces[numPieces++][1] = inf;
    }
    for (int p = 0; p < numPieces; ++p) {
      double t1 = (pieces[p][0] - r) * (1.0 / a);
      double t2 = (pieces[p][1] - r) * (1.0 / a);
      // A negative coefficient reverses the interval: -2t <= 4 with r = 0 first gives t1 = +inf
      // and t2 = -2, and the swap makes it [-2, inf).
      if (a < 0) std::swap(t1, t2);
      if (v.kind == VarKind::Integer) {
        // Rounds inwards to integers, with e absorbing rounding noise: with e = 1e-5 an upper end
        // of 2.999999 still gives 3, not 2.
        t1 = std::ceil(t1 - e);
        t2 = std::floor(t2 + e);
      }
      // No integer lies inside the piece, so it adds no slope.
      if (t1 > t2) continue;
      const double w = c.weight;
      // Left of t1 the violation falls, so the starting slope loses w and regains it at t1. A t1
      // at or beyond the upper bound is never reached and needs no breakpoint.
      if (t1 > v.lb) {
        slope -= w;
        if (t1 < v.ub) breakpoints.emplace_back(t1, w);
      }
      // Right of t2 the violation rises: from the very start if t2 is not above the lower bound,
      // otherwise from a breakpoint at t2.
      if (t2 <= v.lb)
        slope += w;
      else if (t2 < v.ub)
        breakpoints.emplace_back(t2, w);
    }
  }
  // Finite bounds enter with zero slope change, purely as candidate values. The other breakpoints
  // lie strictly between the bounds, so the chosen value cannot leave them.
  if (std::fabs(v.lb) <= kMaxDouble) breakpoints.emplace_back(v.lb, 0.0);
  if (std::fabs(v.ub) <= kMaxDouble) breakpoints.emplace_back(v.ub, 0.0);
  if (breakpoints.empty()) {
    moves[var].value = x;
    moves[var].delta = x - x;  // value minus x as the term loops would form it: NaN for an infinite x
    return;
  }
  std::sort(breakpoints.begin(), breakpoints.end());
  // Costs are relative to the first breakpoint, which is enough because only differences are
  // compared.
  double best = breakpoints[0].first, bestCost = 0, cost = 0, prev = breakpoints[0].first;
  for (const auto& [p, w] : breakpoints) {
    cost += (p - prev) * slope;
    slope += w;
    prev = p;
    // A best value equal to x is replaced by the next breakpoint even if that costs more, so the
    // jump really moves. A binary at 0 with breakpoints 0 and 1 therefore gets 1.
    if (std::fabs(best - x) < e) {
      best = p;
      bestCost = cost;
    } else if (std::fabs(p - x) >= e && cost < bestCost) {
      best = p;
      bestCost = cost;
    }
    // Weights only raise the slope, so once it is non-negative no later breakpoint can be cheaper.
    // The sweep goes on while best is still the current value.
    if (std::fabs(best - x) >= e && slope >= 0) break;
  }
  moves[var].value = best;
  moves[var].delta = best - x;
}

FeasibilityJumpSolver::FeasibilityJumpSolver(uint32_t seed, int verb, double equalityTol, double violationTol,
                                             const vavo::HgLogOptions* log)
    : verbosity(verb),
      rng(seed),
      bestObjective(std::numeric_limits<double>::infinity()),
      bestViolationCount(std::numeric_limits<uint64_t>::max()),
      logOptions(log) {
  problem.equalityTol = equalityTol;
  problem.violationTol = violationTol;
  problem.objective = std::nan("");
  jumpMove.equalityTol = equalityTol;
}

// The new variable starts at its lower bound, which solve keeps when it gets no initial values; a
// goodPos of -1 means not in goodVars.
int FeasibilityJumpSolver::addVariable(VarKind kind, double lb, double ub, double objCoeff) {
  const int index = static_cast<int>(problem.vars.size());
  goodPos.push_back(-1);
  problem.vars.push_back(Var{kind, lb, ub, objCoeff, {}});
  problem.assignment.push_back(lb);
  return index;
}

// Joins two draws, the second as the high part, into a number in [0, 1). The sum can round up to
// 2^64, which would give exactly 1, hence the step down to the next smaller double.
double FeasibilityJumpSolver::uniform() {
  const uint64_t x1 = rng();
  const uint64_t x2 = rng();
  const double u = (static_cast<double>(x1) + static_cast<double>(x2) * 4294967296.0) * 0x1p-64;
  return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}

// Computes the score from scratch out of the current weights and left-hand sides. updateTermScores
// and bumpTermScores adjust this same sum incrementally, so a change to the formula must be made
// in all of them.
double FeasibilityJumpSolver::moveScore(uint32_t var, double value) const {
  const Var& v = problem.vars[var];
  const double delta = value - problem.assignment[var];
  double score = objectiveWeight * v.objCoeff * delta;
  for (const IdxCoeff& ic : v.incidence) {
    const Constraint& c = problem.constraints[ic.index];
    score += c.weight * (c.score(c.lhs + ic.coeff * delta) - c.score(c.lhs));
  }
  return score;
}

// The order matters: the score belongs to the new jump value, and membership in goodVars depends
// on the new score.
void FeasibilityJumpSolver::recomputeVar(uint32_t var) {
  totalEffort += problem.vars[var].incidence.size();
  jumpMove.updateValue(problem, var);
  jumpMove.moves[var].score = moveScore(var, jumpMove.moves[var].value);
  updateGood(var);
}

// Returns false when the search must stop. Without a point the callback runs only after more than
// 500000 further units of effort. A passed point refers to the live assignment, which later moves
// overwrite, so a callback that keeps it must copy it.
bool FeasibilityJumpSolver::poll(const std::function<CallbackControlFlow(FJStatus)>& callback, bool withPoint) {
  const bool call = (withPoint && !problem.assignment.empty()) || totalEffort - effortAtLastCallback > 500000;
  if (!call) return true;
  if (verbosity > 1 && logOptions) vavo::hgLogDev(*logOptions, vavo::HgLogType::kDetailed, "Feasibilty Jump : calling user termination.\n");
  effortAtLastCallback = totalEffort;
  FJStatus status{totalEffort, totalEffort - effortAtLastImprovement, static_cast<int>(problem.vars.size()),
                  problem.objective, withPoint ? problem.assignment.data() : nullptr};
  if (callback(status) == CallbackControlFlow::Stop) {
    if (verbosity > 1 && logOptions) vavo::hgLogDev(*logOptions, vavo::HgLogType::kDetailed, "Feasibilty Jump : quitting.\n");
    return false;
  }
  return true;
}

// The score change of every other term of a constraint whose left-hand side moved from oldLhs to
// newLhs.
template <RowType sense>
void FeasibilityJumpSolver::updateTermScores(const Constraint& c, uint32_t var, double oldLhs, double newLhs) {
  const double rhs = c.rhs;
  const double scoreNew = senseScore<sense>(newLhs, rhs), scoreOld = senseScore<sense>(oldLhs, rhs);
  const double weight = c.weight;
  // Local pointers and the score in a register: goodPos never grows during the search.
  Move* moves = jumpMove.moves.data();
  const int* position = goodPos.data();
  for (const IdxCoeff& term : c.terms) {
    const uint32_t k = term.index;
    // The moved variable is skipped because applyMove recomputes its jump and score once all rows
    // are updated.
    if (k == var) continue;
    const double d = term.coeff * moves[k].delta;
    // Swaps this row's old share of the score, weight * (score at oldLhs + d minus score at
    // oldLhs), for the same difference at newLhs. The other variables keep their jump values; only
    // their scores change.
    const double score = moves[k].score + weight * ((senseScore<sense>(newLhs + d, rhs) - scoreNew) -
                                                    (senseScore<sense>(oldLhs + d, rhs) - scoreOld));
    moves[k].score = score;
    // Touches the list only when the sign of the score and the membership disagree.
    if ((score > 0) != (position[k] != -1)) flipGood(k);
  }
}

// The score change of every term of a violated constraint whose weight grew by inc.
template <RowType sense>
void FeasibilityJumpSolver::bumpTermScores(const Constraint& c, double inc) {
  const double rhs = c.rhs, lhs = c.lhs;
  const double scoreNow = senseScore<sense>(lhs, rhs);
  Move* moves = jumpMove.moves.data();
  const int* position = goodPos.data();
  for (const IdxCoeff& term : c.terms) {
    const uint32_t k = term.index;
    const double d = term.coeff * moves[k].delta;
    // The left-hand side has not moved, so only the added weight contributes: inc times the row's
    // score difference, not the full c.weight.
    const double score = moves[k].score + inc * (senseScore<sense>(lhs + d, rhs) - scoreNow);
    moves[k].score = score;
    if ((score > 0) != (position[k] != -1)) flipGood(k);
  }
}

// Carries out the stored jump and brings the objective, left-hand sides, violated list and
// neighbouring scores up to date by differences, which avoids summing whole rows again.
void FeasibilityJumpSolver::applyMove(uint32_t var) {
  Var& v = problem.vars[var];
  const double newValue = jumpMove.moves[var].value;
  const double delta = newValue - problem.assignment[var];
  problem.assignment[var] = newValue;
  problem.objective += delta * v.objCoeff;
  uint64_t count = 0;
  for (const IdxCoeff& ic : v.incidence) {
    Constraint& c = problem.constraints[ic.index];
    const double oldLhs = c.lhs;
    const double newLhs = delta * ic.coeff + oldLhs;
    c.lhs = newLhs;
    // Must follow the assignment to c.lhs, from which the violation is judged.
    updateViolated(ic.index);
    count += c.terms.size();
    switch (c.sense) {
      case RowType::Equal: updateTermScores<RowType::Equal>(c, var, oldLhs, newLhs); break;
      case RowType::LessEqual: updateTermScores<RowType::LessEqual>(c, var, oldLhs, newLhs); break;
      default: updateTermScores<RowType::GreaterEqual>(c, var, oldLhs, newLhs); break;
    }
  }
  totalEffort += count + v.incidence.size();
  // Comes last because the new jump needs the final left-hand side of every row of the variable.
  jumpMove.updateValue(problem, var);
  jumpMove.moves[var].score = moveScore(var, jumpMove.moves[var].value);
  updateGood(var);
}

// Called when no variable has a positive score. Raising the weight of the violated rows, or of the
// objective if there are none, changes the scores so that the search can leave the local minimum.
void FeasibilityJumpSolver::bumpWeights() {
  if (verbosity > 1 && logOptions) vavo::hgLogDev(*logOptions, vavo::HgLogType::kDetailed, "Feasibilty Jump : Reached a local minimum.\n");
  ++bumpCount;
  const double inc = weightIncrement;
  bool rescale = false;
  uint64_t count = 0;
  if (!problem.violated.empty()) {
    for (uint32_t ci : problem.violated) {
      Constraint& c = problem.constraints[ci];
      c.weight += inc;
      // Only noted here; scaling inside the loop would mix old and new scales, since inc is still
      // in the old one.
      if (c.weight > 1e20) rescale = true;
      count += c.terms.size();
      switch (c.sense) {
        case RowType::Equal: bumpTermScores<RowType::Equal>(c, inc); break;
        case RowType::LessEqual: bumpTermScores<RowType::LessEqual>(c, inc); break;
        default: bumpTermScores<RowType::GreaterEqual>(c, inc); break;
      }
    }
  } else {
    objectiveWeight += inc;
    if (objectiveWeight > 1e20) rescale = true;
    count += problem.vars.size();
    for (uint32_t j = 0; j < problem.vars.size(); ++j)
      jumpMove.moves[j].score += inc * problem.vars[j].objCoeff * jumpMove.moves[j].delta;
  }
  // A decay below 1 makes each increment larger than the last, so recent violations count more
  // than old ones.
  weightIncrement = inc / weightUpdateDecay;
  if (rescale) {
    // All weights and the increment shrink by the same factor, which keeps their ratios: 2e20
    // becomes 2. The scores were built with the old weights and are therefore recomputed.
    weightIncrement *= 1e-20;
    objectiveWeight *= 1e-20;
    for (Constraint& c : problem.constraints) c.weight *= 1e-20;
    count += problem.constraints.size();
    for (uint32_t j = 0; j < problem.vars.size(); ++j) recomputeVar(j);
  }
  totalEffort += count;
}

// Picks from goodVars while there are any, either at random or as the best of a small sample.
// Otherwise it bumps the weights and takes a term of a random violated row, or any variable when
// no row is violated.
uint32_t FeasibilityJumpSolver::chooseVariable(bool& haveVar) {
  haveVar = true;
  if (!goodVars.empty()) {
    if (uniform() < randomGoodVarProbability) return goodVars[pick(static_cast<uint32_t>(goodVars.size()))];
    // Draws are made with replacement, so the sample bounds the work per step but may contain
    // repeats.
    const uint64_t s = std::min<uint64_t>(sampleSize, goodVars.size());
    totalEffort += s;
    const uint32_t size = static_cast<uint32_t>(goodVars.size());
    const uint64_t inverse = pickInverse(size);
    uint32_t best = goodVars[pick(size, inverse)];
    double bestScore = jumpMove.moves[best].score;
    for (uint64_t k = 1; k < s; ++k) {
      const uint32_t v = goodVars[pick(size, inverse)];
      if (jumpMove.moves[v].score > bestScore) {
        best = v;
        bestScore = jumpMove.moves[v].score;
      }
    }
    return best;
  }
  bumpWeights();
  if (!problem.violated.empty()) {
    const Constraint& c = problem.constraints[problem.violated[pick(static_cast<uint32_t>(problem.violated.size()))]];
    if (uniform() < randomTermProbability) return c.terms[pick(static_cast<uint32_t>(c.terms.size()))].index;
    bool found = false;
    uint32_t best = 0;
    double bestScore = 0;
    // The best term is taken even when its score is not positive, so the step may worsen the total
    // in order to change a violated row.
    for (const IdxCoeff& term : c.terms) {
      const double s = jumpMove.moves[term.index].score;
      // Written so that NaN fails the test as well as minus infinity.
      if (!(s >= -kMaxDouble)) continue;
      if (!found || s > bestScore) {
        best = term.index;
        bestScore = s;
        found = true;
      }
    }
    // Only after an arithmetic overflow no term has a finite score: take the first one then.
    if (!found) best = c.terms.front().index;
    return best;
  }
  return pick(static_cast<uint32_t>(problem.vars.size()));
}

// Builds the state in dependency order: assignment, objective, left-hand sides with the violated
// list, then jumps and scores. Each step then polls, reports improvements and applies one move. It
// ends when the callback stops it, when there are no variables or at the step limit; solutions
// leave only through the callback.
void FeasibilityJumpSolver::solve(const double* initialValues,
                                  const std::function<CallbackControlFlow(FJStatus)>& callback) {
  if (verbosity > 0)
    vavo::inner_log_i(zr::ssb("Feasibilty Jump : starting solve weightUpdateDecay = %g, relaxContinuous = %d",
                              weightUpdateDecay, problem.relaxedContinuous ? 1 : 0)
                          .c_str());
  if (initialValues != nullptr)
    for (size_t j = 0; j < problem.vars.size(); ++j) problem.assignment[j] = initialValues[j];
  problem.objective = 0;
  for (size_t j = 0; j < problem.vars.size(); ++j) problem.objective += problem.vars[j].objCoeff * problem.assignment[j];
  problem.violated.clear();
  for (uint32_t ci = 0; ci < problem.constraints.size(); ++ci) {
    Constraint& c = problem.constraints[ci];
    c.lhs = 0;
    for (const IdxCoeff& term : c.terms) c.lhs += term.coeff * problem.assignment[term.index];
    // The violated list was just cleared, so a position left from an earlier solve must be reset
    // before updateViolated.
    c.violatedPos = -1;
    updateViolated(ci);
  }
  jumpMove.moves.resize(problem.vars.size());
  totalEffort += problem.nonzeroCount;
  goodVars.clear();
  for (uint32_t j = 0; j < problem.vars.size(); ++j) {
    goodPos[j] = -1;
    recomputeVar(j);
  }
  // Starts negative so that the first step can already log; the comparison below is signed for
  // that reason.
  effortAtLastLog = -static_cast<int64_t>(logEffortInterval);
  int rowCount = 0;
  for (int step = 0; step < std::numeric_limits<int>::max(); ++step) {
    if (!poll(callback, false)) return;
    if (step % logStepInterval == 0 && static_cast<int64_t>(totalEffort) > effortAtLastLog + static_cast<int64_t>(logEffortInterval) &&
        verbosity > 0) {
      if (headerPending) {
        vavo::inner_log_i(
            "Feasibilty Jump :        step  violations     good    bumps       effort (per step)          Objective");
        rowCount = 0;
      }
      vavo::inner_log_i(zr::ssb("Feasibilty Jump :  %10d    %8zd   %6zd %8zd %12zd    %6zd          %10.4g", step,
                                static_cast<ssize_t>(problem.violated.size()), static_cast<ssize_t>(goodVars.size()),
                                static_cast<ssize_t>(bumpCount), static_cast<ssize_t>(totalEffort),
                                static_cast<ssize_t>(step > 0 ? totalEffort / step : 0), problem.objective)
                            .c_str());
      ++rowCount;
      effortAtLastLog = static_cast<int64_t>(totalEffort);
      headerPending = rowCount == headerPeriod;
    }
    if (problem.violated.size() < bestViolationCount) {
      bestViolationCount = problem.violated.size();
      effortAtLastImprovement = totalEffort;
    }
    if (problem.violated.empty() && problem.objective < bestObjective) {
      // The gain is relative once the objective exceeds 1 in size: going from 200 to 199 gives
      // 1/199, about 0.005. The first feasible point has an infinite gain. A rejected gain leaves
      // bestObjective alone, so small gains can add up.
      double improvement = bestObjective - problem.objective;
      if (std::fabs(problem.objective) > 1) improvement /= std::fabs(problem.objective);
      if (improvement > minRelativeImprovement) {
        effortAtLastImprovement = totalEffort;
        bestObjective = problem.objective;
        if (!poll(callback, true)) return;
        if (verbosity > 0) headerPending = true;
      }
    }
    // Must precede chooseVariable, which would otherwise draw from an empty range.
    if (problem.vars.empty()) return;
    bool haveVar = false;
    const uint32_t var = chooseVariable(haveVar);
    applyMove(var);
  }
}

}  // namespace external_feasibilityjump
