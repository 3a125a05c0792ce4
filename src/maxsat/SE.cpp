// Subsumption elimination (letter s): clauses that contain a smaller hard clause, and one copy
// of each pair of identical clauses, with the weights of two soft copies added together.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/mxpr_amslex.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// A label clause's first literal l names the variable as l >> 1 and its sign in the low bit:
// literal 6 clears polarity 1 of variable 3, literal 7 clears polarity 2.
void unlabelIfLabel(ProblemInstance& in, int c) {
  if (in.isLabelClause(c)) {
    int l = in.clauses[c].lits[0];
    in.unLabelPolarity(l >> 1, (l & 1) ? 2 : 1);
  }
}

// The pair rule for A under test and another clause B of the same occurrence list.
void sePair(ProblemInstance& in, int a, int b, zr::zr_vector<int>& removal) {
  if (!in.canSubsume1(a, b)) return;
  ClauseMP& A = in.clauses[a];
  ClauseMP& B = in.clauses[b];
  // Only a hard clause may knock out a larger one: hard {2, 5} forces {2, 5, 9} to hold, while a
  // soft {2, 5} may be violated at a cost and would leave the larger clause unenforced.
  if (B.lits.size() < A.lits.size()) {
    if (in.canSubsume(b, a) && B.isHard() && isSubsetOf(B.lits, A.lits)) removal.push_back(a);
  } else if (A.lits.size() < B.lits.size()) {
    // Equal sizes are handled only for b < a. Without that, identical hard clauses 4 and 9, met in
    // both orders, would each be listed and both copies lost.
    if (in.canSubsume(a, b) && A.isHard() && isSubsetOf(A.lits, B.lits)) removal.push_back(b);
  } else if (b < a) {
    if (!(in.canSubsume(a, b) && in.canSubsume(b, a) && A.lits == B.lits)) return;
    bool ha = A.isHard(), hb = B.isHard();
    if (ha && hb) {
      removal.push_back(b);
    } else if (ha) {
      // The hard copy already forces this soft clause, so its weight is never paid and its
      // variable stops being a label in that polarity.
      unlabelIfLabel(in, b);
      removal.push_back(b);
    } else if (hb) {
      unlabelIfLabel(in, a);
      removal.push_back(a);
    } else {
      in.pourAllWeight(b, a);
      removal.push_back(b);
    }
  }
}

}  // namespace

// The larger clause comes first: c = {2, 5, 9} is subsumed by d = {2, 5}.
bool Preprocessor::isSubsumed(const zr::zr_vector<int>& c, const zr::zr_vector<int>& d) const {
  return isSubsetOf(d, c);
}

void Preprocessor::trySE(const zr::zr_vector<int>& list, zr::zr_vector<int>& removal) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = 0; j < list.size(); ++j)
      if (list[j] < list[i]) sePair(instance, list[i], list[j], removal);
}

// Both orders of a pair can reach sePair here, so this relies on its tie rule.
void Preprocessor::trySEAmsLex(const zr::zr_vector<int>& list, zr::zr_vector<int>& removal) {
  for (int a : amsLex.amsLexSE(list))
    for (int b : list)
      if (b != a) sePair(instance, a, b, removal);
}

// The smaller or equal clauses of the list inside a clause's signature.
void Preprocessor::trySEHash(const zr::zr_vector<int>& list, int lit, zr::zr_vector<int>& removal) {
  SignatureBuckets buckets;
  const size_t n = list.size();
  // Every clause of the list holds lit, so its variable would tell none apart and is left out of
  // the signatures.
  buckets.file(instance, list, SignatureBuckets::bitsFor(n), lit >> 1);
  for (size_t i = 0; i < n; ++i) {
    const int a = list[i];
    const size_t len = instance.clauses[a].lits.size();
    buckets.forSubsets(buckets.sig[i], [&](int c) {
      const size_t lc = instance.clauses[c].lits.size();
      // Signatures may collide, so a hit is only a candidate and sePair still compares the
      // literals.
      if (c != a && (lc < len || (lc == len && c < a))) sePair(instance, a, c, removal);
    });
  }
}

void Preprocessor::trySEgen(int lit, zr::zr_vector<int>& removal) {
  const zr::zr_vector<int> list = instance.litClauses[lit];
  const size_t n = list.size();
  if (n < 2) return;
  if (n <= static_cast<size_t>(std::max(0, opt.SE_Lim))) return trySE(list, removal);
  size_t total = 0;
  for (int c : list) total += instance.clauses[c].lits.size();
  // The average length is rounded down: 40 clauses with 330 literals give m = 8, and n * m below
  // is then 320.
  const size_t m = total / n;
  if (m <= static_cast<size_t>(opt.SE_HashLim)) return trySEHash(list, lit, removal);
  if (m >= static_cast<size_t>(opt.SE_AmsLexLim)) return trySEAmsLex(list, removal);
  if (n * m <= static_cast<size_t>(opt.SE_HashAmsLexLim2)) return trySEHash(list, lit, removal);
  trySEAmsLex(list, removal);
}

int Preprocessor::doSE() {
  TechniqueScope scope(*this, kSE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getModLiterals("SE");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(),
              [&](int x, int y) { return instance.litClauses[x].size() < instance.litClauses[y].size(); });
  // Clauses are only listed during the search and removed afterwards. In a chain A inside B inside
  // C with A and B hard, B and C may both be listed, and A still covers them.
  zr::zr_vector<int> removal;
  const int skip = opt.skipTechnique;
  // With skip 20 and constant 10, at least 200 candidates trigger 20 random trials first; if these
  // list nothing, the full pass is dropped.
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k) trySEgen(cand[rng.pick_vector_index(cand.size())], removal);
    if (removal.empty()) {
      log.removeClause(0);
      return 0;
    }
  }
  for (int lit : cand) {
    if (!scope.more()) break;
    trySEgen(lit, removal);
  }
  int count = 0;
  // A clause can be listed under several of its literals, so the flag keeps it from being removed
  // and counted twice.
  for (int c : removal)
    if (!instance.clauseRemoved[c]) {
      instance.removeClause(c);
      ++count;
    }
  log.removeClause(count);
  return count;
}

// Plain pairwise check without the canSubsume filters, used by doSE2. Identical clauses are
// ignored, since only strictly smaller hard clauses count.
int Preprocessor::trySESlow(int lit) {
  const zr::zr_vector<int> list = instance.litClauses[lit];
  zr::zr_vector<int> found;
  for (int a : list)
    for (int b : list) {
      if (b >= a) continue;
      const ClauseMP& A = instance.clauses[a];
      const ClauseMP& B = instance.clauses[b];
      if (B.lits.size() < A.lits.size() && B.isHard() && isSubsumed(A.lits, B.lits)) found.push_back(a);
      if (A.lits.size() < B.lits.size() && A.isHard() && isSubsumed(B.lits, A.lits)) found.push_back(b);
    }
  int removed = 0;
  for (int c : found)
    if (!instance.clauseRemoved[c]) {
      instance.removeClause(c);
      ++removed;
    }
  return removed;
}

bool Preprocessor::doSE2() {
  for (int lit = 0; lit < 2 * instance.varCount; ++lit)
    if (trySESlow(lit) != 0) {
      ZR_LOGF(error, mxpr, "doSE2", "fail SE = %d", printedLit(lit));
      return false;
    }
  return true;
}

}  // namespace mxpr
