#pragma once
// The conflict graph of binary literals. This build extracts no cliques: the table stays empty, so
// fixing a binary implies nothing through it, no column is substituted and every clique partition
// is the trivial one (every literal alone).
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace vavo {

class HgMipSolver;
class HgDomain;
class HgLp;
class HgCutPool;
namespace presolve {
class HgPostsolveStack;
}

class HgCliqueTable {
 public:
  // A binary literal: the column in the low 31 bits, the value in the top bit.
  struct CliqueVar {
    uint32_t col : 31;
    uint32_t val : 1;
    CliqueVar() : col(0), val(0) {}
    CliqueVar(int c, int v) : col(static_cast<uint32_t>(c)), val(static_cast<uint32_t>(v)) {}
    int index() const { return 2 * static_cast<int>(col) + static_cast<int>(val); }
    CliqueVar complement() const { return CliqueVar(static_cast<int>(col), 1 - static_cast<int>(val)); }
  };
  // A substitution: the column equals its replacement literal.
  struct Substitution {
    int substcol;
    CliqueVar replace;
  };

  explicit HgCliqueTable(int numCol) : numCol_(numCol) {}

  void addImplications(HgDomain&, int, int) {}
  void cleanupFixed(HgDomain&) {}
  void extractCliques(HgMipSolver&, bool = true) {}
  void extractObjCliques(HgMipSolver&) {}
  void extractCliquesFromCut(const HgMipSolver&, const int*, const double*, int, double) const {}
  void addClique(const HgMipSolver&, CliqueVar*, int, bool = false, int = std::numeric_limits<int>::max()) {}
  void vertexInfeasible(HgDomain&, int, int) {}
  // Clique cuts violated by an LP point: the empty table has none.
  void separateCliques(const HgMipSolver&, const std::vector<double>&, HgCutPool&, double) {}
  void runCliqueMerging(HgDomain&) {}
  int getNumImplications(int, int) const { return 0; }
  void buildFrom(const HgLp&, const HgCliqueTable&) {}
  void rebuild(int numCol, const presolve::HgPostsolveStack&, const HgDomain&, const std::vector<int>&,
               const std::vector<int>&) {
    numCol_ = numCol;
  }
  const Substitution* getSubstitution(int) const { return nullptr; }
  const std::vector<Substitution>& getSubstitutions() const { return substitutions_; }
  int numCliques() const { return 0; }
  int getNumEntries() const { return 0; }
  bool isFull() const { return false; }
  void setPresolveFlag(bool flag) { presolveMode_ = flag; }
  bool getPresolveFlag() const { return presolveMode_; }
  void setMaxEntries(int64_t limit) { entryLimit_ = limit; }
  void setMinEntriesForParallelism(int n) { minEntriesForParallelism_ = n; }
  int getMinEntriesForParallelism() const { return minEntriesForParallelism_; }
  void setStopCheck(std::function<bool()> stop) { stopCheck_ = std::move(stop); }
  // Writes the trivial partition: one group per literal.
  void cliquePartition(const std::vector<double>&, std::vector<CliqueVar>& vars, std::vector<int>& partitionStarts) {
    partitionStarts.resize(vars.size() + 1);
    for (size_t i = 0; i <= vars.size(); ++i) partitionStarts[i] = static_cast<int>(i);
  }

 private:
  int numCol_;
  bool presolveMode_ = false;
  int64_t entryLimit_ = std::numeric_limits<int>::max();
  int minEntriesForParallelism_ = std::numeric_limits<int>::max();
  std::function<bool()> stopCheck_;
  std::vector<Substitution> substitutions_;
};

}  // namespace vavo
