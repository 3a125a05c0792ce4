// Self-subsuming resolution (letter r): when D without ~x is inside C without x, the resolvent
// on x is C without x, so x leaves C; never on label variables, only among hard clauses.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// One pair step; true when it changed something.
bool ssrPair(Preprocessor& p, int c, int d, int v) {
  ProblemInstance& in = p.instance;
  const int pl = 2 * v, nl = 2 * v + 1;
  if (in.clauseRemoved[c] || in.clauseRemoved[d]) return false;
  const ClauseMP& C = in.clauses[c];
  const ClauseMP& D = in.clauses[d];
  if (!C.isHard() || !D.isHard() || !hasLit(C.lits, pl) || !hasLit(D.lits, nl)) return false;
  bool dInC = D.lits.size() <= C.lits.size() && isSubsetOfSkipVar(D.lits, C.lits, v);
  bool cInD = C.lits.size() <= D.lits.size() && isSubsetOfSkipVar(C.lits, D.lits, v);
  if (dInC && cInD) {
    in.removeLiteralFromClause(pl, c, true);
    in.removeClause(d);
    p.log.removeLiteral(1);
    p.log.removeClause(1);
    return true;
  }
  if (dInC) {
    in.removeLiteralFromClause(pl, c, true);
    p.log.removeLiteral(1);
    return true;
  }
  if (cInD) {
    in.removeLiteralFromClause(nl, d, true);
    p.log.removeLiteral(1);
    return true;
  }
  return false;
}

int trySSRVar(Preprocessor& p, int v, bool useAmsLex) {
  ProblemInstance& in = p.instance;
  if (in.labelMask[v] != 0) return 0;
  const zr::zr_vector<int> P = in.litClauses[2 * v];
  const zr::zr_vector<int> N = in.litClauses[2 * v + 1];
  if (P.empty() || N.empty()) return 0;
  int changes = 0;
  if (!useAmsLex) {
    for (int c : P)
      for (int d : N)
        if (ssrPair(p, c, d, v)) ++changes;
    return changes;
  }
  auto cands = p.amsLex.amsLexSSR(P, N, v);
  for (int c : cands.first)
    for (int d : N)
      if (ssrPair(p, c, d, v)) ++changes;
  for (int d : cands.second)
    for (int c : P)
      if (ssrPair(p, c, d, v)) ++changes;
  return changes;
}

bool useAmsLexFor(const Preprocessor& p, int v) {
  const ProblemInstance& in = p.instance;
  const auto& P = in.litClauses[2 * v];
  const auto& N = in.litClauses[2 * v + 1];
  uint64_t prod = static_cast<uint64_t>(P.size()) * N.size();
  if (prod <= p.opt.SSR_Lim) return false;
  size_t n = P.size() + N.size(), total = 0;
  for (int c : P) total += in.clauses[c].lits.size();
  for (int c : N) total += in.clauses[c].lits.size();
  size_t m = total / n;
  if (m <= static_cast<size_t>(p.opt.SSR_HashLim)) return false;  // hash route: pairwise here
  if (m >= static_cast<size_t>(p.opt.SSR_AmsLexLim)) return true;
  return n * m > static_cast<size_t>(p.opt.SSR_HashAmsLexLim2);
}

}  // namespace

int Preprocessor::doSSR() {
  TechniqueScope scope(*this, kSSR);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("SSR");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  int count = 0;
  const int skip = opt.skipTechnique;
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k) {
      int v = cand[rng.pick_vector_index(cand.size())];
      count += trySSRVar(*this, v, useAmsLexFor(*this, v));
    }
    if (count == 0) return 0;
  }
  for (int v : cand) {
    if (!scope.more()) break;
    count += trySSRVar(*this, v, useAmsLexFor(*this, v));
  }
  return count;
}

bool Preprocessor::doSSR2() {
  for (int v = 0; v < instance.varCount; ++v) {
    if (trySSRVar(*this, v, false) != 0) {
      ZR_LOGF(error, mxpr, "doSSR2", "fail SSR = %d", v + 1);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
