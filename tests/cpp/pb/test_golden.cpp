// Worked clause sequences of the encoders, literal for literal, as one table.
#include <gtest/gtest.h>

#include <functional>

#include "pb/pb2cnf.hpp"
#include "pb/sorting_merging.hpp"

namespace pb_test_golden {

using PBL::Comparator;
using Clauses = std::vector<std::vector<int32_t>>;

namespace {

// Keeps the terms in the order given, with no sorting or merging, so a row's own list is what the
// encoder receives.
std::vector<PBL::WeightedLit> terms(std::initializer_list<std::pair<int, int64_t>> t) {
  std::vector<PBL::WeightedLit> v;
  for (auto [l, w] : t) v.emplace_back(l, w);
  return v;
}

// Derives the sum, the largest weight and the type from the terms, so a row states only terms and
// bounds. {{1, 2}, {2, 1}} gives sum 3, largest weight 2 and type PB.
SimplePBConstraint simple(std::initializer_list<std::pair<int, int64_t>> t, Comparator c, int64_t leq,
                          int64_t geq = 0) {
  auto lits = terms(t);
  int64_t sum = 0, mw = 0;
  for (const auto& wl : lits) {
    sum += wl.weight;
    mw = std::max(mw, wl.weight);
  }
  // Unit weights give AMO for bound 1, with Comparator::BOTH too, and AMK for other bounds. An
  // empty list leaves mw at 0 and counts as PB.
  PBTYPE type = mw == 1 ? (leq == 1 ? PBTYPE::AMO : PBTYPE::AMK) : PBTYPE::PB;
  return SimplePBConstraint(sum, mw, type, lits, c, leq, geq);
}

// Each call builds its own config, database and auxiliary counter, so no row's numbering depends
// on another row. first must lie above every input variable, or an auxiliary would coincide with
// an input; callers pass the number of inputs plus one.
template <class E>
Clauses run(std::function<void(PBConfigClass&)> tweak, const SimplePBConstraint& c, int first) {
  auto cfg = std::make_shared<PBConfigClass>();
  // A nullptr argument becomes an empty std::function, which would throw if called. The tweak
  // comes before the encoder is constructed, so the constructor sees it too.
  if (tweak) tweak(*cfg);
  E enc(cfg);
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(first);
  enc.encode(c, db, aux);
  return db.getClauses();
}

// Auxiliaries start at 10, clear of the literals 1 to 3 used by the rows. The unit clause on 10
// asserts the root: {10} for the plain and, {-10} for the negated one.
Clauses formula_clauses(const std::function<Formula()>& build) {
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(10);
  db.addFormula(build(), aux);
  return db.getClauses();
}

// produce runs only in the closing loop, so expectations inside a row's lambda fire there and not
// while the table is built.
struct Golden {
  const char* name;
  std::function<Clauses()> produce;
  Clauses expected;
};

}  // namespace

TEST(PbGolden, WorkedClauseSequences) {
  const auto L = Comparator::LEQ;
  const auto B = Comparator::BOTH;
  auto x = [] { return FormulaClass::literal(1); };
  auto y = [] { return FormulaClass::literal(2); };
  auto z = [] { return FormulaClass::literal(3); };
  // In the first row 3 is the exclusive or of x1 and x2 (four clauses) and 4 their conjunction
  // (three clauses), the ones and twos bits of the sum. {-4} then bars a sum of 2; the second row
  // adds {3}, which bars 0.
  std::vector<Golden> table = {
      {"adder x1+x2<=1", [&] { return run<AdderEncoding>(nullptr, simple({{1, 1}, {2, 1}}, L, 1), 3); },
       {{-1, -2, -3}, {1, 2, -3}, {-1, 2, 3}, {1, -2, 3}, {1, -4}, {2, -4}, {-1, -2, 4}, {-4}}},
      {"adder x1+x2=1", [&] { return run<AdderEncoding>(nullptr, simple({{1, 1}, {2, 1}}, B, 1, 1), 3); },
       {{-1, -2, -3}, {1, 2, -3}, {-1, 2, 3}, {1, -2, 3}, {1, -4}, {2, -4}, {-1, -2, 4}, {3}, {-4}}},
      {"adder 2x1+x2+x3<=2",
       [&] {
         auto cl = run<AdderEncoding>(nullptr, simple({{1, 2}, {2, 1}, {3, 1}}, L, 2), 4);
         // Only the comparison with the bound is pinned here. With 4, 6 and 7 as the ones, twos
         // and fours bits, {-6, 7, -4} bars a sum of 3 and {-7} a sum of 4.
         return Clauses(cl.end() - 2, cl.end());
       },
       {{-6, 7, -4}, {-7}}},
      {"bdd x1+x2<=1", [&] { return run<BDD_Encoder>(nullptr, simple({{1, 1}, {2, 1}}, L, 1), 3); },
       {{3}, {-2, -1, -4}, {4}}},
      {"bdd exactly one", [&] { return run<BDD_Encoder>(nullptr, simple({{1, 1}, {2, 1}}, B, 1, 1), 3); },
       {{3}, {-4, 2}, {-5, -1, -2}, {-5, 1, 4}, {-5, -2, 4}, {5}}},
      {"bdd x1+x2+x3<=1", [&] { return run<BDD_Encoder>(nullptr, simple({{1, 1}, {2, 1}, {3, 1}}, L, 1), 4); },
       {{4}, {-3, -5}, {-2, -5}, {-3, -2, -6}, {6, -7}, {5, -1, -7}, {7}}},
      {"bdd recursive engine",
       [&] {
         // Must give the same list as the row above, numbering included. There the root 7 implies
         // 6, which bars x2 and x3 together, and with x1 true it implies 5, which bars each of
         // them.
         return run<BDD_Encoder>([](PBConfigClass& c) { c.use_recursive_bdd_test = true; },
                                 simple({{1, 1}, {2, 1}, {3, 1}}, L, 1), 4);
       },
       {{4}, {-3, -5}, {-2, -5}, {-3, -2, -6}, {6, -7}, {5, -1, -7}, {7}}},
      {"bdd budget 0",
       [&] {
         // Built by hand because run() destroys its encoder before returning, and wasToBig() has
         // to be asked after encoding.
         auto cfg = std::make_shared<PBConfigClass>();
         BDD_Encoder bdd(cfg);
         VectorClauseDatabase db(cfg);
         AuxVarManager aux(4);
         bdd.bddEncode(simple({{1, 1}, {2, 1}, {3, 1}}, L, 1), db, aux, 0, 0);
         // Giving up does not take back what was written: the first three of the full encoding's
         // seven clauses stay in the database.
         EXPECT_TRUE(bdd.wasToBig());
         return db.getClauses();
       },
       {{4}, {-3, -5}, {-2, -5}}},
      {"nested amo 1..5",
       [&] { return run<AMO_Encoder>(nullptr, simple({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, L, 1), 6); },
       {{-1, -2}, {-1, -6}, {-2, -6}, {-3, -4}, {-3, -5}, {-3, 6}, {-4, -5}, {-4, 6}, {-5, 6}}},
      {"binary amo 1..3", [&] { return run<Binary_AMO_Encoder>(nullptr, simple({{1, 1}, {2, 1}, {3, 1}}, L, 1), 4); },
       {{-1, -5}, {-2, 4}, {-2, 5}, {-3, -4}, {-3, 5}}},
      {"pairwise exactly one", [&] { return run<Naive_amo_encoder>(nullptr, simple({{1, 1}, {2, 1}}, B, 1, 1), 3); },
       {{1, 2}, {-1, -2}}},
      {"commander k=3 1..4",
       [&] { return run<commander_encoding>(nullptr, simple({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, L, 1), 5); },
       {{-1, -2}, {-1, -3}, {-2, -3}, {-5, -1}, {-5, -2}, {-5, -3}, {-6, -4}, {5, 6}, {-5, -6}}},
      {"bimander 1..6",
       [&] {
         // Three pairs share the two bits 7 and 8. The first pair needs only 8 false, because both
         // other pairs set 8 and differ from each other in 7.
         return run<Bimander_amo_encoding>(nullptr, simple({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, L, 1), 7);
       },
       {{-1, -2}, {-3, -4}, {-5, -6}, {-1, -8}, {-2, -8}, {-3, 7}, {-4, 7}, {-3, 8}, {-4, 8}, {-5, -7}, {-6, -7},
        {-5, 8}, {-6, 8}}},
      {"k-product 1..10 grid",
       [&] {
         auto cl = run<k_Product>(nullptr,
                                  simple({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}},
                                         L, 1),
                                  11);
         // Ten variables with a column and a row clause each make 20; the other 9 are as many as
         // pairwise clauses over 4 columns (6) and 3 rows (3). x5 wraps round to column 11 and
         // opens row 16.
         EXPECT_EQ(cl.size(), 29u);
         return Clauses(cl.begin(), cl.begin() + 10);
       },
       {{-1, 11}, {-1, 15}, {-2, 12}, {-2, 15}, {-3, 13}, {-3, 15}, {-4, 14}, {-4, 15}, {-5, 11}, {-5, 16}}},
      {"bdd seq amo n=3", [&] { return run<BDD_Seq_Amo>(nullptr, simple({{1, 1}, {2, 1}, {3, 1}}, B, 1, 1), 4); },
       {{1, 2, 3}, {4, -1}, {-4, 5}, {-4, -2}, {5, -2}, {-5, -3}}},
      {"swc x1+x2<=1", [&] { return run<SWC_Encoder>(nullptr, simple({{1, 1}, {2, 1}}, L, 1), 3); },
       {{-3, 4}, {-1, 3}, {-2, 4}, {-3, -2}}},
      {"swc 2x1+x2<=3", [&] { return run<SWC_Encoder>(nullptr, simple({{1, 2}, {2, 1}}, L, 3), 3); },
       {{-3, 6}, {-4, 7}, {-5, 8}, {-1, 3}, {-1, 4}, {-2, 6}, {-3, -2, 7}, {-4, -2, 8}, {-5}, {-5, -2}}},
      {"binary merge 3x+2y<=3",
       [&] {
         auto cl = run<BinaryMerge>(nullptr, simple({{1, 3}, {2, 2}}, L, 3), 3);
         EXPECT_EQ(cl.front(), std::vector<int32_t>{3});
         return Clauses(cl.end() - 1, cl.end());
       },
       {{-5}}},
      {"unary adder [a]+[b]",
       [&] {
         auto cfg = std::make_shared<PBConfigClass>();
         BinaryMerge bm(cfg);
         VectorClauseDatabase db(cfg);
         AuxVarManager aux(3);
         std::vector<int32_t> w;
         // 3 stands for at least one input true and 4 for both. The clauses run only from inputs
         // to outputs, so an output may be true without cause.
         bm.unary_adder({1}, {2}, w, db, aux);
         EXPECT_EQ(w, (std::vector<int32_t>{3, 4}));
         return db.getClauses();
       },
       {{-1, -2, 4}, {-2, 3}, {-1, 3}}},
      {"clausify and", [&] { return formula_clauses([&] { return FormulaClass::newAND(x(), y()); }); },
       {{-10, 1}, {-10, 2}, {10}}},
      {"clausify not-and", [&] { return formula_clauses([&] { return ~FormulaClass::newAND(x(), y()); }); },
       {{10, -1, -2}, {-10}}},
      {"clausify ite", [&] { return formula_clauses([&] { return FormulaClass::newITE(x(), y(), z()); }); },
       {{-10, -1, 2}, {-10, 1, 3}, {-10, 2, 3}, {10}}},
      {"clausify monotonic ite",
       [&] { return formula_clauses([&] { return FormulaClass::newMonotonic_ITE(x(), y(), z()); }); },
       {{3, -10}, {2, -1, -10}, {10}}},
      {"clausify false", [&] { return formula_clauses([&] { return formula_false(); }); }, {{10}, {-10}}},
  };
  // Vector equality makes the order of clauses and of literals count, so a mere reordering in an
  // encoder fails its row.
  for (const auto& g : table) EXPECT_EQ(g.produce(), g.expected) << g.name;
}

// The binary merge's single-bit test and estimate are taken in double precision: past 2^53 a
// weight or bound counts as its rounded value.
TEST(PbGolden, BinaryMergeReadsLargeNumbersAsDoubles) {
  const auto L = Comparator::LEQ;
  auto cfg = std::make_shared<PBConfigClass>();
  BinaryMerge bm(cfg);
  // n * ceil(log2 leq)^2 * ceil(log2 W): 2^53 + 1 reads as 2^53, so 2 * 53 * 53 * 2 (not 54 * 54)
  EXPECT_EQ(bm.encodingValue(simple({{1, 3}, {2, 3}}, L, (int64_t{1} << 53) + 1)), 2 * 53 * 53 * 2);
  // 2^60 + 1 is a single bit as floor(log2 w) == log2 w says in double: with both weights single
  // bits the arc-consistent form is the plain encoding alone
  const int64_t w = (int64_t{1} << 60) + 1;
  // The weights sum to 2^60 + 3, one more than the bound, so the constraint still rules out both
  // literals being true.
  const SimplePBConstraint c = simple({{1, w}, {2, 2}}, L, w + 1);
  EXPECT_EQ(run<BinaryMerge>([](PBConfigClass& k) { k.use_gac_binary_merge = true; }, c, 3),
            run<BinaryMerge>(nullptr, c, 3));
}

TEST(PbGolden, SortingNetworkSizes) {
  using PBL::Sorting::Impl_Dir;
  struct Row {
    int inputs;
    int m;
    Impl_Dir dir;
    size_t vars;
    size_t clauses;
  };
  // With two inputs and two outputs, each input implies the first output and both imply the
  // second: 3 clauses one way, 6 both ways. A single input is its own output and costs nothing.
  const Row rows[] = {{2, 2, Impl_Dir::INPUT_TO_OUTPUT, 2, 3}, {2, 2, Impl_Dir::OUTPUT_TO_INPUT, 2, 3},
                      {2, 2, Impl_Dir::BOTH, 2, 6},            {2, 1, Impl_Dir::INPUT_TO_OUTPUT, 1, 2},
                      {2, 1, Impl_Dir::OUTPUT_TO_INPUT, 1, 1}, {2, 1, Impl_Dir::BOTH, 1, 3},
                      {3, 3, Impl_Dir::INPUT_TO_OUTPUT, 3, 7}, {1, 4, Impl_Dir::BOTH, 0, 0},
                      {5, 0, Impl_Dir::BOTH, 0, 0}};
  for (const auto& r : rows) {
    auto cfg = std::make_shared<PBConfigClass>();
    CountingClauseDatabase db(cfg);
    AuxVarManager aux(r.inputs + 1);
    std::vector<int32_t> in, out;
    for (int i = 1; i <= r.inputs; ++i) in.push_back(i);
    PBL::Sorting::sort(r.m, in, db, aux, out, r.dir);
    EXPECT_EQ(out.size(), static_cast<size_t>(std::min(r.m, r.inputs)));
    // The counter starts at inputs + 1, so the difference is the number of auxiliaries handed out.
    // The zero rows rely on the getter giving inputs when none was taken.
    EXPECT_EQ(static_cast<size_t>(aux.getBiggestReturnedAuxVar() - r.inputs), r.vars) << r.inputs << " " << r.m;
    EXPECT_EQ(db.getNumberOfClauses(), r.clauses) << r.inputs << " " << r.m;
  }
  // A merge with one empty side copies the other, even past m.
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(10);
  std::vector<int32_t> out;
  PBL::Sorting::merge(1, {}, {4, 5, 6}, db, aux, out, PBL::Sorting::Impl_Dir::BOTH);
  EXPECT_EQ(out, (std::vector<int32_t>{4, 5, 6}));
  // A 64-bit output count is reduced to the input count, never narrowed.
  PBL::Sorting::sort(int64_t{1} << 40, {1, 2, 3}, db, aux, out, PBL::Sorting::Impl_Dir::INPUT_TO_OUTPUT);
  // out still held the merge's three literals, so a size of 3 also means that sort does not
  // append. 2^40 cut to 32 bits would be 0.
  EXPECT_EQ(out.size(), 3u);
}

TEST(PbGolden, BestAtMostOneChoiceFollowsEstimates) {
  auto cfg = std::make_shared<PBConfigClass>();
  BDD_Seq_Amo seq(cfg);
  AMO_Encoder nested(cfg);
  Bimander_amo_encoding bim(cfg);
  commander_encoding com(cfg);
  k_Product kp(cfg);
  Binary_AMO_Encoder bin(cfg);
  Naive_amo_encoder naive(cfg);
  AdderEncoding adder(cfg);
  // This order fixes the columns of the expected vectors below, so a new candidate belongs at the
  // end.
  std::vector<Encoder*> cands{&seq, &nested, &bim, &com, &kp, &bin, &naive, &adder};
  auto values = [&](int n) {
    std::vector<std::pair<int, int64_t>> t;
    for (int i = 1; i <= n; ++i) t.emplace_back(i, 1);
    std::vector<PBL::WeightedLit> lits;
    for (auto [l, w] : t) lits.emplace_back(l, w);
    SimplePBConstraint c(n, 1, PBTYPE::AMO, lits, Comparator::LEQ, 1);
    std::vector<int64_t> v;
    for (auto* e : cands) v.push_back(e->encodingValue(c));
    return v;
  };
  // The naive column is n(n+1)/2, 6 and then 561. The smallest estimate is the nested encoder's 3
  // at n = 3, but the k-product's 92 at n = 33, one below nested's 93.
  EXPECT_EQ(values(3), (std::vector<int64_t>{5, 3, 4, 7, 15, 6, 6, 999999}));
  EXPECT_EQ(values(33), (std::vector<int64_t>{95, 93, 181, 112, 92, 198, 561, 999999}));
  // Index 3 is the commander encoder, whose estimate for two literals is 0.
  EXPECT_EQ(values(2)[3], 0);
}

}  // namespace pb_test_golden
