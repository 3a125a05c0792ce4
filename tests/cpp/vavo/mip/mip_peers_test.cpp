// Generated MIPs of the classic families (and set packing over a conflict graph and multiple-choice
// knapsacks) solved by VAVO and by the peers cbc and glpsol (run as programs on free MPS files): the
// verdicts agree and optimal objectives agree to 1e-6; symmetric bin packings and colourings
// (identical bins and colours) likewise. Skipped where no peer is installed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"
#include "vavo/vavo_test_util.hpp"

namespace vavo_mip_mip_peers_test {

namespace {

using vavo::HgModelStatus;

// kOther covers a missing log, a run cut short or a wording the parsers don't know;
// compareWithPeers passes over it, so a peer that fails to answer can't fail a test.
enum class Verdict { kOptimal, kInfeasible, kOther };

// Relies on the exit status of the shell's command lookup, which is 0 only when the name resolves;
// its output is discarded.
bool onPath(const char* program) {
  return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

// 17 significant digits carry a double through text and back unchanged, so the peers solve the
// same numbers as VAVO and not rounded ones.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Free MPS of a minimising MIP (a maximising one gets negated costs), integer columns marked.
void writeMps(const vavo::HgLp& lp, const std::string& path) {
  std::ofstream out(path);
  // compareWithPeers multiplies the peer's objective by the same factor to undo this negation, so
  // the two places must change together.
  const double sense = lp.sense_ == vavo::ObjSense::kMaximize ? -1 : 1;
  out << "NAME PEER\nROWS\n N OBJ\n";
  for (int i = 0; i < lp.num_row_; ++i) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    // A row with two different finite sides becomes G here and gets its upper side from RANGES: 2
    // <= row <= 5 is written as G, right-hand side 2, range 3.
    out << " " << (l == u ? "E" : (l > -vavo::kHgInf ? "G" : "L")) << " R" << i << "\n";
  }
  out << "COLUMNS\n";
  bool inInt = false;
  int marker = 0;
  for (int j = 0; j < lp.num_col_; ++j) {
    const bool integer = lp.integrality_[j] != vavo::HgVarType::kContinuous;
    // A marker is written only where the kind changes. Integer, integer, continuous, integer gives
    // INTORG before C0, INTEND before C2, INTORG before C3, and the closing INTEND after the loop.
    if (integer != inInt) {
      out << " M" << marker++ << " 'MARKER' " << (integer ? "'INTORG'" : "'INTEND'") << "\n";
      inInt = integer;
    }
    // The cost is written even when it is 0, so a column without matrix entries is still declared
    // before BOUNDS refers to it.
    out << " C" << j << " OBJ " << num(sense * lp.col_cost_[j]) << "\n";
    for (int k = lp.a_matrix_.start_[j]; k < lp.a_matrix_.start_[j + 1]; ++k)
      out << " C" << j << " R" << lp.a_matrix_.index_[k] << " " << num(lp.a_matrix_.value_[k]) << "\n";
  }
  if (inInt) out << " M" << marker << " 'MARKER' 'INTEND'\n";
  out << "RHS\n";
  for (int i = 0; i < lp.num_row_; ++i) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    // The side must match the row type chosen above: the lower one for E and G, the upper one for
    // L.
    out << " RHS R" << i << " " << num(l > -vavo::kHgInf ? l : u) << "\n";
  }
  out << "RANGES\n";
  for (int i = 0; i < lp.num_row_; ++i) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    if (l > -vavo::kHgInf && u < vavo::kHgInf && l != u) out << " RNG R" << i << " " << num(u - l) << "\n";
  }
  out << "BOUNDS\n";
  for (int j = 0; j < lp.num_col_; ++j) {
    // Both bounds are spelled out because MPS readers differ on the default upper bound of integer
    // columns between markers.
    out << " LO BND C" << j << " " << num(lp.col_lower_[j]) << "\n";
    out << " UP BND C" << j << " " << num(lp.col_upper_[j]) << "\n";
  }
  out << "ENDATA\n";
}

// Blocks until the command ends, so the log is complete when read. The exit status is ignored:
// verdicts come from the text, and a log that can't be opened yields an empty string.
std::string run(const std::string& cmd, const std::string& log) {
  std::system((cmd + " > " + log + " 2>&1").c_str());
  std::ifstream in(log);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sets objective only together with kOptimal; otherwise the caller's value stays.
Verdict cbcVerdict(const std::string& mps, double& objective) {
  const std::string text = run("cbc " + mps + " -solve", mps + ".cbc");
  // Tested before the bare word "infeasible", so a log containing both counts as optimal.
  if (text.find("Result - Optimal solution found") != std::string::npos) {
    const size_t p = text.find("Objective value:");
    if (p == std::string::npos) return Verdict::kOther;
    // 16 is the length of "Objective value:"; atof skips the blanks that follow.
    objective = std::atof(text.c_str() + p + 16);
    return Verdict::kOptimal;
  }
  if (text.find("infeasible") != std::string::npos) return Verdict::kInfeasible;
  return Verdict::kOther;
}

// The verdict is read from the solution file written by -o, while the console output goes to a
// separate log whose text is dropped. The objective may be set without an optimal verdict, so it
// counts only with kOptimal.
Verdict glpsolVerdict(const std::string& mps, double& objective) {
  run("glpsol --freemps " + mps + " -o " + mps + ".glp", mps + ".glplog");
  std::ifstream in(mps + ".glp");
  std::string line;
  Verdict v = Verdict::kOther;
  while (std::getline(in, line)) {
    if (line.rfind("Status:", 0) == 0) {
      if (line.find("INTEGER OPTIMAL") != std::string::npos) v = Verdict::kOptimal;
      else if (line.find("EMPTY") != std::string::npos || line.find("INFEASIBLE") != std::string::npos)
        v = Verdict::kInfeasible;
    }
    if (line.rfind("Objective:", 0) == 0) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) objective = std::atof(line.c_str() + eq + 1);
    }
  }
  return v;
}

// One generated MIP solved by VAVO and the peers that are installed; counts VAVO's verdict.
void compareWithPeers(mip_test::Family family, std::mt19937& rng, int size, const std::string& name, bool hasCbc,
                      bool hasGlpsol, int& optimal, int& infeasible) {
  SCOPED_TRACE(std::string(mip_test::familyName(family)) + " " + name);
  const vavo::HgLp lp = mip_test::generate(family, rng, size).toLp();
  // The name keeps model files apart: the three tests pass "7", "c7" and "s7" for their model 7.
  const std::string mps = (vavo_test::temp_dir() / ("mippeer" + name + ".mps")).string();
  writeMps(lp, mps);
  vavo::vavo_solver s;
  mip_test::quiet(s);
  s.passModel(lp);
  s.run();
  const HgModelStatus status = s.getModelStatus();
  // A failed ASSERT leaves only this function, so the calling loop goes on with the next model,
  // and this one enters neither count.
  ASSERT_TRUE(status == HgModelStatus::kOptimal || status == HgModelStatus::kInfeasible)
      << vavo::utilModelStatusToString(status);
  const double sense = lp.sense_ == vavo::ObjSense::kMaximize ? -1 : 1;
  const double ours = s.getInfo().objective_function_value;
  if (status == HgModelStatus::kOptimal) {
    ++optimal;
    EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
  } else {
    ++infeasible;
  }
  for (int peer = 0; peer < 2; ++peer) {
    if (peer == 0 ? !hasCbc : !hasGlpsol) continue;
    double theirs = 0;
    const Verdict v = peer == 0 ? cbcVerdict(mps, theirs) : glpsolVerdict(mps, theirs);
    SCOPED_TRACE(peer == 0 ? "cbc" : "glpsol");
    if (v == Verdict::kOther) continue;  // a peer that gives no verdict decides nothing
    if (status == HgModelStatus::kInfeasible) {
      EXPECT_EQ(v, Verdict::kInfeasible);
    } else {
      // Stops here on a mismatch, since theirs holds no optimum to compare then.
      ASSERT_EQ(v, Verdict::kOptimal);
      // Relative above magnitude 1, absolute below: an objective of 50000 may differ by 0.05, one
      // of 0.2 by 1e-6.
      EXPECT_NEAR(ours, sense * theirs, 1e-6 * std::max(1.0, std::fabs(ours)));
    }
  }
}

TEST(MipPeers, VerdictsAndObjectivesAgreeWithCbcAndGlpsol) {
  const bool hasCbc = onPath("cbc"), hasGlpsol = onPath("glpsol");
  if (!hasCbc && !hasGlpsol) GTEST_SKIP() << "neither cbc nor glpsol is installed";
  std::mt19937 rng(2024);
  using mip_test::Family;
  const Family families[] = {Family::kKnapsack,   Family::kCovering, Family::kPacking,
                             Family::kAssignment, Family::kFacility, Family::kBigIntegers};
  int optimal = 0, infeasible = 0;
  for (int t = 0; t < 240; ++t) {
    const int size = 8 + static_cast<int>(rng() % 16);
    // The generator state runs on from model to model, so adding a draw or reordering calls
    // changes all later models. Each of the six families gets 40 of the 240, with sizes from 8 to
    // 23.
    compareWithPeers(families[t % 6], rng, size, std::to_string(t), hasCbc, hasGlpsol, optimal, infeasible);
  }
  // These floors keep the test from passing on models that are nearly all of one verdict.
  EXPECT_GT(optimal, 150);
  EXPECT_GT(infeasible, 3);
}

// The families the conflict graph carries: set packing over a random graph (edges, triangles,
// partitions) and multiple-choice knapsacks.
TEST(MipPeers, ConflictGraphFamiliesAgreeWithCbcAndGlpsol) {
  const bool hasCbc = onPath("cbc"), hasGlpsol = onPath("glpsol");
  if (!hasCbc && !hasGlpsol) GTEST_SKIP() << "neither cbc nor glpsol is installed";
  std::mt19937 rng(4202);
  using mip_test::Family;
  int optimal = 0, infeasible = 0;
  for (int t = 0; t < 80; ++t) {
    const int size = 16 + static_cast<int>(rng() % 30);
    // Odd t takes the knapsacks and even t the packings, 40 models each, with sizes from 16 to 45.
    compareWithPeers(t % 2 ? Family::kChoiceKnapsack : Family::kConflictPacking, rng, size, "c" + std::to_string(t),
                     hasCbc, hasGlpsol, optimal, infeasible);
  }
  EXPECT_GT(optimal, 60);
}

// Identical bins and colours: VAVO's symmetry handling must not lose the peers' optimum.
TEST(MipPeers, SymmetricBinPackingAndColouringAgreeWithCbcAndGlpsol) {
  const bool hasCbc = onPath("cbc"), hasGlpsol = onPath("glpsol");
  if (!hasCbc && !hasGlpsol) GTEST_SKIP() << "neither cbc nor glpsol is installed";
  std::mt19937 rng(77);
  using mip_test::Family;
  int optimal = 0, infeasible = 0;
  for (int t = 0; t < 40; ++t) {
    const int size = 4 + static_cast<int>(rng() % 16);
    compareWithPeers(t % 2 ? Family::kColouring : Family::kBinPacking, rng, size, "s" + std::to_string(t), hasCbc,
                     hasGlpsol, optimal, infeasible);
  }
  // At least 31 of the 40 models must be solved to optimality, so that the objectives really get
  // compared.
  EXPECT_GT(optimal, 30);
}

}  // namespace

}  // namespace vavo_mip_mip_peers_test
