#pragma once
// omsat::cblin_formula: CBLIN's working formula, one per SAT unit: assumptions chosen by a
// current (stratification) weight kept in maxWeight, the bounds and their gap, hardening,
// max-resolution relaxation of cores and the objective of the linear phase.
#include <cstdint>
#include <functional>
#include <vector>

#include "maxsat/MaxSATFormula.hpp"

namespace omsat {

class cblin_formula : public MaxSATFormula {
 public:
  using clause_callback = std::function<void(const zr::zr_vector<Lit>&, solver_unit_type)>;

  // Reads msat.core_g_var_resolution, _cg, core_g_linear_strategy, wbo_weight_strategy (0 read
  // as 1) and core_g_reinit_solver.
  cblin_formula();
  ~cblin_formula() override = default;

  uint32_t calc_assumptions();
  void extend_assumptions(const zr::zr_vector<int>& values, bool replace);
  void add_lits_to_assumptions(const zr::zr_vector<Lit>& lits) {
    assumptions.insert(assumptions.end(), lits.begin(), lits.end());
  }
  uint32_t calc_soft_flags();
  void check_gap() {
    if (ubCost >= lbCost && ubCost - lbCost < minGap) minGap = ubCost - lbCost;
  }
  void print_progress() {}
  bool hardenClauses(const clause_callback& add_clause);
  uint64_t findNextWeight(uint64_t w) const;
  uint64_t findNextWeightDiversity(uint64_t w) const;
  bool enoughSoftAboveWeight(uint64_t w, bool preprocessed) const;
  int32_t moreThanWeight(uint64_t w) const;
  void resetMaximumWeight();
  void updateCurrentWeight(bool preprocessed);
  void setup_division_factor(bool preprocessed);
  void initializeDivisionFactor(bool useDivision, bool preprocessed);
  void updateDivisionFactor(bool preprocessed);
  void updateDivisionFactorLinear();
  void relax_core(const zr::zr_vector<Lit>& core, uint64_t weight);
  void encode_max_res(const zr::zr_vector<Lit>& core, uint64_t weight);
  void initRelaxation(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs);
  void reset();

  // The current weight (kept in maxWeight); never 0, never the hard weight.
  uint64_t current_weight() const { return maxWeight == 0 ? 1 : maxWeight; }
  void store_weight(uint64_t w) {
    if (w == 0) w = 1;
    if (w != hardWeight) maxWeight = w;
  }
  uint64_t live_soft_count() const {
    return softClauses.size() - std::min<uint64_t>(softClauses.size(), static_cast<uint64_t>(nRetiredSofts));
  }
  bool all_softs_assumed() const { return static_cast<uint64_t>(nAssumptions) == live_soft_count(); }

  solver_unit_type unitType = unit_glcs;
  zr::zr_vector<Lit> assumptions;
  std::vector<bool> softFlags;
  int32_t nCores = 0;
  int32_t nRetiredSofts = 0;
  int32_t sumCoreSizes = 0;
  int32_t nAssumptions = 0;
  int32_t nSatisfiable = 0;
  uint64_t ubCost = UINT64_MAX;
  uint64_t lbCost = 0;
  uint64_t minGap = UINT64_MAX;
  uint64_t hardeningLimit = 0;
  bool inLinearPhase = false;
  bool varResolution = true;
  bool varResolutionCG = false;
  int32_t linearStrategy = 2;
  int32_t weightStrategy = 2;
  int32_t divisionFactor = 10;
  bool reinitSolver = true;

 private:
  // Counts soft clauses with weight >= w and their distinct weights.
  void count_above(uint64_t w, uint64_t& count, uint64_t& distinct) const;
};

}  // namespace omsat
