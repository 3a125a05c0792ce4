// Encoding throughput of the pseudo-Boolean library under BEST, and clause counts per encoder
// beside their estimates. Usage: bench_pb [amk_count] [pb_count]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "pb/pb2cnf.hpp"

namespace {

// Order-sensitive hash over every literal, to compare clause lists between builds.
uint64_t mix(uint64_t h, const std::vector<std::vector<int32_t>>& clauses) {
  // The caller passes the previous result back in as h, so one value covers a whole run of
  // constraints; an empty list leaves h unchanged.
  for (const auto& c : clauses) {
    // The cast stops a negative literal from sign-extending into the upper 32 bits: -2 enters as
    // 0xFFFFFFFE. The unsigned product wraps modulo 2^64.
    for (int32_t l : c) h = (h ^ static_cast<uint32_t>(l)) * 0x100000001B3ull;
    h = (h ^ 0xFFFFFFFFull) * 0x100000001B3ull;
  }
  return h;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Uses each variable 1..n once, with a random sign and a weight in 1..max_weight, so max_weight
// must be at least 1. It advances the caller's generator, which makes the order of calls part of
// the input.
std::vector<PBL::WeightedLit> random_terms(std::mt19937& rng, int n, int64_t max_weight) {
  std::uniform_int_distribution<int64_t> w(1, max_weight);
  std::vector<PBL::WeightedLit> t;
  for (int v = 1; v <= n; ++v) t.emplace_back(rng() % 2 ? v : -v, w(rng));
  return t;
}

}  // namespace

// Runs three parts on one generator: timed cardinality constraints, timed weighted constraints,
// then a table per encoder. Changing either count therefore shifts the random weights used in the
// table, while its unit-weight rows keep their input.
int main(int argc, char** argv) {
  const int amk_count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int pb_count = argc > 2 ? std::atoi(argv[2]) : 1000;
  // A third argument "hash" also prints a hash of every clause (its time counts in the figures).
  const bool hashing = argc > 3 && std::string(argv[3]) == "hash";
  // The fixed seed makes clause hashes comparable between builds, given equal counts and the same
  // standard library, since the distributions' algorithms are implementation-defined.
  std::mt19937 rng(42);
  {
    auto cfg = std::make_shared<PBConfigClass>();
    statistic st;
    PB2CNF pb(cfg, &st);
    size_t clauses = 0;
    uint64_t hash = 0xCBF29CE484222325ull;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < amk_count; ++i) {
      VectorClauseDatabase db(cfg);
      // Inputs occupy variables 1 to 50, so auxiliary variables start at 51; a lower start would
      // collide with them.
      AuxVarManager aux(51);
      // The remainder is 0..8, which gives k from 2 to 10.
      int64_t k = 2 + static_cast<int64_t>(rng() % 9);
      // A maximum weight of 1 forces all weights to 1, which turns the sum into an at-most-k.
      pb.encode2(PBL::PBConstraint(random_terms(rng, 50, 1), PBL::Comparator::LEQ, k), db, aux);
      clauses += db.getClauses().size();
      if (hashing) hash = mix(hash, db.getClauses());
    }
    std::printf("amk: %d at-most-k over 50 literals (k 2..10) under BEST: %.2f s, %zu clauses, card %d\n",
                amk_count, seconds_since(t0), clauses, st.card_encodings);
    if (hashing) std::printf("amk clause hash %016llx\n", static_cast<unsigned long long>(hash));
  }
  {
    auto cfg = std::make_shared<PBConfigClass>();
    PB2CNF pb(cfg);
    size_t clauses = 0;
    uint64_t hash = 0xCBF29CE484222325ull;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < pb_count; ++i) {
      VectorClauseDatabase db(cfg);
      AuxVarManager aux(31);
      auto t = random_terms(rng, 30, 1000000);
      int64_t sum = 0;
      for (const auto& wl : t) sum += wl.weight;
      // Half the total weight keeps the bound from being trivial: weights are at least 1, so the
      // sum is at least 30 and the bound lies strictly between 0 and the sum.
      pb.encode2(PBL::PBConstraint(t, PBL::Comparator::LEQ, sum / 2), db, aux);
      clauses += db.getClauses().size();
      if (hashing) hash = mix(hash, db.getClauses());
    }
    std::printf("pb: %d constraints over 30 literals, weights up to 1e6, under BEST: %.2f s, %zu clauses\n", pb_count,
                seconds_since(t0), clauses);
    if (hashing) std::printf("pb clause hash %016llx\n", static_cast<unsigned long long>(hash));
  }
  // Per encoder: actual clause count next to the encoder's own estimate and a textbook size.
  std::printf("%-16s %6s %10s %10s  %s\n", "encoder", "n", "clauses", "estimate", "theory");
  auto cfg = std::make_shared<PBConfigClass>();
  // Encodes into a database that counts clauses, then prints that count beside the encoder's
  // estimate and the caller's formula value th.
  auto row = [&](const char* name, Encoder& e, const SimplePBConstraint& c, const char* theory, double th) {
    CountingClauseDatabase db(cfg);
    // Must stay above the largest n in the loop below, 256, to keep auxiliary variables apart from
    // the inputs.
    AuxVarManager aux(1000);
    e.encode(c, db, aux);
    std::printf("%-16s %6d %10llu %10lld  %s = %.0f\n", name, c.getN(),
                static_cast<unsigned long long>(db.getNumberOfClauses()), static_cast<long long>(e.encodingValue(c)),
                theory, th);
  };
  for (int n : {16, 64, 256}) {
    std::vector<PBL::WeightedLit> ones;
    for (int v = 1; v <= n; ++v) ones.emplace_back(v, 1);
    // The first two arguments are the weight sum and the largest weight: n and 1 for unit weights.
    SimplePBConstraint amo(n, 1, PBTYPE::AMO, ones, PBL::Comparator::LEQ, 1);
    AMO_Encoder nested(cfg);
    Naive_amo_encoder naive(cfg);
    Binary_AMO_Encoder binary(cfg);
    Bimander_amo_encoding bim(cfg);
    commander_encoding com(cfg);
    k_Product kp(cfg);
    BDD_Seq_Amo seq(cfg);
    // Rounded up to whole bits: 4, 6 and 8 for the three sizes.
    double dn = n, lg = std::ceil(std::log2(dn));
    row("pairwise", naive, amo, "n(n-1)/2", dn * (dn - 1) / 2);
    row("nested", nested, amo, "~3n", 3 * dn);
    row("binary", binary, amo, "n*log2 n", dn * lg);
    // Uses m = n/2, so n^2/2m reduces to n; for n = 16 this is 16 + 16 * 3 = 64.
    row("bimander", bim, amo, "n^2/2m+n log m", dn * dn / dn + dn * std::ceil(std::log2(dn / 2)));
    // Uses k = 3: 4 * 3 / 2 = 6 over k - 1 = 2, hence 3n.
    row("commander", com, amo, "~n(k+1)k/2/(k-1)", dn * 6.0 / 2);
    row("k-product", kp, amo, "2n+4sqrt(n)", 2 * dn + 4 * std::sqrt(dn));
    row("bdd-seq", seq, amo, "3n-4", 3 * dn - 4);
    SimplePBConstraint amk(n, 1, PBTYPE::AMK, ones, PBL::Comparator::LEQ, n / 4);
    CardEncoding card(cfg);
    BDD_Encoder bdd(cfg);
    row("card k=n/4", card, amk, "n log^2 n", dn * lg * lg);
    row("bdd k=n/4", bdd, amk, "~2n*k", 2 * dn * (n / 4));
    std::vector<PBL::WeightedLit> w = random_terms(rng, n, 1000);
    // Drops the random signs, so the weighted rows use positive literals like the unit-weight
    // ones.
    for (auto& x : w) x.lit = std::abs(x.lit);
    int64_t sum = 0, mw = 0;
    for (const auto& x : w) {
      sum += x.weight;
      mw = std::max(mw, x.weight);
    }
    SimplePBConstraint pbc(sum, mw, PBTYPE::PB, w, PBL::Comparator::LEQ, sum / 2);
    AdderEncoding adder(cfg);
    BinaryMerge bm(cfg);
    SortingNetworks sn(cfg);
    // Logarithm of the bound, not of n: a bound of 5000 gives 13.
    double lb = std::ceil(std::log2(static_cast<double>(sum / 2)));
    row("adder", adder, pbc, "~20n log(max w)", 20 * dn * std::ceil(std::log2(static_cast<double>(mw))));
    row("binary-merge", bm, pbc, "n log^2 k log w", dn * lb * lb * std::ceil(std::log2(static_cast<double>(mw))));
    row("sorting-nets", sn, pbc, "~n log^2 n per digit", dn * lg * lg);
  }
  return 0;
}
