#pragma once
// omsat::PartMSU3: MSU3 for unweighted formulas in which the soft clauses enter the search one
// partition at a time (partitions by community detection). Strategies: 0 sequential,
// 1 sequential-sorted, 2 binary along a guide tree that merges the partitions' totalizers.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "maxsat/MaxSAT_Partition.hpp"

namespace omsat {

class PartMSU3 : public MaxSAT_Partition {
 public:
  PartMSU3() { unitWeightsOnly = true; }
  struct TreeNode {
    uint64_t lb = 0;
    std::vector<int> partitions;
    std::shared_ptr<TreeNode> parent;
    std::shared_ptr<Encoder> encoder;
    std::shared_ptr<zr::zr_vector<Lit>> encodingAssumptions;
  };

  bool init() override;
  void printConfiguration() override { print_Card_configuration(cardinalityEncoding); }
  uint8_t search() override;

  uint8_t PartMSU3_sequential();
  uint8_t PartMSU3_binary();
  void initRelaxation();
  bool rebuildSolver();
  void sortPartitions(std::vector<int>& order);
  void computeGuideTree(std::deque<std::shared_ptr<TreeNode>>& leaves);
  int chooseAlgorithm();
  double computeSparsity() const;
  int sparsityHeuristic() const;

  int32_t graphType = 2;
  int32_t partitionStrategy = 2;
  zr::zr_vector<Lit> softRelaxLits;
  std::vector<bool> activeSofts;
  // The binary strategy's queue (the guide tree's leaves, then the nodes waiting for a search),
  // released with the algorithm after the run has its answer: 400,000 leaves with their encoders
  // took 0.15 s to free when the strategy returned.
  std::deque<std::shared_ptr<TreeNode>> nodeQueue;

 private:
  uint8_t stop_answer(uint8_t r) const;
  // The model bookkeeping of a satisfiable answer.
  void take_model();
};

}  // namespace omsat
