#pragma once
// omsat::LinearSU: linear SAT-UNSAT search on a GLCS unit. Every soft clause gets a relaxation
// literal; each model bounds the next call below its cost (a cardinality constraint when
// unweighted, a PB constraint when weighted); the last model is optimal when no better one
// exists. Weights with the BMO property are searched level by level (msat.linear_search_bmo).
#include <cstdint>

#include "maxsat/MaxSAT.hpp"

namespace omsat {

class LinearSU : public MaxSAT {
 public:
  bool init() override;
  uint8_t search() override;

  void initRelaxation();
  bool rebuildSolver(uint64_t minWeight);
  uint8_t normalSearch();
  uint8_t bmoSearch();
  bool rebuildBMO(const zr::zr_vector<zr::zr_vector<Lit>>& levels, const zr::zr_vector<int32_t>& bounds,
                  uint64_t weight);
  void savePhase();
  void printConfiguration1(bool bmo, int problemType) const;
  void print_LinearSU_configuration() const {}

  int32_t pbEncoding = 1;
  bool bmoEnabled = true;
  zr::zr_vector<Lit> objFunction;
  zr::zr_vector<uint64_t> coeffs;
  bool isBmo = false;

 private:
  // Ends a search on a unit answer that is neither 10 nor 20.
  uint8_t stopped_answer(uint8_t r) const;
  // An encoding that failed: a time-out once the run's limit is spent, an error otherwise.
  uint8_t encoding_failed() const;
};

}  // namespace omsat
