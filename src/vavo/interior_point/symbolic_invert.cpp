#include "vavo/interior_point/symbolic_invert.hpp"

#include <algorithm>
#include <utility>

#include "vavo/interior_point/sparse_utils.hpp"

namespace ipcx {

namespace {

// Minimal-standard linear congruential generator with a fixed start, so that the same basis always
// gives the same order.
class MinstdRandom {
 public:
  Int Draw(Int k) {
    const long long q = 2147483645LL / k;
    long long r;
    do {
      state_ = (16807LL * state_) % 2147483647LL;
      r = state_ - 1;
    } while (r >= k * q);
    return static_cast<Int>(r / q);
  }

 private:
  long long state_ = 1;
};

}  // namespace

void SymbolicInvert(const Model& model, const std::vector<Int>& basis, Int* rowcounts, Int* colcounts) {
  const Int m = model.rows();
  const Int n = model.cols();
  const SparseMatrix& AI = model.AI();
  const Int* Ap = AI.colptr();
  const Int* Ai = AI.rowidx();
  if (m == 0) return;

  // Matching of the basis columns with the rows, in random order, singleton columns first.
  std::vector<Int> shuffled(basis);
  MinstdRandom rng;
  for (Int t = 0; t < m; t++) std::swap(shuffled[t], shuffled[rng.Draw(m)]);
  std::vector<Int> jmatch(m, -1);
  std::vector<Int> cheap(Ap, Ap + n + m);
  std::vector<Int> marked(n + m, -1);
  std::vector<Int> istack(m + 1), jstack(m + 1), pstack(m + 1);
  for (Int j : shuffled)
    if (Ap[j + 1] - Ap[j] == 1)
      AugmentingPath(j, Ap, Ai, jmatch.data(), cheap.data(), marked.data(), istack.data(), jstack.data(),
                     pstack.data());
  for (Int j : shuffled)
    if (Ap[j + 1] - Ap[j] != 1)
      AugmentingPath(j, Ap, Ai, jmatch.data(), cheap.data(), marked.data(), istack.data(), jstack.data(),
                     pstack.data());

  // A structurally singular basis (never factorized by the solver) counts as dense.
  if (std::find(jmatch.begin(), jmatch.end(), -1) != jmatch.end()) {
    if (rowcounts) std::fill(rowcounts, rowcounts + m, m);
    if (colcounts) std::fill(colcounts, colcounts + m, m);
    return;
  }
  // Column i of Bm is the column matched to row i; its graph has an edge r -> k for Bm(r,k) != 0.
  const SparseMatrix Bm = CopyColumns(AI, jmatch);
  const SparseMatrix BmT = Transpose(Bm);

  // Strongly connected components by two depth-first passes.
  std::vector<Int> order(m), order2(m), mark(m, 0), dfs_stack(m);
  Int top = m;
  for (Int i = 0; i < m; i++)
    if (mark[i] != 1) top = DepthFirstSearch(i, Ap, Ai, jmatch.data(), top, order.data(), mark.data(), 1, dfs_stack.data());
  std::vector<std::vector<Int>> blocks;
  top = m;
  for (Int v : order) {
    if (mark[v] == 2) continue;
    const Int newtop = DepthFirstSearch(v, BmT.colptr(), BmT.rowidx(), nullptr, top, order2.data(), mark.data(), 2,
                                        dfs_stack.data());
    blocks.emplace_back(order2.begin() + newtop, order2.begin() + top);
    top = newtop;
  }
  std::reverse(blocks.begin(), blocks.end());
  const Int K = static_cast<Int>(blocks.size());
  std::vector<Int> block_of(m, -1);
  for (Int k = 0; k < K; k++)
    for (Int r : blocks[k]) block_of[r] = k;

  // The block graph: column k lists the blocks reached from block k in one step.
  SparseMatrix C(K, 0);
  std::vector<Int> recorded(K, -1);
  for (Int k = 0; k < K; k++) {
    for (Int r : blocks[k])
      for (Int p = BmT.begin(r); p < BmT.end(r); p++) {
        const Int b = block_of[BmT.index(p)];
        if (recorded[b] != k) {
          recorded[b] = k;
          C.push_back(b, 1.0);
        }
      }
    C.add_column();
  }

  std::vector<Int> block_marks(K, -1), reach(K), block_pstack(K);
  if (rowcounts) {
    std::vector<Int> work(n + m, -1);
    for (Int k = 0; k < K; k++) {
      const Int newtop = DepthFirstSearch(k, C.colptr(), C.rowidx(), nullptr, K, reach.data(), block_marks.data(), k,
                                          block_pstack.data());
      Int s = 0;
      for (Int t = newtop; t < K; t++) s += static_cast<Int>(blocks[reach[t]].size());
      for (Int r : blocks[k]) work[jmatch[r]] = s;
    }
    for (Int p = 0; p < m; p++) rowcounts[p] = work[basis[p]];
  }
  if (colcounts) {
    const SparseMatrix CT = Transpose(C);
    std::fill(block_marks.begin(), block_marks.end(), -1);
    for (Int k = 0; k < K; k++) {
      const Int newtop = DepthFirstSearch(k, CT.colptr(), CT.rowidx(), nullptr, K, reach.data(), block_marks.data(),
                                          k, block_pstack.data());
      Int s = 0;
      for (Int t = newtop; t < K; t++) s += static_cast<Int>(blocks[reach[t]].size());
      for (Int r : blocks[k]) colcounts[r] = s;
    }
  }
}

}  // namespace ipcx
