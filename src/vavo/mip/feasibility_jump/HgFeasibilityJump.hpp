#pragma once
// Feasibility jump: a weighted local search for integer-feasible points that needs no LP. Each step
// moves one variable to its jump value, the value that minimises the weighted distance to the
// feasible ranges of its constraints; at a local minimum the weights of the violated constraints (or
// of the objective) grow. Points with all constraints satisfied and a better objective are reported.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "vavo/io/HgIO.hpp"

namespace external_feasibilityjump {

enum class RowType : int { Equal = 0, LessEqual = 1, GreaterEqual = 2 };
enum class VarKind : int { Continuous = 0, Integer = 1 };
enum class CallbackControlFlow : int { Stop = 0, Continue = 1 };

struct IdxCoeff {
  uint32_t index;
  double coeff;
};

struct Var {
  VarKind kind;
  double lb;
  double ub;
  double objCoeff;
  std::vector<IdxCoeff> incidence;
};

// Minus the violation of a left-hand side value under a sense known at compile time (the loops over
// a constraint's terms). max(0, v) is v when v > 0 and 0 otherwise (NaN included): the branch-free
// violation, -0.0 on the satisfied side.
template <RowType sense>
double senseScore(double l, double rhs) {
  if constexpr (sense == RowType::Equal)
    return -std::abs(l - rhs);
  else if constexpr (sense == RowType::LessEqual)
    return -std::max(0.0, l - rhs);
  else
    return -std::max(0.0, rhs - l);
}

struct Constraint {
  RowType sense;
  double rhs;
  std::vector<IdxCoeff> terms;
  double weight = 1.0;
  double lhs;
  int violatedPos = -1;
  // Minus the violation of a left-hand side value.
  double score(double l) const {
    switch (sense) {
      case RowType::Equal: return senseScore<RowType::Equal>(l, rhs);
      case RowType::LessEqual: return senseScore<RowType::LessEqual>(l, rhs);
      default: return senseScore<RowType::GreaterEqual>(l, rhs);
    }
  }
};

struct Move {
  double value = 0;
  double score = 0;
  // value minus the variable's current value, kept beside the score: the term loops read both.
  double delta = 0;
};

struct Problem {
  double equalityTol;
  double violationTol;
  std::vector<Var> vars;
  std::vector<Constraint> constraints;
  std::vector<double> assignment;
  std::vector<uint32_t> violated;
  bool relaxedContinuous = false;
  uint64_t nonzeroCount = 0;
  double objective;
  void addConstraint(RowType sense, double rhs, int count, const int* indices, const double* coefficients, int relax);
};

struct JumpMove {
  double equalityTol;
  std::vector<Move> moves;
  std::vector<std::pair<double, double>> breakpoints;
  void updateValue(const Problem& problem, uint32_t var);
};

struct FJStatus {
  uint64_t totalEffort;
  uint64_t effortSinceImprovement;
  int numVars;
  double objective;
  const double* solution;
};

class FeasibilityJumpSolver {
 public:
  FeasibilityJumpSolver(uint32_t seed, int verbosity, double equalityTol, double violationTol,
                        const vavo::HgLogOptions* logOptions);
  int addVariable(VarKind kind, double lb, double ub, double objCoeff);
  Problem& getProblem() { return problem; }
  void solve(const double* initialValues, const std::function<CallbackControlFlow(FJStatus)>& callback);

 private:
  double moveScore(uint32_t var, double value) const;
  // Inline: called once per term of every constraint a move touches.
  void updateGood(uint32_t var) {
    // One test for the common case that the state stays: the sign of a score is hard to predict.
    if ((jumpMove.moves[var].score > 0) != (goodPos[var] != -1)) flipGood(var);
  }
  // Enters var into goodVars or takes it out, whichever its score asks for.
  void flipGood(uint32_t var) {
    int& pos = goodPos[var];
    if (jumpMove.moves[var].score > 0) {
      pos = static_cast<int>(goodVars.size());
      goodVars.push_back(var);
    } else {
      const uint32_t last = goodVars.back();
      goodVars[pos] = last;
      goodPos[last] = pos;
      pos = -1;
      goodVars.pop_back();
    }
  }
  // Inline: called once per constraint a move touches.
  void updateViolated(uint32_t ci) {
    Constraint& c = problem.constraints[ci];
    const bool violated = c.score(c.lhs) < -problem.violationTol;
    if (violated && c.violatedPos == -1) {
      c.violatedPos = static_cast<int>(problem.violated.size());
      problem.violated.push_back(ci);
    } else if (!violated && c.violatedPos != -1) {
      const uint32_t last = problem.violated.back();
      problem.violated[c.violatedPos] = last;
      problem.constraints[last].violatedPos = c.violatedPos;
      c.violatedPos = -1;
      problem.violated.pop_back();
    }
  }
  template <RowType sense>
  void updateTermScores(const Constraint& c, uint32_t var, double oldLhs, double newLhs);
  template <RowType sense>
  void bumpTermScores(const Constraint& c, double inc);
  double uniform();
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng()) % n; }
  // The same remainder as pick(n) by a multiplication with a precomputed inverse (exact for any
  // 32-bit draw and divisor): the sampling loop draws up to 25 times for one divisor.
  static uint64_t pickInverse(uint32_t n) { return UINT64_C(0xFFFFFFFFFFFFFFFF) / n + 1; }
  uint32_t pick(uint32_t n, uint64_t inverse) {
    const uint64_t low = inverse * static_cast<uint32_t>(rng());
    return static_cast<uint32_t>((static_cast<__uint128_t>(low) * n) >> 64);
  }
  bool poll(const std::function<CallbackControlFlow(FJStatus)>& callback, bool withPoint);
  uint32_t chooseVariable(bool& haveVar);
  void applyMove(uint32_t var);
  void bumpWeights();
  void recomputeVar(uint32_t var);

  int verbosity;
  Problem problem;
  JumpMove jumpMove;
  std::vector<uint32_t> goodVars;
  std::vector<int> goodPos;
  std::mt19937 rng;
  double bestObjective;
  double objectiveWeight = 0.0;
  uint64_t bestViolationCount;
  uint64_t effortAtLastCallback = 0;
  uint64_t effortAtLastImprovement = 0;
  int64_t effortAtLastLog = 0;
  uint64_t totalEffort = 0;
  double weightUpdateDecay = 1.0;
  double weightIncrement = 1.0;
  uint64_t bumpCount = 0;
  bool headerPending = true;
  double randomGoodVarProbability = 0.001;
  double randomTermProbability = 0.01;
  uint64_t sampleSize = 25;
  int logStepInterval = 100000;
  int headerPeriod = 50;
  uint64_t logEffortInterval = 50000000;
  double minRelativeImprovement = 1e-4;
  const vavo::HgLogOptions* logOptions;
};

}  // namespace external_feasibilityjump
