// The clique table on its own: storage against a naive list of cliques (ids, ranges, counts and
// common-clique lookups after random insertions and removals), the storage cases with repeated and
// complementary literals and substitutions, neighbourhood queries and clique partitions against a
// naive adjacency list with one and four workers (the parallel query forced on), and the maximal
// clique search against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "vavo/mip/HgCliqueTable.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo_mip_mip_clique_test {

namespace {

using vavo::HgCliqueTable;
using CliqueVar = HgCliqueTable::CliqueVar;
using Clique = std::vector<CliqueVar>;

// The stored cliques as lists, for the naive answers.
std::vector<Clique> storedCliques(const HgCliqueTable& t) {
  // The lists come out in ascending id order with freed slots left out, so a position in the
  // result is not a clique id. The entries are copied, so the result is a snapshot that goes stale
  // with the next insertion or removal.
  std::vector<Clique> out;
  for (size_t id = 0; id < t.cliqueSlots.size(); ++id) {
    const HgCliqueTable::Clique& c = t.cliqueSlots[id];
    // A freed slot keeps its place in cliqueSlots with entryBegin at -1. Without the skip, the
    // range below would start one before the pool.
    if (c.entryBegin == -1) continue;
    out.emplace_back(t.entryPool.begin() + c.entryBegin, t.entryPool.begin() + c.entryEnd);
  }
  return out;
}

// Matches the exact literal: the same column with the other value does not count as held.
bool holds(const Clique& c, CliqueVar v) { return std::find(c.begin(), c.end(), v) != c.end(); }

bool naiveNeighbours(const std::vector<Clique>& cliques, CliqueVar a, CliqueVar b) {
  // Two literals of one column are reported as no neighbours, even the complementary pair that can
  // never both be true. The queries under test are held to the same convention, so expected
  // results depend on this line.
  if (a.column == b.column) return false;
  for (const Clique& c : cliques)
    if (holds(c, a) && holds(c, b)) return true;
  return false;
}

// Every invariant of the storage: counts, indexes, entry total, pair keys, free ids and blocks.
void expectConsistent(const HgCliqueTable& t) {
  // A column has two literals, one per value, so literalIndex() has to stay below twice the column
  // count to index the per-literal arrays.
  const int numLiterals = 2 * t.numCols();
  std::vector<int> count(numLiterals, 0);
  int entries = 0;
  std::set<int> freeIds(t.freeCliqueIds.begin(), t.freeCliqueIds.end());
  for (size_t id = 0; id < t.cliqueSlots.size(); ++id) {
    const HgCliqueTable::Clique& c = t.cliqueSlots[id];
    // A slot must be in exactly one of two states: free, with both ends at -1 and its id in
    // freeCliqueIds, or live, with a range and its id absent from that list. A live id on the free
    // list could be handed to a new clique and overwrite this one.
    if (c.entryBegin == -1) {
      EXPECT_EQ(c.entryEnd, -1);
      EXPECT_TRUE(freeIds.count(static_cast<int>(id))) << id;
      continue;
    }
    EXPECT_FALSE(freeIds.count(static_cast<int>(id))) << id;
    EXPECT_GE(c.size(), 2);
    entries += c.size();
    for (int p = c.entryBegin; p < c.entryEnd; ++p) {
      const CliqueVar e = t.entryPool[p];
      ++count[e.literalIndex()];
      // Entries of a removed column still count towards the entry total and the literal counts
      // above, but no lookup index is demanded for them. The order matters: moving this skip above
      // the increment would break the count comparison at the end.
      if (t.colRemoved[e.column]) continue;
      // The index used depends on the clique's length: a pair is filed by id in literalPairSet, a
      // longer clique in literalCliqueTree. A clique that shrinks from three literals to two
      // therefore has to change index.
      if (c.size() == 2) {
        EXPECT_TRUE(t.literalPairSet[e.literalIndex()].contains(static_cast<int>(id)));
      } else {
        // The tree maps the clique id to the literal's position in entryPool, so moving a clique's
        // entries within the pool requires updating this value for its literals.
        const int* pos = t.literalCliqueTree[e.literalIndex()].find(static_cast<int>(id));
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(*pos, p);
      }
    }
    if (c.size() == 2) {
      // The pair key may be absent or name another clique, and both are accepted here. What is
      // required is that a key which exists names a live slot, so a lookup through it cannot land
      // on a freed range.
      const int* key = t.pairCliqueIndex.find(
          HgCliqueTable::sortedEdge(t.entryPool[c.entryBegin], t.entryPool[c.entryBegin + 1]));
      if (key != nullptr) {
        const HgCliqueTable::Clique& holder = t.cliqueSlots[*key];
        ASSERT_NE(holder.entryBegin, -1);
      }
    }
  }
  // The total is compared with liveEntryCount and not with the pool's size, because the pool may
  // also contain free positions.
  EXPECT_EQ(entries, t.liveEntryCount);
  for (int l = 0; l < numLiterals; ++l) EXPECT_EQ(count[l], t.literalCliqueCount[l]) << "literal " << l;
  // Free blocks and live ranges never overlap and stay inside the pool.
  std::vector<int> owner(t.entryPool.size(), -1);
  for (size_t id = 0; id < t.cliqueSlots.size(); ++id) {
    const HgCliqueTable::Clique& c = t.cliqueSlots[id];
    // A freed slot has both ends at -1, so this loop does not run for it and no check on
    // entryBegin is needed.
    for (int p = c.entryBegin; p < c.entryEnd; ++p) {
      ASSERT_LT(p, static_cast<int>(owner.size()));
      EXPECT_EQ(owner[p], -1);
      owner[p] = static_cast<int>(id);
    }
  }
  for (const auto& [len, start] : t.freeBlocks)
    for (int p = start; p < start + len; ++p) {
      ASSERT_LT(p, static_cast<int>(owner.size()));
      EXPECT_EQ(owner[p], -1) << "free block over a live range";
    }
}

// Taking a prefix of the shuffled columns keeps the columns distinct, so no literal repeats or
// meets its negation. The size is drawn from 2 to maxSize and capped by numCols: with maxSize 9
// and 6 columns, a draw of 8 gives 6 literals. maxSize must be at least 2, since 1 would make the
// modulus zero.
Clique randomClique(std::mt19937& rng, int numCols, int maxSize) {
  std::vector<int> cols(numCols);
  for (int j = 0; j < numCols; ++j) cols[j] = j;
  std::shuffle(cols.begin(), cols.end(), rng);
  const int n = 2 + static_cast<int>(rng() % (maxSize - 1));
  Clique c;
  for (int k = 0; k < n && k < numCols; ++k) c.emplace_back(cols[k], static_cast<int>(rng() % 2));
  return c;
}

// Each step inserts or removes one clique, then checks the full storage invariants and 20 random
// lookups. Even rounds allow cliques of up to 9 literals and odd rounds up to 4, so ranges of
// different lengths are freed and refilled.
TEST(MipCliqueStorage, RandomInsertionsAndRemovalsAgreeWithNaiveList) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int numCols = 6 + round;
    HgCliqueTable t(numCols);
    std::vector<Clique> naive;
    for (int step = 0; step < 200; ++step) {
      // An empty table forces an insertion, because the removal branch takes a modulus by the
      // number of live cliques. Otherwise about two steps in three insert, so the table tends to
      // grow while ids and ranges are still recycled.
      if (naive.empty() || rng() % 3 != 0) {
        Clique c = randomClique(rng, numCols, round % 2 ? 4 : 9);
        // A pair already stored is not stored twice: a second copy may hide the first from lookups.
        if (c.size() == 2) {
          bool dup = false;
          for (const Clique& d : naive)
            if (d.size() == 2 && holds(d, c[0]) && holds(d, c[1])) dup = true;
          // The step ends here without the checks below, which loses nothing as the table has not
          // changed.
          if (dup) continue;
        }
        t.doAddClique(c.data(), static_cast<int>(c.size()), rng() % 4 == 0, static_cast<int>(rng() % 5));
        // The generated literals lie on distinct columns, so an insertion has no reason to force
        // one to zero.
        ASSERT_TRUE(t.zeroLiteralStack.empty());
      } else {
        // Live ids are gathered anew because removals leave gaps in the id range.
        std::vector<int> live;
        for (size_t id = 0; id < t.cliqueSlots.size(); ++id)
          if (t.cliqueSlots[id].entryBegin != -1) live.push_back(static_cast<int>(id));
        t.removeClique(live[rng() % live.size()]);
      }
      // The naive list is read back from the table's own entries, so the lookups below are
      // compared with what is stored and not with what was passed in.
      naive = storedCliques(t);
      expectConsistent(t);
      for (int q = 0; q < 20; ++q) {
        const CliqueVar a(static_cast<int>(rng() % numCols), static_cast<int>(rng() % 2));
        const CliqueVar b(static_cast<int>(rng() % numCols), static_cast<int>(rng() % 2));
        if (a.column == b.column) continue;
        int64_t counter = 0;
        const int id = t.findCommonCliqueId(counter, a, b);
        // A lookup adds exactly one to the counter, whether or not it finds a clique.
        EXPECT_EQ(counter, 1);
        // Several cliques may hold both literals, so only the existence of a result is compared
        // here. The id itself is checked by looking for both literals in its entries.
        EXPECT_EQ(id != -1, naiveNeighbours(naive, a, b));
        if (id != -1) {
          const Clique c(t.cliqueEntries(id), t.cliqueEntries(id) + t.cliqueSlots[id].size());
          EXPECT_TRUE(holds(c, a) && holds(c, b));
        }
      }
    }
  }
}

// The steps share one table and build on each other: the pair stored first is id 0, is counted in
// the later totals, and is finally removed so its slot can be reused.
TEST(MipCliqueStorage, RepeatedAndComplementaryLiteralsAndSubstitutions) {
  HgCliqueTable t(10);
  // A repeated literal is false; the other two stay as a pair.
  Clique c1 = {CliqueVar(3, 1), CliqueVar(5, 0), CliqueVar(3, 1)};
  // At most one entry of a clique may be true, so a literal listed twice cannot be: column 3 at
  // value 1 is pushed on zeroLiteralStack, and only once.
  t.doAddClique(c1.data(), 3, false, HgCliqueTable::kNoRow);
  ASSERT_EQ(t.zeroLiteralStack.size(), 1u);
  EXPECT_EQ(t.zeroLiteralStack[0], CliqueVar(3, 1));
  EXPECT_EQ(t.storedCliqueCount(), 1);
  EXPECT_NE(t.pairCliqueIndex.find(HgCliqueTable::sortedEdge(CliqueVar(3, 1), CliqueVar(5, 0))), nullptr);
  EXPECT_TRUE(t.literalPairSet[CliqueVar(5, 0).literalIndex()].contains(0));
  expectConsistent(t);
  // The stack accumulates until the caller empties it, so it is cleared before the next insertion
  // to keep the size checks about one clique at a time.
  t.zeroLiteralStack.clear();
  // A literal with its negation: the others are false and nothing is stored.
  Clique c2 = {CliqueVar(2, 1), CliqueVar(4, 1), CliqueVar(2, 0), CliqueVar(7, 1)};
  // Column 2 appears with both values and one of them must be true, which uses up the clique's
  // single allowed literal. Columns 4 and 7 at value 1 are then false, in list order, and the pool
  // must not have grown.
  const size_t poolBefore = t.entryPool.size();
  t.doAddClique(c2.data(), 4, false, HgCliqueTable::kNoRow);
  ASSERT_EQ(t.zeroLiteralStack.size(), 2u);
  EXPECT_EQ(t.zeroLiteralStack[0], CliqueVar(4, 1));
  EXPECT_EQ(t.zeroLiteralStack[1], CliqueVar(7, 1));
  EXPECT_EQ(t.storedCliqueCount(), 1);
  EXPECT_EQ(t.entryPool.size(), poolBefore);
  expectConsistent(t);
  t.zeroLiteralStack.clear();
  // Four literals with one repeated: a three-literal clique and one position given back.
  Clique c3 = {CliqueVar(1, 1), CliqueVar(6, 1), CliqueVar(8, 0), CliqueVar(6, 1)};
  t.doAddClique(c3.data(), 4, false, HgCliqueTable::kNoRow);
  const int id3 = t.findCommonCliqueId(CliqueVar(1, 1), CliqueVar(6, 1));
  ASSERT_NE(id3, -1);
  EXPECT_EQ(t.cliqueSlots[id3].size(), 3);
  // Two entries of the first pair plus the three kept here make 5; the repeated fourth literal
  // must not be counted.
  EXPECT_EQ(t.liveEntryCount, 5);
  expectConsistent(t);
  t.zeroLiteralStack.clear();
  // A single literal twice stores nothing and marks it once.
  Clique c4 = {CliqueVar(1, 0), CliqueVar(1, 0)};
  t.doAddClique(c4.data(), 2, false, HgCliqueTable::kNoRow);
  EXPECT_EQ(t.zeroLiteralStack.size(), 1u);
  t.zeroLiteralStack.clear();
  expectConsistent(t);
  // A removed pair frees its key; a clique of the same length reuses id and range.
  const int pairId = t.findCommonCliqueId(CliqueVar(3, 1), CliqueVar(5, 0));
  ASSERT_NE(pairId, -1);
  const int begin = t.cliqueSlots[pairId].entryBegin;
  t.removeClique(pairId);
  EXPECT_EQ(t.findCommonCliqueId(CliqueVar(3, 1), CliqueVar(5, 0)), -1);
  Clique c5 = {CliqueVar(9, 1), CliqueVar(0, 1)};
  t.doAddClique(c5.data(), 2, false, HgCliqueTable::kNoRow);
  // The slot is read through the old id, so this fails if either the id or the pool range was not
  // reused.
  EXPECT_EQ(t.cliqueSlots[pairId].entryBegin, begin);
  expectConsistent(t);
  // Substitutions resolve literals and terms.
  t.substitutionList.push_back(HgCliqueTable::Substitution{8, CliqueVar(3, 0)});
  t.colSubstitutionRef[8] = 1;
  CliqueVar v(8, 0);
  // x8 = 0 means 1 - x3 = 0, so the literal becomes column 3 at value 1.
  t.resolveSubstitution(v);
  EXPECT_EQ(v, CliqueVar(3, 1));
  int col = 8;
  double coef = 2.0, offset = 0.0;
  // The term 2·x8 becomes 2·(1 - x3) = 2 - 2·x3, which gives coefficient -2 and adds 2 to the
  // offset.
  t.resolveSubstitution(col, coef, offset);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(coef, -2.0);
  EXPECT_EQ(offset, 2.0);
  ASSERT_NE(t.substitutionFor(8), nullptr);
  EXPECT_EQ(t.substitutionFor(3), nullptr);
}

TEST(MipCliqueStorage, ImplicationCountsAndMoves) {
  HgCliqueTable t(12);
  Clique pair = {CliqueVar(0, 1), CliqueVar(1, 1)};
  Clique five = {CliqueVar(0, 1), CliqueVar(2, 0), CliqueVar(3, 1), CliqueVar(4, 1), CliqueVar(5, 0)};
  t.doAddClique(pair.data(), 2, false, HgCliqueTable::kNoRow);
  t.doAddClique(five.data(), 5, true, 3);
  // The pair gives one implication. The five-literal clique, stored with its third argument true,
  // gives 8, twice its four other literals.
  EXPECT_EQ(t.getNumImplications(0, true), 1 + 8);
  EXPECT_EQ(t.getNumImplications(0, false), 0);
  EXPECT_EQ(t.getNumImplications(0), 9);
  // A rebuilt table over the same columns keeps the cliques; ids come out dense.
  HgCliqueTable moved(12);
  // The target is built for the same 12 columns before the move. Afterwards only the target is
  // read.
  moved = std::move(t);
  expectConsistent(moved);
  EXPECT_EQ(moved.storedCliqueCount(), 2);
  EXPECT_EQ(moved.getNumImplications(0, true), 9);
}

// ---------------------------------------------------------------------------------------------------
// Neighbourhood queries and partitions

HgCliqueTable randomTable(std::mt19937& rng, int numCols, int numCliques, std::vector<Clique>& naive) {
  // Every third clique is a pair and the others have 2 to 6 literals. Pairs are not filtered for
  // duplicates here, so the naive list is read back after the last insertion and may contain equal
  // cliques.
  HgCliqueTable t(numCols);
  for (int k = 0; k < numCliques; ++k) {
    Clique c = randomClique(rng, numCols, k % 3 == 0 ? 2 : 6);
    t.doAddClique(c.data(), static_cast<int>(c.size()), false, HgCliqueTable::kNoRow);
  }
  naive = storedCliques(t);
  return t;
}

class MipCliqueQueries : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The scheduler is global to the process, so one left running is shut down first; the
    // assertion then confirms that the requested number of workers was really started.
    vavo::HgTaskExecutor::shutdown(true);
    ASSERT_EQ(vavo::HgTaskExecutor::startGlobalScheduler(GetParam()), GetParam());
  }
  void TearDown() override { vavo::HgTaskExecutor::shutdown(true); }
};

// The seed includes the worker count, so the two instantiations see different tables. The expected
// answers come from the naive list and hold for both thresholds.
TEST_P(MipCliqueQueries, NeighbourhoodsAgreeWithNaiveAdjacency) {
  std::mt19937 rng(11 + GetParam());
  for (int round = 0; round < 12; ++round) {
    std::vector<Clique> naive;
    const int numCols = 20 + 5 * round;
    HgCliqueTable t = randomTable(rng, numCols, 3 * numCols, naive);
    // Both forms: sequential, and split over the workers whatever the table's size.
    for (int parallel = 0; parallel <= 1; ++parallel) {
      t.parallelEntryThreshold = parallel ? 0 : std::numeric_limits<int>::max();
      for (int q = 0; q < 30; ++q) {
        const CliqueVar v(static_cast<int>(rng() % numCols), static_cast<int>(rng() % 2));
        std::vector<CliqueVar> cand;
        const int N = static_cast<int>(rng() % (2 * numCols));
        // Candidates are drawn with repetition and may include v itself or its negation, so the
        // results must be positions in the list and not literals.
        for (int i = 0; i < N; ++i) cand.emplace_back(static_cast<int>(rng() % numCols), static_cast<int>(rng() % 2));
        std::vector<int> expected;
        int64_t tests = 0;
        for (int i = 0; i < N; ++i) {
          // Candidates on v's own column are ruled out without a membership test and do not count.
          // If v is in no clique, the query answers at once and the expected count drops to zero.
          if (cand[i].column != v.column) ++tests;
          if (naiveNeighbours(naive, v, cand[i])) expected.push_back(i);
        }
        if (t.literalCliqueCount[v.literalIndex()] == 0) tests = 0;
        // The stale 42 shows that the query replaces the vector's content, and the counter
        // starting at 5 shows that it adds to the count instead of overwriting it.
        std::vector<int> inds = {42};
        int64_t counter = 5;
        t.queryNeighbourhood(inds, counter, v, cand.data(), N);
        EXPECT_EQ(inds, expected);
        EXPECT_EQ(counter, 5 + tests);
        // partition: neighbours first in their order; shrink: overwritten prefix.
        std::vector<CliqueVar> part = cand, shrunk = cand;
        const int k = t.partitionNeighbourhood(inds, counter, v, part.data(), N);
        ASSERT_EQ(k, static_cast<int>(expected.size()));
        for (int j = 0; j < k; ++j) EXPECT_EQ(part[j], cand[expected[j]]);
        // Partitioning may reorder the candidates that are not neighbours, so the two lists are
        // compared after sorting: nothing may be lost, duplicated or altered.
        std::vector<CliqueVar> a = part, b = cand;
        auto byWord = [](CliqueVar x, CliqueVar y) { return x.word() < y.word(); };
        std::sort(a.begin(), a.end(), byWord);
        std::sort(b.begin(), b.end(), byWord);
        EXPECT_EQ(a, b);
        EXPECT_EQ(t.shrinkToNeighbourhood(inds, counter, v, shrunk.data(), N), k);
        for (int j = 0; j < k; ++j) EXPECT_EQ(shrunk[j], cand[expected[j]]);
        // From position k on, shrinking must leave the array as it was. Neighbours moved forward
        // therefore may still appear at their old places, and callers may use only the first k
        // entries.
        for (int j = k; j < N; ++j) EXPECT_EQ(shrunk[j], cand[j]);
      }
    }
  }
}

TEST_P(MipCliqueQueries, PartitionsAreCliquesOfTheGivenLiterals) {
  std::mt19937 rng(23 + GetParam());
  for (int round = 0; round < 12; ++round) {
    std::vector<Clique> naive;
    const int numCols = 15 + 4 * round;
    HgCliqueTable t = randomTable(rng, numCols, 2 * numCols, naive);
    t.parallelEntryThreshold = round % 2 ? 0 : std::numeric_limits<int>::max();
    std::vector<double> objective(numCols);
    // Weights are whole numbers from -10 to 10, so ties and zeros occur and the comparisons below
    // are exact.
    for (double& c : objective) c = static_cast<double>(static_cast<int>(rng() % 21) - 10);
    for (int weighted = 0; weighted <= 1; ++weighted) {
      std::vector<CliqueVar> vars;
      for (int j = 0; j < numCols; ++j)
        if (rng() % 4 != 0) vars.emplace_back(j, static_cast<int>(rng() % 2));
      const std::vector<CliqueVar> given = vars;
      std::vector<int> starts;
      if (weighted)
        t.cliquePartition(objective, vars, starts);
      else
        t.cliquePartition(vars, starts);
      ASSERT_GE(starts.size(), 2u);
      EXPECT_EQ(starts.front(), 0);
      EXPECT_EQ(starts.back(), static_cast<int>(vars.size()));
      std::vector<CliqueVar> a = vars, b = given;
      auto byWord = [](CliqueVar x, CliqueVar y) { return x.word() < y.word(); };
      std::sort(a.begin(), a.end(), byWord);
      std::sort(b.begin(), b.end(), byWord);
      EXPECT_EQ(a, b);
      // A literal at value 1 weighs its column's objective and one at value 0 the negated
      // objective: with an objective of -4, value 0 weighs 4.
      auto key = [&](CliqueVar v) { return v.value ? objective[v.column] : -objective[v.column]; };
      for (size_t g = 0; g + 1 < starts.size(); ++g) {
        if (vars.empty()) break;
        // Group g occupies positions starts[g] up to but excluding starts[g + 1], and no group may
        // be empty.
        ASSERT_LT(starts[g], starts[g + 1]);
        for (int i = starts[g]; i < starts[g + 1]; ++i)
          for (int j = i + 1; j < starts[g + 1]; ++j) EXPECT_TRUE(naiveNeighbours(naive, vars[i], vars[j]));
        // A weighted clique starts with the heaviest literal not placed before it.
        if (weighted) {
          // The scan runs to the end of vars, past the group's own end, because the leading
          // literal must also outweigh those placed in later groups.
          for (int i = starts[g]; i < static_cast<int>(vars.size()); ++i) EXPECT_GE(key(vars[starts[g]]), key(vars[i]));
        }
      }
    }
  }
  // A stop check that holds gives every literal alone.
  HgCliqueTable t(5);
  t.setStopCheck([] { return true; });
  std::vector<CliqueVar> vars = {CliqueVar(0, 1), CliqueVar(1, 1), CliqueVar(2, 1)};
  std::vector<int> starts;
  t.cliquePartition(std::vector<double>(5, 1.0), vars, starts);
  EXPECT_EQ(starts, (std::vector<int>{0, 1, 2, 3}));
  vars.clear();
  t.cliquePartition(std::vector<double>(5, 1.0), vars, starts);
  // With no literals the weighted form gives a single start, while the unweighted form below gives
  // two equal ones. Code that reads the starts as groups has to cope with both.
  EXPECT_EQ(starts, std::vector<int>{0});
  t.setStopCheck(nullptr);
  t.cliquePartition(vars, starts);
  EXPECT_EQ(starts, (std::vector<int>{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Workers, MipCliqueQueries, ::testing::Values(1, 4));

// A table past its parallel threshold queried from a thread that is no worker of the task
// executor: there is no worker slot to take, so the query runs sequentially (the parallel form
// dereferenced the missing worker and crashed).
TEST(MipCliqueQueriesOutsideTheExecutor, AnsweredSequentiallyAgainstNaiveAdjacency) {
  vavo::HgTaskExecutor::shutdown(true);
  std::mt19937 rng(71);
  std::vector<Clique> naive;
  const int numCols = 30;
  HgCliqueTable t = randomTable(rng, numCols, 90, naive);
  // A threshold of zero makes any table large enough for the parallel form, so here only the
  // missing worker can keep the query sequential.
  t.parallelEntryThreshold = 0;
  bool ran = false;
  std::thread outside([&] {
    ASSERT_EQ(vavo::HgTaskExecutor::getThisWorkerDeque(), nullptr);
    for (int q = 0; q < 20; ++q) {
      const CliqueVar v(static_cast<int>(rng() % numCols), static_cast<int>(rng() % 2));
      std::vector<CliqueVar> cand;
      const int N = 1 + static_cast<int>(rng() % 40);
      for (int i = 0; i < N; ++i) cand.emplace_back(static_cast<int>(rng() % numCols), static_cast<int>(rng() % 2));
      std::vector<int> expected;
      for (int i = 0; i < N; ++i)
        if (naiveNeighbours(naive, v, cand[i])) expected.push_back(i);
      std::vector<int> inds;
      int64_t counter = 0;
      t.queryNeighbourhood(inds, counter, v, cand.data(), N);
      EXPECT_EQ(inds, expected);
    }
    // A failed assertion inside the lambda returns from the lambda alone. This flag, read after
    // the join, shows that the queries ran to the end.
    ran = true;
  });
  outside.join();
  EXPECT_TRUE(ran);
}

// ---------------------------------------------------------------------------------------------------
// Maximal cliques

// The heaviest clique among vars (no two literals of one column) by brute force over subsets.
double bruteHeaviestClique(const std::vector<Clique>& naive, const std::vector<CliqueVar>& vars,
                           const std::vector<double>& values) {
  // Subsets are coded as bits of a 32-bit mask, so the list must stay short. Callers pass at most
  // 14 literals, 13 columns plus one negation, which makes 16383 non-empty subsets.
  const int n = static_cast<int>(vars.size());
  double best = 0;
  for (uint32_t mask = 1; mask < (uint32_t{1} << n); ++mask) {
    bool clique = true;
    double w = 0;
    for (int i = 0; i < n && clique; ++i) {
      if (!(mask >> i & 1)) continue;
      w += vars[i].weight(values);
      for (int j = i + 1; j < n && clique; ++j)
        if ((mask >> j & 1) && !naiveNeighbours(naive, vars[i], vars[j])) clique = false;
    }
    // Single literals are not cliques here, so the result stays 0 when no two literals are
    // adjacent. The weight is incomplete once a conflict has ended the loop, but it is then not
    // used.
    if (clique && __builtin_popcount(mask) >= 2) best = std::max(best, w);
  }
  return best;
}

TEST(MipCliqueSearch, MaximalCliquesAreTheHeaviestCliques) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    std::vector<Clique> naive;
    const int numCols = 8 + round % 6;
    HgCliqueTable t = randomTable(rng, numCols, numCols, naive);
    std::vector<CliqueVar> vars;
    for (int j = 0; j < numCols; ++j)
      if (rng() % 5 != 0) vars.emplace_back(j, static_cast<int>(rng() % 2));
    // Both literals of one column: the one listed last weighs 1, the other 0.
    if (rng() % 3 == 0 && !vars.empty()) vars.push_back(vars.front().negated());
    std::vector<double> values(numCols, 0.0);
    // Setting the column to the literal's own value gives that literal weight 1: a literal at
    // value 0 sets the column to 0 and weighs 1 - 0. A clique's weight is then the number of its
    // literals, apart from a negated one that weighs 0.
    for (CliqueVar v : vars) values[v.column] = v.value;
    std::vector<CliqueVar> inTable;
    for (CliqueVar v : vars)
      if (t.literalCliqueCount[v.literalIndex()] != 0) inTable.push_back(v);
    const double heaviest = bruteHeaviestClique(naive, inTable, values);
    const std::vector<Clique> found = t.computeMaximalCliques(vars, 1e-6);
    // Weights are whole numbers here, so this separates 0 and 1 from 2 and above. A weight of 1
    // can come from a pair whose other literal weighs 0.
    if (heaviest < 1.05) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_FALSE(found.empty()) << "round " << round;
    for (const Clique& c : found) {
      double w = 0;
      for (size_t i = 0; i < c.size(); ++i) {
        w += c[i].weight(values);
        EXPECT_TRUE(holds(vars, c[i]));
        for (size_t j = i + 1; j < c.size(); ++j) EXPECT_TRUE(naiveNeighbours(naive, c[i], c[j]));
      }
      // Exact equality is sound because the sums consist of zeros and ones.
      EXPECT_EQ(w, heaviest);
    }
  }
  HgCliqueTable empty(4);
  EXPECT_TRUE(empty.computeMaximalCliques({}, 1e-6).empty());
  EXPECT_TRUE(empty.computeMaximalCliques({CliqueVar(0, 1), CliqueVar(1, 1)}, 1e-6).empty());
}

// The heaviest clique among lits by exhaustive search: every clique is grown from its literals in
// list order, each one tried in and out.
double exhaustiveHeaviestClique(const std::vector<Clique>& naive, const std::vector<CliqueVar>& lits,
                                const std::vector<double>& x) {
  double best = 0;
  Clique current;
  // The lambda calls itself, which is why it is held in a std::function. Continuing only with
  // later positions builds a clique in one order only, and a literal that conflicts with the
  // current set is skipped with everything that would contain it.
  std::function<void(size_t, double)> grow = [&](size_t next, double weight) {
    if (current.size() >= 2) best = std::max(best, weight);
    for (size_t i = next; i < lits.size(); ++i) {
      bool adjacent = true;
      for (CliqueVar u : current) adjacent = adjacent && naiveNeighbours(naive, u, lits[i]);
      if (!adjacent) continue;
      current.push_back(lits[i]);
      grow(i + 1, weight + lits[i].weight(x));
      current.pop_back();
    }
  };
  grow(0, 0.0);
  return best;
}

TEST(MipCliqueSearch, ViolatedCliquesAreHeavyAndExtendedByNeighbours) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double feastol = 1e-6;
  int separated = 0, extended = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<Clique> naive;
    const int numCols = 8 + round % 5;
    HgCliqueTable t = randomTable(rng, numCols, numCols, naive);
    std::vector<double> x(numCols);
    // About a third of the values are rounded to 0 or 1. That yields literals of weight zero,
    // without which the extension step would hardly be exercised.
    for (double& v : x) v = rng() % 3 == 0 ? std::round(unit(rng)) : unit(rng);
    std::vector<int> cols(numCols);
    for (int j = 0; j < numCols; ++j) cols[j] = j;
    // The literals of stored cliques: those of positive weight are searched, the others extend.
    std::vector<CliqueVar> heavy, light;
    for (int j = 0; j < numCols; ++j)
      for (int value = 0; value <= 1; ++value) {
        const CliqueVar v(j, value);
        if (t.literalCliqueCount[v.literalIndex()] == 0) continue;
        (v.weight(x) > feastol ? heavy : light).push_back(v);
      }
    const double heaviest = exhaustiveHeaviestClique(naive, heavy, x);
    // The budget has to be ample, since the comparison with the exhaustive result holds only if
    // the search is not cut short.
    const std::vector<Clique> found = t.findViolatedCliques(cols, x, feastol, 1000000);
    SCOPED_TRACE("round " + std::to_string(round));
    // A clique counts as violated from a weight of 1.05 minus the tolerance, not from just above
    // 1: a heaviest clique of 1.03 must yield an empty result.
    EXPECT_EQ(found.empty(), heaviest < 1.05 - feastol) << "heaviest clique " << heaviest;
    double heaviestFound = 0;
    for (const Clique& c : found) {
      for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j) EXPECT_TRUE(naiveNeighbours(naive, c[i], c[j]));
      // The searched literals first, then the extension by literals of weight zero.
      size_t k = 0;
      double w = 0;
      while (k < c.size() && holds(heavy, c[k])) w += c[k++].weight(x);
      for (size_t i = k; i < c.size(); ++i) EXPECT_TRUE(holds(light, c[i]));
      // Adds one for a clique that has at least one extending literal, not the number of such
      // literals.
      extended += k < c.size();
      EXPECT_GE(w, 1.05 - feastol);
      heaviestFound = std::max(heaviestFound, w);
      // Both parts are maximal: no searched literal extends the first, no light one the whole.
      auto adjacentToAll = [&](CliqueVar v, size_t upTo) {
        for (size_t i = 0; i < upTo; ++i)
          if (!naiveNeighbours(naive, v, c[i])) return false;
        return true;
      };
      // Only the first k literals are considered, as a heavy literal may conflict with one that
      // was added later by the extension.
      for (CliqueVar v : heavy)
        if (!holds(c, v)) EXPECT_FALSE(adjacentToAll(v, k));
      for (CliqueVar v : light)
        if (!holds(c, v)) EXPECT_FALSE(adjacentToAll(v, c.size()));
      ++separated;
    }
    // The search misses no clique: the heaviest it records is the heaviest there is.
    if (!found.empty()) EXPECT_NEAR(heaviestFound, heaviest, 1e-9);
  }
  // These totals guard against a test that passes because the random tables produced almost
  // nothing to check.
  EXPECT_GT(extended, 5);
  EXPECT_GT(separated, 20);
  // A spent budget separates nothing and counts nothing.
  std::vector<Clique> naive;
  HgCliqueTable t = randomTable(rng, 6, 6, naive);
  // The count already exceeds the limit of 10 passed below, so the search must give up before its
  // first query and leave the counter at 50.
  t.queryCount = 50;
  EXPECT_TRUE(t.findViolatedCliques({0, 1, 2, 3, 4, 5}, std::vector<double>(6, 0.5), 1e-6, 10).empty());
  EXPECT_EQ(t.queryCount, 50);
}

}  // namespace

}  // namespace vavo_mip_mip_clique_test
