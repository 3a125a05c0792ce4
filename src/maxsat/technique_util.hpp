#pragma once
// Small helpers shared by the preprocessing techniques: technique values of the log, a scope
// guard for the technique timer, subset walks and fixing a literal with its label weight.
#include <algorithm>
#include <cstdint>

#include "core/zr_vector.hpp"
#include "maxsat/mxpr_preprocessor.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace mxpr::tech {

enum TechniqueValue : int {
  kBCE = 1, kUP = 2, kBVE = 3, kSE = 4, kSSR = 5, kSLE = 6, kBCR = 7, kSIE = 8, kBIG = 9, kBVA = 10,
  kGSLE = 11, kFLP = 12, kBIGH = 13, kLS = 14, kAM1 = 15, kTMS = 16, kBBTMS = 17, kLRED = 18, kCRED = 19,
  kMRED = 20, kULRED = 21, kHARD = 22, kFLE = 23
};

inline Log::Technique tv(int v) { return static_cast<Log::Technique>(v); }

// Starts the technique's timer and stops it on every exit.
class TechniqueScope {
 public:
  TechniqueScope(Preprocessor& p, int t) : log(p.log), tech(tv(t)) { log.startTechnique(tech); }
  ~TechniqueScope() { log.stopTechnique(tech); }
  TechniqueScope(const TechniqueScope&) = delete;
  TechniqueScope& operator=(const TechniqueScope&) = delete;
  bool more() { return log.requestTime(tech); }

 private:
  Log& log;
  Log::Technique tech;
};

// Every literal of d occurs in c (both ascending).
inline bool isSubsetOf(const zr::zr_vector<int>& d, const zr::zr_vector<int>& c) {
  if (d.size() > c.size()) return false;
  size_t j = 0;
  for (int x : d) {
    while (j < c.size() && c[j] < x) ++j;
    if (j == c.size() || c[j] != x) return false;
    ++j;
  }
  return true;
}

// As isSubsetOf, ignoring the literals of variable v on both sides.
inline bool isSubsetOfSkipVar(const zr::zr_vector<int>& d, const zr::zr_vector<int>& c, int v) {
  size_t j = 0;
  for (int x : d) {
    if ((x >> 1) == v) continue;
    while (j < c.size() && c[j] < x) ++j;
    if (j == c.size() || c[j] != x) return false;
    ++j;
  }
  return true;
}

inline bool hasLit(const zr::zr_vector<int>& c, int l) { return std::binary_search(c.begin(), c.end(), l); }

inline bool isLive(const ProblemInstance& in, int c) { return in.clauseRemoved[c] == 0; }

inline bool allHard(const ProblemInstance& in, const zr::zr_vector<int>& list) {
  for (int c : list)
    if (!in.clauses[c].isHard()) return false;
  return true;
}

// Makes lit true; counts one removed label or variable and the clauses removed; returns the
// clauses removed.
inline int fixLiteral(Preprocessor& p, int lit) {
  const int v = lit >> 1;
  if (p.instance.labelMask[v] != 0)
    p.log.removeLabel(1);
  else
    p.log.removeVariable(1);
  const int r = p.setVariable(v, (lit & 1) == 0);
  p.log.removeClause(r);
  return r;
}

// The label literal of a variable whose mask has a single polarity, or -1.
inline int labelLiteral(const ProblemInstance& in, int v) {
  int pol = in.slabelPolarity(v);
  if (pol == 1) return 2 * v;
  if (pol == 2) return 2 * v + 1;
  return -1;
}

// The soft unit clause that stands first in the literal's occurrence list, or -1.
inline int labelClauseOf(const ProblemInstance& in, int lit) {
  const auto& occ = in.litClauses[lit];
  if (occ.empty()) return -1;
  int c = occ[0];
  const ClauseMP& cl = in.clauses[c];
  if (cl.isHard() || cl.lits.size() != 1 || cl.lits[0] != lit) return -1;
  return c;
}

inline int occCount(const ProblemInstance& in, int v) {
  return static_cast<int>(in.litClauses[2 * v].size() + in.litClauses[2 * v + 1].size());
}

inline int printedLit(int l) { return (l & 1) ? -((l >> 1) + 1) : (l >> 1) + 1; }

inline void satModel(Preprocessor& p, zr::zr_vector<bool>& model) {
  p.satSolver->getModel(model);
  model.resize(p.instance.varCount, false);
}

// Signature buckets of b bits, bit (l mod b) for every literal l other than `skip`: a clause
// whose literals lie inside another's has a signature inside the other's, so each clause meets
// only the buckets of the submasks of its own signature.
struct SignatureBuckets {
  int bits = 1;
  zr::zr_vector<uint32_t> sig;     // per position of the filed list
  zr::zr_vector<int> start, items;  // clause indices by signature
  zr::zr_vector<int> fill;

  static int bitsFor(size_t n) {
    if (n <= 2) return 1;
    int b = 2;
    while (b < 24 && (size_t{1} << b) < n) ++b;
    return b;
  }
  static uint32_t signature(const zr::zr_vector<int>& lits, int b, int skipVar) {
    uint32_t s = 0;
    for (int l : lits)
      if ((l >> 1) != skipVar) s |= uint32_t{1} << (static_cast<unsigned>(l) % static_cast<unsigned>(b));
    return s;
  }
  void file(const ProblemInstance& in, const zr::zr_vector<int>& list, int b, int skipVar) {
    bits = b;
    start.assign((size_t{1} << b) + 1, 0);
    sig.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      sig[i] = signature(in.clauses[list[i]].lits, b, skipVar);
      ++start[sig[i] + 1];
    }
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    items.resize(list.size());
    fill.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < list.size(); ++i) items[fill[sig[i]]++] = list[i];
  }
  // Calls f(clause) for every filed clause whose signature lies inside s.
  template <class F>
  void forSubsets(uint32_t s, F&& f) const {
    for (uint32_t t = s;; t = (t - 1) & s) {
      for (int k = start[t]; k < start[t + 1]; ++k) f(items[k]);
      if (t == 0) break;
    }
  }
};

}  // namespace mxpr::tech

namespace mxpr {

// The number of groups the model search over n candidates uses at grouping ratio r.
int getM(int n, double r);

}  // namespace mxpr
