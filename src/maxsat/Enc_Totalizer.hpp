#pragma once
// omsat::Totalizer: at most k of a list of literals as a binary tree of unary counters; output
// m of a node is forced true when at least m inputs below it are true (only that direction,
// only up to k + 1). The bound is imposed on the root outputs by unit clauses, a blocking
// literal or assumptions, by incremental strategy (0 none, 1 blocking, 2 assumptions,
// 3 iterative: nodes are recorded and extended to larger bounds later).
#include <cstdint>
#include <vector>

#include "maxsat/Encodings.hpp"

namespace omsat {

class Totalizer : public Encodings {
 public:
  void reset() override;

  bool build(const zr::zr_vector<Lit>& lits, int64_t k);
  bool update(int64_t k, const zr::zr_vector<Lit>& lits, zr::zr_vector<Lit>& assumptions);
  bool join(const zr::zr_vector<Lit>& lits, int64_t k);
  // Merges the other totalizer's recorded tree under a new root; false when either has none.
  bool add(const Totalizer& other, int64_t k);
  void incremental(int64_t k);

  int32_t incrementalStrategy = 0;
  int64_t currentBound = -1;
  Lit blockingLit = lit_Undef;
  zr::zr_vector<Lit> retiredBlocking;
  zr::zr_vector<Lit> inputLits;
  zr::zr_vector<Lit> outputLits;  // position m - 1: at least m inputs are true

 private:
  struct node {
    zr::zr_vector<Lit> left, right, out;
    int64_t bound;
  };
  void toCNF(const zr::zr_vector<Lit>& out);
  void adder(const zr::zr_vector<Lit>& a, const zr::zr_vector<Lit>& b, const zr::zr_vector<Lit>& c);
  // The node clauses for the pairs low < i + j <= high.
  void node_clauses(const zr::zr_vector<Lit>& a, const zr::zr_vector<Lit>& b, const zr::zr_vector<Lit>& c,
                    int64_t low, int64_t high);

  zr::zr_vector<Lit> work;  // inputs not yet placed into leaves
  std::vector<node> nodes;  // strategy 3 only, in post-order
  bool treeBuilt = false;
};

}  // namespace omsat
