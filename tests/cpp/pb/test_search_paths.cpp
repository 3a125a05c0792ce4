/*
 * Runs the pseudo-Boolean encoders against independent references and compares bases, costs,
 * clause lists and auxiliary variable numbers for exact equality. Constraints come from fixed-seed
 * generators, and both sides start their auxiliary numbering at the same value, because those
 * numbers appear inside the clauses. PlainBase and PlainBdd are the references for the base search
 * and the diagram; the later tests compare against separately built encoders instead. The encoder
 * under test mostly lives across many rounds while its reference is new, so state left by an
 * earlier estimate or encode shows up as a difference.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <tuple>

#include "pb/pb2cnf.hpp"

namespace pb_test_search_paths {

// The memoised searches must give exactly what the plain searches give: the same base, the same
// clauses in the same order with the same variable numbers. The plain searches are restated here.

namespace {

using Clauses = std::vector<std::vector<int32_t>>;

// Plain depth-first base search over the primes, pruned against the best cost so far.
struct PlainBase {
  std::vector<int> primes{2, 3, 5, 7, 11, 13, 17};
  // Starting at the int32_t maximum means a base costing that much or more is never accepted and
  // best_base stays empty.
  int64_t best = std::numeric_limits<int32_t>::max();
  std::vector<int> best_base;
  // Cost sums the digits and carries of the levels already divided out; stopping here adds the
  // remaining quotients. For {3, 5} no base costs 8, base 2 costs 5 and base 3 costs 4 (digits 0 +
  // 2, quotients 1 + 1). Base 5 also costs 4 but comes later, so the strict comparison keeps {3}.
  // The recursion ends because quotients at least halve per level, and once seq is empty best is
  // at most cost, which cuts every child.
  void run(const std::vector<int64_t>& seq, int64_t carry, int64_t cost, std::vector<int>& base) {
    if (cost >= best) return;
    int64_t total = cost;
    bool overflow = false;
    for (int64_t s : seq) overflow = overflow || __builtin_add_overflow(total, s, &total);
    // An overflowed total would wrap to a negative number and win as the cheapest, so it is no
    // candidate; the search still descends to smaller quotients.
    if (!overflow && total < best) {
      best = total;
      best_base = base;
    }
    for (int p : primes) {
      int64_t rest = carry;
      std::vector<int64_t> next;
      for (int64_t s : seq) {
        rest += s % p;
        if (s / p > 0) next.push_back(s / p);
      }
      base.push_back(p);
      run(next, rest / p, cost + rest, base);
      base.pop_back();
    }
  }
};

// Sum-by-sum diagram: nodes memoised on (literal, sum), unique table on (literal, hi, lo).
struct PlainBdd {
  bool robdd = true;
  bool both = false;
  // Accepted sums satisfy geq <= sum < bound, so leq 9 is stored as bound 10. A negative budget
  // means no limit, and written counts only clauses emitted for nodes, not the leading unit
  // clause.
  int64_t bound = 0, geq = 0, budget = -1, written = 0;
  bool stopped = false;
  int32_t t = 0;
  std::vector<PBL::WeightedLit> lits;
  std::map<std::pair<int32_t, int64_t>, int32_t> cache;
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> unique;
  Clauses out;
  AuxVarManager* aux = nullptr;

  // Returns a literal for "the weights from d on can bring sum into the window": t, -t, a negated
  // input literal or a node variable. The caller must pass rest as the total weight of lits[d]
  // onwards. Then rest is 0 past the last literal, one of the two window tests returns, and
  // lits[d] is not read out of range.
  int32_t build(size_t d, int64_t sum, int64_t rest) {
    if (stopped) return 0;
    if (sum >= geq && sum + rest < bound) return t;
    if (sum + rest < geq || sum >= bound) return -t;
    const int32_t x = lits[d].lit;
    if (auto it = cache.find({x, sum}); it != cache.end()) return it->second;
    const int64_t w = lits[d].weight;
    // The order is part of the expected result: hi is built before lo and both before this node
    // draws its variable, so swapping them would renumber the clauses.
    const int32_t hi = build(d + 1, sum + w, rest - w);
    const int32_t lo = build(d + 1, sum, rest - w);
    // A stopped child returns 0, which is no literal. Leaving here keeps 0 out of the clauses and
    // the tables.
    if (stopped) return 0;
    if (hi == lo) return hi;
    if (robdd)
      if (auto it = unique.find({x, hi, lo}); it != unique.end()) return it->second;
    int32_t node;
    // False with x and true without it is just -x, so neither a variable nor a clause is spent.
    if (hi == -t && lo == t) {
      node = -x;
    } else {
      const int32_t v = aux->getVariable();
      const size_t before = out.size();
      // With only an upper bound, taking a literal can only hurt, so hi implies lo. That is why v
      // -> lo needs no x in its clause, and why lo cannot be -t here: hi would be -t too and the
      // node would have collapsed.
      if (!both) {
        if (lo != t) out.push_back({lo, -v});
        out.push_back(hi == -t ? std::vector<int32_t>{-x, -v} : std::vector<int32_t>{hi, -x, -v});
      } else {
        if (hi != t) out.push_back(hi == -t ? std::vector<int32_t>{-v, -x} : std::vector<int32_t>{-v, -x, hi});
        if (lo != t) out.push_back(lo == -t ? std::vector<int32_t>{-v, x} : std::vector<int32_t>{-v, x, lo});
        // This clause follows from the two above by resolving on x. It adds no meaning but belongs
        // to the expected list, and it is left out when either branch is t because it would be
        // satisfied.
        if (hi != t && lo != t) {
          if (hi == -t) {
            out.push_back({-v, lo});
          } else if (lo == -t) {
            out.push_back({-v, hi});
          } else {
            out.push_back({-v, hi, lo});
          }
        }
      }
      written += static_cast<int64_t>(out.size() - before);
      // The budget is checked before the next step; after the root there is none.
      if (budget >= 0 && written > budget && d > 0) stopped = true;
      node = v;
    }
    cache[{x, sum}] = node;
    if (robdd) unique[{x, hi, lo}] = node;
    return node;
  }

  // Clauses of the whole encoding; a budget cuts them after the node that exceeds it.
  Clauses encode(const SimplePBConstraint& c, AuxVarManager& a, int64_t max_clauses = -1) {
    // The tables, out and written are not cleared here, so an object serves one encode.
    aux = &a;
    budget = max_clauses;
    both = c.getComparator() == PBL::Comparator::BOTH;
    bound = c.getLeq() + 1;
    geq = both ? c.getGeq() : 0;
    lits = c.getWeightedLiterals();
    std::stable_sort(lits.begin(), lits.end(), PBL::WeightedLit::compVariable_des);
    int64_t sum = 0;
    for (const auto& wl : lits) sum += wl.weight;
    // The constant must be drawn before the diagram, as it takes the first auxiliary number and
    // build returns it.
    t = a.getVariable();
    out.push_back({t});
    const int32_t root = build(0, 0, sum);
    if (!stopped) {
      std::vector<int32_t> unit{root};
      // Negated conditionals join the root's clause, so the constraint binds only when all of them
      // are true.
      for (int32_t cond : c.getConditionals()) unit.push_back(-cond);
      out.push_back(unit);
    }
    return out;
  }
};

// Weights lie in 1..maxw and leq in 0..sum-1, so the upper bound always excludes at least the full
// sum; geq lies in 0..leq. With duplicate set, the last term reuses variable 1 with its own sign
// and weight.
SimplePBConstraint random_constraint(std::mt19937& rng, int n, int64_t maxw, bool both, bool duplicate) {
  std::vector<PBL::WeightedLit> lits;
  int64_t sum = 0, top = 0;
  for (int v = 1; v <= n; ++v) {
    const int64_t w = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(maxw));
    const int32_t var = duplicate && v == n ? 1 : v;
    lits.emplace_back(rng() % 2 ? var : -var, w);
    sum += w;
    top = std::max(top, w);
  }
  const int64_t leq = static_cast<int64_t>(rng() % static_cast<uint64_t>(sum));
  if (both)
    return SimplePBConstraint(sum, top, PBTYPE::PB, lits, PBL::Comparator::BOTH, leq,
                              static_cast<int64_t>(rng() % static_cast<uint64_t>(leq + 1)));
  return SimplePBConstraint(sum, top, PBTYPE::PB, lits, PBL::Comparator::LEQ, leq);
}

}  // namespace

TEST(PbSearchPaths, BaseSearchMatchesPlainSearch) {
  auto cfg = std::make_shared<PBConfigClass>();
  SortingNetworks sn(cfg);
  std::mt19937_64 rng(11);
  // The last case adds up to 2^63 + 3, past the int64_t maximum, and so reaches the overflow
  // branch.
  std::vector<std::vector<int64_t>> cases{{}, {0, 0}, {3, 5}, {1, 1, 1}, {7}, {0, 12, 12, 5},
                                          {int64_t{1} << 61, (int64_t{1} << 61) + 3, int64_t{1} << 62}};
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 10);
    const uint64_t range = round % 4 == 0 ? 4 : (round % 4 == 1 ? 100 : (round % 4 == 2 ? 5000 : 40000));
    std::vector<int64_t> coefs;
    for (int i = 0; i < n; ++i) coefs.push_back(static_cast<int64_t>(rng() % range) + (round % 7 == 0 ? 0 : 1));
    cases.push_back(coefs);
  }
  for (const auto& coefs : cases) {
    PlainBase plain;
    std::vector<int> scratch;
    plain.run(coefs, 0, 0, scratch);
    std::vector<int> base;
    const int64_t cost = sn.findBase(coefs, base);
    ASSERT_EQ(base, plain.best_base) << "weights " << ::testing::PrintToString(coefs);
    if (!base.empty()) {
      EXPECT_EQ(cost, plain.best);
    }
  }
}

TEST(PbSearchPaths, BddMatchesSumBySumDiagram) {
  std::mt19937 rng(5);
  for (bool robdd : {true, false}) {
    auto cfg = std::make_shared<PBConfigClass>();
    cfg->use_real_robdds = robdd;
    cfg->max_clauses_per_constraint = 100000;
    BDD_Encoder bdd(cfg);
    for (int round = 0; round < 240; ++round) {
      const int n = 2 + static_cast<int>(rng() % 13);
      const int64_t maxw = round % 3 == 0 ? 3 : (round % 3 == 1 ? 60 : 5000);
      const bool both = round % 4 == 1;
      SimplePBConstraint c = random_constraint(rng, n, maxw, both, round % 23 == 0);
      if (round % 5 == 0) c.addConditional(n + 50);
      const std::string what = "robdd " + std::to_string(robdd) + " round " + std::to_string(round);

      AuxVarManager ref_aux(n + 1);
      PlainBdd plain;
      plain.robdd = robdd;
      const Clauses expect = plain.encode(c, ref_aux);

      // Straight encode, and encode right after an estimate of the same constraint (replayed).
      for (bool estimate_first : {false, true}) {
        if (estimate_first) {
          const int64_t v = bdd.encodingValue(c);
          // The estimate has to be the exact clause count, including the unit for the constant and
          // the root clause.
          ASSERT_EQ(v, static_cast<int64_t>(expect.size())) << what;
        }
        VectorClauseDatabase db(cfg);
        AuxVarManager aux(n + 1);
        bdd.encode(c, db, aux);
        ASSERT_EQ(db.getClauses(), expect) << what << " estimate first " << estimate_first;
        // Equal clauses alone would not reveal a replay that leaves the variable manager behind,
        // which would hand out used numbers to the next constraint.
        EXPECT_EQ(aux.getBiggestReturnedAuxVar(), ref_aux.getBiggestReturnedAuxVar()) << what;
      }

      // An estimate of another constraint in between must not leak into this encoding.
      SimplePBConstraint other = random_constraint(rng, n, maxw, both, false);
      bdd.encodingValue(other);
      {
        VectorClauseDatabase db(cfg);
        AuxVarManager aux(n + 1);
        bdd.encode(c, db, aux);
        ASSERT_EQ(db.getClauses(), expect) << what << " after another estimate";
      }

      // Budgeted trial: the same prefix, cut after the node that runs over.
      const int64_t budget = static_cast<int64_t>(expect.size()) / 2;
      AuxVarManager cut_aux(n + 1);
      PlainBdd cut;
      cut.robdd = robdd;
      // A node is never split. With budget 10, a three-clause node that takes written from 9 to 12
      // is kept whole, and the list ends at 13 clauses with the leading unit.
      const Clauses cut_expect = cut.encode(c, cut_aux, budget);
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(n + 1);
      bdd.bddEncode(c, db, aux, 0, budget);
      ASSERT_EQ(db.getClauses(), cut_expect) << what << " budget " << budget;
      EXPECT_EQ(bdd.wasToBig(), cut.stopped) << what;
    }
  }
}

// Estimate numbering starts at 1000000: a constraint over larger variables takes the sum-by-sum
// path and its estimate must not be replayed into the real numbering.
TEST(PbSearchPaths, LargeVariableIdsKeepPlainPath) {
  auto cfg = std::make_shared<PBConfigClass>();
  BDD_Encoder bdd(cfg);
  std::vector<PBL::WeightedLit> lits{{2000001, 7}, {-2000002, 5}, {2000003, 4}, {2000004, 3}};
  SimplePBConstraint c(19, 7, PBTYPE::PB, lits, PBL::Comparator::LEQ, 9);
  // Numbering starts above the largest input variable, 2000004, so auxiliaries cannot coincide
  // with inputs.
  AuxVarManager ref_aux(3000000);
  PlainBdd plain;
  const Clauses expect = plain.encode(c, ref_aux);
  bdd.encodingValue(c);
  VectorClauseDatabase db(cfg);
  AuxVarManager aux(3000000);
  bdd.encode(c, db, aux);
  EXPECT_EQ(db.getClauses(), expect);
}

// BEST must encode with the candidate of smallest estimate (earliest on ties), whatever cut-offs
// the front end uses while asking; the oracle asks every candidate for its full estimate.
TEST(PbSearchPaths, BestChoiceFollowsFullEstimates) {
  auto cfg = std::make_shared<PBConfigClass>();
  cfg->max_clauses_per_constraint = 20000;
  PB2CNF front(cfg);
  std::mt19937 rng(17);
  int bdd_won = 0, other_won = 0;
  for (int round = 0; round < 120; ++round) {
    const bool amk = round % 4 == 3;
    const int n = amk ? 6 + static_cast<int>(rng() % 30) : 4 + static_cast<int>(rng() % 16);
    SimplePBConstraint c = amk ? [&] {
      std::vector<PBL::WeightedLit> lits;
      for (int v = 1; v <= n; ++v) lits.emplace_back(rng() % 2 ? v : -v, 1);
      return SimplePBConstraint(n, 1, PBTYPE::AMK, lits, PBL::Comparator::LEQ, 2 + static_cast<int64_t>(rng() % (n / 2)));
    }()
                               : random_constraint(rng, n, round % 3 == 0 ? 30 : 3000, round % 5 == 1, false);
    SortingNetworks sn(cfg);
    AdderEncoding adder(cfg);
    BDD_Encoder bdd(cfg);
    BinaryMerge bm(cfg);
    CardEncoding card(cfg);
    // The order matters: the strict comparison below gives ties to the earlier candidate, so this
    // list has to follow the front end's own order.
    std::vector<Encoder*> cands = amk ? std::vector<Encoder*>{&card, &bdd, &adder}
                                      : std::vector<Encoder*>{&sn, &adder, &bdd, &bm};
    Encoder* best = nullptr;
    int64_t value = -1;
    for (Encoder* e : cands) {
      const int64_t v = e->encodingValue(c);
      // A negative estimate takes the encoder out of the choice.
      if (v >= 0 && (value < 0 || v < value)) {
        value = v;
        best = e;
      }
    }
    ASSERT_NE(best, nullptr);
    (best == &bdd ? bdd_won : other_won)++;
    VectorClauseDatabase want(cfg);
    AuxVarManager want_aux(n + 1);
    best->encode(c, want, want_aux);
    VectorClauseDatabase got(cfg);
    AuxVarManager got_aux(n + 1);
    ASSERT_TRUE(amk ? front.encode_amk(c, got, got_aux) : front.encode_pb(c, got, got_aux));
    ASSERT_EQ(got.getClauses(), want.getClauses()) << "round " << round;
  }
  // Both outcomes must occur for the cut-off to be exercised.
  EXPECT_GT(bdd_won, 10);
  EXPECT_GT(other_won, 10);
}

// The cardinality encode right after its own estimate copies the dry run; it must equal a
// network built from scratch, also under conditionals the database already carries.
TEST(PbSearchPaths, CardinalityEncodeAfterEstimateMatchesFreshNetwork) {
  auto cfg = std::make_shared<PBConfigClass>();
  CardEncoding card(cfg);
  std::mt19937 rng(23);
  for (int round = 0; round < 80; ++round) {
    const int n = 3 + static_cast<int>(rng() % 40);
    std::vector<PBL::WeightedLit> lits;
    for (int v = 1; v <= n; ++v) lits.emplace_back(rng() % 2 ? v : -v, 1);
    const int64_t leq = 1 + static_cast<int64_t>(rng() % static_cast<uint64_t>(n - 1));
    const int kind = round % 4;  // LEQ, LEQ, BOTH, BOTH with an unreachable lower bound
    SimplePBConstraint c = kind < 2 ? SimplePBConstraint(n, 1, PBTYPE::AMK, lits, PBL::Comparator::LEQ, leq)
                                    : SimplePBConstraint(n, 1, PBTYPE::AMK, lits, PBL::Comparator::BOTH, leq,
                                                         kind == 2 ? leq / 2 : leq + 2);
    if (round % 7 == 0) c.addConditional(n + 9);
    auto run = [&](CardEncoding& e, bool outer) {
      VectorClauseDatabase db(cfg);
      // The outer conditional sits in the database, not in c, so the estimate made beforehand has
      // not seen it. The encode must still add it to what it copies.
      if (outer) db.addConditional(n + 5);
      AuxVarManager aux(n + 1);
      e.encode(c, db, aux);
      return std::make_tuple(db.getClauses(), db.isSetToUnsat(), aux.getBiggestReturnedAuxVar());
    };
    for (bool outer : {false, true}) {
      CardEncoding fresh(cfg);
      const auto want = run(fresh, outer);
      const int64_t value = card.encodingValue(c);
      // The same value is expected with and without the outer conditional: it may lengthen clauses
      // but must not change their number.
      EXPECT_EQ(value, static_cast<int64_t>(std::get<0>(want).size())) << "round " << round;
      ASSERT_EQ(run(card, outer), want) << "round " << round << " outer " << outer;
    }
  }
}

}  // namespace pb_test_search_paths
