#pragma once
// omsat::MSU3: UNSAT-SAT search for unweighted formulas on a GLCS unit. Soft clauses start as
// assumptions; each core raises the lower bound by one and moves its soft clauses into one set
// whose relaxation literals an incremental totalizer counts, bounded by assumptions.
#include <cstdint>
#include <vector>

#include "maxsat/MaxSAT.hpp"

namespace omsat {

class MSU3 : public MaxSAT {
 public:
  MSU3() { unitWeightsOnly = true; }
  uint8_t search() override;
  void printConfiguration() override { print_Card_configuration(1); }

  uint8_t MSU3_iterative();
  void initRelaxation();
  bool rebuildSolver();
  void print_MSU3_configuration() const {}

  zr::zr_vector<Lit> objFunction;
  std::vector<bool> activeSoft;
};

}  // namespace omsat
