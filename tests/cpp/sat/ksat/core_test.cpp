// Search-core pieces on small fixture states: the watch store's blocks, the internal checker's
// bookkeeping of equal clauses, reductions at the edges (a refuted root, every candidate gone),
// the flush of a watch without an other literal, the debug check of reason-side bumping and the
// walker's score base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/ksat/ksat_harness.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace sat_ksat_core_test {

namespace {

using kis::LIT;
using kis::NOT;

using ksat_test::Lines;

cnf_oracle::Cnf formula(int vars, std::vector<std::vector<int>> clauses) {
  cnf_oracle::Cnf cnf;
  cnf.num_vars = vars;
  cnf.clauses = std::move(clauses);
  return cnf;
}

// External variable v is internal variable v - 1 (no tumbling).
const ksat_test::options c_plain = {{kis::tumble_use, 0}, {kis::simplify_use, 0}, {kis::compact_gc_use, 0}};

TEST(KsatCore, WatchStoreBlocksGrowMoveShrinkAndPack) {
  auto s = ksat_test::load(formula(4, {}), c_plain);
  ASSERT_EQ(s->vectors.size(), 1u);  // the free unit at index 0
  kis::watch_block& a = s->watches[0];
  kis::watch_block& b = s->watches[1];
  s->doveru_push_vectors(a, kis::binary_watch(2, false));
  EXPECT_EQ(a.begin, 1u);
  EXPECT_EQ(a.capacity, 4u);
  EXPECT_EQ(a.size, 1u);
  EXPECT_EQ(s->usable, 3u);
  for (unsigned l : {3u, 4u, 5u}) s->doveru_push_vectors(a, kis::binary_watch(l, false));
  s->doveru_push_vectors(b, kis::binary_watch(6, false));
  EXPECT_EQ(b.begin, 5u);
  // the unit behind a belongs to b: a moves to the end with twice its size
  s->doveru_push_vectors(a, kis::binary_watch(7, true));
  EXPECT_EQ(a.begin, 9u);
  EXPECT_EQ(a.capacity, 8u);
  EXPECT_EQ(a.size, 5u);
  for (uint64_t i = 1; i < 5; i++) EXPECT_EQ(s->vectors[i], kis::FREE_UNIT);
  EXPECT_EQ(s->vectors[13], kis::binary_watch(7, true));
  // not in the block, larger sizes and free units change nothing
  {
    Lines log;
    EXPECT_FALSE(s->doveru_remove_from_vector(a, kis::binary_watch(7, false)));
    EXPECT_TRUE(log.has("This unit <7 (b--v)> not found."));
    EXPECT_FALSE(s->doveru_resize_vector(a, 6));
    s->doveru_push_vectors(b, kis::FREE_UNIT);
    s->doveru_push_vectors(b, kis::watch_unit{6, kis::W_BINARY});  // not valid: free as well
    EXPECT_EQ(b.size, 1u);
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_TRUE(log.has("Invalid element for push_vectors(). Watch block: { begin index = <5>"));
    b.dec_size();
    b.dec_size();
    EXPECT_TRUE(log.has("Unable to decrease size because watch_block is empty."));
  }
  b.size = 1;
  EXPECT_TRUE(s->doveru_remove_from_vector(a, kis::binary_watch(3, false)));
  EXPECT_EQ(a.size, 4u);
  EXPECT_EQ(s->vectors[10], kis::binary_watch(4, false));
  EXPECT_STREQ(kis::watch_unit_to_string(kis::FREE_UNIT), "-1 (---^)");
  EXPECT_STREQ(kis::watch_unit_to_string(kis::value_unit(9)), "9 (---v)");
  // packing: blocks in their order from index 1, capacities equal to sizes, nothing free; the
  // units given back are counted in bytes of 6-byte units
  const size_t before = s->vectors.size();
  s->log_level = 1;
  Lines log;
  s->doveru_defrag_vectors(s->watches.size());
  const size_t freed = before - s->vectors.size();
  EXPECT_TRUE(log.has("phase [    defrag_1] : freed <" + std::to_string(freed) + "> usable entries")) << freed;
  EXPECT_TRUE(log.has("thus " + std::to_string(6 * freed) + " bytes")) << freed;
  EXPECT_EQ(s->usable, 0u);
  EXPECT_EQ(b.begin, 1u);
  EXPECT_EQ(a.begin, 2u);
  EXPECT_EQ(a.capacity, a.size);
  EXPECT_EQ(s->vectors.size(), 1u + a.size + b.size);
  EXPECT_EQ(s->vectors[2], kis::binary_watch(2, false));
  // an emptied block takes a new place at the end when it grows again
  EXPECT_TRUE(s->doveru_resize_vector(b, 0));
  s->doveru_push_vectors(b, kis::binary_watch(5, false));
  EXPECT_EQ(b.begin, 6u);
}

// Propagating x1 over a list of -1 laid by hand: empty units of each form are skipped and kept
// in place, a large watch that finds a replacement leaves the list and the units behind it move
// down, and a falsified binary clause stops the walk with the rest of the list kept, whether or
// not a watch left before it.
TEST(KsatCore, PropagationSkipsEmptyUnitsAndCompactsItsList) {
  // internal literals: x1 0/1, x2 2/3, x3 4/5, x4 6/7, x5 8/9, x6 10/11
  const kis::watch_unit moving = kis::value_unit(2);  // blocking literal x2, open; the ref follows
  const kis::watch_unit conflicting = kis::binary_watch(8, true);
  const struct {
    const char* name;
    std::vector<kis::watch_unit> list;  // a default unit stands for the clause reference
    std::vector<size_t> kept;           // positions in 'list'
  } cases[] = {
      {"moved watch before the conflict",
       {{kis::INVALID_LIT, kis::W_BINARY | kis::W_VALID},  // empty by its value
        {10, kis::W_BINARY},                               // empty without 'valid': x6 stays open
        moving, {},                                        // moves to x3
        kis::binary_watch(6, false),                       // implies x4
        kis::value_unit(kis::INVALID_LIT),                 // empty by its value
        conflicting,                                       // x5 is false
        kis::binary_watch(10, false)},                     // not visited
       {0, 1, 4, 5, 6, 7}},
      {"nothing dropped", {kis::binary_watch(6, false), conflicting, kis::binary_watch(10, false)}, {0, 1, 2}},
  };
  for (const auto& k : cases) {
    auto s = ksat_test::load(formula(6, {{-1, 2, 3}}), c_plain);
    kis::watch_block& neg1 = s->watches[1];
    ASSERT_EQ(neg1.size, 2u) << k.name;  // the large watch of (-1 2 3)
    const kis::watch_unit ref = s->vectors[neg1.begin + 1];
    s->doveru_internal_assume(9);  // -x5 at level 1
    ASSERT_EQ(s->doveru_search_propagate(), nullptr) << k.name;
    std::vector<kis::watch_unit> list = k.list;
    for (kis::watch_unit& u : list)
      if (u.flags == 0 && u.value == 0) u = ref;
    const uint64_t at = s->vectors.size();
    s->vectors.insert(s->vectors.end(), list.begin(), list.end());
    neg1 = {at, static_cast<uint32_t>(list.size()), static_cast<uint32_t>(list.size())};
    const uint64_t usable = s->usable;
    s->doveru_internal_assume(0);  // x1 at level 2
    const kis::clause* conflict = s->doveru_search_propagate();
    ASSERT_EQ(conflict, s->conflict_ptr()) << k.name;
    EXPECT_EQ(conflict->lits[0], 1u) << k.name;
    EXPECT_EQ(conflict->lits[1], 8u) << k.name;
    EXPECT_TRUE(conflict->redundant()) << k.name;
    EXPECT_EQ(s->values[6], 1) << k.name;
    EXPECT_EQ(s->assigned[3].level, 2u) << k.name;
    EXPECT_EQ(s->values[10], 0) << k.name;
    ASSERT_EQ(neg1.size, k.kept.size()) << k.name;
    for (size_t i = 0; i < k.kept.size(); i++) EXPECT_EQ(s->vectors[at + i], list[k.kept[i]]) << k.name << " " << i;
    for (uint64_t i = at + k.kept.size(); i < at + list.size(); i++)
      EXPECT_EQ(s->vectors[i], kis::FREE_UNIT) << k.name << " " << i;
    // a moved watch: x2 and x3 watched now, the pair in the list of x3 (a new block with room
    // for two more)
    const size_t dropped = list.size() - k.kept.size();
    const kis::watch_block& x3 = s->watches[4];
    ASSERT_EQ(x3.size, dropped) << k.name;
    if (dropped != 0) {
      const kis::clause* c = s->ref_clause(ref.value);
      EXPECT_EQ(c->lits[0], 2u);
      EXPECT_EQ(c->lits[1], 4u);
      EXPECT_EQ(s->vectors[x3.begin], moving);
      EXPECT_EQ(s->vectors[x3.begin + 1], ref);
    }
    EXPECT_EQ(s->usable, usable + dropped + (x3.capacity - x3.size)) << k.name;
  }
}

// The arena in 16-byte words: clause sizes in words, growth by doubling from 2 words, shrinking
// to the smallest power of two, and the extent of a clause shortened in place.
TEST(KsatCore, ArenaWordsGrowAndShrink) {
  auto s = ksat_test::load(formula(12, {}), c_plain);
  s->log_level = 1;
  Lines log;
  EXPECT_EQ(s->doveru_allocate_clause(3), 0u);
  EXPECT_EQ(s->arena.capacity(), 2u);
  EXPECT_TRUE(log.has("phase [     arena_1] : enlarged arena from <0> to <2> 16-byte-words = 32 bytes {moved}"));
  EXPECT_EQ(s->statistics.get(kis::st::arena_enlarged), 1u);
  const struct {
    unsigned size, words;
  } sizes[] = {{4, 3}, {7, 3}, {8, 4}, {11, 4}, {12, 5}};
  for (const auto& r : sizes) {
    const size_t before = s->arena.size();
    s->doveru_allocate_clause(r.size);
    EXPECT_EQ(s->arena.size() - before, r.words) << r.size;
  }
  // a 12-literal clause at the end, shortened in place to 3: it keeps its 5 words
  const unsigned ref = static_cast<unsigned>(s->arena.size() - 5);
  kis::clause* c = s->ref_clause(ref);
  c->size = 12;
  for (unsigned i = 0; i < 12; i++) c->lits[i] = i;
  s->mark_shrunken(c, 12);
  c->size = 3;
  EXPECT_EQ(c->lits[11], kis::INVALID_LIT);
  EXPECT_EQ(s->clause_footprint(c), 5u);
  s->mark_shrunken(c, 3);  // a second shortening keeps the first marker
  EXPECT_EQ(c->lits[2], 2u);
  EXPECT_EQ(s->clause_footprint(c), 5u);
  // shrinking: a quarter filled or less goes to the smallest power of two
  const struct {
    size_t capacity, used, after;
  } shrinks[] = {{1024, 256, 256}, {1024, 257, 1024}, {1024, 0, 1}};
  for (const auto& r : shrinks) {
    std::vector<kis::dsize_t> fresh;
    fresh.reserve(r.capacity);
    fresh.resize(r.used);
    s->arena.swap(fresh);
    log.clear();
    s->doveru_shrink_arena();
    EXPECT_EQ(s->arena.capacity(), r.after) << r.used;
    EXPECT_EQ(log.has("not shrinking since more than 25% filled"), r.after == r.capacity) << r.used;
    EXPECT_TRUE(log.has("capacity of <1024> 16-byte-words = 16384 bytes (16 KB)")) << r.used;
  }
}

TEST(KsatCore, CheckerKeepsEqualClausesApartAndFollowsItsRoot) {
  auto s = ksat_test::load(formula(3, {{1, 2, 3}}), {{kis::tumble_use, 0}, {kis::debug_mode_use, 1}, {kis::check_level, 2}});
  ASSERT_TRUE(s->checker_on());
  const uint32_t originals = s->checker->buckets;
  Lines log;
  // an original clause given twice is stored twice and removed twice
  const int c12[] = {1, 2};
  s->doveru_add_unchecked_external(2, c12);
  s->doveru_add_unchecked_external(2, c12);
  const int c21[] = {2, 1};
  s->doveru_remove_checker_external(2, c21);
  s->doveru_remove_checker_external(2, c12);
  EXPECT_EQ(s->checker->buckets, originals);
  EXPECT_EQ(s->checker_failures(), 0u) << (log.lines.empty() ? "" : log.lines.back());
  // a tautology is neither stored nor needs removing
  const int taut[] = {3, -3};
  s->doveru_add_unchecked_external(2, taut);
  s->doveru_remove_checker_external(2, taut);
  EXPECT_EQ(s->checker->buckets, originals);
  EXPECT_EQ(log.errors(), 0u);
  // a unit is assigned at the checker's root: removing it is silent while it holds
  const int unit[] = {1};
  s->doveru_add_unchecked_external(1, unit);
  s->doveru_remove_checker_external(1, unit);
  EXPECT_EQ(log.errors(), 0u);
  // an unassigned unit cannot be removed
  const int open_unit[] = {2};
  s->doveru_remove_checker_external(1, open_unit);
  EXPECT_TRUE(log.has("checker can not remove unassigned unit 2"));
  EXPECT_TRUE(log.has("Error: trying to remove non-existing clause [size = 1]: { 2 }"));
  // a clause that does not follow is reported and stored as usual
  const unsigned lits[] = {LIT(1), LIT(2)};
  s->doveru_check_and_add_internal(2, lits);
  EXPECT_TRUE(log.has("Failed to check clause: { 2 3 }"));
  EXPECT_EQ(s->checker->buckets, originals + 1);
}

// Root units waiting on the trail that the reduction's root propagation refutes: the reduction
// still collects from the first reducible clause and answers 20; the units' reasons are no
// clauses, so the collection's reason walk stops at the first unit aloud. The refutation holds
// for a later search.
TEST(KsatCore, ReductionAfterARefutedRootStillCollects) {
  auto s = ksat_test::load(formula(6, {{-1, 3}, {-1, -3}, {4, 5, 6}}), c_plain);
  s->clause_stack = {LIT(3), LIT(4), NOT(LIT(5))};
  const unsigned learned = s->doveru_new_redundant_clause(5);
  s->clause_stack = {NOT(LIT(3)), LIT(4), LIT(5)};
  s->doveru_new_irredundant_clause();
  s->clause_stack.clear();
  ASSERT_EQ(s->first_reducible, learned);
  s->doveru_internal_assume(LIT(1));
  s->doveru_learned_unit(LIT(0));  // x1 at the root, below the decision of level 1
  Lines log;
  EXPECT_EQ(s->doveru_reduce(), 20);
  EXPECT_TRUE(s->inconsistent);
  EXPECT_EQ(s->statistics.get(kis::st::garbage_collections), 1u);
  EXPECT_TRUE(log.has("Clause reference (" + std::to_string(static_cast<int>(kis::UNIT_REASON)) + ") >= arena size"));
  EXPECT_EQ(s->doveru_solve(), 20);
}

// A reduction that throws away every candidate leaves nothing behind the first reducible
// clause: rewatching from there says so with the dereference error and watches nothing, and the
// irredundant clauses before it are still watched.
TEST(KsatCore, ReductionOfEveryCandidateLeavesNothingToRewatch) {
  const cnf_oracle::Cnf cnf = formula(6, {{4, 5, 6}, {1, 2, 3}, {-4, -5}, {-1, -2}, {-1, -3}});
  auto s = ksat_test::load(cnf, {{kis::tumble_use, 0}, {kis::simplify_use, 0}, {kis::compact_gc_use, 0},
                                 {kis::reduce_fraction, 100}});
  s->clause_stack = {LIT(0), LIT(3), NOT(LIT(5))};
  const unsigned learned = s->doveru_new_redundant_clause(5);
  s->clause_stack.clear();
  Lines log;
  EXPECT_EQ(s->doveru_reduce(), 0);
  EXPECT_EQ(s->arena.size(), learned);
  EXPECT_EQ(s->statistics.get(kis::st::clauses_redundant), 0u);
  EXPECT_EQ(s->first_reducible, kis::INVALID_REF);
  EXPECT_TRUE(log.has("Clause reference (" + std::to_string(learned) + ") >= arena size [" +
                      std::to_string(learned) + "]"));
  EXPECT_EQ(s->doveru_solve(), 10);
  std::vector<int8_t> model(7, 1);
  for (int v = 1; v <= 6; v++) model[static_cast<size_t>(v)] = s->get_ksat_value(v) < 0 ? -1 : 1;
  EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model));
}

// Invalid literals in the learned clause stop minimization and shrinking aloud and leave the
// clause as it was; an unreadable reason stops shrinking along it.
TEST(KsatCore, MinimizeAndShrinkReportWhatTheyCannotRead) {
  auto s = ksat_test::load(formula(3, {{-1, -2, -3}}), c_plain);
  ASSERT_EQ(s->vars, 3u);
  const unsigned bad = 2 * s->vars + 3;
  const std::string count = "Literal count = <" + std::to_string(2 * s->vars) + ">";
  const std::string invalid = "Invalid literal <" + std::to_string(bad) + ">. " + count;
  {
    Lines log;
    s->clause_stack = {bad, LIT(1)};
    s->doveru_minimize_clause();
    EXPECT_TRUE(log.has(invalid));
    EXPECT_TRUE(log.has("Error in minimizing clause. Lit=<" + std::to_string(bad) + ">"));
    EXPECT_EQ(s->clause_stack, (std::vector<unsigned>{bad, LIT(1)}));
    EXPECT_TRUE(s->removable.empty());
  }
  {
    Lines log;
    s->clause_stack = {LIT(0), bad};  // the last block ends before its first literal
    s->doveru_shrink_clause();
    EXPECT_TRUE(log.has(invalid));
    EXPECT_TRUE(log.has("Invalid literal <" + std::to_string(bad) + "> in next_block()."));
    EXPECT_TRUE(log.has("Block is empty in minimize_and_shrink_block()"));
    EXPECT_EQ(s->clause_stack, (std::vector<unsigned>{LIT(0), bad}));
  }
  {
    // x2 and x3 on level 1, x3's reason reference unreadable
    s->doveru_internal_assume(LIT(0));
    s->doveru_assign_binary(false, LIT(1), NOT(LIT(0)));
    s->doveru_assign_binary(false, LIT(2), NOT(LIT(0)));
    kis::assigned_t& a = s->assigned[2];
    a.clear(kis::binary_bit);
    a.reason = kis::INVALID_REF;
    Lines log;
    s->clause_stack = {NOT(LIT(1)), NOT(LIT(2))};
    s->doveru_shrink_clause();
    EXPECT_TRUE(log.has("Unable to shrink along large (ref = <-1>)"));
    EXPECT_TRUE(s->shrinkable.empty());
    EXPECT_TRUE(s->poisoned.empty());
  }
}

bool watches_binary(const kis::ksat_solver& s, unsigned lit, unsigned other, bool redundant) {
  const kis::watch_block& b = s.watches[lit];
  for (uint64_t i = b.begin; i < b.begin + b.size; i++)
    if (s.vectors[i] == kis::binary_watch(other, redundant)) return true;
  return false;
}

// A reason clause shortened to two literals by a root-falsified literal becomes a binary clause
// that is still the reason of its forced literal; a reason clause without a unique forced and a
// false literal says which of them it lacks.
TEST(KsatCore, SparseCollectionTurnsAShortenedReasonIntoABinaryReason) {
  struct fixture {
    const char* name;
    std::vector<unsigned> lits;
    std::vector<std::string> warnings;
  };
  const std::vector<fixture> cases = {
      {"forced and false literal", {LIT(0), LIT(1), LIT(2)}, {}},
      {"two true literals",
       {LIT(0), LIT(2), LIT(3)},
       {"sparse_sweep_garbage_clauses: other == INVALID_LIT(-1)", "sparse_sweep_garbage_clauses: forced == INVALID_LIT(-1)"}},
  };
  for (const fixture& f : cases) {
    // binary clauses that bring in the five variables and hold under the assignment below
    auto s = ksat_test::load(formula(5, {{-1, 4}, {-2, 4}, {3, 5}}), c_plain);
    ASSERT_EQ(s->vars, 5u);
    s->doveru_learned_unit(NOT(LIT(0)));  // x1 false at the root
    s->doveru_internal_assume(NOT(LIT(1)));
    s->doveru_internal_assume(LIT(3));
    s->clause_stack = f.lits;
    const unsigned ref = s->doveru_new_redundant_clause(2);
    s->clause_stack.clear();
    kis::clause* c = s->ref_clause(ref);
    if (f.warnings.empty()) s->doveru_assign_reference(LIT(2), ref, c);
    else s->doveru_internal_assume(LIT(2));  // a second true literal: the clause forces nothing
    c->set(kis::reason_flag);
    Lines log;
    s->doveru_sparse_collect(false, 0);
    EXPECT_EQ(s->arena.size(), 0u) << f.name;
    EXPECT_TRUE(watches_binary(*s, f.lits[1], f.lits[2], true)) << f.name;
    EXPECT_TRUE(watches_binary(*s, f.lits[2], f.lits[1], true)) << f.name;
    for (const std::string& w : f.warnings) EXPECT_TRUE(log.has(w)) << f.name << ": " << w;
    const kis::assigned_t& a = s->assigned[2];
    if (f.warnings.empty()) {
      EXPECT_TRUE(a.binary()) << f.name;
      EXPECT_EQ(a.reason, LIT(1)) << f.name;
      // the only error: rewatching finds the arena empty
      EXPECT_EQ(log.errors(), 1u) << f.name << ": " << (log.lines.empty() ? "" : log.lines.back());
      EXPECT_TRUE(log.has("Clause reference (0) >= arena size [0]")) << f.name;
    }
  }
}

// A binary watch whose other literal is invalid (a unit written in place; the store refuses to
// append one) names no clause: the flush drops it without reading a value or a flag of that
// literal (an irredundant one would mark variable 2^31 - 1 removed).
TEST(KsatCore, FlushDropsABinaryWatchWithoutAnOtherLiteral) {
  for (bool redundant : {false, true}) {
    auto s = ksat_test::load(formula(3, {{1, 2}, {2, 3}, {-1, -3}}), c_plain);
    kis::watch_block& b = s->watches[LIT(1)];
    const uint64_t size = b.size;
    s->doveru_push_vectors(b, kis::binary_watch(LIT(1), redundant));
    ASSERT_EQ(b.size, size + 1);
    s->vectors[b.begin + size].value = kis::INVALID_LIT;
    const uint64_t removed = s->statistics.get(kis::st::variables_removed);
    s->doveru_sparse_collect(false, 0);
    EXPECT_EQ(b.size, size) << redundant;
    for (uint64_t i = 0; i < b.size; i++) {
      const unsigned value = s->vectors[b.begin + i].value;  // a packed field: read by value, not bound
      EXPECT_NE(value, kis::INVALID_LIT) << redundant;
    }
    EXPECT_EQ(s->statistics.get(kis::st::variables_removed), removed) << redundant;
    EXPECT_EQ(s->doveru_solve(), 10) << redundant;
  }
}

// Block sizes and capacities are 64-bit: counts past 2^32 units keep their value.
TEST(KsatCore, WatchBlockCountsPastThirtyTwoBits) {
  kis::watch_block b;
  b.begin = 1;
  b.size = (uint64_t(1) << 32) + 5;
  b.capacity = (uint64_t(1) << 32) + 6;
  b.inc_size();
  EXPECT_EQ(b.size, (uint64_t(1) << 32) + 6);
  EXPECT_EQ(b.get_last_index(), (uint64_t(1) << 32) + 6);
  EXPECT_EQ(b.get_index(uint64_t(1) << 32), (uint64_t(1) << 32) + 1);
}

// In debug mode reason-side bumping refuses a learned literal that names no variable.
TEST(KsatCore, ReasonSideBumpingChecksItsLiteralsInDebugMode) {
  auto s = ksat_test::load(formula(3, {{1, 2, 3}}), {{kis::debug_mode_use, 1}, {kis::tumble_use, 0}});
  ASSERT_TRUE(s->debug_mode);
  s->clause_stack = {LIT(0), 2 * s->vars + 6};
  EXPECT_THROW(s->analyze_reason_side_literals(), std::out_of_range);
  s->clause_stack.clear();
}

// Conflict analysis reads the assignment records and frames with range checks: a conflict or a
// learned clause naming no variable raises the standard out-of-range error instead of reading
// past the tables.
TEST(KsatCore, AnalysisRefusesLiteralsBeyondTheTables) {
  auto s = ksat_test::load(formula(3, {{1, 2, 3}}), c_plain);
  const unsigned beyond = 2 * static_cast<unsigned>(s->assigned.size()) + 2;
  kis::clause* conflict = s->conflict_ptr();
  conflict->size = 2;
  conflict->lits[0] = LIT(0);
  conflict->lits[1] = beyond;
  unsigned level = 0;
  EXPECT_THROW(s->one_literal_on_conflict_level(conflict, level), std::out_of_range);
  s->clause_stack = {LIT(0), beyond};
  EXPECT_THROW(s->sort_deduced_clause(), std::out_of_range);
  s->clause_stack.clear();
}

// A reference to the last used word of the arena names no clause: its header would reach past
// the used words, so the dereference refuses it with the ">= arena size" line (outside debug
// mode too, where the arena check lets every reference through).
TEST(KsatCore, ReferenceToTheLastArenaWordIsRefused) {
  auto s = ksat_test::load(formula(4, {{1, 2, 3, 4}}), c_plain);
  ASSERT_FALSE(s->debug_mode);
  ASSERT_EQ(s->arena.size(), 3u);  // one clause of four literals: three words
  Lines log;
  EXPECT_EQ(s->doveru_dereference_clause(2), nullptr);
  EXPECT_TRUE(log.has("Clause reference (2) >= arena size [3]"));
  EXPECT_NE(s->doveru_dereference_clause(0), nullptr);
}

// The small sorts of the analysis (levels, bumped stamps) order every size below and above the
// partition threshold, with repeated keys too, and leave no pending range behind.
TEST(KsatCore, SmallSortsOrderTheirKeys) {
  std::vector<uint64_t> sorter;
  unsigned seed = 12345;
  for (size_t n = 0; n < 40; n++)
    for (unsigned spread : {4u, 1u << 12}) {
      std::vector<unsigned> keys(n);
      for (unsigned& k : keys) k = ((seed = seed * 1103515245u + 12345u) >> 16) % spread;
      std::vector<unsigned> expected = keys;
      std::sort(expected.begin(), expected.end());
      kis::quick_sort(keys.data(), keys.size(), sorter, [](unsigned a, unsigned b) { return a < b; });
      ASSERT_EQ(keys, expected) << n;
      ASSERT_TRUE(sorter.empty());
    }
}

TEST(KsatCore, WalkerBaseFollowsTheAverageClauseSize) {
  // the points (0, 2.0), (3, 2.5), (4, 2.85), (5, 3.7), (6, 5.1), (7, 7.4), linear between them
  // and beyond the last ones
  EXPECT_DOUBLE_EQ(kis::ksat_solver::fit_cbval(0.0), 2.0);
  EXPECT_DOUBLE_EQ(kis::ksat_solver::fit_cbval(3.0), 2.5);
  EXPECT_DOUBLE_EQ(kis::ksat_solver::fit_cbval(4.5), 3.275);
  EXPECT_NEAR(kis::ksat_solver::fit_cbval(7.0), 7.4, 1e-12);
  EXPECT_NEAR(kis::ksat_solver::fit_cbval(10.0), 14.3, 1e-12);
  kis::walker w;
  kis::ksat_solver s;
  s.statistics.set(kis::st::walks, 2);  // even walks use the base 2
  s.init_score_table(w);
  EXPECT_EQ(w.table_size, 1075u);
  EXPECT_EQ(w.epsilon, std::ldexp(1.0, -1074));
  EXPECT_EQ(kis::ksat_solver::scale_score(w, 5000), w.epsilon);
}

}  // namespace

}  // namespace sat_ksat_core_test
