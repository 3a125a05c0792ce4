#pragma once
// omsat::OLL_ITER: iterative core-guided search on one GLCS unit with assumptions. Cores lower
// the weights of their literals and wait ("delayed"); after the next model they are relaxed
// into incremental totalizers whose outputs become objective literals; literals whose weight
// exceeds the gap are hardened; diversity stratification. Costs are on the loaded formula.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "maxsat/MaxSAT.hpp"

namespace omsat {

class OLL_ITER : public MaxSAT {
 public:
  struct LitHash {
    size_t operator()(Lit l) const { return static_cast<size_t>(static_cast<int64_t>(to_dimacs(l))); }
  };
  struct LitEqual {
    bool operator()(Lit a, Lit b) const { return to_dimacs(a) == to_dimacs(b); }
  };
  using encoder_list = zr::zr_vector<std::shared_ptr<Encoder>>;
  using lit_set = std::unordered_set<Lit, LitHash, LitEqual>;

  bool init() override;
  void printConfiguration() override { print_Card_configuration(cardinalityEncoding); }
  uint8_t search() override;

  uint8_t setup();
  bool rebuildSolver();
  // false where the run's limit cut it
  bool initAssumptions();
  uint8_t weighted();
  int32_t setAssumptions(zr::zr_vector<Lit>& assumps);
  uint64_t findNextWeightDiversity(uint64_t weight);
  uint64_t computeCostCore(const zr::zr_vector<Lit>& core) const;
  bool checkModel(const zr::zr_vector<lbool>& model);

  void decreaseWeights(const zr::zr_vector<Lit>& core, const uint64_t& weight, encoder_list& encoders);
  bool reformulateDelayed(encoder_list& encoders);
  void reformulateCore(const zr::zr_vector<Lit>& core, const uint64_t& weight, encoder_list& encoders);
  void increaseBound(Lit output, uint64_t weight, encoder_list& encoders);
  void extendCardEnc(Lit output, encoder_list& encoders);
  std::shared_ptr<Encoder> findCardinality(Lit output, int64_t& bound, uint64_t& weight, int32_t& index,
                                           encoder_list& encoders);

  bool hardenClauses(encoder_list& encoders);
  void printProgress();
  uint64_t findNextWeight(uint64_t weight) const;
  bool literalTrueInModel(Lit l, const zr::zr_vector<lbool>& model) const { return lit_true(l, model); }
  void processCore(const zr::zr_vector<Lit>& core, zr::zr_vector<Lit>& out) const { out = core; }
  void resetActivities();
  void extendModel();
  int64_t nRealSoft() const;
  double timeSinceStart() const;
  std::string print_timeSinceStart() const;

  std::map<Lit, std::pair<std::pair<int32_t, uint64_t>, uint64_t>> outputEntries;
  uint64_t stratumWeight = 1;
  double startTime = 0, upperBoundTime = 0, lowerBoundTime = 0;
  int32_t removedCount = 0;
  uint64_t delayedCoreCount = 0;
  std::vector<zr::zr_vector<Lit>> delayedCores;
  std::vector<uint64_t> delayedWeights;
  uint64_t hardenThreshold = 0;
  int32_t hardenedCount = 0;
  bool reconstructModels = false;
  uint64_t unitVarCount = 0;
  lit_set activeLits;
  lit_set objectiveOutputs;

 private:
  uint64_t weight_of(Lit l) const;
  std::string terminating_text() const;
  static std::string weight_word(uint64_t w);
};

}  // namespace omsat
