// Subsumed label elimination (letter l): for two labels x and y of the same objectives whose
// label literals stand only in their soft units, when every clause with ~lx also holds ~ly and
// x weighs at least y in every objective, lx true is never worse: x is fixed so.
#include <algorithm>
#include <map>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// The objectives a variable is a label of, whatever the polarity.
uint32_t objectiveSet(const ProblemInstance& in, int v) { return (in.labelMask[v] | (in.labelMask[v] >> 16)) & 0xFFFFu; }

bool singleLabel(const ProblemInstance& in, int v) {
  const int pol = in.slabelPolarity(v);
  return in.labelMask[v] != 0 && (pol == 1 || pol == 2) && !in.isVarRemoved(v);
}

}  // namespace

bool Preprocessor::vSubsumed(zr::zr_vector<int>& a, zr::zr_vector<int>& b) {
  for (int x : a) {
    bool found = false;
    for (int y : b)
      if (y == x) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

int Preprocessor::trySLESlow(int x, int y) {
  ProblemInstance& in = instance;
  const int sx = in.slabelPolarity(x) == 1 ? 2 * x : 2 * x + 1;
  if (in.litClauses[sx].size() > 1) return 0;
  zr::zr_vector<int> A = in.litClauses[sx ^ 1];
  const zr::zr_vector<uint64_t> Wx = in.clauses[in.litClauses[sx][0]].weights;
  const int sy = in.slabelPolarity(y) == 1 ? 2 * y : 2 * y + 1;
  if (in.litClauses[sy].size() > 1) return 0;
  zr::zr_vector<int> B = in.litClauses[sy ^ 1];
  const zr::zr_vector<uint64_t> Wy = in.clauses[in.litClauses[sy][0]].weights;
  const bool aInB = vSubsumed(A, B), bInA = vSubsumed(B, A);
  int z = -1;
  if (aInB && bInA) {
    if (in.wDominates(Wx, Wy)) z = x;
    else if (in.wDominates(Wy, Wx)) z = y;
  } else if (aInB) {
    if (in.wDominates(Wx, Wy)) z = x;
  } else if (bInA) {
    if (in.wDominates(Wy, Wx)) z = y;
  }
  if (z < 0) return 0;
  log.removeClause(setVariable(z, in.slabelPolarity(z) == 1));
  log.removeLabel(1);
  return 1;
}

int Preprocessor::doSLE() {
  TechniqueScope scope(*this, kSLE);
  if (!scope.more()) return 0;
  ProblemInstance& in = instance;
  zr::zr_vector<int> cand = in.touchedList.getTouchedVariables("SLE");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int a, int b) { return occCount(in, a) < occCount(in, b); });
  int count = 0;
  for (int b : cand) {
    if (!singleLabel(in, b)) continue;
    if (!scope.more()) break;
    if (in.litClauses[2 * b + 1].empty()) {
      setVariable(b, true);
      ++count;
      continue;
    }
    if (in.litClauses[2 * b].empty()) {
      setVariable(b, false);
      ++count;
      continue;
    }
    const int complement = in.slabelPolarity(b) == 1 ? 2 * b + 1 : 2 * b;
    for (bool again = true; again;) {
      again = false;
      const zr::zr_vector<int> L = in.litClauses[complement];
      for (size_t i = 0; i < L.size() && !again; ++i) {
        const zr::zr_vector<int> lits = in.clauses[L[i]].lits;
        for (size_t j = 0; j < lits.size() && !again; ++j) {
          const int e = lits[j], f = e >> 1;
          if (f == b || in.labelMask[f] == 0 || objectiveSet(in, f) != objectiveSet(in, b)) continue;
          if (in.slabelPolarity(f) != 2 - (e & 1)) continue;
          if (trySLESlow(b, f) == 1) {
            ++count;
            again = true;
          }
        }
      }
      // b itself may have been fixed: its occurrence lists are then empty and the scan ends
    }
  }
  return count;
}

bool Preprocessor::doSLE2() {
  std::map<uint32_t, zr::zr_vector<int>> groups;
  for (int v = 0; v < instance.varCount; ++v)
    if (singleLabel(instance, v)) groups[objectiveSet(instance, v)].push_back(v);
  for (const auto& [set, members] : groups)
    for (int x : members)
      for (int y : members) {
        if (x == y || instance.isVarRemoved(x) || instance.isVarRemoved(y)) continue;
        if (trySLESlow(x, y) == 1) {
          ZR_LOGF(error, mxpr, "doSLE2", "fail SLE = %d, %d", x + 1, y + 1);
          return false;
        }
      }
  return true;
}

}  // namespace mxpr
