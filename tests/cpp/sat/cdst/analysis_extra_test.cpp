// On-the-fly strengthening and learned-clause shrinking: answers against brute force with the
// techniques on and off, and every learned clause checked to follow from the formula.
#include <gtest/gtest.h>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_analysis_extra_test {

namespace {

using cnf_oracle::Cnf;

struct AnalysisConfig {
  const char* name;
  bool otfs;
  int shrink;
  bool reap;
  bool minimize;
  bool chrono;
};

const AnalysisConfig kAnalysisConfigs[] = {
    {"off", false, 0, true, true, true},     {"otfs", true, 0, true, true, true},
    {"shrink3", false, 3, true, true, true}, {"shrink1", false, 1, true, true, true},
    {"all", true, 3, true, true, true},      {"all_scan", true, 3, false, true, false},
    {"shrink_no_minimize", true, 2, false, false, true},
};

cdst::Options options_for(const AnalysisConfig& c) {
  cdst::Options o;
  o.otfs_use = c.otfs;
  o.shrink_count = c.shrink;
  o.shrink_reap = c.reap;
  o.minimize = c.minimize;
  o.chrono_use = c.chrono;
  o.lucky = false;  // make the search learn
  return o;
}

// All models of a small formula, as bit masks over variables 1..n.
std::vector<uint32_t> all_models(const Cnf& cnf) {
  std::vector<uint32_t> models;
  std::vector<int8_t> value(size_t(cnf.num_vars) + 1, -1);
  for (uint32_t m = 0; m < (uint32_t(1) << cnf.num_vars); m++) {
    for (int v = 1; v <= cnf.num_vars; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
    if (cnf_oracle::satisfies(cnf.clauses, value)) models.push_back(m);
  }
  return models;
}

struct Outcome {
  int status = 0;
  int64_t otfs = 0, shrunken = 0, learned = 0;
};

// Solves, checks a model against every clause and every live clause of the solver against
// every model of the formula (a learned clause must never cut off a solution).
Outcome solve_checked(const Cnf& cnf, const std::vector<uint32_t>& models,
                      const cdst::Options& opts, const char* name) {
  cdst::cd_solver s(opts);
  s.init();
  s.reserve_vars(cnf.num_vars);
  for (const auto& c : cnf.clauses) s.add_clause(c);
  Outcome out;
  out.status = s.solve();
  EXPECT_EQ(out.status, models.empty() ? 20 : 10) << name;
  if (out.status == 10) {
    std::vector<int8_t> value(size_t(cnf.num_vars) + 1, -1);
    for (int v = 1; v <= cnf.num_vars; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value)) << name << ": model falsifies a clause";
  }
  cdst::InternalState* in = s.get_internal();
  if (!in) return out;
  out.otfs = in->stats.otfs_strengthened;
  out.shrunken = in->stats.shrunken;
  out.learned = in->stats.learned_clauses;
  for (const cdst::Clause* c : in->clauses) {
    if (c->garbage) continue;
    for (uint32_t m : models) {
      bool sat = false;
      for (int ilit : *c) {
        int elit = in->externalize(ilit);
        int v = std::abs(elit);
        if (((m >> (v - 1)) & 1) == (elit > 0 ? 1u : 0u)) {
          sat = true;
          break;
        }
      }
      if (!sat) {
        ADD_FAILURE() << name << ": clause " << c->to_string() << " cuts off a model";
        return out;
      }
    }
  }
  return out;
}

TEST(CdstAnalysisExtra, RandomFormulasAgainstBruteForce) {
  std::mt19937 gen(2026);
  int64_t otfs = 0, shrunken = 0;
  for (int round = 0; round < 280; round++) {
    int n = 8 + int(gen() % 9);
    int m = int(double(n) * (3.6 + double(gen() % 120) / 100.0));
    Cnf cnf = cnf_oracle::random_cnf(gen, n, m, 2 + int(gen() % 2), 3 + int(gen() % 3));
    std::vector<uint32_t> models = all_models(cnf);
    for (const AnalysisConfig& cfg : kAnalysisConfigs) {
      Outcome o = solve_checked(cnf, models, options_for(cfg), cfg.name);
      otfs += o.otfs;
      shrunken += o.shrunken;
    }
  }
  EXPECT_GT(otfs, 0);
  EXPECT_GT(shrunken, 0);
}

// Harder formulas on 18 to 20 variables leave many learned clauses in the database; reduction
// is held back so that they are all checked against the models.
TEST(CdstAnalysisExtra, ManyLearnedClauses) {
  std::mt19937 gen(99);
  int64_t learned = 0, otfs = 0, shrunken = 0;
  for (int round = 0; round < 16; round++) {
    int n = 18 + int(gen() % 3);
    Cnf cnf = cnf_oracle::random_cnf(gen, n, int(double(n) * 4.3), 3, 3);
    std::vector<uint32_t> models = all_models(cnf);
    for (const AnalysisConfig& cfg : kAnalysisConfigs) {
      cdst::Options o = options_for(cfg);
      o.reduce_interval = 100000;
      Outcome r = solve_checked(cnf, models, o, cfg.name);
      learned += r.learned;
      otfs += r.otfs;
      shrunken += r.shrunken;
    }
  }
  EXPECT_GT(learned, 400);
  EXPECT_GT(otfs, 0);
  EXPECT_GT(shrunken, 0);
}

// Unsatisfiable structured formulas: pigeonhole needs long resolution chains.
TEST(CdstAnalysisExtra, PigeonholeEveryConfiguration) {
  for (int n = 3; n <= 6; n++) {
    Cnf cnf = cnf_oracle::pigeonhole(n);
    for (const AnalysisConfig& cfg : kAnalysisConfigs) {
      cdst::cd_solver s(options_for(cfg));
      s.init();
      s.reserve_vars(cnf.num_vars);
      for (const auto& c : cnf.clauses) s.add_clause(c);
      EXPECT_EQ(s.solve(), 20) << cfg.name << " n=" << n;
    }
  }
}

}  // namespace

}  // namespace sat_cdst_analysis_extra_test
