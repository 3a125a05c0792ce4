// Every algorithm and configuration of the MSAT family against brute force on small random
// instances (<= 14 variables): status, optimum, hard clauses and the cost recomputed from the
// witness. Unit weights, small, BMO and huge (up to 2^40) weights; duplicated and complementary
// unit soft clauses, weight 0 and empty soft clauses, no soft or no hard clauses, and
// unsatisfiable hard parts. MSU3 and PartMSU3 refuse what is weighted once merged. The same
// instances as WCNF files, through both readers, with every algorithm with and without
// preprocessing: the heaviest soft weight at top - 1, hard weights at and above the top, empty
// hard clauses and fractional weights.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/test_files.hpp"
#include "core/log.hpp"
#include "maxsat/Alg_OLL_ITER.hpp"
#include "maxsat/Alg_PartMSU3.hpp"
#include "msat_util.hpp"

namespace maxsat_test_brute {

namespace {

using namespace msat_test;

instance random_instance(std::mt19937& rng) {
  instance in;
  in.vars = 1 + static_cast<int>(rng() % 10);
  if (rng() % 8 == 0) in.vars = 11 + static_cast<int>(rng() % 4);
  auto lit = [&]() {
    const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(in.vars));
    return rng() % 2 ? v : -v;
  };
  const int shape = static_cast<int>(rng() % 10);
  const int hard = shape == 0 ? 0 : static_cast<int>(rng() % static_cast<uint32_t>(2 * in.vars + 1));
  for (int i = 0; i < hard; ++i) {
    Clause c;
    const int len = 1 + static_cast<int>(rng() % 3);
    for (int j = 0; j < len; ++j) c.push_back(lit());
    in.hard.push_back(c);
  }
  if (shape == 1) {  // an unsatisfiable hard part
    const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(in.vars));
    in.hard.push_back({v});
    in.hard.push_back({-v});
  }
  const int softs = shape == 2 ? 0 : 3 + static_cast<int>(rng() % 28);
  const int kind = static_cast<int>(rng() % 4);  // 0 unit, 1 small, 2 BMO, 3 huge
  for (int i = 0; i < softs; ++i) {
    Clause c;
    const int len = rng() % 12 == 0 ? 0 : 1 + static_cast<int>(rng() % 3);
    for (int j = 0; j < len; ++j) c.push_back(lit());
    if (!in.soft.empty() && rng() % 6 == 0) c = in.soft[rng() % in.soft.size()];  // duplicate
    if (!in.soft.empty() && rng() % 8 == 0 && in.soft.back().size() == 1) c = {-in.soft.back()[0]};  // complement
    uint64_t w = 1;
    if (kind == 1) w = 1 + rng() % 9;
    if (kind == 2) w = uint64_t(1) << (3 * (rng() % 4));
    if (kind == 3) w = 1 + (static_cast<uint64_t>(rng()) << 8) % (uint64_t(1) << 40);
    if (rng() % 15 == 0) w = 0;
    in.soft.push_back(c);
    in.weights.push_back(w);
  }
  return in;
}

bool loadable(const instance& in) {
  if (!in.hard.empty()) return true;
  for (size_t i = 0; i < in.soft.size(); ++i)
    if (in.weights[i] != 0) return true;
  return false;
}

struct config {
  const char* name;
  std::map<std::string, std::string> params;
  bool unweighted_only = false;
};

// One test per configuration, so that sharded runs spread them.
class MaxsatBrute : public ::testing::TestWithParam<size_t> {
 protected:
  static void SetUpTestSuite() {
    factory = std::make_unique<msat_factory>();
    ASSERT_TRUE(factory->init(quiet_params()));
  }
  static void TearDownTestSuite() { factory.reset(); }
  static std::unique_ptr<msat_factory> factory;
};
std::unique_ptr<msat_factory> MaxsatBrute::factory;

std::map<std::string, std::string> config_params(const config& c) {
  std::map<std::string, std::string> params = {
      {"msat.msat_algorithm_type", "1"},     {"msat.use_c_solver", "true"},     {"msat.core_g_linear_strategy", "2"},
      {"msat.preprocess_use", "false"},      {"msat.cardinality_encoding", "1"}, {"msat.pb_encoding", "1"},
      {"msat.wbo_weight_strategy", "2"},     {"msat.wbo_symmetry", "true"},     {"msat.linear_search_bmo", "true"},
      {"msat.partition_strategy", "2"},      {"msat.graph_type", "2"},          {"msat.core_g_var_resolution_cg", "false"},
      {"msat.core_g_relax_stratific", "false"}, {"msat.core_g_inc_var_resolut", "false"},
      {"msat.core_g_reinit_solver", "true"}, {"msat.preprocess_min_strategy", "0"}, {"msat.core_g_phase_limit", "2"}};
  for (const auto& [k, v] : c.params) params[k] = v;
  return params;
}

const std::vector<config>& configs();

// The factory keeps what the configurations before this one set beyond the common keys (the
// technique string, reconstruction), as in one pass over the table.
void check_config(zr::base_factory& m, size_t index, int count, uint32_t seed) {
  for (size_t j = 0; j <= index; ++j) ASSERT_TRUE(m.set_params(config_params(configs()[j])));
  const config& c = configs()[index];
  std::mt19937 rng(seed);
  int checked = 0;
  while (checked < count) {
    const instance in = random_instance(rng);
    if (!loadable(in)) continue;
    ++checked;
    const int64_t opt = brute_force(in);
    const run_result r = run_msat(to_storage(in));
    // built only for a failure's message
    auto where = [&] { return std::string(c.name) + " instance " + std::to_string(checked) + "\n" + to_wcnf(in, true); };
    if (c.unweighted_only && !unit_weight_search(in)) {
      ASSERT_EQ(r.status, 101) << where();
      continue;
    }
    if (opt < 0) {
      ASSERT_EQ(r.status, 20) << where();
      continue;
    }
    ASSERT_EQ(r.status, 30) << where();
    ASSERT_EQ(r.values.size(), static_cast<size_t>(in.vars)) << where();
    ASSERT_EQ(witness_cost(in, r.values), opt) << where();
    ASSERT_EQ(r.optimum, opt) << where();
  }
}

const std::vector<config>& configs() {
  static const std::vector<config> all = {
      {"cblin cdst linear", {}},
      {"cblin cdst weight", {{"msat.core_g_linear_strategy", "0"}}},
      {"cblin cdst core+linear", {{"msat.core_g_linear_strategy", "1"}}},
      {"cblin glcs linear", {{"msat.use_c_solver", "false"}}},
      {"cblin glcs weight", {{"msat.use_c_solver", "false"}, {"msat.core_g_linear_strategy", "0"}}},
      {"cblin glcs core+linear", {{"msat.use_c_solver", "false"}, {"msat.core_g_linear_strategy", "1"}}},
      {"cblin cg resolution, relax", {{"msat.core_g_linear_strategy", "1"}, {"msat.core_g_var_resolution_cg", "true"},
                                      {"msat.core_g_relax_stratific", "true"}, {"msat.wbo_weight_strategy", "1"}}},
      {"cblin incremental resolution", {{"msat.core_g_inc_var_resolut", "true"}, {"msat.core_g_reinit_solver", "false"},
                                        {"msat.preprocess_min_strategy", "1"}}},
      {"cblin minimise 2", {{"msat.preprocess_min_strategy", "2"}, {"msat.use_c_solver", "false"}}},
      {"cblin preprocessed", {{"msat.preprocess_use", "true"}, {"msat.preprocess_reconstruct", "true"}}},
      {"cblin preprocessed default string",
       {{"msat.preprocess_use", "true"}, {"msat.preprocess_reconstruct", "true"}, {"msat.use_c_solver", "false"}}},
      {"cblin preprocessed all letters",
       {{"msat.preprocess_use", "true"}, {"msat.preprocess_techniques", "[ub]#[uvsrilceaghpmGSQtTVdDMLHRU]"}}},
      {"wbo", {{"msat.msat_algorithm_type", "0"}}},
      {"wbo preprocessed", {{"msat.msat_algorithm_type", "0"}, {"msat.preprocess_use", "true"}}},
      {"wbo no symmetry, weight 1", {{"msat.msat_algorithm_type", "0"}, {"msat.wbo_symmetry", "false"},
                                     {"msat.wbo_weight_strategy", "1"}}},
      {"wbo unstratified", {{"msat.msat_algorithm_type", "0"}, {"msat.wbo_weight_strategy", "0"}}},
      {"linear-su", {{"msat.msat_algorithm_type", "2"}}},
      {"linear-su no bmo swc networks", {{"msat.msat_algorithm_type", "2"}, {"msat.linear_search_bmo", "false"},
                                         {"msat.pb_encoding", "0"}, {"msat.cardinality_encoding", "0"}}},
      {"linear-su adder modulo", {{"msat.msat_algorithm_type", "2"}, {"msat.pb_encoding", "2"},
                                  {"msat.cardinality_encoding", "2"}}},
      {"linear-su preprocessed", {{"msat.msat_algorithm_type", "2"}, {"msat.preprocess_use", "true"}}},
      {"msu3", {{"msat.msat_algorithm_type", "3"}}, true},
      {"part-msu3 sequential vig", {{"msat.msat_algorithm_type", "4"}, {"msat.partition_strategy", "0"},
                                    {"msat.graph_type", "0"}}, true},
      {"part-msu3 sorted cvig", {{"msat.msat_algorithm_type", "4"}, {"msat.partition_strategy", "1"},
                                 {"msat.graph_type", "1"}}, true},
      {"part-msu3 binary res", {{"msat.msat_algorithm_type", "4"}}, true},
      {"part-msu3 binary vig", {{"msat.msat_algorithm_type", "4"}, {"msat.graph_type", "0"}}, true},
      {"part-msu3 sorted res", {{"msat.msat_algorithm_type", "4"}, {"msat.partition_strategy", "1"}}, true},
      {"oll", {{"msat.msat_algorithm_type", "5"}}},
      {"oll preprocessed", {{"msat.msat_algorithm_type", "5"}, {"msat.preprocess_use", "true"}}},
      {"oll-iter", {{"msat.msat_algorithm_type", "6"}}},
      {"oll-iter preprocessed", {{"msat.msat_algorithm_type", "6"}, {"msat.preprocess_use", "true"}}},
  };
  return all;
}

TEST_P(MaxsatBrute, FindsTheOptimum) {
  const config& c = configs()[GetParam()];
  const char* only = std::getenv("MSAT_BRUTE_ONLY");
  const int count = std::getenv("MSAT_BRUTE_COUNT") ? std::atoi(std::getenv("MSAT_BRUTE_COUNT")) : 90;
  if (only && std::string(only) != c.name) return;
  check_config(*factory, GetParam(), count, static_cast<uint32_t>(GetParam()) + 2);
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, MaxsatBrute, ::testing::Range(size_t{0}, configs().size()));

// The instance as WCNF text with every weight divided by 10^decimals. The old format puts the
// top one above the heaviest soft weight and writes hard clauses at or above it. A file holds no
// weight of 0 (its reader refuses one); such a clause costs nothing and is left out.
std::string to_wcnf_text(const instance& in, std::mt19937& rng, int decimals, bool old_format) {
  auto text = [&](uint64_t w) { return zr::wit::witness_data::decimal_text(static_cast<int64_t>(w), decimals); };
  uint64_t heaviest = 0;
  for (uint64_t w : in.weights) heaviest = std::max(heaviest, w);
  const uint64_t top = heaviest + 1;
  const size_t weighted = static_cast<size_t>(std::count_if(in.weights.begin(), in.weights.end(), [](uint64_t w) { return w != 0; }));
  // the header's variable count is the largest variable the clauses use, as the own reader checks
  int used = 0;
  for (const Clause& c : in.hard)
    for (int l : c) used = std::max(used, std::abs(l));
  for (size_t i = 0; i < in.soft.size(); ++i)
    if (in.weights[i] != 0)
      for (int l : in.soft[i]) used = std::max(used, std::abs(l));
  std::string out;
  if (old_format)
    out = "p wcnf " + std::to_string(used) + " " + std::to_string(in.hard.size() + weighted) + " " + text(top) + "\n";
  for (const Clause& c : in.hard) {
    out += old_format ? text(top + rng() % 3) : std::string("h");
    for (int l : c) out += " " + std::to_string(l);
    out += " 0\n";
  }
  for (size_t i = 0; i < in.soft.size(); ++i) {
    if (in.weights[i] == 0) continue;
    out += text(in.weights[i]);
    for (int l : in.soft[i]) out += " " + std::to_string(l);
    out += " 0\n";
  }
  return out;
}

class MaxsatBruteFiles : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    factory = std::make_unique<msat_factory>();
    ASSERT_TRUE(factory->init(quiet_params()));
  }
  static void TearDownTestSuite() { factory.reset(); }
  static std::unique_ptr<msat_factory> factory;
};
std::unique_ptr<msat_factory> MaxsatBruteFiles::factory;

// Parameter: algorithm type * 2 + preprocessing.
TEST_P(MaxsatBruteFiles, FindsTheOptimumInTheFilesUnits) {
  const int algorithm = GetParam() / 2;
  const bool preprocess = GetParam() % 2 == 1;
  const bool refuses_weighted = algorithm == 3 || algorithm == 4;
  const int count = std::getenv("MSAT_BRUTE_COUNT") ? std::atoi(std::getenv("MSAT_BRUTE_COUNT")) : 40;
  std::mt19937 rng(static_cast<uint32_t>(GetParam()) + 101);
  const std::string path = (test_files::temp_dir("msat_brute") / ("b" + std::to_string(GetParam()) + ".wcnf")).string();
  for (int checked = 0; checked < count;) {
    instance in = random_instance(rng);
    if (rng() % 15 == 0) in.hard.push_back({});  // an empty hard clause
    // a file of empty clauses alone holds no variable: the readers take it for an empty input
    bool literal = false;
    for (const Clause& c : in.hard) literal |= !c.empty();
    for (size_t i = 0; i < in.soft.size(); ++i) literal |= in.weights[i] != 0 && !in.soft[i].empty();
    if (!loadable(in) || !literal) continue;
    ++checked;
    const int decimals = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 2) : 0;
    const bool old_format = rng() % 2 == 0;
    const bool universal = decimals > 0 || rng() % 2 == 0;  // the own reader takes whole weights only
    const std::string text = to_wcnf_text(in, rng, decimals, old_format);
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_TRUE(factory->set_params({{"msat.msat_algorithm_type", std::to_string(algorithm)},
                                     {"msat.preprocess_use", preprocess ? "true" : "false"},
                                     {"msat.univ_wcnf_parser_use", universal ? "true" : "false"}}));
    const run_result r = run_msat(nullptr, path);
    const std::string where = "algorithm " + std::to_string(algorithm) + (preprocess ? " preprocessed" : "") +
                              (universal ? " universal" : " own") + " reader\n" + text;
    // MSU3 and PartMSU3 may refuse a weighted formula, or a weighted one the preprocessor left
    // weighted (an unweighted one stays so); the reader scales written fractions to weights other
    // than 1
    const bool unit_weights = decimals == 0 ? unit_weight_search(in) : searched_unweighted(in);
    bool ones = decimals == 0;
    for (uint64_t w : in.weights) ones &= w <= 1;
    if (refuses_weighted && r.status == 101 && (preprocess ? !ones : !unit_weights)) continue;
    const int64_t opt = brute_force(in);
    if (opt < 0) {
      ASSERT_EQ(r.status, 20) << where;
      continue;
    }
    ASSERT_EQ(r.status, 30) << where;
    int64_t value = opt;
    int d = decimals;
    while (d > 0 && value % 10 == 0) {
      value /= 10;
      --d;
    }
    ASSERT_EQ(r.optimum, value) << where;
    ASSERT_EQ(r.decimals, d) << where;
    ASSERT_EQ(witness_cost(in, r.values), opt) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, MaxsatBruteFiles, ::testing::Range(0, 14));

// OLL_ITER's hardening on four unit soft clauses (x1..x4, weights 4, 4, 5, 3) at the bounds
// 10 and 6: a weight above the gap 4 is always hardened, a weight equal to it only when paying
// it is not what the best model does (its soft clause is satisfied there).
TEST(MaxsatOllIter, HardensWeightsAboveTheGap) {
  struct Case {
    const char* what;
    std::vector<omsat::lbool> best;  // values of x1..x4; empty for no model
    uint64_t threshold;              // hardenThreshold before the call
    std::vector<uint64_t> weights;   // afterwards
    uint64_t thresholdAfter;
  };
  using omsat::l_False;
  using omsat::l_True;
  const std::vector<Case> cases = {
      {"x1 satisfied, x2 not", {l_True, l_False, l_True, l_True}, 5, {0, 4, 0, 3}, 4},
      {"no model: only above the gap", {}, 5, {4, 4, 0, 3}, 4},
      {"threshold not above the gap: nothing", {l_True, l_True, l_True, l_True}, 4, {4, 4, 5, 3}, 4},
  };
  for (const Case& k : cases) {
    omsat::OLL_ITER alg;
    alg.maxsatFormula = std::make_shared<omsat::MaxSATFormula>();
    omsat::MaxSATFormula& f = *alg.maxsatFormula;
    const std::vector<uint64_t> w = {4, 4, 5, 3};
    for (int v = 0; v < 4; ++v) f.addSoftClause(w[v], {f.newLiteral()});
    alg.glcsSolver = alg.new_glcs_solver();
    alg.new_sat_variables(alg.glcsSolver, f.nVars);
    alg.initAssumptions();
    f.bestModel.clear();
    for (omsat::lbool b : k.best) f.bestModel.push_back(b);
    alg.ubCost = 10;
    alg.lbCost = 6;
    alg.hardenThreshold = k.threshold;
    omsat::OLL_ITER::encoder_list encoders;
    EXPECT_TRUE(alg.hardenClauses(encoders));
    int hardened = 0;
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(f.softClauses[v].weight, k.weights[v]) << k.what << " x" << v + 1;
      if (k.weights[v] == 0) {
        ++hardened;
        EXPECT_EQ(alg.activeLits.count(omsat::mkLit(v, true)), 0u) << k.what;
        // the unit clause holds the soft literal true in every later model
        zr::zr_vector<omsat::Lit> assume{omsat::mkLit(v, true)};
        EXPECT_EQ(alg.search_glcs_sat_solver(alg.glcsSolver, assume), 20) << k.what << " x" << v + 1;
      }
    }
    EXPECT_EQ(alg.hardenedCount, hardened) << k.what;
    EXPECT_EQ(alg.hardenThreshold, k.thresholdAfter) << k.what;
  }
}

// Complementary unit soft clauses cost every model the smaller weight, and CBLIN's bounds are
// costs on the loaded formula, so its lower bound starts at that part: a lower bound without it
// ends the core-guided search below the optimum and prints that as the bound. Every bound line a
// run prints is at least the optimum (brute force) and the last one is the optimum, on either
// unit and in every strategy.
TEST(MaxsatCblin, BoundLinesNeverUndercutTheOptimum) {
  struct bounds : zr::logs::log_sink {
    std::vector<int64_t> printed;
    std::map<std::string, std::set<int32_t>>* places = nullptr;  // source line each fixed-place text carries
    zr::logs::log_sink* saved = zr::logs::installed_log_sink();
    bounds() { zr::logs::install_log_sink(this); }
    ~bounds() { zr::logs::install_log_sink(saved); }
    void print_log(zr::logs::level_type, zr::logs::module_type module, int32_t, const char*, int32_t line,
                   const std::function<const char*()>& message) override {
      if (module != zr::logs::module_type::msat) return;
      const std::string text = message();
      if (text.rfind("bound = ", 0) == 0) printed.push_back(std::stoll(text.substr(8)));
      if (text.rfind("New SAT solver [", 0) == 0) (*places)[text.substr(0, 16)].insert(line);
    }
  };
  std::map<std::string, std::set<int32_t>> places;
  struct soft_case {
    const char* what;
    instance in;
  };
  const std::vector<soft_case> cases = {
      {"x1 5, -x1 3, x2 1 with x2 false", {2, {{-2}}, {{1}, {-1}, {2}}, {5, 3, 1}}},
      {"x1 xor x2 against both negations, x3 and -x3", {3, {{1, 2}, {-1, -2}}, {{-1}, {-2}, {3}, {-3}}, {4, 4, 1, 1}}},
      {"x1 twice against -x1, x2 barred with x1", {2, {{-1, -2}}, {{1}, {1}, {-1}, {2}}, {3, 2, 4, 1}}},
      {"three complementary pairs and a clause", {3, {{-1, -3}}, {{1}, {-1}, {2}, {-2}, {3}, {-3}, {2, 3}}, {2, 1, 3, 3, 1, 2, 4}}},
  };
  msat_factory m;
  ASSERT_TRUE(m.init(quiet_params()));
  for (const char* cdst : {"true", "false"})
    for (const char* strategy : {"0", "1", "2"}) {
      ASSERT_TRUE(m.set_params({{"msat.msat_algorithm_type", "1"}, {"msat.preprocess_use", "false"},
                                {"msat.use_c_solver", cdst}, {"msat.core_g_linear_strategy", strategy}}));
      for (const soft_case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", cdst " + cdst + ", strategy " + strategy);
        const int64_t opt = brute_force(c.in);
        ASSERT_GT(opt, 0);
        bounds lines;
        lines.places = &places;
        const run_result r = run_msat(to_storage(c.in));
        EXPECT_EQ(r.status, 30);
        EXPECT_EQ(r.optimum, opt);
        EXPECT_EQ(witness_cost(c.in, r.values), opt);
        ASSERT_FALSE(lines.printed.empty());
        for (int64_t b : lines.printed) EXPECT_GE(b, opt);
        EXPECT_EQ(lines.printed.back(), opt);
      }
    }
  // the rebuilt unit's line sits at the place log readers search for
  const std::map<std::string, std::set<int32_t>> fixed = {{"New SAT solver [", {1689}}};
  EXPECT_EQ(places, fixed);
}

// The random split of one formula comes out the same whatever drew from the C generator before:
// the split's GLCS unit sets where the generator starts.
TEST(MaxsatPartition, RandomSplitDoesNotDependOnEarlierDraws) {
  auto split_of = [] {
    omsat::PartMSU3 alg;
    alg.maxsatFormula = std::make_shared<omsat::MaxSATFormula>();
    omsat::MaxSATFormula& f = *alg.maxsatFormula;
    for (int v = 0; v < 40; ++v) f.addSoftClause(1, {f.newLiteral()});
    alg.split(0, 0);
    return alg.softMap;
  };
  const std::vector<int> first = split_of();
  EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u);
  for (unsigned s : {7u, 12345u}) {
    std::srand(s);
    for (int i = 0; i < 5; ++i) (void)std::rand();
    EXPECT_EQ(split_of(), first) << "after srand(" << s << ")";
  }
}

}  // namespace

}  // namespace maxsat_test_brute
