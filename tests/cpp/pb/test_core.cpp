// Configuration, variable manager, clause databases, formula trees, constraints and the pre-encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "common/cnf_oracle.hpp"
#include "pb/pb2cnf.hpp"

namespace pb_test_core {

using PBL::Comparator;
using PBL::PBConstraint;
using PBL::WeightedLit;
using Clauses = std::vector<std::vector<int32_t>>;

namespace {
std::vector<WeightedLit> terms(std::initializer_list<std::pair<int, int64_t>> t) {
  std::vector<WeightedLit> v;
  for (auto [l, w] : t) v.emplace_back(l, w);
  return v;
}
}  // namespace

TEST(PbCore, ConfigDefaults) {
  PBConfigClass c;
  EXPECT_EQ(c.pb_encoder, PB2CNF_PB_Encoder::BEST);
  EXPECT_EQ(c.amo_encoder, PB2CNF_AMO_Encoder::BEST);
  EXPECT_EQ(c.bimander_m, 3);
  EXPECT_EQ(c.k_product_minimum_lit_count_for_splitting, 10);
  EXPECT_EQ(c.approximate_max_value, 1000);
  EXPECT_EQ(c.max_clauses_per_constraint, 1000000);
  EXPECT_TRUE(c.binary_merge_no_support_for_single_bits && c.use_real_robdds);
  EXPECT_FALSE(c.use_formula_cache || c.print_used_encodings || c.use_gac_binary_merge || c.just_approximate);
}

TEST(PbCore, AuxVarManager) {
  AuxVarManager a(5);
  std::vector<int> seen;
  a.startRememberReturnedVariables(&seen);
  EXPECT_EQ(a.getVariable(), 5);
  EXPECT_EQ(a.getVariable(), 6);
  EXPECT_EQ(a.getVariable(), 7);
  a.freeVariable(6);
  a.freeVariable(6);
  EXPECT_EQ(a.getVariable(), 6);
  EXPECT_EQ(a.getBiggestReturnedAuxVar(), 7);
  EXPECT_EQ(a.getVariable(), 8);
  a.stopRememerReturnedVariables();
  a.getVariable();
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 6, 8}));
  a.freeVariables(9, 8);
  a.freeVariable(2);
  a.freeVariable(6);
  a.resetAuxVarsTo(4);
  EXPECT_EQ(a.getVariable(), 2);
  EXPECT_EQ(a.getVariable(), 4);
  EXPECT_EQ(AuxVarManager(1).getBiggestReturnedAuxVar(), 0);
  // Ids are signed 32-bit: the counter stops below the largest one instead of wrapping.
  AuxVarManager top(std::numeric_limits<int>::max() - 1);
  EXPECT_EQ(top.getVariable(), std::numeric_limits<int>::max() - 1);
  EXPECT_THROW(top.getVariable(), std::overflow_error);
}

TEST(PbCore, ClauseDatabaseConditionalsAndDuplicates) {
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);
  db.add_clause({1, 1});
  db.addConditionals({3, -5});
  db.add_clause({7});
  db.addUnsat();
  EXPECT_FALSE(db.isSetToUnsat()) << "the guarded empty clause (-3 5) holds where a conditional fails";
  db.popConditionals(2);
  cfg->check_for_dup_literals = true;
  db.add_clause({1, 1, 2, 1});
  db.addConditional(4);
  db.add_clause({-4});
  EXPECT_EQ(db.getClauses(), (Clauses{{1, 1}, {7, -3, 5}, {-3, 5}, {1, 2, 1}, {-4}}));
  db.clearDatabase();
  EXPECT_FALSE(db.isSetToUnsat());
  EXPECT_TRUE(db.getClauses().empty());
  db.popConditionals(1);
  db.addUnsat();
  EXPECT_TRUE(db.isSetToUnsat());
  EXPECT_EQ(db.getClauses(), (Clauses{{}}));
  db.clearDatabase();
  std::vector<std::vector<int32_t>> mine{{1}, {2}};
  VectorClauseDatabase over(cfg, mine);
  over.add_clause({3});
  EXPECT_EQ(mine.size(), 3u);
  VectorClauseDatabase plain;  // no configuration: behaves as the default one
  plain.add_clause({2, 2});
  EXPECT_EQ(plain.getClauses(), (Clauses{{2, 2}}));
  std::string s;
  plain.to_string(s);
  plain.to_string(s);
  EXPECT_EQ(s, "2 2 0\n2 2 0\n");
}

namespace {
// Stores through the virtual add_clause path only.
class ListSink : public ClauseDatabase {
 public:
  explicit ListSink(const std::shared_ptr<PBConfigClass>& cfg) : ClauseDatabase(cfg) {}
  void addClauseIntern(const std::vector<int32_t>& c) override { got.push_back(c); }
  Clauses got;
};

void helperClauses(ClauseDatabase& db) {
  db.add1(5);
  db.add2(1, 1);
  db.add3(-2, 3, 3);
  db.clause_buffer = {4, 4, -6, 4};
  db.add_buffer();
  const int32_t lits[4] = {7, 8, 8, 9};
  db.addLits(lits, 4);
  db.addLits(lits, 0);
  db.reserveClauses(100);
  db.add2(-1, 2);
}
}  // namespace

TEST(PbCore, VectorStoreHelpersMatchAddClause) {
  // The vector store takes the helpers' clauses in place; it must store what add_clause stores.
  struct Case {
    bool dup;
    std::vector<int32_t> conds;
    bool with_config;
  };
  for (const Case& k : {Case{false, {}, true}, Case{false, {3, -5}, true}, Case{true, {}, true},
                        Case{true, {-6, 6}, true}, Case{false, {}, false}, Case{false, {2}, false}}) {
    auto cfg = std::make_shared<PBConfigClass>();
    cfg->check_for_dup_literals = k.dup;
    ListSink ref(cfg);
    Clauses mine{{42}};
    std::unique_ptr<VectorClauseDatabase> db = k.with_config ? std::make_unique<VectorClauseDatabase>(cfg, mine)
                                                             : std::make_unique<VectorClauseDatabase>();
    ref.addConditionals(k.conds);
    db->addConditionals(k.conds);
    helperClauses(ref);
    helperClauses(*db);
    if (!k.with_config) {
      // Without a configuration the store behaves as the default one (no duplicate check).
      EXPECT_EQ(db->getClauses(), ref.got);
    } else {
      Clauses want = ref.got;
      want.insert(want.begin(), {42});
      EXPECT_EQ(mine, want) << k.dup << " " << k.conds.size();
    }
    EXPECT_TRUE(db->clause_buffer.empty());
  }
}

TEST(PbCore, FormulaNodes) {
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);  // installs cfg as the formula configuration of this thread
  EXPECT_EQ(formula_true()->data, 0u);
  EXPECT_EQ(formula_false()->data, 1u);
  EXPECT_EQ(formula_undef()->data, 4u);
  auto a = FormulaClass::literal(5), b = FormulaClass::literal(-5);
  EXPECT_EQ(a->data, 22u);
  EXPECT_EQ(b->data, 23u);
  EXPECT_EQ((~a)->data, 23u);
  EXPECT_EQ((~~a)->data, a->data);
  EXPECT_EQ(~formula_true(), formula_false());
  EXPECT_EQ(~formula_undef(), formula_undef());
  auto x = FormulaClass::literal(1), y = FormulaClass::literal(2);
  EXPECT_EQ(AND(x, ~x), formula_false());
  EXPECT_EQ(AND(x, formula_true()), x);
  auto xy = AND(x, y);
  EXPECT_EQ(xy->operands[0]->data, y->data);  // larger data first
  std::vector<Formula> v{formula_true(), x, formula_true()};
  EXPECT_EQ(AND(v)->data, x->data);
  EXPECT_EQ(v.size(), 1u);
  std::vector<Formula> empty;
  EXPECT_EQ(AND(empty), formula_true());
  EXPECT_NE(AND(x, y)->data, AND(x, y)->data);
  cfg->use_formula_cache = true;
  EXPECT_EQ(AND(x, y)->data, AND(x, y)->data);
  auto e = XOR(~x, y);
  EXPECT_EQ(e->flags, FormulaClass::EQUIV);
  EXPECT_EQ(e->operands[0]->data, x->data);
  EXPECT_EQ(FAc(formula_false(), x, y)->data, AND(x, y)->data);
  std::vector<Formula> three{x, y, FormulaClass::literal(3)};
  EXPECT_EQ(printFormula(FormulaClass::newAND(three)), "( 1 & 2 )");
  cfg->use_formula_cache = false;
}

TEST(PbCore, ConstraintTexts) {
  PBConstraint c(terms({{1, 2}, {-2, 3}, {3, -1}, {4, 1}}), Comparator::BOTH, 4, 1);
  EXPECT_EQ(c.to_string2_bind(), "1 <= +2x1+3x-2-1x3+x4 <= 4");
  EXPECT_EQ(PBConstraint(terms({{5, 0}}), Comparator::LEQ, 0).to_string2_bind(), "0x5 <= 0");
  EXPECT_EQ(PBConstraint(terms({{5, 1}}), Comparator::GEQ, 1).to_string2_bind(), "+x5 >= 1");
  EXPECT_EQ(WeightedLit(3, -1).to_string_bind(), "-1 ~3");
  EXPECT_EQ(WeightedLit(-2, 3).to_string_bind(), "3 -2");
  EXPECT_EQ(PBConstraint(terms({{1, 2}}), Comparator::LEQ, 3).to_string_bind(), "[1, 2]  ");
  IncPBConstraint inc(terms({{1, 2}, {-2, 3}}), Comparator::BOTH, 4, 1);
  inc.addConditional(7);
  EXPECT_EQ(inc.to_string2_bind(), "[7,] => 2 x1, +3 -x2, >= 1  =< 4,");
  EXPECT_EQ(IncPBConstraint({}, Comparator::LEQ, 3).to_string2_bind(), "TRUE");
  PBConstraint s(terms({{1, 3}, {2, -2}, {3, 0}, {4, 5}}), Comparator::GEQ, 7);
  EXPECT_EQ(s.getMaxSum(), 8);
  EXPECT_EQ(s.getMinSum(), -2);
  EXPECT_EQ(s.getLeq(), 0);
  s.addConditionals({5, -6});
  auto g = s.getGeqConstraint();
  EXPECT_EQ(g.getConditionals(), (std::vector<int32_t>{5, -6}));
  EXPECT_EQ(g.getGeq(), 7);
}

// The pre-encoder's documented cases: what it writes and how it classifies.
TEST(PbCore, PreEncoderCases) {
  struct Row {
    const char* name;
    PBConstraint c;
    Clauses clauses;
    PBTYPE type;
    int64_t leq;
  };
  std::vector<Row> rows = {
      {"3x+2y<=4", PBConstraint(terms({{1, 3}, {2, 2}}), Comparator::LEQ, 4), {{-1, -2}}, PBTYPE::DONTCARE, 0},
      {"5x+2y+2z<=4", PBConstraint(terms({{1, 5}, {2, 2}, {3, 2}}), Comparator::LEQ, 4), {{-1}}, PBTYPE::DONTCARE, 0},
      {"x+~x<=0", PBConstraint(terms({{1, 1}, {-1, 1}}), Comparator::LEQ, 0), {{}}, PBTYPE::DONTCARE, 0},
      {"2x+3x<=4", PBConstraint(terms({{1, 2}, {1, 3}}), Comparator::LEQ, 4), {{-1}}, PBTYPE::DONTCARE, 0},
      {"1<=x+y+z<=3", PBConstraint(terms({{1, 1}, {2, 1}, {3, 1}}), Comparator::BOTH, 3, 1), {{1, 2, 3}},
       PBTYPE::DONTCARE, 0},
      {"3<=x+y+z<=5", PBConstraint(terms({{1, 1}, {2, 1}, {3, 1}}), Comparator::BOTH, 5, 3), {{1}, {2}, {3}},
       PBTYPE::DONTCARE, 0},
      {"x+y<=0", PBConstraint(terms({{1, 1}, {2, 1}}), Comparator::LEQ, 0), {{-1}, {-2}}, PBTYPE::DONTCARE, 0},
      {"0<=3x+2y<=4", PBConstraint(terms({{1, 3}, {2, 2}}), Comparator::BOTH, 4, 0), {}, PBTYPE::PB, 4},
      {"x1+x2+x3>=2", PBConstraint(terms({{1, 1}, {2, 1}, {3, 1}}), Comparator::GEQ, 2), {}, PBTYPE::AMO, 1},
  };
  for (auto& r : rows) {
    auto cfg = std::make_shared<PBConfigClass>();
    VectorClauseDatabase db(cfg);
    PreEncoder pre(cfg, nullptr);
    auto s = pre.preEncodePBConstraint(r.c, db);
    std::vector<std::vector<int32_t>> got = db.getClauses();
    for (auto& cl : got) std::sort(cl.begin(), cl.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) {
      return !a.empty() && !b.empty() && std::abs(a[0]) < std::abs(b[0]);
    });
    EXPECT_EQ(got, r.clauses) << r.name;
    EXPECT_EQ(s.getType(), r.type) << r.name;
    if (r.type != PBTYPE::DONTCARE) {
      EXPECT_EQ(s.getLeq(), r.leq) << r.name;
    }
  }
  // 2 <= x1..x5 <= 4: the clause of negations and an AMK over the negations with bound 3.
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);
  statistic st;
  PreEncoder pre(cfg, &st);
  auto s = pre.preEncodePBConstraint(PBConstraint(terms({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}), Comparator::BOTH, 4, 2), db);
  EXPECT_EQ(s.getType(), PBTYPE::AMK);
  EXPECT_EQ(s.getLeq(), 3);
  EXPECT_EQ(db.getClauses().size(), 1u);
  EXPECT_EQ(st.clause, 1);
  EXPECT_EQ(st.amk, 1);
  // Incremental forms keep their kind and clamp the bounds.
  IncPBConstraint i1(terms({{1, 2}, {2, 3}}), Comparator::LEQ, 10);
  EXPECT_EQ(pre.preEncodeIncPBConstraint(i1, db)->getLeq(), 5);
  IncPBConstraint i2(terms({{1, 2}, {2, 1}}), Comparator::BOTH, 2, -3);
  auto s2 = pre.preEncodeIncPBConstraint(i2, db);
  EXPECT_EQ(s2->getGeq(), 0);
  EXPECT_EQ(s2->getType(), PBTYPE::PB);
  IncPBConstraint i3(terms({{1, 1}, {2, 1}}), Comparator::LEQ, 1);
  EXPECT_EQ(pre.preEncodeIncPBConstraint(i3, db)->getType(), PBTYPE::AMO);
}

TEST(PbCore, IncrementalEdgeCases) {
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(10);
  // Offset 2, initial upper bound 9, no state attached.
  IncSimplePBConstraint s(9, 3, 2, PBTYPE::PB, terms({{1, 3}, {2, 3}, {3, 3}}), Comparator::LEQ, 9);
  EXPECT_TRUE(s.encodeNewLeq(7, db, aux));
  EXPECT_EQ(s.getLeq(), 9);
  EXPECT_FALSE(s.encodeNewLeq(3, db, aux));  // needs incremental data that was never attached
  EXPECT_TRUE(s.encodeNewLeq(-2, db, aux));
  EXPECT_EQ(db.getClauses(), (Clauses{{-1}, {-2}, {-3}}));
  s.addConditional(4);
  EXPECT_TRUE(s.encodeNewLeq(-3, db, aux));
  EXPECT_FALSE(db.isSetToUnsat());  // guarded by 4: the clause (-4) holds with 4 false
  EXPECT_EQ(db.getClauses().back(), (std::vector<int32_t>{-4}));
  EXPECT_TRUE(db.getConditionals().empty());
  IncPBConstraint never(terms({{1, 1}, {2, 1}}), Comparator::LEQ, 1);
  EXPECT_FALSE(never.encodeNewLeq(0, db, aux));
  EXPECT_FALSE(never.encodeNewGeq(1, db, aux));
  IncPBConstraint both(terms({{1, 1}}), Comparator::BOTH, 5);
  EXPECT_EQ(both.getLeq(), 5);
  EXPECT_EQ(both.getGeq(), 5);
  IncPBConstraint geq(terms({{1, 1}}), Comparator::GEQ, 5);
  geq.addConditional(3);
  EXPECT_EQ(geq.getLeq(), 0);
  EXPECT_TRUE(geq.getNonIncConstraint().getConditionals().empty());
}

TEST(PbCore, FrontEndDispatchAndFailures) {
  PB2CNF pb;
  std::vector<std::vector<int32_t>> f{{1}};
  EXPECT_EQ(pb.encodeGeq({1, 2, 3}, {1, 2}, 1, f, 5), -1);  // a failure, not the "no auxiliary" result 0
  EXPECT_EQ(f.size(), 1u);
  // An unknown at-most-one choice behaves as the nested encoder; statistics count each dispatch.
  auto cfg = std::make_shared<PBConfigClass>();
  cfg->amo_encoder = static_cast<PB2CNF_AMO_Encoder>(8);
  statistic st;
  PB2CNF front(cfg, &st);
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(7);
  ASSERT_TRUE(front.encode2(PBConstraint(terms({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}), Comparator::LEQ, 1), db, aux));
  EXPECT_EQ(db.getClauses().size(), 9u);
  EXPECT_EQ(st.amo_encodings, 1);
  // Under BEST with no clause budget a two-sided weighted constraint has no taker: a failure.
  cfg->max_clauses_per_constraint = 0;
  VectorClauseDatabase db2(cfg);
  EXPECT_FALSE(front.encode2(PBConstraint(terms({{1, 5}, {2, 3}, {3, 2}, {4, 7}}), Comparator::BOTH, 10, 4), db2, aux));
  EXPECT_TRUE(db2.getClauses().empty());
}

// Each dispatch counts the encoding it chose: BDD, cardinality and adder encodings have a
// counter, the counter, sorting and merge encodings and every BEST choice for AMK or PB none;
// at-most-one dispatches are counted whatever encodes them.
TEST(PbCore, DispatchCountsItsEncoding) {
  struct Row {
    const char* name;
    int pb, amk, amo;
    PBConstraint c;
    int bdd, card, adder, amo_count;
  };
  const PBConstraint weighted(terms({{1, 3}, {2, 2}, {3, 2}}), Comparator::LEQ, 4);
  const PBConstraint atmost2(terms({{1, 1}, {2, 1}, {3, 1}, {4, 1}}), Comparator::LEQ, 2);
  const PBConstraint atmost1(terms({{1, 1}, {2, 1}, {3, 1}}), Comparator::LEQ, 1);
  const std::vector<Row> table{
      {"pb bdd", 1, 0, 0, weighted, 1, 0, 0, 0},   {"pb swc", 2, 0, 0, weighted, 0, 0, 0, 0},
      {"pb sorting", 3, 0, 0, weighted, 0, 0, 0, 0}, {"pb adder", 4, 0, 0, weighted, 0, 0, 1, 0},
      {"pb merge", 5, 0, 0, weighted, 0, 0, 0, 0}, {"pb best", 0, 0, 0, weighted, 0, 0, 0, 0},
      {"pb 6 as best", 6, 0, 0, weighted, 0, 0, 0, 0}, {"amk bdd", 0, 1, 0, atmost2, 1, 0, 0, 0},
      {"amk card", 0, 2, 0, atmost2, 0, 1, 0, 0},  {"amk best", 0, 0, 0, atmost2, 0, 0, 0, 0},
      {"amk 3 as best", 0, 3, 0, atmost2, 0, 0, 0, 0}, {"amo best", 0, 0, 0, atmost1, 0, 0, 0, 1},
      {"amo pairwise", 0, 0, 7, atmost1, 0, 0, 0, 1}, {"amo -1 as nested", 0, 0, -1, atmost1, 0, 0, 0, 1},
  };
  for (const auto& r : table) {
    SCOPED_TRACE(r.name);
    auto cfg = std::make_shared<PBConfigClass>();
    cfg->pb_encoder = static_cast<PB2CNF_PB_Encoder>(r.pb);
    cfg->amk_encoder = static_cast<PB2CNF_AMK_Encoder>(r.amk);
    cfg->amo_encoder = static_cast<PB2CNF_AMO_Encoder>(r.amo);
    statistic st;
    PB2CNF front(cfg, &st);
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(10);
    ASSERT_TRUE(front.encode2(r.c, db, aux));
    EXPECT_EQ(st.bdd_gates_encodings, r.bdd);
    EXPECT_EQ(st.card_encodings, r.card);
    EXPECT_EQ(st.adder_encodings, r.adder);
    EXPECT_EQ(st.amo_encodings, r.amo_count);
  }
  // An incremental cardinality constraint within the clause limit is a cardinality encoding,
  // an incremental weighted one under ADDER an adder encoding.
  struct IncRow {
    int pb;
    PBConstraint c;
    int card, adder;
  };
  for (const auto& r : std::vector<IncRow>{{0, atmost2, 1, 0}, {4, weighted, 0, 1}, {2, weighted, 0, 0}}) {
    auto cfg = std::make_shared<PBConfigClass>();
    cfg->pb_encoder = static_cast<PB2CNF_PB_Encoder>(r.pb);
    statistic st;
    PB2CNF front(cfg, &st);
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(10);
    IncPBConstraint inc(r.c.getWeightedLiterals(), Comparator::LEQ, r.c.getLeq());
    ASSERT_TRUE(front.encodeIncInital(inc, db, aux));
    EXPECT_EQ(st.card_encodings, r.card) << r.pb;
    EXPECT_EQ(st.adder_encodings, r.adder) << r.pb;
  }
}

// The native path: a constraint whose encoding fits the clause limit arrives as clauses, any other as
// native constraints, a two-sided one in two halves at half the limit. What the solver receives,
// clauses and native constraints together, must have the constraint's models.
TEST(PbCore, NativePathKeepsTheModels) {
  struct recorder final : PBSATSolver {
    Clauses clauses;
    std::vector<std::pair<std::vector<int32_t>, int>> at_most;
    struct leq {
      std::vector<int32_t> lits;
      std::vector<int64_t> weights;
      int64_t bound;
    };
    std::vector<leq> weighted;
    void addClause(const std::vector<int32_t>& c) override { clauses.push_back(c); }
    void addAtMostK(const std::vector<int32_t>& lits, int k) override { at_most.emplace_back(lits, k); }
    void addWeightedLeq(const std::vector<int32_t>& lits, const std::vector<int64_t>& weights, int64_t bound,
                        int64_t) override {
      weighted.push_back({lits, weights, bound});
    }
    bool natives_hold(uint64_t mask) const {
      for (const auto& [lits, k] : at_most) {
        int n = 0;
        for (int32_t l : lits) n += cnf_oracle::lit_true(l, mask) ? 1 : 0;
        if (n > k) return false;
      }
      for (const auto& w : weighted) {
        int64_t sum = 0;
        for (size_t i = 0; i < w.lits.size(); ++i) sum += cnf_oracle::lit_true(w.lits[i], mask) ? w.weights[i] : 0;
        if (sum > w.bound) return false;
      }
      return true;
    }
  };
  struct Row {
    const char* name;
    PBConstraint c;
    int limit;
    size_t at_most, weighted;  // native constraints expected
  };
  const PBConstraint amo4(terms({{1, 1}, {2, 1}, {3, 1}, {4, 1}}), Comparator::LEQ, 1);
  const PBConstraint both(terms({{1, 7}, {2, 5}, {3, 3}, {4, 2}, {5, 1}}), Comparator::BOTH, 12, 4);
  const std::vector<Row> table{
      {"amo in clauses (3 * 4 < 13)", amo4, 13, 0, 0},
      {"amo native (3 * 4 = 12)", amo4, 12, 1, 0},
      {"limit 0: all native", PBConstraint(terms({{1, 3}, {2, 2}, {3, 2}}), Comparator::LEQ, 4), 0, 0, 1},
      {"two-sided rejected: two native halves", both, 7, 0, 2},
  };
  const int n = 5;
  for (const auto& r : table) {
    SCOPED_TRACE(r.name);
    PB2CNF front;
    recorder solver;
    AuxVarManager aux(n + 1);
    ASSERT_TRUE(front.encode(r.c, solver, aux, r.limit));
    EXPECT_EQ(solver.at_most.size(), r.at_most);
    EXPECT_EQ(solver.weighted.size(), r.weighted);
    if (r.at_most + r.weighted == 0) {
      EXPECT_FALSE(solver.clauses.empty());
    }
    Clauses all = solver.clauses;
    for (int v = 1; v <= n; ++v) all.push_back({v, -v});  // every original variable known to the oracle
    cnf_oracle::Dpll dpll(all);
    for (uint64_t mask = 0; mask < (1u << n); ++mask) {
      int64_t sum = 0;
      for (const auto& wl : r.c.getWeightedLiterals()) sum += cnf_oracle::lit_true(wl.lit, mask) ? wl.weight : 0;
      const bool want = sum <= r.c.getLeq() && (r.c.getComparator() != Comparator::BOTH || sum >= r.c.getGeq());
      const bool got = dpll.solve(cnf_oracle::assignment(mask, n)) && solver.natives_hold(mask);
      EXPECT_EQ(got, want) << "mask " << mask;
    }
  }
}

// Approximation rescales the weights to floor(A w / M) and the bound to ceil(A k / M): with A = 4,
// 5a + 3b + 2c <= 6 is encoded as 4a + 2b + c <= 5, which a and c together satisfy. A constraint
// the pre-encoder settles alone is not rescaled.
TEST(PbCore, ApproximationRescalesWeights) {
  auto cfg = std::make_shared<PBConfigClass>();
  cfg->just_approximate = true;
  cfg->approximate_max_value = 4;
  PB2CNF front(cfg);
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(4);
  ASSERT_TRUE(front.encode2(PBConstraint(terms({{1, 5}, {2, 3}, {3, 2}}), Comparator::LEQ, 6), db, aux));
  Clauses all = db.getClauses();
  for (int v = 1; v <= 3; ++v) all.push_back({v, -v});
  cnf_oracle::Dpll dpll(all);
  for (uint64_t mask = 0; mask < 8; ++mask) {
    const int64_t scaled = 4 * (mask & 1) + 2 * ((mask >> 1) & 1) + ((mask >> 2) & 1);
    EXPECT_EQ(dpll.solve(cnf_oracle::assignment(mask, 3)), scaled <= 5) << mask;
  }
  VectorClauseDatabase settled(cfg);
  ASSERT_TRUE(front.encode2(PBConstraint(terms({{1, 1}, {2, 1}}), Comparator::LEQ, 0), settled, aux));
  Clauses units = settled.getClauses();
  std::sort(units.begin(), units.end());
  EXPECT_EQ(units, (Clauses{{-2}, {-1}}));
}

// Bounds and weights beyond 32 bits are encoded exactly by the encoders that take them.
TEST(PbCore, SixtyFourBitBounds) {
  const int64_t big = int64_t{1} << 33;
  // 2147483647 is an ordinary bound: three weights of 2^30 under it allow at most one true
  // literal (a 32-bit "no upper bound" marker would let all three be true).
  const int64_t g = int64_t{1} << 30;
  for (const PBConstraint& c :
       {PBConstraint(terms({{1, big}, {2, big / 2}, {3, 3}, {4, 1}}), Comparator::LEQ, big + 3),
        PBConstraint(terms({{1, g}, {2, g}, {3, g}, {4, 1}}), Comparator::LEQ, 2147483647)})
  for (auto enc : {PB2CNF_PB_Encoder::ADDER, PB2CNF_PB_Encoder::BINARY_MERGE, PB2CNF_PB_Encoder::BEST,
                   PB2CNF_PB_Encoder::BDD, PB2CNF_PB_Encoder::SORTINGNETWORKS}) {
    auto cfg = std::make_shared<PBConfigClass>();
    cfg->pb_encoder = enc;
    PB2CNF pb(cfg);
    VectorClauseDatabase db(cfg);
    AuxVarManager aux(5);
    ASSERT_TRUE(pb.encode2(c, db, aux));
    cnf_oracle::Dpll d(db.getClauses());
    for (uint32_t m = 0; m < 16; ++m) {
      int64_t s = 0;
      for (const auto& wl : c.getWeightedLiterals())
        if (cnf_oracle::lit_true(wl.lit, m)) s += wl.weight;
      EXPECT_EQ(d.solve(cnf_oracle::assignment(m, 4)), s <= c.getLeq()) << static_cast<int>(enc) << " " << m;
    }
  }
}

}  // namespace pb_test_core

namespace pb_test_core {

// Builder rules and polarity clausification beyond the worked sequences.
TEST(PbCore, FormulaRulesAndClausification) {
  auto cfg = std::make_shared<PBConfigClass>();
  VectorClauseDatabase db(cfg);
  auto x = FormulaClass::literal(1), y = FormulaClass::literal(2), z = FormulaClass::literal(3);
  // XOR of two un-negated operands: the smaller one and the complement of the larger.
  auto e = XOR(x, y);
  ASSERT_EQ(e->flags, FormulaClass::EQUIV);
  EXPECT_EQ(e->operands[0]->data, x->data);
  EXPECT_EQ(e->operands[1]->data, y->data ^ 1u);
  // ITE with the then-operand smaller: condition complemented, branches exchanged.
  auto ite = ITE(z, x, y);
  ASSERT_EQ(ite->flags, FormulaClass::ITE_);
  EXPECT_EQ(ite->operands[0]->data, z->data ^ 1u);
  EXPECT_EQ(ite->operands[1]->data, y->data);
  EXPECT_EQ(ite->operands[2]->data, x->data);
  // The vector AND always consults the cache.
  std::vector<Formula> v1{x, y, z}, v2{z, x, y};
  EXPECT_EQ(FormulaClass::newAND(v1), FormulaClass::newAND(v2));
  // A full-adder sum never keeps a negated operand.
  auto s = FAs(~x, y, z);
  EXPECT_TRUE(s->data & 1u);
  for (const auto& op : s->operands) EXPECT_FALSE(op->data & 1u);

  AuxVarManager aux(10);
  EXPECT_EQ(db.polarityClausify(FormulaClass::literal(-5), aux), -5);
  EXPECT_TRUE(db.getClauses().empty());
  db.addFormula(x, aux);
  EXPECT_EQ(db.getClauses(), (Clauses{{1}}));
  std::string text;
  VectorClauseDatabase fresh(cfg);
  fresh.ClauseDatabase::to_string(text);
  EXPECT_EQ(text, "0");
  text.clear();
  db.ClauseDatabase::to_string(text);  // the outer clause of the last assertion
  EXPECT_EQ(text, "1 0");
  // Under a conditional every clause ends with its negation.
  db.clearDatabase();
  db.addConditional(7);
  db.addFormula(FormulaClass::newAND(x, y), aux);
  EXPECT_EQ(db.getClauses(), (Clauses{{-10, 1, -7}, {-10, 2, -7}, {10, -7}}));
  db.popConditionals(1);
  // A node shared under one root is encoded once per polarity; two assertions encode it twice.
  db.clearDatabase();
  auto a = FormulaClass::newAND(x, y);
  AuxVarManager aux2(20);
  db.addFormula(FormulaClass::newEquiv(a, a), aux2);
  EXPECT_EQ(aux2.getBiggestReturnedAuxVar(), 22);  // the root, a and ~a
  db.clearDatabase();
  db.addFormula(a, aux2);
  db.addFormula(a, aux2);
  EXPECT_EQ(db.getClauses(), (Clauses{{-23, 1}, {-23, 2}, {23}, {-24, 1}, {-24, 2}, {24}}));
  // Nested complements of three-operand ANDs: the outer long clause starts with its own
  // variable and lists every complemented operand.
  db.clearDatabase();
  auto w = FormulaClass::literal(4), u = FormulaClass::literal(5);
  std::vector<Formula> inner_ops{x, y, z};
  auto inner = FormulaClass::newAND(inner_ops);
  std::vector<Formula> outer_ops{~inner, w, u};
  auto outer = FormulaClass::newAND(outer_ops);
  AuxVarManager aux3(30);
  db.addFormula(~outer, aux3);
  std::vector<int32_t> want{30};
  for (const auto& op : outer->operands) want.push_back(op->flags == FormulaClass::LIT ? -static_cast<int32_t>(op->data >> 2) : 31);
  bool found = false;
  for (const auto& c : db.getClauses()) found = found || c == want;
  EXPECT_TRUE(found) << ::testing::PrintToString(db.getClauses());
  EXPECT_EQ(db.getClauses().back(), (std::vector<int32_t>{-30}));
}

}  // namespace pb_test_core
