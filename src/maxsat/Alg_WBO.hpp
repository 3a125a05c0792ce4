#pragma once
// omsat::WBO: weighted core-guided search on a GLCS unit. Each core's cost (its smallest
// weight) raises the lower bound; its soft clauses get relaxation literals joined by an
// exactly-one constraint (heavier ones are split) and the unit is rebuilt. Weighted formulas
// can be stratified; optional symmetry breaking between relaxation literals.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "maxsat/MaxSAT.hpp"

namespace omsat {

class WBO : public MaxSAT {
 public:
  bool init() override;
  uint8_t search() override;

  uint8_t unsatSearch();
  uint8_t normalSearch();
  uint8_t weightSearch();
  void initAssumptions(zr::zr_vector<Lit>& assumps);
  void relaxCore(const zr::zr_vector<Lit>& core, uint64_t weight, zr::zr_vector<Lit>& assumps);
  void encodeEO(const zr::zr_vector<Lit>& lits);
  void minimizeCore(zr::zr_vector<Lit>& core, double seconds);
  uint64_t computeCostCore(const zr::zr_vector<Lit>& core) const;
  bool rebuildHardSolver();
  bool rebuildSolver();
  bool rebuildWeightSolver(int strategy);
  uint64_t findNextWeight(uint64_t weight) const;
  uint64_t findNextWeightDiversity(uint64_t weight) const;
  void updateCurrentWeight(int strategy);
  void initSymmetry();
  void symmetryLog(uint64_t index);
  void symmetryBreaking();

  uint64_t nActiveSofts = 0;
  int32_t weightStrategy = 0;
  zr::zr_vector<Lit> assumptions;
  bool symmetry = true;
  std::vector<int32_t> indexSymmetry;
  std::vector<zr::zr_vector<int>> softCores;
  std::vector<zr::zr_vector<Lit>> softCoreRelaxLits;
  std::set<std::pair<int32_t, int32_t>> symmetryPairs;
  int32_t symmetryLimit = 2147483647;

 private:
  enum rebuild_kind { rebuild_hard, rebuild_all, rebuild_weight };
  bool rebuild(rebuild_kind kind);
  uint8_t stop_answer(uint8_t r) const;
  uint8_t solve_for_core(zr::zr_vector<Lit>& core);
};

}  // namespace omsat
