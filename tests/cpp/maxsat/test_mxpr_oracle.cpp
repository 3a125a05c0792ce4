// The preprocessor against brute force: for many random instances and technique strings the
// optimum is kept (preprocessed optimum + removed weight), optimal and random feasible models
// map back, and unsatisfiable stays unsatisfiable.
#include <algorithm>
#include <cstdlib>

#include "mxpr_oracle.hpp"

namespace maxsat_test_mxpr_oracle {

namespace {

using namespace mxpr_test;

class MxprOracle : public ::testing::Test {};

// MXPR_ORACLE_SCALE multiplies the instance counts for long runs.
void run_strings(const std::vector<std::string>& strings, int count, uint32_t seed, double timeLimit = 1e9) {
  if (const char* scale = std::getenv("MXPR_ORACLE_SCALE")) count *= std::max(1, std::atoi(scale));
  // Instances come from their own stream, so a timed run that draws differently in its checks
  // still sees the same instances.
  std::mt19937 gi(seed), g(seed + 1000);
  check_counts counts;
  for (int i = 0; i < count; ++i) {
    const winstance in = random_instance(gi);
    const int64_t opt = optimum(in);
    for (const std::string& s : strings) {
      for (int mode = 0; mode < 2; ++mode) {
        check_run(in, opt, s, mode == 1, mode == 1, g, counts, timeLimit);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
  EXPECT_GT(counts.checked, count) << "skipped " << counts.skipped;
  // Under a short positive limit the clock decides how far a run gets, and so which runs are
  // small enough to check.
  const bool clockDecides = timeLimit > 0 && timeLimit < 1;
  if (!clockDecides) EXPECT_GT(counts.unsat, 0) << "checked " << counts.checked << ", skipped " << counts.skipped;
}

TEST_F(MxprOracle, DefaultAndSetUpStrings) {
  run_strings({"", "u", "[u]#[uvsrgVGc]", "#", "[ub]#", "U#[u]"}, 400, 11);
}

TEST_F(MxprOracle, EachLetter) {
  std::vector<std::string> strings;
  for (char c : std::string("buvsrilceagphtmGSQTVdDMLHUR")) strings.push_back(std::string("[u]#[") + c + "]");
  run_strings(strings, 150, 12);
}

// A run whose time is gone before it starts, or runs out midway, stops its techniques where they
// stand and still hands out an instance with the optimum that maps back.
TEST_F(MxprOracle, ExpiredAndTinyTimeLimits) {
  const std::vector<std::string> strings = {"[u]#[uvsrgVGc]", "[ub]#[uvsrilceaghpmGSQtTVdDMLHRU]"};
  for (double limit : {0.0, -1.0, 1e-5, 1e-3}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    run_strings(strings, 60, 15, limit);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(MxprOracle, AllLettersAndRandomStrings) {
  std::mt19937 g(13);
  const std::string letters = "buvsrilceagphtmGSQTVdDMLHUR";
  std::vector<std::string> strings = {"[ub]#[uvsrilceaghpmGSQtTVdDMLHRU]", "[[uv]s[rb]]", "vsrb[uvsrgVGc]t"};
  for (int i = 0; i < 12; ++i) {
    std::string s = (g() & 1) ? "[u]#" : "";
    int depth = 0;
    const int len = 1 + static_cast<int>(g() % 10);
    for (int k = 0; k < len; ++k) {
      if (g() % 5 == 0) {
        s += '[';
        ++depth;
      }
      s += letters[g() % letters.size()];
      if (depth > 0 && g() % 3 == 0) {
        s += ']';
        --depth;
      }
    }
    s.append(static_cast<size_t>(depth), ']');
    strings.push_back(s);
  }
  run_strings(strings, 120, 14);
}

}  // namespace

}  // namespace maxsat_test_mxpr_oracle
