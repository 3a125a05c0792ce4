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

bool isBlockedOn(const ProblemInstance& in, int c, int a) {
  for (int d : in.litClauses[a ^ 1]) {
    if (!in.clauses[d].isHard()) return false;
    if (!clashes(in.clauses[c].lits, in.clauses[d].lits, a)) return false;
  }
  return true;
}

// Removes the blocked clauses of literal a; returns how many.
int tryBCELit(Preprocessor& p, int a) {
  ProblemInstance& in = p.instance;
  if (in.labelMask[a >> 1] != 0) return 0;
  int removed = 0;
  const zr::zr_vector<int> occ = in.litClauses[a];
  for (int c : occ) {
    if (in.clauseRemoved[c] || !in.clauses[c].isHard()) continue;
    if (!isBlockedOn(in, c, a)) continue;
    p.trace.BCE(a, in.clauses[c].lits);
    in.removeClause(c);
    ++removed;
  }
  return removed;
}

}  // namespace

int Preprocessor::doBCE() {
  TechniqueScope scope(*this, kBCE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedLiterals("BCE");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) {
      return instance.litClauses[x ^ 1].size() < instance.litClauses[y ^ 1].size();
    });
  int sum = 0;
  const int skip = opt.skipTechnique;
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k) sum += tryBCELit(*this, cand[rng.pick_vector_index(cand.size())]);
    if (sum == 0) return 0;
  }
  for (int a : cand) {
    if (!scope.more()) break;
    sum += tryBCELit(*this, a);
  }
  log.removeClause(sum);
  return sum;
}

bool Preprocessor::doBCE2() {
  for (int a = 0; a < 2 * instance.varCount; ++a) {
    if (tryBCELit(*this, a) != 0) {
      ZR_LOGF(error, mxpr, "doBCE2", "fail BCE = %d", printedLit(a));
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
