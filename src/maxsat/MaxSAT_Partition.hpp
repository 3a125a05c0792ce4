#pragma once
// omsat::MaxSAT_Partition: splits the soft clauses (with the variables and hard clauses that go
// with them) into partitions by community detection on a graph of the formula (0 VIG, 1 CVIG,
// 2 RES), looked at through a GLCS unit holding the hard clauses: what they force at the top
// level is left out. Randomness comes from the C library's generator, which the first split of
// the process seeds with `seed`.
#include <cstdint>
#include <memory>
#include <vector>

#include "maxsat/Graph_Communities.hpp"
#include "maxsat/MaxSAT.hpp"

namespace omsat {

struct Partition {
  std::vector<int> vars;
  std::vector<int> softs;
  std::vector<int> hards;
};

class MaxSAT_Partition : public MaxSAT {
 public:
  static constexpr int64_t c_edge_limit = 50000000;

  // The graph goes first; the members then go in reverse order of declaration.
  ~MaxSAT_Partition() override { graph.reset(); }

  bool init() override;

  void split(int mode, int graphType);
  void split_init();
  std::shared_ptr<Graph> buildVIGGraph(bool weighted);
  std::shared_ptr<Graph> buildCVIGGraph(bool weighted);
  std::shared_ptr<Graph> buildRESGraph(bool weighted);
  std::shared_ptr<Graph> buildGraph(bool weighted, int graphType);
  void buildPartitions(int graphType);
  void buildVIGPartitions();
  void buildCVIGPartitions();
  void buildRESPartitions();
  void buildSinglePartition();
  void splitRandom();
  int unassignedLiterals(const zr::zr_vector<Lit>& clause) const;
  bool isUnsatisfied(const zr::zr_vector<Lit>& clause) const;
  int markUnassignedLiterals(const zr::zr_vector<Lit>& clause, zr::zr_vector<int>& marks, bool value) const;

  std::shared_ptr<glcs::i_solver> solver;
  std::vector<int> varMap;
  std::vector<int> hardMap;
  std::vector<int> softMap;
  int32_t seed = 0;
  uint64_t nRandomPartitions = 16;
  uint64_t nPartitions = 0;
  std::vector<Partition> partitions;
  std::shared_ptr<Graph> graph;
  // the resolution graph's lists of clauses by literal; a graph the run's limit cuts short leaves
  // them to be released with the algorithm (freeing them took 0.07 s on 50,000 variables)
  std::vector<std::vector<int>> occurs;
  Graph_Communities communities;

 protected:
  bool is_free(int v) const;
  std::vector<double> variable_weights() const;
  bool edge_limit(int64_t edges, const char* function, int line) const;

};

}  // namespace omsat
