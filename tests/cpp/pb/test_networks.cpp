// Sorting and merging networks against counting: for every input assignment, what each
// direction's clauses force on the outputs (a DPLL over the auxiliaries as oracle).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "pb/sorting_merging.hpp"

namespace pb_test_networks {

using PBL::Sorting::Impl_Dir;
using Clauses = std::vector<std::vector<int32_t>>;

namespace {

// Satisfiable with the given literals as unit clauses? (Units, not assumptions, so that a
// variable no clause mentions is still pinned.)
bool sat_with(const Clauses& cl, const std::vector<int>& units) {
  Clauses all = cl;
  for (int u : units) all.push_back({u});
  return cnf_oracle::Dpll(all).solve();
}

// `fixed` holds the input literals made true or false; `count` of them are true.
void check_outputs(const Clauses& cl, const std::vector<int32_t>& out, const std::vector<int>& fixed, int count,
                   Impl_Dir dir, const std::string& what) {
  const int n_inputs = static_cast<int>(fixed.size());
  ASSERT_TRUE(sat_with(cl, fixed)) << what << ": the network rules out an input assignment";
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    std::vector<int> a = fixed;
    const bool reached = count >= i + 1;
    a.push_back(reached ? -out[static_cast<size_t>(i)] : out[static_cast<size_t>(i)]);
    // An output that is an input itself (a copied list, a single input) holds both ways.
    const bool is_input = std::abs(out[static_cast<size_t>(i)]) <= n_inputs;
    const bool forced =
        is_input || (reached ? dir != Impl_Dir::OUTPUT_TO_INPUT : dir != Impl_Dir::INPUT_TO_OUTPUT);
    EXPECT_EQ(sat_with(cl, a), !forced) << what << " output " << i << " count " << count;
  }
  // The outputs that say the count exactly are always possible.
  std::vector<int> exact = fixed;
  for (int i = 0; i < static_cast<int>(out.size()); ++i)
    exact.push_back(count >= i + 1 ? out[static_cast<size_t>(i)] : -out[static_cast<size_t>(i)]);
  EXPECT_TRUE(sat_with(cl, exact)) << what << " count " << count;
}

const Impl_Dir dirs[] = {Impl_Dir::INPUT_TO_OUTPUT, Impl_Dir::OUTPUT_TO_INPUT, Impl_Dir::BOTH};

}  // namespace

TEST(PbNetworks, SortForcesWhatItsDirectionSays) {
  for (Impl_Dir dir : dirs) {
    for (int n = 1; n <= 7; ++n) {
      for (int m = 1; m <= n + 1; ++m) {
        auto cfg = std::make_shared<PBConfigClass>();
        VectorClauseDatabase db(cfg);
        AuxVarManager aux(n + 1);
        std::vector<int32_t> in, out;
        for (int v = 1; v <= n; ++v) in.push_back(v % 2 ? v : -v);  // negated inputs too
        PBL::Sorting::sort(m, in, db, aux, out, dir);
        ASSERT_EQ(out.size(), static_cast<size_t>(std::min(m, n)));
        const std::string what =
            "sort dir " + std::to_string(static_cast<int>(dir)) + " n " + std::to_string(n) + " m " + std::to_string(m);
        for (uint32_t mask = 0; mask < (1u << n); ++mask) {
          std::vector<int> fixed;
          int count = 0;
          for (int v = 0; v < n; ++v) {
            const bool on = (mask >> v) & 1u;
            fixed.push_back(on ? in[static_cast<size_t>(v)] : -in[static_cast<size_t>(v)]);
            count += on;
          }
          check_outputs(db.getClauses(), out, fixed, count, dir, what);
        }
      }
    }
  }
}

TEST(PbNetworks, MergeOfSortedListsCounts) {
  for (Impl_Dir dir : dirs) {
    for (int na = 1; na <= 4; ++na) {
      for (int nb = 1; nb <= 4; ++nb) {
        for (int m = 1; m <= na + nb + 1; ++m) {
          auto cfg = std::make_shared<PBConfigClass>();
          VectorClauseDatabase db(cfg);
          AuxVarManager aux(na + nb + 1);
          std::vector<int32_t> a, b, out;
          for (int i = 1; i <= na; ++i) a.push_back(i);
          for (int i = 1; i <= nb; ++i) b.push_back(na + i);
          PBL::Sorting::merge(m, a, b, db, aux, out, dir);
          ASSERT_EQ(out.size(), static_cast<size_t>(std::min(m, na + nb)));
          const std::string what = "merge dir " + std::to_string(static_cast<int>(dir)) + " " + std::to_string(na) +
                                   "+" + std::to_string(nb) + " m " + std::to_string(m);
          // Sorted inputs: a prefix of each list is true.
          for (int ca = 0; ca <= na; ++ca) {
            for (int cb = 0; cb <= nb; ++cb) {
              std::vector<int> fixed;
              for (int i = 0; i < na; ++i) fixed.push_back(i < ca ? a[static_cast<size_t>(i)] : -a[static_cast<size_t>(i)]);
              for (int i = 0; i < nb; ++i) fixed.push_back(i < cb ? b[static_cast<size_t>(i)] : -b[static_cast<size_t>(i)]);
              check_outputs(db.getClauses(), out, fixed, ca + cb, dir, what);
            }
          }
        }
      }
    }
  }
}

}  // namespace pb_test_networks
