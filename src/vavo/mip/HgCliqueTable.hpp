#pragma once
// The conflict graph of the binary columns of one MIP, stored as cliques of literals (at most one
// literal of a clique is true). Two-literal cliques live in per-literal sets and one pair index,
// larger ones in per-literal maps from clique id to entry position; the literals of all cliques
// share one entry pool whose freed ranges and ids are recycled. The table turns fixings into
// fixings, substitutes columns that cliques prove equal or complementary, answers neighbourhood
// queries (in parallel on large tables), partitions literal lists into cliques, separates clique
// cuts and extracts cliques from rows, cuts and the objective.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "vavo/mip/HgRandom.hpp"
#include "vavo/util/HgHashTree.hpp"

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
  static constexpr int kNoRow = std::numeric_limits<int>::max();

  // A binary literal: the column in the low 31 bits, the value in the top bit. The fields have
  // two spellings for the same bits (col and val are the older ones).
  struct CliqueVar {
    union {
      struct {
        uint32_t column : 31;
        uint32_t value : 1;
      };
      struct {
        uint32_t col : 31;
        uint32_t val : 1;
      };
    };
    CliqueVar() {
      column = 0;
      value = 0;
    }
    CliqueVar(int c, int v) {
      column = static_cast<uint32_t>(c);
      value = static_cast<uint32_t>(v);
    }
    int literalIndex() const { return 2 * static_cast<int>(column) + static_cast<int>(value); }
    CliqueVar negated() const { return CliqueVar(static_cast<int>(column), 1 - static_cast<int>(value)); }
    int index() const { return literalIndex(); }
    CliqueVar complement() const { return negated(); }
    uint32_t word() const { return static_cast<uint32_t>(column) | (static_cast<uint32_t>(value) << 31); }
    // The literal's value at a point: x for value 1, 1 - x for value 0.
    double weight(const std::vector<double>& x) const { return value ? x[column] : 1.0 - x[column]; }
    bool operator==(const CliqueVar& o) const { return column == o.column && value == o.value; }
    bool operator!=(const CliqueVar& o) const { return !(*this == o); }
  };

  // One stored clique; a free id has entryBegin = entryEnd = -1.
  struct Clique {
    int entryBegin;
    int entryEnd;
    int sourceRow;       // model row; -1: a row of an earlier model; kNoRow: not from a row
    int zeroFixedCount;  // literals known false while the clique stays stored
    bool isEquation;     // exactly one literal is true
    int size() const { return entryEnd - entryBegin; }
  };

  // Column substitutedCol always equals the value of equalLiteral.
  struct Substitution {
    int substitutedCol;
    CliqueVar equalLiteral;
  };

  // The result slot of one worker of a parallel neighbourhood query (one cache line apart).
  struct alignas(64) NeighbourhoodQuerySlot {
    uint8_t inUse = 0;
    int64_t pairTests = 0;
    std::vector<int> positions;
  };

  // The state of one weighted maximal-clique search.
  struct BronKerboschData {
    const std::vector<double>& values;
    std::vector<CliqueVar> candidates;
    std::vector<CliqueVar> current;
    std::vector<CliqueVar> zeroWeight;
    std::vector<std::vector<CliqueVar>> found;
    std::vector<int> scratch;
    double currentWeight = 0.0;
    double weightThreshold = 1.05;
    double tolerance = 1e-6;
    int callCount = 0;
    int callLimit = 10000;
    int cliqueLimit = 100;
    int64_t pairTestLimit = std::numeric_limits<int64_t>::max();
    int64_t pairTestCount = 0;
    explicit BronKerboschData(const std::vector<double>& v) : values(v) {}
    bool stop() const {
      return callCount == callLimit || static_cast<int>(found.size()) == cliqueLimit ||
             pairTestCount > pairTestLimit;
    }
  };

  explicit HgCliqueTable(int numCols);
  HgCliqueTable(const HgCliqueTable&) = delete;
  HgCliqueTable& operator=(const HgCliqueTable&) = delete;
  HgCliqueTable(HgCliqueTable&&) = default;
  HgCliqueTable& operator=(HgCliqueTable&& other) noexcept;

  // ---- storage ----
  void doAddClique(const CliqueVar* literals, int count, bool isEquation, int sourceRow);
  void removeClique(int cliqueId);
  void link(int position, int cliqueId);
  void unlink(int position, int cliqueId);
  int findCommonCliqueId(int64_t& queryCounter, CliqueVar a, CliqueVar b) const;
  int findCommonCliqueId(CliqueVar a, CliqueVar b) { return findCommonCliqueId(queryCount, a, b); }
  void resolveSubstitution(CliqueVar& literal) const;
  void resolveSubstitution(int& col, double& coef, double& offset) const;
  const Substitution* substitutionFor(int col) const {
    const int r = colSubstitutionRef[col];
    return r != 0 ? &substitutionList[r - 1] : nullptr;
  }
  int getNumImplications(int col, bool value) const;
  int getNumImplications(int col) const;
  int storedCliqueCount() const { return static_cast<int>(cliqueSlots.size() - freeCliqueIds.size()); }

  // ---- fixings and false literals ----
  bool fixCol(HgDomain& domain, CliqueVar literal, bool processNow);
  void vertexInfeasible(HgDomain& domain, int col, int val);
  void processInfeasibleVertices(HgDomain& domain);
  void propagateAndCleanup(HgDomain& domain);
  void cleanupFixed(HgDomain& domain);
  void addImplications(HgDomain& domain, int col, int val);

  // ---- build and rebuild ----
  void rebuild(int numCols, const presolve::HgPostsolveStack& postsolveStack, const HgDomain& globalDomain,
               const std::vector<int>& origColToReduced, const std::vector<int>& origRowToReduced);
  void buildFrom(const HgLp& model, const HgCliqueTable& init);

  // ---- insertion, new edges and substitutions ----
  void addClique(const HgMipSolver& mipsolver, CliqueVar* literals, int count, bool isEquation = false,
                 int sourceRow = kNoRow);
  bool processNewEdge(HgDomain& domain, CliqueVar a, CliqueVar b);
  bool foundCover(HgDomain& domain, CliqueVar a, CliqueVar b);

  // ---- neighbourhood queries and partitions ----
  void queryNeighbourhood(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v,
                          const CliqueVar* q, int N) const;
  int partitionNeighbourhood(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v, CliqueVar* q,
                             int N) const;
  int shrinkToNeighbourhood(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v, CliqueVar* q,
                            int N);
  void cliquePartition(std::vector<CliqueVar>& clqVars, std::vector<int>& partitionStarts);
  void cliquePartition(const std::vector<double>& objective, std::vector<CliqueVar>& clqVars,
                       std::vector<int>& partitionStarts);

  // ---- maximal cliques and separation ----
  void bronKerboschRecurse(BronKerboschData& data, int Plen, const CliqueVar* X, int Xlen) const;
  std::vector<std::vector<CliqueVar>> computeMaximalCliques(const std::vector<CliqueVar>& vars, double tolerance);
  void separateCliques(const HgMipSolver& mipsolver, const std::vector<double>& sol, HgCutPool& cutpool,
                       double feastol);
  // The search of separateCliques over the literals of the given columns: the cliques whose weight
  // at sol reaches 1.05 - feastol, each extended by zero-weight literals; adds its pair tests to
  // queryCount. Nothing when queryCount has passed the pair-test budget.
  std::vector<std::vector<CliqueVar>> findViolatedCliques(const std::vector<int>& columns,
                                                          const std::vector<double>& sol, double feastol,
                                                          int64_t pairTestBudget);

  // ---- merging and subsumption ----
  void collectCliques(const std::vector<CliqueVar>& clique);
  void cliqueSubsumption(const std::vector<CliqueVar>& clique, bool& redundant, int& subsumingRow,
                         const std::function<void(int)>& removeDominated);
  int runCliqueSubsumption(const HgDomain& domain, std::vector<CliqueVar>& clique);
  void runCliqueMerging(HgDomain& domain, std::vector<CliqueVar>& clique, bool isEquation);
  void runCliqueMerging(HgDomain& domain);

  // ---- extraction from rows, cuts and the objective ----
  void extractCliques(HgMipSolver& mipsolver, bool transformRows = true);
  void extractCliques(const HgMipSolver& mipsolver, std::vector<int>& columns, std::vector<double>& coefficients,
                      std::vector<int8_t>& orientation, double rhs, int binaryCount, std::vector<int>& order,
                      std::vector<CliqueVar>& literals, double tolerance);
  void extractCliquesFromCut(const HgMipSolver& mipsolver, const int* inds, const double* vals, int len, double rhs);
  void extractObjCliques(HgMipSolver& mipsolver);

  // ---- queries and settings used across the solver ----
  int numCols() const { return static_cast<int>(colSubstitutionRef.size()); }
  int numCliques() const { return storedCliqueCount(); }
  int getNumEntries() const { return liveEntryCount; }
  bool isFull() const { return liveEntryCount >= entryLimit; }
  const Substitution* getSubstitution(int col) const { return substitutionFor(col); }
  const std::vector<Substitution>& getSubstitutions() const { return substitutionList; }
  void setPresolveFlag(bool flag) { presolveMode = flag; }
  bool getPresolveFlag() const { return presolveMode; }
  void setMaxEntries(int64_t limit) {
    entryLimit = static_cast<int>(std::min<int64_t>(limit, std::numeric_limits<int>::max()));
  }
  void setMinEntriesForParallelism(int n) { parallelEntryThreshold = n; }
  int getMinEntriesForParallelism() const { return parallelEntryThreshold; }
  void setStopCheck(std::function<bool()> stop) { stopCheck = std::move(stop); }
  // The literals of a stored clique (positions entryBegin to entryEnd of the pool).
  const CliqueVar* cliqueEntries(int cliqueId) const { return entryPool.data() + cliqueSlots[cliqueId].entryBegin; }

  // Ordered pair of two-literal clique keys: by column, the first argument first on a tie.
  static std::pair<CliqueVar, CliqueVar> sortedEdge(CliqueVar a, CliqueVar b) {
    if (b.column < a.column) return {b, a};
    return {a, b};
  }

  // Two-literal cliques by their sorted pair: open addressing, backward-shift deletion.
  class PairCliqueIndex {
   public:
    PairCliqueIndex() { clear(); }
    const int* find(std::pair<CliqueVar, CliqueVar> key) const;
    bool insert(std::pair<CliqueVar, CliqueVar> key, int value);
    void erase(std::pair<CliqueVar, CliqueVar> key);
    size_t size() const { return size_; }
    void clear();

   private:
    static constexpr uint64_t kEmpty = ~uint64_t{0};
    struct Slot {
      uint64_t key;
      int value;
    };
    static uint64_t pack(std::pair<CliqueVar, CliqueVar> key) {
      return (static_cast<uint64_t>(key.first.word()) << 32) | key.second.word();
    }
    size_t home(uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    size_t size_ = 0;
  };

  // ---- members, in declaration order ----
  std::vector<CliqueVar> entryPool;
  std::vector<HgHashTree<int, int>> literalCliqueTree;
  std::vector<HgHashTree<int, void>> literalPairSet;
  PairCliqueIndex pairCliqueIndex;
  std::set<std::pair<int, int>> freeBlocks;  // (length, start)
  std::vector<int> freeCliqueIds;
  std::vector<Clique> cliqueSlots;
  std::vector<int> literalCliqueCount;
  std::vector<CliqueVar> zeroLiteralStack;
  std::vector<int> colSubstitutionRef;
  std::vector<Substitution> substitutionList;
  std::vector<int> removedCliqueOrigins;
  std::vector<std::pair<int, CliqueVar>> cliqueRowExtensions;
  std::vector<uint8_t> literalMarks;
  std::vector<uint8_t> colRemoved;
  std::vector<int> cliqueHitCount;
  std::vector<int> hitCliqueIds;
  mip::HgRandom rng;
  int fixingCount = 0;
  int liveEntryCount = 0;
  int entryLimit = std::numeric_limits<int>::max();
  int parallelEntryThreshold = std::numeric_limits<int>::max();
  bool presolveMode = false;
  int64_t queryCount = 0;
  std::function<bool()> stopCheck;

 private:
  // Fixings met while the implications of an earlier fixing are applied: queued and applied in
  // turn, so that a long chain of fixings through cliques does not nest calls as deep as itself.
  std::vector<CliqueVar> pendingImplications;
  HgDomain* implicationsDomain = nullptr;
  // Scratch of the sequential neighbourhood query, all 0 between queries (owning thread only).
  mutable std::vector<uint8_t> neighbourMarks;
  void markNeighbours(CliqueVar v, uint8_t mark) const;
  void applyCliqueImplications(HgDomain& domain, CliqueVar v);

  // Makes the literal false in the domain (unspecified reason); false on infeasibility. Counts and
  // records it on zeroLiteralStack when its column was not fixed.
  bool makeFalse(HgDomain& domain, CliqueVar literal);
  bool edgeCheck(const HgMipSolver& mipsolver, HgDomain& domain, CliqueVar* literals, int n, bool& newEdgeFound);
  void pruneOpenNodes(const HgMipSolver& mipsolver, CliqueVar p, CliqueVar q);
  void moveLiteral(CliqueVar from, CliqueVar to);
  void queryParallel(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v, const CliqueVar* q,
                     int N) const;
  void queryRange(CliqueVar v, const CliqueVar* q, int from, int to, std::vector<int>& out,
                  int64_t& pairTests) const;
};

}  // namespace vavo
