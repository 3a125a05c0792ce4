#pragma once
// omsat::OLL: core-guided UNSAT-SAT search on a GLCS unit. Each core is paid for and relaxed by
// a soft cardinality constraint: a totalizer over its literals whose "at least 2" output
// becomes a new soft literal; an output found in a later core raises its totalizer's bound.
// Weighted formulas split soft literals on the core's weight and use diversity stratification.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "maxsat/MaxSAT.hpp"

namespace omsat {

class OLL : public MaxSAT {
 public:
  struct soft_card {
    int32_t encoder;
    uint64_t bound;
    uint64_t weight;
  };

  bool init() override;
  void printConfiguration() override { print_Card_configuration(cardinalityEncoding); }
  uint8_t search() override;

  uint8_t unweighted();
  uint8_t weighted();
  void initRelaxation();
  bool rebuildSolver();
  uint64_t findNextWeight(uint64_t weight, const std::set<Lit>& cardAssumptions) const;
  uint64_t findNextWeightDiversity(uint64_t weight, const std::set<Lit>& cardAssumptions) const;

  bool common_start();
  // New soft cardinality constraint over the relaxed literals of a core; false on failure.
  bool new_soft_card(const zr::zr_vector<Lit>& softRelax, const zr::zr_vector<Lit>& cardRelax, uint64_t w);

  std::map<Lit, soft_card> boundMapping;
  std::vector<bool> activeSoft;
  uint64_t minWeight = 1;
  zr::zr_vector<Lit> assumptions;

 private:
  void raise_bound(Lit p, uint64_t newWeight);
  uint8_t stop_answer(uint8_t r) const;

  std::vector<std::shared_ptr<Encoder>> softCardinality;
  std::set<Lit> cardinalityAssumptions;
};

}  // namespace omsat
