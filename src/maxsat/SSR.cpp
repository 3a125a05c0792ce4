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

// Hash route: a unit clause fixes the variable; otherwise each clause of one side meets the
// clauses of the other side whose signature (literals not of v) lies inside its own.
int trySSRHash(Preprocessor& p, int v) {
  ProblemInstance& in = p.instance;
  const zr::zr_vector<int> P = in.litClauses[2 * v];
  const zr::zr_vector<int> N = in.litClauses[2 * v + 1];
  for (int c : P)
    if (in.clauses[c].lits.size() == 1 && in.clauses[c].isHard()) return p.setVariable(v, true);
  for (int d : N)
    if (in.clauses[d].lits.size() == 1 && in.clauses[d].isHard()) return p.setVariable(v, false);
  const int b = SignatureBuckets::bitsFor(std::max(P.size(), N.size()));
  int changes = 0;
  SignatureBuckets buckets;
  buckets.file(in, N, b, v);
  for (int c : P) {
    const uint32_t s = SignatureBuckets::signature(in.clauses[c].lits, b, v);
    buckets.forSubsets(s, [&](int d) { changes += ssrPair(p, c, d, v) ? 1 : 0; });
  }
  buckets.file(in, P, b, v);
  for (int d : N) {
    if (in.clauseRemoved[d]) continue;
    const uint32_t s = SignatureBuckets::signature(in.clauses[d].lits, b, v);
    buckets.forSubsets(s, [&](int c) { changes += ssrPair(p, c, d, v) ? 1 : 0; });
  }
  return changes;
}

int trySSRVar(Preprocessor& p, int v, int route) {
  ProblemInstance& in = p.instance;
  if (in.labelMask[v] != 0) return 0;
  const zr::zr_vector<int> P = in.litClauses[2 * v];
  const zr::zr_vector<int> N = in.litClauses[2 * v + 1];
  if (P.empty() || N.empty()) return 0;
  if (route == 1) return trySSRHash(p, v);
  int changes = 0;
  if (route == 0) {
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

// 0 pairwise, 1 hash, 2 AMS-Lex.
int routeFor(const Preprocessor& p, int v) {
  const ProblemInstance& in = p.instance;
  const auto& P = in.litClauses[2 * v];
  const auto& N = in.litClauses[2 * v + 1];
  uint64_t prod = static_cast<uint64_t>(P.size()) * N.size();
  if (P.empty() || N.empty() || prod <= p.opt.SSR_Lim) return 0;
  size_t n = P.size() + N.size(), total = 0;
  for (int c : P) total += in.clauses[c].lits.size();
  for (int c : N) total += in.clauses[c].lits.size();
  size_t m = total / n;
  if (m <= static_cast<size_t>(p.opt.SSR_HashLim)) return 1;
  if (m >= static_cast<size_t>(p.opt.SSR_AmsLexLim)) return 2;
  return n * m > static_cast<size_t>(p.opt.SSR_HashAmsLexLim2) ? 2 : 1;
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
      count += trySSRVar(*this, v, routeFor(*this, v));
    }
    if (count == 0) return 0;
  }
  for (int v : cand) {
    if (!scope.more()) break;
    count += trySSRVar(*this, v, routeFor(*this, v));
  }
  return count;
}

bool Preprocessor::doSSR2() {
  for (int v = 0; v < instance.varCount; ++v) {
    if (trySSRVar(*this, v, 0) != 0) {
      ZR_LOGF(error, mxpr, "doSSR2", "fail SSR = %d", v + 1);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
