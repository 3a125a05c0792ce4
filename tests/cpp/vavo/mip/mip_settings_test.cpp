// The settings table: presolve, restarts, each heuristic, symmetry, node separation, seeds and
// thread counts all reach one optimum on every model (symmetric bin packing and colouring, set
// packing and knapsack families among them), two runs with the same settings search the same
// number of nodes (unless a heuristic of the setting stops on the clock), and every setting shows
// in the log of some run: a line it prints or stops, a solution source, a count of sub-MIPs or a
// figure of the solving report that moves against the default's. Models that search a tree (with
// presolve and restarts off) witness the settings that act there.
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <tuple>

#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_mip_settings_test {

namespace {

using vavo::HgModelStatus;
using vavo::vavo_solver;

// One solve: its answer and its log.
struct Outcome {
  HgModelStatus status;
  double objective;
  int64_t nodes;
  std::string log;
  bool says(const char* text) const { return has(log, text); }
  int count(const char* text) const { return count_of(log, text); }
  // The codes of the solution sources of its progress lines (the periodic ones are blank).
  std::string sources() const { return mip_test::progressSources(log); }
  bool found(char source) const { return sources().find(source) != std::string::npos; }
  // A figure of the solving report's counts line (" Max sub-MIP depth = ..; Nodes = ..; ...").
  long figure(const char* name) const {
    const size_t line = log.find(" Max sub-MIP depth = ");
    const size_t at = line == std::string::npos ? line : log.find(name, line);
    return at == std::string::npos ? -1 : std::atol(log.c_str() + at + std::strlen(name));
  }
  std::string countsLine() const {
    const size_t line = log.find(" Max sub-MIP depth = ");
    return line == std::string::npos ? "" : log.substr(line, log.find('\n', line) - line);
  }
};

// The runs of one model by setting name; "default" is the reference.
using Runs = std::map<std::string, Outcome>;

struct Setting {
  Setting(std::string n, std::function<void(vavo_solver&)> a, int t = 1, bool r = true)
      : name(std::move(n)), apply(std::move(a)), threads(t), repeatable(r) {}
  std::string name;
  std::function<void(vavo_solver&)> apply;
  int threads = 1;
  bool repeatable = true;  // false: a heuristic stops on the clock, so the point it hands over may vary
  bool pastRoot = false;   // acts in the tree search: also run on the witnesses
  // Holds on every run of the setting.
  std::function<bool(const Outcome&)> always = [](const Outcome&) { return true; };
  // The setting's effect: holds for the run of some model, against the other runs of that model.
  std::function<bool(const Outcome&, const Runs&)> shows;
};

constexpr const char* kSubMip = "Sub-MIP heuristic START";
constexpr const char* kJump = "Feasibilty Jump : starting";
constexpr const char* kLocalMip = "Starting local MIP heuristics";
constexpr const char* kSymmetry = "Symmetry detection completed";
constexpr const char* kSeparationIter = "separation iter = ";

std::vector<Setting> settings() {
  auto flag = [](const char* option, bool value) { return [=](vavo_solver& s) { s.setOptionValue(option, value); }; };
  auto fewerSubMips = [](const Outcome& o, const Runs& runs) {
    return o.count(kSubMip) < runs.at("default").count(kSubMip);
  };
  auto otherCounts = [](const Outcome& o, const Runs& runs) {
    return o.countsLine() != runs.at("default").countsLine();
  };
  // The separation LP iterations against those of the other node separation setting.
  auto separation = [](const char* other, int sign) {
    return [=](const Outcome& o, const Runs& runs) {
      return sign * (o.figure(kSeparationIter) - runs.at(other).figure(kSeparationIter)) > 0;
    };
  };
  auto not_ = [](const char* text) { return [=](const Outcome& o) { return !o.says(text); }; };
  auto dropped = [](const char* text) {
    return [=](const Outcome& o, const Runs& runs) { return !o.says(text) && runs.at("default").says(text); };
  };
  std::vector<Setting> all;
  all.push_back({"default", [](vavo_solver&) {}});
  all.push_back({"presolve off", [](vavo_solver& s) { s.setOptionValue("presolve", "false"); }});
  // save for the check, announced in the log, of a verdict on rows whose rounding reaches the tolerance
  all.back().always = [](const Outcome& o) {
    return !o.says("Presolvng model") || o.says("the MIP is solved again with presolve");
  };
  all.back().shows = dropped("Presolvng model");
  all.push_back({"restarts off", flag("mip_allow_restart", false)});
  all.back().always = not_("restarting");
  all.back().shows = dropped("restarting");
  all.push_back({"rins off", flag("mip_heuristic_run_rins", false)});
  all.back().pastRoot = true;
  all.back().shows = fewerSubMips;
  all.push_back({"rens off", flag("mip_heuristic_run_rens", false)});
  all.back().pastRoot = true;
  all.back().shows = fewerSubMips;
  all.push_back({"root reduced cost off", flag("mip_heuristic_run_root_reduced_cost", false)});
  all.back().pastRoot = true;
  all.back().shows = fewerSubMips;
  all.push_back({"feasibility jump off", flag("mip_heuristic_run_feasibility_jump", false)});
  all.back().always = not_(kJump);
  all.back().shows = dropped(kJump);
  all.push_back({"zi round on", flag("mip_heuristic_run_zi_round", true)});
  all.back().shows = [](const Outcome& o, const Runs&) { return o.found('Z'); };
  all.push_back({"shifting on", flag("mip_heuristic_run_shifting", true)});
  all.back().shows = [](const Outcome& o, const Runs&) { return o.found('I'); };
  all.push_back({"node separation on", flag("mip_allow_cut_separation_at_nodes", true)});
  all.back().pastRoot = true;
  all.back().shows = separation("node separation off", 1);
  all.push_back({"node separation off", flag("mip_allow_cut_separation_at_nodes", false)});
  all.back().pastRoot = true;
  all.back().shows = separation("node separation on", -1);
  all.push_back({"local mip on",
                 [](vavo_solver& s) {
                   s.setOptionValue("mip_heuristic_run_local_mip", true);
                   s.setOptionValue("mip_heuristic_local_mip_rel_timeout", 0.2);
                 },
                 1, false});
  all.back().always = [](const Outcome& o) { return o.says(kLocalMip); };
  all.back().shows = [](const Outcome& o, const Runs& runs) {
    return o.says(kLocalMip) && !runs.at("local mip off").says(kLocalMip);
  };
  all.push_back({"local mip off", flag("mip_heuristic_run_local_mip", false)});
  all.back().always = not_(kLocalMip);
  all.back().shows = [](const Outcome&, const Runs& runs) { return runs.at("local mip on").says(kLocalMip); };
  all.push_back({"symmetry on", flag("mip_detect_symmetry", true)});
  all.back().pastRoot = true;
  all.back().shows = [](const Outcome& o, const Runs& runs) {
    return o.says(kSymmetry) && !runs.at("symmetry off").says(kSymmetry);
  };
  all.push_back({"symmetry off", flag("mip_detect_symmetry", false)});
  all.back().pastRoot = true;
  all.back().always = not_(kSymmetry);
  all.back().shows = dropped(kSymmetry);
  all.push_back({"seed 1", [](vavo_solver& s) { s.setOptionValue("random_seed", 1); }});
  all.back().shows = otherCounts;
  all.push_back({"seed 7", [](vavo_solver& s) { s.setOptionValue("random_seed", 7); }});
  all.back().shows = otherCounts;
  all.push_back({"threads 4", [](vavo_solver&) {}, 4});
  all.back().always = [](const Outcome& o) { return o.says("Running with 4 thread(s)"); };
  all.back().shows = [](const Outcome& o, const Runs&) { return o.says("Running with 4 thread(s)"); };
  return all;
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

// Models whose search goes past the root when presolve and restarts are off.
std::vector<mip_test::DenseMip> witnesses() {
  using mip_test::Family;
  std::vector<mip_test::DenseMip> out;
  for (auto [family, seed, size] :
       {std::tuple{Family::kChoiceKnapsack, 3, 60}, std::tuple{Family::kColouring, 2, 30},
        std::tuple{Family::kChoiceKnapsack, 4, 60}}) {
    std::mt19937 rng(seed);
    out.push_back(mip_test::generate(family, rng, size));
  }
  return out;
}

Outcome solve(mip_test::ConsoleLog& console, const vavo::HgLp& lp, const Setting& setting, bool witness) {
  Outcome o{};
  std::vector<double> x;
  vavo::HgStatus passed = vavo::HgStatus::Ok;
  // The solver object logs from its construction on: all of it goes to the captured text.
  o.log = console.of([&] {
    vavo_solver::resetGlobalScheduler(true);
    vavo_solver s;
    s.setOptionValue("output_flag", true);
    s.setOptionValue("log_to_console", true);
    s.setOptionValue("log_dev_level", 1);
    s.setOptionValue("threads", setting.threads);
    if (witness) {
      s.setOptionValue("presolve", "false");
      s.setOptionValue("mip_allow_restart", false);
    }
    setting.apply(s);
    passed = s.passModel(lp);
    s.run();
    o.status = s.getModelStatus();
    o.objective = s.getInfo().objective_function_value;
    o.nodes = s.getInfo().mip_node_count;
    x = s.getSolution().col_value;
  });
  EXPECT_NE(passed, vavo::HgStatus::Error);
  if (o.status == HgModelStatus::kOptimal) {
    EXPECT_LE(mip_test::violation(lp, x), 1e-6);
  }
  return o;
}

void expectSameAnswer(const Outcome& a, const Outcome& reference) {
  EXPECT_EQ(a.status, reference.status);
  if (a.status == HgModelStatus::kOptimal) {
    EXPECT_NEAR(a.objective, reference.objective, 1e-6 * std::max(1.0, std::fabs(reference.objective)));
  }
}

TEST(MipSettings, OneOptimumAndRepeatableNodeCounts) {
  mip_test::ConsoleLog console;
  const std::vector<Setting> table = settings();
  std::vector<Runs> runs;
  for (const mip_test::DenseMip& model : models()) {
    const vavo::HgLp lp = model.toLp();
    Runs& byName = runs.emplace_back();
    for (const Setting& setting : table) {
      SCOPED_TRACE("model " + std::to_string(runs.size() - 1) + " setting " + setting.name);
      const Outcome a = solve(console, lp, setting, false);
      const Outcome b = solve(console, lp, setting, false);
      EXPECT_EQ(a.status, b.status);
      if (setting.repeatable) {
        EXPECT_EQ(a.nodes, b.nodes);
      }
      if (setting.name == "default") {
        ASSERT_TRUE(a.status == HgModelStatus::kOptimal || a.status == HgModelStatus::kInfeasible);
      } else {
        expectSameAnswer(a, byName.at("default"));
      }
      EXPECT_TRUE(setting.always(a)) << "the log of " << setting.name;
      byName.emplace(setting.name, a);
    }
  }
  for (const mip_test::DenseMip& model : witnesses()) {
    const vavo::HgLp lp = model.toLp();
    Runs& byName = runs.emplace_back();
    for (const Setting& setting : table) {
      if (!setting.pastRoot && setting.name != "default") continue;
      SCOPED_TRACE("witness " + std::to_string(runs.size() - 1) + " setting " + setting.name);
      const Outcome a = solve(console, lp, setting, true);
      if (setting.name == "default") {
        ASSERT_EQ(a.status, HgModelStatus::kOptimal);
      } else {
        expectSameAnswer(a, byName.at("default"));
      }
      EXPECT_TRUE(setting.always(a)) << "the log of " << setting.name;
      byName.emplace(setting.name, a);
    }
  }
  for (const Setting& setting : table) {
    if (!setting.shows) continue;
    bool shown = false;
    for (const Runs& byName : runs)
      shown = shown || (byName.count(setting.name) && setting.shows(byName.at(setting.name), byName));
    EXPECT_TRUE(shown) << setting.name << " shows on no model";
  }
  vavo_solver::resetGlobalScheduler(true);
}

}  // namespace

}  // namespace vavo_mip_mip_settings_test
