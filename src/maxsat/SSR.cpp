// Self-subsuming resolution (letter r): when D without ~x is inside C without x, the resolvent
// on x is C without x, so x leaves C. Never on label variables; every other variable occurs in
// hard clauses only (soft clauses are label units).
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

bool Preprocessor::canSSR(int v, int c, int d) const {
  const auto& C = instance.clauses[c].lits;
  const auto& D = instance.clauses[d].lits;
  return C.size() <= D.size() && isSubsetOfSkipVar(C, D, v);
}

namespace {

// The pair step on c (holding 2v) and d (holding 2v + 1) once the filter has said which way
// round a test can succeed; 1 when it changed something.
int ssrStep(Preprocessor& p, int c, int d, int v, bool dC, bool cD) {
  ProblemInstance& in = p.instance;
  const int pl = 2 * v, nl = 2 * v + 1;
  if (dC && p.canSSR(v, d, c)) {
    const bool same = cD && in.clauses[c].lits.size() == in.clauses[d].lits.size() && p.canSSR(v, c, d);
    in.removeLiteralFromClause(pl, c, true);
    p.log.removeLiteral(1);
    if (same) {
      in.removeClause(d);
      p.log.removeClause(1);
    }
    return 1;
  }
  if (cD && p.canSSR(v, c, d)) {
    in.removeLiteralFromClause(nl, d, true);
    p.log.removeLiteral(1);
    return 1;
  }
  return 0;
}

// Every pair of the two lists, from the first clause of the positive list again after each
// change; `step` answers 1 for a change.
template <class Step>
int ssrAllPairs(ProblemInstance& in, int v, Step step) {
  int changes = 0;
  for (bool again = true; again;) {
    again = false;
    const zr::zr_vector<int> P = in.litClauses[2 * v];
    const zr::zr_vector<int> N = in.litClauses[2 * v + 1];
    for (size_t i = 0; i < P.size() && !again; ++i)
      for (size_t j = 0; j < N.size() && !again; ++j)
        if (step(P[i], N[j]) != 0) {
          ++changes;
          again = true;
        }
  }
  return changes;
}

}  // namespace

int Preprocessor::SSRC(int c, int d, int v) {
  const ClauseMP& C = instance.clauses[c];
  const ClauseMP& D = instance.clauses[d];
  const uint64_t pBit = uint64_t{1} << ((2 * v) % 64), nBit = uint64_t{1} << ((2 * v + 1) % 64);
  const bool dC = ((D.hash & ~nBit) & ~C.hash) == 0;
  const bool cD = ((C.hash & ~pBit) & ~D.hash) == 0;
  if (!dC && !cD) return 0;
  if (instance.clauseRemoved[c] || instance.clauseRemoved[d]) return 0;
  return ssrStep(*this, c, d, v, dC, cD);
}

int Preprocessor::trySSR2(int v) {
  return ssrAllPairs(instance, v, [&](int c, int d) { return SSRC(c, d, v); });
}

int Preprocessor::trySSRAmsLex(int v) {
  const int pl = 2 * v, nl = 2 * v + 1;
  const auto cands = amsLex.amsLexSSR(instance.litClauses[pl], instance.litClauses[nl], v);
  auto usable = [&](int c, int d) {
    return !instance.clauseRemoved[d] && hasLit(instance.clauses[c].lits, pl) && hasLit(instance.clauses[d].lits, nl);
  };
  int count = 0;
  for (int c : cands.first) {
    if (instance.clauseRemoved[c]) continue;
    const zr::zr_vector<int> N = instance.litClauses[nl];
    for (int d : N)
      if (usable(c, d)) count += SSRC(c, d, v);
  }
  const zr::zr_vector<int> P = instance.litClauses[pl];
  for (int c : P) {
    if (instance.clauseRemoved[c]) continue;
    for (int d : cands.second)
      if (usable(c, d)) count += SSRC(c, d, v);
  }
  return count;
}

// A unit clause fixes the variable. Otherwise each clause of one side meets the clauses of the
// other side whose signature (literals not of v) lies inside its own.
int Preprocessor::trySSRHash(int v) {
  ProblemInstance& in = instance;
  const zr::zr_vector<int> P = in.litClauses[2 * v];
  const zr::zr_vector<int> N = in.litClauses[2 * v + 1];
  for (int c : P)
    if (in.clauses[c].lits.size() == 1) return setVariable(v, true);
  for (int d : N)
    if (in.clauses[d].lits.size() == 1) return setVariable(v, false);
  const int b = SignatureBuckets::bitsFor(std::max(P.size(), N.size()));
  int changes = 0;
  SignatureBuckets buckets;
  auto pair = [&](int c, int d) {
    if (hasLit(in.clauses[c].lits, 2 * v) && hasLit(in.clauses[d].lits, 2 * v + 1)) changes += SSRC(c, d, v);
  };
  buckets.file(in, N, b, v);
  for (int c : P) {
    const uint32_t s = SignatureBuckets::signature(in.clauses[c].lits, b, v);
    buckets.forSubsets(s, [&](int d) { pair(c, d); });
  }
  buckets.file(in, P, b, v);
  for (int d : N) {
    if (in.clauseRemoved[d]) continue;
    const uint32_t s = SignatureBuckets::signature(in.clauses[d].lits, b, v);
    buckets.forSubsets(s, [&](int c) { pair(c, d); });
  }
  return changes;
}

int Preprocessor::trySSRgen(int v) {
  const ProblemInstance& in = instance;
  if (in.labelMask[v] != 0) return 0;
  const auto& P = in.litClauses[2 * v];
  const auto& N = in.litClauses[2 * v + 1];
  if (P.empty() || N.empty()) return 0;
  if (static_cast<uint64_t>(P.size()) * static_cast<uint64_t>(N.size()) <= opt.SSR_Lim) return trySSR2(v);
  const size_t n = P.size() + N.size();
  size_t total = 0;
  for (int c : P) total += in.clauses[c].lits.size();
  for (int c : N) total += in.clauses[c].lits.size();
  const size_t m = total / n;
  if (m <= static_cast<size_t>(opt.SSR_HashLim)) return trySSRHash(v);
  if (m >= static_cast<size_t>(opt.SSR_AmsLexLim)) return trySSRAmsLex(v);
  if (n * m <= static_cast<size_t>(opt.SSR_HashAmsLexLim2)) return trySSRHash(v);
  return trySSRAmsLex(v);
}

int Preprocessor::doSSR() {
  TechniqueScope scope(*this, kSSR);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getModVariables("SSR");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  int count = 0;
  const int skip = opt.skipTechnique;
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k) {
      const int v = cand[rng.pick_vector_index(cand.size())];
      if (instance.labelMask[v] == 0) count += trySSRgen(v);
    }
    if (count == 0) return 0;
  }
  for (int v : cand) {
    if (!scope.more()) break;
    if (instance.labelMask[v] == 0) count += trySSRgen(v);
  }
  return count;
}

int Preprocessor::trySSR(int v) {
  return ssrAllPairs(instance, v, [&](int c, int d) { return ssrStep(*this, c, d, v, true, true); });
}

bool Preprocessor::doSSR2() {
  for (int v = 0; v < instance.varCount; ++v) {
    if (instance.labelMask[v] != 0 || instance.litClauses[2 * v].empty() || instance.litClauses[2 * v + 1].empty())
      continue;
    if (trySSR(v) != 0) {
      ZR_LOGF(error, mxpr, "doSSR2", "fail SSR = %d", v + 1);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
