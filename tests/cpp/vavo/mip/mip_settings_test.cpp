// The settings table: presolve, restarts, each heuristic, symmetry, node separation, seeds and
// thread counts all reach one optimum on every model (symmetric bin packing and colouring, set
// packing and knapsack families among them), and two runs with the same settings search the same
// number of nodes (unless a heuristic of the setting stops on the clock).
#include <functional>
#include <random>

#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace {

using vavo::HgModelStatus;
using vavo::vavo_solver;

struct Setting {
  std::string name;
  std::function<void(vavo_solver&)> apply;
  int threads = 1;
  bool repeatable = true;  // false: a heuristic stops on the clock, so the point it hands over may vary
};

std::vector<Setting> settings() {
  auto flag = [](const char* option, bool value) { return [=](vavo_solver& s) { s.setOptionValue(option, value); }; };
  return {{"default", [](vavo_solver&) {}},
          {"presolve off", [](vavo_solver& s) { s.setOptionValue("presolve", "false"); }},
          {"restarts off", flag("mip_allow_restart", false)},
          {"rins off", flag("mip_heuristic_run_rins", false)},
          {"rens off", flag("mip_heuristic_run_rens", false)},
          {"root reduced cost off", flag("mip_heuristic_run_root_reduced_cost", false)},
          {"feasibility jump off", flag("mip_heuristic_run_feasibility_jump", false)},
          {"zi round on", flag("mip_heuristic_run_zi_round", true)},
          {"shifting on", flag("mip_heuristic_run_shifting", true)},
          {"node separation on", flag("mip_allow_cut_separation_at_nodes", true)},
          {"node separation off", flag("mip_allow_cut_separation_at_nodes", false)},
          {"local mip on",
           [](vavo_solver& s) {
             s.setOptionValue("mip_heuristic_run_local_mip", true);
             s.setOptionValue("mip_heuristic_local_mip_rel_timeout", 0.2);
           },
           1, false},
          {"local mip off", flag("mip_heuristic_run_local_mip", false)},
          {"symmetry on", flag("mip_detect_symmetry", true)},
          {"symmetry off", flag("mip_detect_symmetry", false)},
          {"seed 1", [](vavo_solver& s) { s.setOptionValue("random_seed", 1); }},
          {"seed 7", [](vavo_solver& s) { s.setOptionValue("random_seed", 7); }},
          {"threads 4", [](vavo_solver&) {}, 4}};
}

std::vector<mip_test::DenseMip> models() {
  std::mt19937 rng(42);
  using mip_test::Family;
  std::vector<mip_test::DenseMip> out;
  for (Family f : {Family::kKnapsack, Family::kCovering, Family::kAssignment, Family::kFacility, Family::kBigIntegers,
                   Family::kBinPacking, Family::kColouring})
    out.push_back(mip_test::generate(f, rng, 22));
  // Set packing and knapsacks whose conflict graph carries them.
  for (Family f : {Family::kPacking, Family::kConflictPacking, Family::kChoiceKnapsack})
    out.push_back(mip_test::generate(f, rng, 22));
  return out;
}

struct Outcome {
  HgModelStatus status;
  double objective;
  int64_t nodes;
};

Outcome solve(const vavo::HgLp& lp, const Setting& setting) {
  vavo_solver::resetGlobalScheduler(true);
  vavo_solver s;
  mip_test::quiet(s);
  s.setOptionValue("threads", setting.threads);
  setting.apply(s);
  EXPECT_NE(s.passModel(lp), vavo::HgStatus::Error);
  s.run();
  Outcome o{s.getModelStatus(), s.getInfo().objective_function_value, s.getInfo().mip_node_count};
  if (o.status == HgModelStatus::kOptimal) EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
  return o;
}

TEST(MipSettings, OneOptimumAndRepeatableNodeCounts) {
  const std::vector<mip_test::DenseMip> all = models();
  for (size_t m = 0; m < all.size(); ++m) {
    const vavo::HgLp lp = all[m].toLp();
    Outcome reference{};
    bool first = true;
    for (const Setting& setting : settings()) {
      SCOPED_TRACE("model " + std::to_string(m) + " setting " + setting.name);
      const Outcome a = solve(lp, setting);
      const Outcome b = solve(lp, setting);
      EXPECT_EQ(a.status, b.status);
      if (setting.repeatable) {
        EXPECT_EQ(a.nodes, b.nodes);
      }
      if (first) {
        reference = a;
        first = false;
        ASSERT_TRUE(a.status == HgModelStatus::kOptimal || a.status == HgModelStatus::kInfeasible);
        continue;
      }
      EXPECT_EQ(a.status, reference.status);
      if (a.status == HgModelStatus::kOptimal)
        EXPECT_NEAR(a.objective, reference.objective, 1e-6 * std::max(1.0, std::fabs(reference.objective)));
    }
  }
  vavo_solver::resetGlobalScheduler(true);
}

}  // namespace
