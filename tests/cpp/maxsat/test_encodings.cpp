// The cardinality, at-most-one and PB encodings against brute force: with the inputs fixed to
// every assignment (n <= 8), the encoding is satisfiable exactly when the bound holds, also
// after the bound is moved. Every encoding is checked on a GLCS unit; one also on a CDST unit
// and through a formula.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <thread>

#include "../runtime/runtime_test_util.hpp"
#include "maxsat/Encoder.hpp"
#include "maxsat/MaxSATFormula.hpp"
#include "runtime/i_dispatcher.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/glcs/solver_interface.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace maxsat_test_encodings {

namespace {

using omsat::Encoder;
using omsat::Lit;

template <class It>
auto range(It first, It last) {
  using T = typename std::iterator_traits<It>::value_type;
  return zr::zr_vector<T>(std::vector<T>(first, last));
}

struct unit {
  std::shared_ptr<glcs::i_solver> glcs;
  std::shared_ptr<cdst::cd_solver> cdst;
  zr::zr_vector<Lit> inputs;

  explicit unit(int n, bool use_cdst = false) {
    if (use_cdst) {
      cdst = std::make_shared<cdst::cd_solver>();
      cdst->init();
      cdst->reserve_vars(n);
    } else {
      glcs = glcs::solver_wrapper::create_solver("enc_test");
      for (int i = 0; i < n; ++i) glcs->newVar(true, true);
    }
    for (int i = 0; i < n; ++i) inputs.push_back(omsat::mkLit(i));
  }
  void attach(Encoder& e) {
    e.init_solvers(glcs, cdst);
    e.set_unit_type(cdst ? omsat::unit_cdst : omsat::unit_glcs);
  }
  // Satisfiable with input i set to bit i of `bits` and the extra assumptions.
  bool sat(uint32_t bits, const zr::zr_vector<Lit>& extra) {
    zr::zr_vector<Lit> a;
    for (size_t i = 0; i < inputs.size(); ++i) a.push_back((bits >> i) & 1 ? inputs[i] : omsat::neg(inputs[i]));
    a.insert(a.end(), extra.begin(), extra.end());
    if (glcs) return glcs->solveLimited(a, false, false) == 10;
    for (Lit l : a) cdst->assume(omsat::to_dimacs(l));
    return cdst->solve() == 10;
  }
};

uint64_t weighted_sum(uint32_t bits, const std::vector<uint64_t>& w) {
  uint64_t s = 0;
  for (size_t i = 0; i < w.size(); ++i)
    if ((bits >> i) & 1) s += w[i];
  return s;
}

// Every assignment: satisfiable iff the weighted sum is at most k.
void expect_bound(unit& u, const std::vector<uint64_t>& w, uint64_t k, const zr::zr_vector<Lit>& extra,
                  const std::string& what) {
  const uint32_t n = static_cast<uint32_t>(w.size());
  for (uint32_t bits = 0; bits < (1u << n); ++bits)
    ASSERT_EQ(u.sat(bits, extra), weighted_sum(bits, w) <= k) << what << " bits " << bits << " k " << k;
}

struct random_case {
  std::vector<uint64_t> weights;
  uint64_t k = 0;
  uint64_t k2 = 0;  // a smaller bound for the update
};

random_case make_case(std::mt19937& rng, bool unit_weights, uint64_t max_weight) {
  random_case c;
  const int n = 1 + static_cast<int>(rng() % 8);
  uint64_t total = 0;
  for (int i = 0; i < n; ++i) {
    c.weights.push_back(unit_weights ? 1 : 1 + rng() % max_weight);
    total += c.weights.back();
  }
  c.k = rng() % (total + 2);
  c.k2 = c.k == 0 ? 0 : rng() % c.k;
  return c;
}

TEST(MaxsatEncodings, CardinalityEncodingsAgainstBruteForce) {
  std::mt19937 rng(7);
  for (int card = 0; card <= 2; ++card) {
    for (int round = 0; round < 60; ++round) {
      const random_case c = make_case(rng, true, 1);
      const std::string what = "card " + std::to_string(card);
      unit u(static_cast<int>(c.weights.size()));
      Encoder e(0, card, 0, 0);
      u.attach(e);
      ASSERT_TRUE(e.encodeCardinality(u.inputs, static_cast<int64_t>(c.k)));
      expect_bound(u, c.weights, c.k, {}, what);
      if (e.hasCardEncoding()) {
        ASSERT_TRUE(e.updateCardinality(static_cast<int64_t>(c.k2)));
        expect_bound(u, c.weights, c.k2, {}, what + " updated");
      }
    }
  }
}

TEST(MaxsatEncodings, IncrementalTotalizerBoundsJoinsAndMerges) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const int n = 2 + static_cast<int>(rng() % 7);
    const std::vector<uint64_t> w(static_cast<size_t>(n), 1);
    unit u(n);
    // built over the first part, the rest joined later, the bound moved by assumptions
    const int first = 1 + static_cast<int>(rng() % (n - 1));
    zr::zr_vector<Lit> head = range(u.inputs.begin(), u.inputs.begin() + first);
    zr::zr_vector<Lit> tail = range(u.inputs.begin() + first, u.inputs.end());
    Encoder e(3, 1, 0, 0);
    u.attach(e);
    const int64_t k1 = 1 + static_cast<int64_t>(rng() % first);
    zr::zr_vector<Lit> assumptions;
    const zr::zr_vector<Lit> none;
    ASSERT_TRUE(e.buildCardinality(head, k1));
    if (!e.hasCardEncoding()) continue;  // k1 == |head|: nothing to count yet
    // literals joined under a bound of 0 would be forbidden for good: the searches join at 1 or more
    const int64_t k2 = 1 + static_cast<int64_t>(rng() % n);
    ASSERT_TRUE(e.incUpdateCardinality(tail, u.inputs, k2, assumptions));
    expect_bound(u, w, static_cast<uint64_t>(k2), assumptions, "joined");
    for (int64_t k3 : {static_cast<int64_t>(rng() % (n + 1)), static_cast<int64_t>(n - 1)}) {
      ASSERT_TRUE(e.incUpdateCardinality(none, u.inputs, k3, assumptions));
      expect_bound(u, w, static_cast<uint64_t>(k3), assumptions, "moved");
    }
  }
  for (int round = 0; round < 30; ++round) {
    const int na = 2 + static_cast<int>(rng() % 3), nb = 2 + static_cast<int>(rng() % 3);
    unit u(na + nb);
    zr::zr_vector<Lit> a = range(u.inputs.begin(), u.inputs.begin() + na);
    zr::zr_vector<Lit> b = range(u.inputs.begin() + na, u.inputs.end());
    Encoder ea(3, 1, 0, 0), eb(3, 1, 0, 0);
    u.attach(ea);
    u.attach(eb);
    ASSERT_TRUE(ea.buildCardinality(a, 1));
    ASSERT_TRUE(eb.buildCardinality(b, 1));
    const int64_t k = static_cast<int64_t>(rng() % (na + nb));
    zr::zr_vector<Lit> assumptions;
    ASSERT_TRUE(ea.addCardinality(eb, k));
    ASSERT_TRUE(ea.incUpdateCardinality({}, u.inputs, k, assumptions));
    expect_bound(u, std::vector<uint64_t>(static_cast<size_t>(na + nb), 1), static_cast<uint64_t>(k), assumptions,
                 "merged");
  }
}

// A bound far above the number of literals holds by itself: cardinality networks encode nothing
// for it. Padded as for any bound, 3 literals under the bound 2^40 would take 2^41 - 3 filler
// variables, more memory than there is.
TEST(MaxsatEncodings, CardinalityNetworksLeaveABoundFarAboveTheInputs) {
  unit u(3);
  Encoder e(0, 0, 0, 0);
  u.attach(e);
  const int64_t k = int64_t{1} << 40;
  ASSERT_TRUE(e.encodeCardinality(u.inputs, k));
  EXPECT_EQ(u.glcs->nVars(), 3);
  expect_bound(u, {1, 1, 1}, static_cast<uint64_t>(k), {}, "networks, bound 2^40");
}

TEST(MaxsatEncodings, LadderAllowsAtMostOne) {
  for (int n = 0; n <= 8; ++n) {
    unit u(n);
    Encoder e(0, 1, 0, 0);
    u.attach(e);
    ASSERT_TRUE(e.encodeAMO(u.inputs));
    expect_bound(u, std::vector<uint64_t>(static_cast<size_t>(n), 1), 1, {}, "ladder");
  }
}

TEST(MaxsatEncodings, PBEncodingsAgainstBruteForce) {
  std::mt19937 rng(13);
  struct setting {
    int pb;
    uint64_t max_weight;
  };
  for (const setting s : {setting{0, 9}, setting{1, 9}, setting{2, 9}, setting{1, uint64_t(1) << 40},
                          setting{2, uint64_t(1) << 40}}) {
    for (int round = 0; round < 60; ++round) {
      random_case c = make_case(rng, false, s.max_weight);
      const std::string what = "pb " + std::to_string(s.pb);
      const zr::zr_vector<uint64_t> coeffs = range(c.weights.begin(), c.weights.end());
      // the bound moved for good, and on a second unit by assumptions
      for (const bool assumed : {false, true}) {
        if (assumed && s.pb == 2) continue;
        unit u(static_cast<int>(c.weights.size()));
        Encoder e(0, 1, 0, s.pb);
        u.attach(e);
        ASSERT_TRUE(e.encodePB(u.inputs, coeffs, c.k));
        expect_bound(u, c.weights, c.k, {}, what);
        if (!e.hasPBEncoding()) continue;
        zr::zr_vector<Lit> assumptions;
        if (assumed) ASSERT_TRUE(e.updatePBA(assumptions, c.k2));
        else ASSERT_TRUE(e.updatePB(c.k2));
        expect_bound(u, c.weights, c.k2, assumptions, what + (assumed ? " assumed" : " updated"));
      }
    }
  }
}

// The generalized totalizer's dry run counts the clauses its encoding adds (into a formula),
// all but the unit clause on the root's key above the bound; a tree past the limit counts 3,000,000.
TEST(MaxsatEncodings, GtePredictionCountsTheEncodingsClauses) {
  std::mt19937 rng(23);
  for (const uint64_t max_weight : {uint64_t(9), uint64_t(1) << 40}) {
    for (int round = 0; round < 40; ++round) {
      const int n = 1 + static_cast<int>(rng() % 14);
      std::vector<uint64_t> w;
      uint64_t total = 0;
      for (int i = 0; i < n; ++i) {
        w.push_back(rng() % 10 == 0 ? 0 : 1 + rng() % max_weight);
        total += w.back();
      }
      const uint64_t k = rng() % (total + 2);
      zr::zr_vector<Lit> lits;
      for (int i = 0; i < n; ++i) lits.push_back(omsat::mkLit(i));
      const zr::zr_vector<uint64_t> coeffs = range(w.begin(), w.end());
      Encoder dry(0, 1, 0, 1);
      const int32_t predicted = dry.predictPB(lits, coeffs, k);
      omsat::MaxSATFormula f;
      f.nVars = static_cast<uint64_t>(n);
      Encoder e(0, 1, 0, 1);
      e.init_formula(&f);
      ASSERT_TRUE(e.encodePB(lits, coeffs, k));
      size_t kept = 0;
      uint64_t kept_sum = 0;
      for (uint64_t x : w)
        if (x != 0 && x <= k) {
          ++kept;
          kept_sum += x;
        }
      const size_t root_unit = kept >= 2 && kept_sum > k ? 1 : 0;
      EXPECT_EQ(static_cast<size_t>(predicted), f.hardClauses.size() - root_unit)
          << "round " << round << " n " << n << " k " << k;
    }
  }
  // 40 distinct large weights: far more subset sums than the limit allows
  zr::zr_vector<Lit> lits;
  zr::zr_vector<uint64_t> coeffs;
  uint64_t total = 0;
  for (int i = 0; i < 40; ++i) {
    lits.push_back(omsat::mkLit(i));
    coeffs.push_back((uint64_t(1) << 30) + uint64_t(7919) * static_cast<uint64_t>(i * i + 1));
    total += coeffs.back();
  }
  Encoder dry(0, 1, 0, 1);
  EXPECT_EQ(dry.predictPB(lits, coeffs, total / 2), 3000000);
}

// A generalized totalizer or a weight counter predicted past its limit is replaced by the adder,
// which holds the bound, checked on sampled assignments of the inputs (most of them near the
// bound), also after the bound is moved. Built in full, the second row's totalizer outgrows 12 GB
// (bad_alloc after 47 s) and the third row's weight counter 8 GB (after 4 s).
TEST(MaxsatEncodings, OversizedPbEncodingsFallBackToTheAdder) {
  struct fallback_case {
    int n;
    uint64_t base, step;  // weight i is base + step * (i * i + 1), all distinct
    int pb;               // the encoding asked for: 1 generalized totalizer, 0 weight counter
    uint64_t share;       // the bound is the sum of the weights over this
  };
  std::mt19937 rng(29);
  for (const fallback_case c : {fallback_case{30, 300, 7, 1, 5}, fallback_case{40, uint64_t(1) << 30, 7919, 1, 3},
                                fallback_case{100, 10000, 10, 0, 5}}) {
    std::vector<uint64_t> w;
    uint64_t total = 0;
    for (int i = 0; i < c.n; ++i) {
      w.push_back(c.base + c.step * static_cast<uint64_t>(i * i + 1));
      total += w.back();
    }
    const uint64_t k = total / c.share, k2 = total / 6;
    unit u(c.n);
    Encoder e(0, 1, 0, c.pb);
    u.attach(e);
    const zr::zr_vector<uint64_t> coeffs = range(w.begin(), w.end());
    if (c.pb == 1) ASSERT_GT(e.predictPB(u.inputs, coeffs, k), 2999999);
    else ASSERT_GT(omsat::SWC::predict(u.inputs, coeffs, k), uint64_t(2999999));
    ASSERT_TRUE(e.encodePB(u.inputs, coeffs, k));
    EXPECT_EQ(e.pbEncoding, 2) << "n " << c.n;
    ASSERT_TRUE(e.hasPBEncoding());
    for (const uint64_t bound : {k, k2}) {
      if (bound == k2) {
        ASSERT_TRUE(e.updatePB(k2));
      }
      for (int sample = 0; sample < 12; ++sample) {
        // each input true with a chance that puts the expected sum at the bound
        std::bernoulli_distribution on(static_cast<double>(bound) / static_cast<double>(total));
        zr::zr_vector<Lit> a;
        uint64_t sum = 0;
        for (int i = 0; i < c.n; ++i) {
          const bool v = on(rng);
          sum += v ? w[static_cast<size_t>(i)] : 0;
          a.push_back(v ? u.inputs[static_cast<size_t>(i)] : omsat::neg(u.inputs[static_cast<size_t>(i)]));
        }
        ASSERT_EQ(u.glcs->solveLimited(a, false, false) == 10, sum <= bound)
            << "n " << c.n << " bound " << bound << " sum " << sum;
      }
    }
  }
}

TEST(MaxsatEncodings, IncrementalSequentialWeightCounter) {
  std::mt19937 rng(17);
  for (int round = 0; round < 40; ++round) {
    const int n = 2 + static_cast<int>(rng() % 6);
    std::vector<uint64_t> w;
    for (int i = 0; i < n; ++i) w.push_back(1 + rng() % 4);
    unit u(n);
    Encoder e(0, 1, 0, 0);
    u.attach(e);
    const int half = n / 2;
    zr::zr_vector<Lit> head = range(u.inputs.begin(), u.inputs.begin() + half);
    zr::zr_vector<uint64_t> hw = range(w.begin(), w.begin() + half);
    const uint64_t k = 4 + rng() % 6;
    zr::zr_vector<Lit> assumptions;
    ASSERT_TRUE(e.incEncodePB(head, hw, static_cast<int64_t>(k), assumptions, n));
    // the rest joins with a larger bound
    zr::zr_vector<Lit> tail = range(u.inputs.begin() + half, u.inputs.end());
    zr::zr_vector<uint64_t> tw = range(w.begin() + half, w.end());
    const uint64_t k2 = k + rng() % 4;
    if (e.hasPBEncoding()) {
      ASSERT_TRUE(e.incUpdatePB(tail, tw, static_cast<int64_t>(k2), assumptions));
      assumptions.clear();
      ASSERT_TRUE(e.incUpdatePBAssumptions(assumptions));
      expect_bound(u, w, k2, assumptions, "swc incremental");
    }
  }
}

TEST(MaxsatEncodings, CdstUnitAndFormulaSink) {
  std::mt19937 rng(19);
  for (int round = 0; round < 30; ++round) {
    const random_case c = make_case(rng, false, 6);
    const zr::zr_vector<uint64_t> coeffs = range(c.weights.begin(), c.weights.end());
    {
      unit u(static_cast<int>(c.weights.size()), true);
      Encoder e(0, 1, 0, 1);
      u.attach(e);
      ASSERT_TRUE(e.encodePB(u.inputs, coeffs, c.k));
      expect_bound(u, c.weights, c.k, {}, "cdst gte");
    }
    {
      // into a formula, then the formula's clauses into a unit
      omsat::MaxSATFormula f;
      f.nVars = c.weights.size();
      Encoder e(0, 1, 0, 1);
      e.init_formula(&f);
      zr::zr_vector<Lit> lits;
      for (size_t i = 0; i < c.weights.size(); ++i) lits.push_back(omsat::mkLit(static_cast<int>(i)));
      ASSERT_TRUE(e.encodePB(lits, coeffs, c.k));
      unit u(static_cast<int>(c.weights.size()));
      while (static_cast<uint64_t>(u.glcs->nVars()) < f.nVars) u.glcs->newVar(true, true);
      for (const auto& h : f.hardClauses) u.glcs->addClause(h.clause);
      expect_bound(u, c.weights, c.k, {}, "formula gte");
    }
  }
}

TEST(MaxsatEncodings, SelectorRefusesWhatTheChoiceDoesNotOffer) {
  Encoder e(0, 5, 1, 7);
  const zr::zr_vector<Lit> lits = {0, 2, 4};
  const zr::zr_vector<uint64_t> coeffs = {1, 2, 3};
  zr::zr_vector<Lit> assumptions;
  EXPECT_FALSE(e.encodeCardinality(lits, 1));
  EXPECT_FALSE(e.updateCardinality(1));
  EXPECT_FALSE(e.encodeAMO(lits));
  EXPECT_FALSE(e.encodePB(lits, coeffs, 2));
  EXPECT_EQ(e.predictPB(lits, coeffs, 2), -1);
  EXPECT_FALSE(e.hasPBEncoding());
  EXPECT_FALSE(e.hasCardEncoding());
  EXPECT_FALSE(e.buildCardinality(lits, 1));
  Encoder adder(0, 1, 0, 2);
  EXPECT_FALSE(adder.updatePBA(assumptions, 1));
  Encoder totalizer(3, 1, 0, 0), modulo(0, 2, 0, 0);
  EXPECT_FALSE(totalizer.addCardinality(modulo, 1));
  // GTE's bound limit
  Encoder gte(0, 1, 0, 1);
  EXPECT_FALSE(gte.encodePB(lits, coeffs, UINT64_MAX - 10));
}

// The CDST unit does not look at the run's global timer while it takes clauses, so the adder
// does: once the time is spent a long encoding ends within a few thousand clauses instead of
// adding all of its own (here close to 400,000, built after the run should have ended).
class MaxsatEncodingsTimed : public rt_test::root_fixture {
 protected:
  void TearDown() override {
    root->dispatcher()->delete_timer("global_timer");
    rt_test::root_fixture::TearDown();
  }
};

TEST_F(MaxsatEncodingsTimed, SpentGlobalTimeEndsALongEncodingOnTheCdstUnit) {
  auto timer = root->dispatcher()->create_timer("global_timer");
  timer->set_limit(1000);  // 1 ms
  timer->start();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  unit u(1000, true);
  Encoder e(0, 1, 0, 0);
  u.attach(e);
  e.encodeCardinality(u.inputs, 500);
  EXPECT_LT(u.cdst->irredundant(), 10000);
  // with the timer stopped (no limit) the same encoding is built whole
  timer->stop();
  unit v(60, true);
  Encoder f(0, 1, 0, 0);
  v.attach(f);
  ASSERT_TRUE(f.encodeCardinality(v.inputs, 30));
  EXPECT_GT(v.cdst->irredundant(), 900);
}

}  // namespace

}  // namespace maxsat_test_encodings
