// Encodings on eight threads at once: formula state, cost tables and configurations must not
// interfere (this test also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/cnf_oracle.hpp"
#include "pb/pb2cnf.hpp"

namespace pb_test_threads {

TEST(PbThreads, EightThreadsEncodeIndependently) {
  // Workers only count mismatches; the single expectation runs after all threads have joined.
  std::atomic<int> failures{0};
  auto work = [&](int t) {
    const PB2CNF_PB_Encoder encs[] = {PB2CNF_PB_Encoder::SORTINGNETWORKS, PB2CNF_PB_Encoder::BINARY_MERGE,
                                      PB2CNF_PB_Encoder::BEST, PB2CNF_PB_Encoder::ADDER};
    for (int round = 0; round < 6; ++round) {
      auto cfg = std::make_shared<PBConfigClass>();
      // The index shifts with t, so neighbouring threads use different encoders in the same round.
      cfg->pb_encoder = encs[(t + round) % 4];
      cfg->use_formula_cache = (t + round) % 2 == 0;
      cfg->amk_encoder = PB2CNF_AMK_Encoder::CARD;
      PB2CNF pb(cfg);
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(8);
      std::vector<PBL::WeightedLit> lits;
      // Every third round has unit weights, the others weights in 1..7. For t = 4 the factor is 7,
      // so that thread has unit weights throughout.
      for (int v = 1; v <= 6; ++v) lits.emplace_back(v % 2 ? v : -v, round % 3 == 0 ? 1 : 1 + (v * (t + 3)) % 7);
      int64_t leq = 2 + (t + round) % 6, geq = 1 + round % 2;
      PBL::PBConstraint c(lits, PBL::Comparator::BOTH, leq, geq);
      c.addConditional(7);
      if (!pb.encode2(c, db, aux)) ++failures;
      cnf_oracle::Dpll d(db.getClauses());
      // All 2^7 assignments of six inputs and conditional 7 are tried. With bit 6 clear the
      // formula must be satisfiable whatever the sum, so clauses that are too strict fail as well
      // as too loose ones.
      for (uint32_t m = 0; m < 128; ++m) {
        int64_t s = 0;
        for (const auto& wl : lits)
          if (cnf_oracle::lit_true(wl.lit, m)) s += wl.weight;
        bool want = !((m >> 6) & 1u) || (s >= geq && s <= leq);
        if (d.solve(cnf_oracle::assignment(m, 7)) != want) ++failures;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back(work, t);
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace pb_test_threads
