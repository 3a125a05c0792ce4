// Blocked clause elimination (letter b): a hard clause with a non-label literal a whose every
// resolvent on a is a tautology goes; the trace makes a true again when the clause is false.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// Some literal of c other than a has its complement in d.
bool clashes(const zr::zr_vector<int>& c, const zr::zr_vector<int>& d, int a) {
  for (int l : c)
    if (l != a && hasLit(d, l ^ 1)) return true;
  return false;
}

// Labels are never tried, so every clause met here is hard (soft clauses are label units).
bool isBlockedOn(const ProblemInstance& in, int c, int a) {
  for (int d : in.litClauses[a ^ 1])
    if (!clashes(in.clauses[c].lits, in.clauses[d].lits, a)) return false;
  return true;
}

}  // namespace

// Removes every clause blocked on a, all judged on the instance as it was at entry.
int Preprocessor::tryBCE(int a) {
  ProblemInstance& in = instance;
  zr::zr_vector<int> blocked;
  for (int c : in.litClauses[a])
    if (isBlockedOn(in, c, a)) blocked.push_back(c);
  for (int c : blocked) {
    trace.BCE(a, in.clauses[c].lits);
    in.removeClause(c);
  }
  log.removeClause(static_cast<int>(blocked.size()));
  return static_cast<int>(blocked.size());
}

int Preprocessor::doBCE() {
  TechniqueScope scope(*this, kBCE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("BCE");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  auto handle = [&](int v) {
    if (instance.labelMask[v] != 0) return 0;
    const int n = tryBCE(2 * v + 1);
    return n + tryBCE(2 * v);
  };
  int sum = 0;
  const int skip = opt.skipTechnique;
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k) sum += handle(cand[rng.pick_vector_index(cand.size())]);
    if (sum == 0) return 0;
  }
  for (int v : cand) {
    if (!scope.more()) break;
    sum += handle(v);
  }
  return sum;
}

bool Preprocessor::doBCE2() {
  for (int a = 0; a < 2 * instance.varCount; ++a) {
    const int v = a >> 1;
    if (instance.labelMask[v] != 0 || instance.isVarRemoved(v)) continue;
    if (tryBCE(a) != 0) {
      ZR_LOGF(error, mxpr, "doBCE2", "tryBCE != 0   (lit = %d)", a);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
