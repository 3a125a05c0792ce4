// Literal pair fixing (letter i): when every clause with a also holds g and every clause with ~g
// also holds ~a, g true and a false satisfy every clause of both variables. A literal in no
// clause is fixed false (pure literal) on the same road.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// Membership by binary search in long clauses, by a scan in short ones.
bool contains(const zr::zr_vector<int>& lits, int l) {
  if (lits.size() > 10) return std::binary_search(lits.begin(), lits.end(), l);
  return std::find(lits.begin(), lits.end(), l) != lits.end();
}

}  // namespace

int Preprocessor::try2SIE(int g, int a) {
  for (int c : instance.litClauses[g ^ 1])
    if (!contains(instance.clauses[c].lits, a ^ 1)) return 0;
  for (int c : instance.litClauses[a])
    if (!hasLit(instance.clauses[c].lits, g)) return 0;
  int removed = setVariable(g >> 1, (g & 1) == 0);
  removed += setVariable(a >> 1, (a & 1) != 0);
  log.removeClause(removed);
  log.removeVariable(2);
  return removed;
}

bool Preprocessor::SIErndCheck(int g, int a) const {
  const zr::zr_vector<int>& occ = instance.litClauses[g ^ 1];
  if (occ.empty()) return true;
  const zr::zr_vector<int>& last = instance.clauses[occ.back()].lits;
  if (last.size() <= 2) return std::find(last.begin(), last.end(), a ^ 1) != last.end();
  return std::binary_search(last.begin(), last.end(), a ^ 1);
}

int Preprocessor::trySIE(int a) {
  if ((a >> 1) >= instance.varCount || instance.isVarRemoved(a >> 1)) return 0;
  const zr::zr_vector<int>& occ = instance.litClauses[a];
  if (occ.empty()) return setVariable(a >> 1, (a & 1) != 0);
  if (occ.size() == 1) {
    const zr::zr_vector<int> lits = instance.clauses[occ[0]].lits;
    for (int g : lits) {
      if (g == a) continue;
      if (const int r = try2SIE(g, a)) return r;
    }
    return 0;
  }
  // Partners lie in every clause of a: start from the two shortest and prune.
  size_t first = 0, second = 1;
  const auto len = [&](size_t k) { return instance.clauses[occ[k]].lits.size(); };
  if (len(second) < len(first)) std::swap(first, second);
  for (size_t k = 2; k < occ.size(); ++k) {
    if (len(k) < len(first)) {
      second = first;
      first = k;
    } else if (len(k) < len(second)) {
      second = k;
    }
  }
  const zr::zr_vector<int>& A = instance.clauses[occ[first]].lits;
  const zr::zr_vector<int>& B = instance.clauses[occ[second]].lits;
  zr::zr_vector<int> cand;
  std::set_intersection(A.begin(), A.end(), B.begin(), B.end(), std::back_inserter(cand));
  cand.erase(std::remove_if(cand.begin(), cand.end(), [&](int g) { return g == a || !SIErndCheck(g, a); }),
             cand.end());
  for (size_t k = 0; k < occ.size() && cand.size() > 1; ++k) {
    const zr::zr_vector<int>& lits = instance.clauses[occ[k]].lits;
    cand.erase(std::remove_if(cand.begin(), cand.end(), [&](int g) { return !hasLit(lits, g); }), cand.end());
  }
  for (int g : cand)
    if (const int r = try2SIE(g, a)) return r;
  return 0;
}

int Preprocessor::doSIE() {
  TechniqueScope scope(*this, kSIE);
  const zr::zr_vector<int> cand = instance.touchedList.getTouchedLiterals("SIE");
  int sum = 0;
  for (int a : cand) sum += trySIE(a);
  return sum;
}

bool Preprocessor::doSIE2() {
  auto skip = [&](int v) { return instance.labelMask[v] != 0 || instance.isVarRemoved(v); };
  for (int p = 0; p < 2 * instance.varCount; ++p) {
    if (skip(p >> 1)) continue;
    for (int q = 0; q < 2 * instance.varCount; ++q) {
      if ((p >> 1) == (q >> 1) || skip(q >> 1)) continue;
      if (try2SIE(p, q) != 0) {
        ZR_LOGF(error, mxpr, "doSIE2", "fail SIE = {%d, %d}", printedLit(p), printedLit(q));
        return false;
      }
    }
  }
  return true;
}

}  // namespace mxpr
