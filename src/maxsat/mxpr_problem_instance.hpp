#pragma once
// mxpr::ProblemInstance: the clause store of the MaxSAT preprocessor: weighted clauses (one
// weight per objective, at most 16 objectives), occurrence lists per literal code, removed
// flags, label masks per variable and a change tracker. Clauses are only appended and flagged
// removed, variables only appended, so indices are stable.
#include <cstdint>
#include <utility>

#include "core/base_time.hpp"
#include "core/zr_vector.hpp"
#include "maxsat/mxpr_clause.hpp"
#include "maxsat/mxpr_touched_list.hpp"

namespace mxpr {

inline constexpr int c_max_objectives = 16;

// The end of the whole run (system time, microseconds). The passes over the whole instance that
// no time share cuts (loading, labels, the duplicate passes, the hand-over) look at it every
// 4,096 items: once it is passed the instance is given up half-made, and nothing reads it again.
struct RunEnd {
  uint64_t at = UINT64_MAX;
  bool passed = false;
  bool reached(size_t i) {
    if (!passed && at != UINT64_MAX && (i & 4095u) == 4095u && zr::get_system_time() >= at) passed = true;
    return passed;
  }
  // A look whatever the count: before a step that cannot look as it goes (a sort).
  bool reached_now() { return reached(4095u); }
};

class ProblemInstance {
 public:
  int objectiveCount = 0;
  zr::zr_vector<ClauseMP> clauses;
  zr::zr_vector<zr::zr_vector<int>> litClauses;  // 2 * varCount lists
  zr::zr_vector<int> clauseRemoved;
  int varCount = 0;
  int excessVar = 0;
  TouchedList touchedList;
  // Bit k: positive literal is a label of objective k; bit 16 + k: the negative literal is.
  zr::zr_vector<uint32_t> labelMask;
  RunEnd runEnd;

  ProblemInstance() : touchedList(*this) {}
  ProblemInstance(const ProblemInstance&) = delete;
  ProblemInstance& operator=(const ProblemInstance&) = delete;

  // Loading: input clauses in signed numbering from 1; a weight >= top makes a hard clause.
  void init1(const zr::zr_vector<zr::zr_vector<int>>& input, const zr::zr_vector<uint64_t>& weights, uint64_t top);
  void init2(const zr::zr_vector<zr::zr_vector<int>>& input,
             const zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, uint64_t top);
  void init3(const zr::zr_vector<zr::zr_vector<int>>& input, const zr::zr_vector<zr::zr_vector<uint64_t>>& weights,
             uint64_t top);
  void base_init(uint64_t top);

  int addVar();
  int getExcessVar();
  // Appends a clause (codes ascending, no repeats); returns its index.
  int addClause(const zr::zr_vector<int>& lits, const zr::zr_vector<uint64_t>& weights);

  void removeClause(int c);
  void removeClauseFromLitClause(int c, int lit);
  void removeClauseFromLitClauses(int c);
  void populateLitClauses(int c);
  void removeLiteralFromClause(int lit, int c, bool record = true);
  void addLiteralToClause(int lit, int c, bool record = true);
  void replaceLiteralInClause(int a, int b, int c, bool record = true);

  zr::zr_vector<uint64_t> substractWeights(int c1, int c2);
  void pourAllWeight(int source, int target);
  uint64_t getWeightSum(int objective) const;
  zr::zr_vector<uint64_t> getWeightSums() const;
  bool wDominates(const zr::zr_vector<uint64_t>& a, const zr::zr_vector<uint64_t>& b) const;
  bool wEqual(const zr::zr_vector<uint64_t>& a, const zr::zr_vector<uint64_t>& b) const;

  bool canSubsume(int i, int j) const { return (clauses[i].hash | clauses[j].hash) == clauses[j].hash; }
  bool canSubsume1(int i, int j) const {
    const uint64_t h = clauses[i].hash | clauses[j].hash;
    return h == clauses[i].hash || h == clauses[j].hash;
  }
  static bool canSubsume2(uint64_t h1, uint64_t h2) { return (h1 | h2) == h2; }

  void mkLabel(int v, int objective, int polarity);
  void unLabelPolarity(int v, int polarity);
  void updateLabelMask(int v);
  int slabelPolarity(int v) const;
  bool isLitLabel(int lit) const {
    const uint32_t m = labelMask[lit >> 1];
    return (lit & 1) ? (m >> 16) != 0 : (m & 0xFFFFu) != 0;
  }
  bool isLitLabel(int lit, int objective) const {
    return (labelMask[lit >> 1] >> ((lit & 1) ? 16 + objective : objective)) & 1u;
  }
  int labelObjectives(int v) const;
  int labelObjective(int v) const;
  uint64_t labelWeight(int v, int objective) const;
  const zr::zr_vector<uint64_t>& labelLitWeights(int lit) const { return clauses[litClauses[lit][0]].weights; }
  bool isLabelClause(int c) const;
  bool isSimpleSoftClause(unsigned c) const;
  bool isVarRemoved(int v) const { return litClauses[2 * v].empty() && litClauses[2 * v + 1].empty(); }

 private:
  static void eraseIndex(zr::zr_vector<int>& list, int c);
};

}  // namespace mxpr
