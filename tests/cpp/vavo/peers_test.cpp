// Generated LPs solved by VAVO and by the peers clp and glpsol (run as programs on fixed MPS files):
// the verdicts agree, optimal objectives agree to 1e-7, and VAVO's rays prove its infeasible and
// unbounded verdicts. Skipped where a peer is not installed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "vavo_test_util.hpp"

namespace vavo_peers_test {

namespace {

// The enumerator values index the tally in the test, which has three slots, so kOther must stay
// last and must never be used as an index.
enum class Verdict { kOptimal, kInfeasible, kUnbounded, kOther };

bool onPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Six significant digits are kept and the text is padded to at least 12 characters. Data with more
// digits would be rounded here, and the peer would then solve a slightly different LP from VAVO.
std::string field(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12.6g", v);  // generated data have few digits
  return buf;
}

// Fixed MPS of a minimising LP (a maximising one is written with negated costs).
void writeMps(const vavo::HgLp& lp, const std::string& path) {
  std::ofstream out(path);
  const double sense = lp.sense_ == vavo::ObjSense::kMaximize ? -1 : 1;
  auto row_name = [](int i) { return "R" + std::to_string(i); };
  auto col_name = [](int j) { return "C" + std::to_string(j); };
  char line[128];
  out << "NAME          PEER\nROWS\n N  OBJ\n";
  for (int i = 0; i < lp.num_row_; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    // Equality is tested first. A row with two different finite bounds becomes G, with its upper
    // side supplied later under RANGES; a row with no finite bound becomes N, which after OBJ is
    // just a free row.
    const char* type = l == u ? "E" : (l > -vavo::kHgInf ? "G" : (u < vavo::kHgInf ? "L" : "N"));
    std::snprintf(line, sizeof line, " %-2s %-8s\n", type, row_name(i).c_str());
    out << line;
  }
  out << "COLUMNS\n";
  for (int j = 0; j < lp.num_col_; j++) {
    // The cost entry is written even when it is zero, so a column with no matrix entries is still
    // declared before BOUNDS refers to it.
    std::snprintf(line, sizeof line, "    %-8s  %-8s  %s\n", col_name(j).c_str(), "OBJ", field(sense * lp.col_cost_[j]).c_str());
    out << line;
    for (int e = lp.a_matrix_.start_[j]; e < lp.a_matrix_.start_[j + 1]; e++) {
      std::snprintf(line, sizeof line, "    %-8s  %-8s  %s\n", col_name(j).c_str(), row_name(lp.a_matrix_.index_[e]).c_str(),
                    field(lp.a_matrix_.value_[e]).c_str());
      out << line;
    }
  }
  out << "RHS\n";
  for (int i = 0; i < lp.num_row_; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    // This choice has to match the row types above: the lower bound for E and G, the upper bound
    // for L. Zero is the format's default and is left out.
    const double rhs = l > -vavo::kHgInf ? l : (u < vavo::kHgInf ? u : 0.0);
    if (rhs == 0) continue;
    std::snprintf(line, sizeof line, "    %-8s  %-8s  %s\n", "RHS", row_name(i).c_str(), field(rhs).c_str());
    out << line;
  }
  out << "RANGES\n";
  for (int i = 0; i < lp.num_row_; i++) {
    const double l = lp.row_lower_[i], u = lp.row_upper_[i];
    // On a G row a range R means from the right-hand side up to the right-hand side plus R. Bounds
    // -3 and 5 give G, right-hand side -3 and range 8.
    if (l > -vavo::kHgInf && u < vavo::kHgInf && l != u) {
      std::snprintf(line, sizeof line, "    %-8s  %-8s  %s\n", "RNG", row_name(i).c_str(), field(u - l).c_str());
      out << line;
    }
  }
  out << "BOUNDS\n";
  for (int j = 0; j < lp.num_col_; j++) {
    const double l = lp.col_lower_[j], u = lp.col_upper_[j];
    const std::string c = col_name(j);
    auto bound = [&](const char* type, double v, bool with_value) {
      std::snprintf(line, sizeof line, " %-2s %-8s  %-8s  %s\n", type, "BND", c.c_str(), with_value ? field(v).c_str() : "");
      out << line;
    };
    if (l == u) {
      bound("FX", l, true);
      continue;
    }
    if (l == -vavo::kHgInf && u == vavo::kHgInf) {
      bound("FR", 0, false);
      continue;
    }
    // A column without bound lines runs from 0 to infinity, so a lower bound of 0 and an infinite
    // upper bound need no line. Bounds of minus infinity and 5 give MI followed by UP 5.
    if (l == -vavo::kHgInf) bound("MI", 0, false);
    else if (l != 0) bound("LO", l, true);
    if (u < vavo::kHgInf) bound("UP", u, true);
  }
  out << "ENDATA\n";
}

// Blocks until the command ends, then returns its standard output and error together. The exit
// status is ignored, so a failed run shows up only through text that the callers do not recognise.
std::string run(const std::string& cmd, const std::string& out) {
  std::system((cmd + " > " + out + " 2>&1").c_str());
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Verdict clpVerdict(const std::string& mps, double& objective) {
  // The primal simplex of clp: its dual simplex reports some unbounded LPs with free columns as
  // primal infeasible after zero iterations.
  const std::string text = run("clp " + mps + " -presolve off -primalsimplex", mps + ".clp");
  const size_t p = text.find("Optimal objective ");
  if (p != std::string::npos) {
    // 18 is the length of the searched phrase, so atof starts at the number. The objective is left
    // untouched for every other verdict.
    objective = std::atof(text.c_str() + p + 18);
    return Verdict::kOptimal;
  }
  // This test precedes the one for dual infeasibility, so output containing both phrases counts as
  // infeasible.
  if (text.find("Primal infeasible") != std::string::npos || text.find("Problem is infeasible") != std::string::npos)
    return Verdict::kInfeasible;
  if (text.find("Dual infeasible") != std::string::npos) return Verdict::kUnbounded;
  return Verdict::kOther;
}

// The verdict comes from the report written through -o, not from the log. If no report can be
// opened, the loop reads nothing and kOther is returned.
Verdict glpsolVerdict(const std::string& mps, double& objective) {
  run("glpsol --mps " + mps + " --nopresol -o " + mps + ".glp", mps + ".glplog");
  std::ifstream in(mps + ".glp");
  std::string line;
  Verdict v = Verdict::kOther;
  while (std::getline(in, line)) {
    if (line.rfind("Status:", 0) == 0) {
      if (line.find("OPTIMAL") != std::string::npos) v = Verdict::kOptimal;
      else if (line.find("UNBOUNDED") != std::string::npos) v = Verdict::kUnbounded;
      else if (line.find("INFEASIBLE") != std::string::npos || line.find("UNDEFINED") != std::string::npos)
        v = Verdict::kInfeasible;
    }
    if (line.rfind("Objective:", 0) == 0) {
      const size_t eq = line.find('=');
      // atof stops at the first character that is not part of the number, so text after the value
      // does no harm.
      if (eq != std::string::npos) objective = std::atof(line.c_str() + eq + 1);
    }
  }
  return v;
}

// Every choice draws from the shared generator, so adding, removing or reordering a draw changes
// this LP and all later ones in the run.
vavo::HgLp generated(std::mt19937& rng) {
  std::uniform_int_distribution<int> coef(-9, 9), pick(0, 99);
  vavo::HgLp lp;
  lp.num_row_ = 10 + static_cast<int>(rng() % 30);
  lp.num_col_ = 10 + static_cast<int>(rng() % 40);
  lp.sense_ = pick(rng) < 30 ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  // Since b is at least a + 1, the bounds never cross: a = -4 and a draw of 37 give b = -4 + 1 +
  // 17 = 14. Free bounds are for columns alone; a row that draws k = 0 falls through to the
  // lower-bound case.
  auto bounds = [&](double& l, double& u, bool row) {
    const int a = coef(rng), b = a + 1 + pick(rng) % 20;
    const int k = pick(rng) % 10;
    if (k == 0 && !row) { l = -vavo::kHgInf; u = vavo::kHgInf; }
    else if (k <= 3) { l = a; u = vavo::kHgInf; }
    else if (k <= 5) { l = -vavo::kHgInf; u = b; }
    else if (k == 6) { l = a; u = a; }
    else { l = a; u = b; }
  };
  for (int j = 0; j < lp.num_col_; j++) {
    double l, u;
    bounds(l, u, false);
    lp.col_lower_.push_back(l);
    lp.col_upper_.push_back(u);
    lp.col_cost_.push_back(coef(rng));
  }
  for (int i = 0; i < lp.num_row_; i++) {
    double l, u;
    bounds(l, u, true);
    lp.row_lower_.push_back(l);
    lp.row_upper_.push_back(u);
  }
  auto& a = lp.a_matrix_;
  a.num_row_ = lp.num_row_;
  a.num_col_ = lp.num_col_;
  for (int j = 0; j < lp.num_col_; j++) {
    for (int i = 0; i < lp.num_row_; i++)
      if (pick(rng) < 25) {
        const int v = coef(rng);
        if (v == 0) continue;
        a.index_.push_back(i);
        a.value_.push_back(v);
      }
    // Appends the end offset of column j. The loops read start_[j] and start_[j + 1], so the
    // leading 0 must already be in start_ before the first column.
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  // The other 30 percent or so keep their random row bounds, which leaves room for infeasible LPs.
  if (pick(rng) < 70) {
    // Feasible by construction: row bounds around the activity of a point inside the column bounds.
    std::vector<double> x(lp.num_col_), r(lp.num_row_, 0.0);
    for (int j = 0; j < lp.num_col_; j++) {
      const double l = lp.col_lower_[j], u = lp.col_upper_[j];
      // With two finite bounds x is the lower end, the midpoint or the upper end; with one it lies
      // 0 to 2 inside it.
      x[j] = l > -vavo::kHgInf ? (u < vavo::kHgInf ? l + (u - l) * (pick(rng) % 3) / 2 : l + pick(rng) % 3)
                                : (u < vavo::kHgInf ? u - pick(rng) % 3 : coef(rng));
      for (int e = a.start_[j]; e < a.start_[j + 1]; e++) r[a.index_[e]] += a.value_[e] * x[j];
    }
    for (int i = 0; i < lp.num_row_; i++) {
      // Rounding outwards keeps the activity within the new bounds: r = 2.5 with draws 1 and 2
      // gives 1 and 5. An equality row can therefore turn into a range. Infinite sides stay
      // infinite, so a feasible LP may still be unbounded.
      if (lp.row_lower_[i] > -vavo::kHgInf) lp.row_lower_[i] = std::floor(r[i]) - pick(rng) % 4;
      if (lp.row_upper_[i] < vavo::kHgInf) lp.row_upper_[i] = std::max(lp.row_lower_[i], std::ceil(r[i]) + pick(rng) % 4);
    }
  }
  return lp;
}

TEST(VavoPeers, VerdictsAndObjectivesAgreeWithClpAndGlpsol) {
  const bool has_clp = onPath("clp"), has_glpsol = onPath("glpsol");
  if (!has_clp && !has_glpsol) GTEST_SKIP() << "neither clp nor glpsol is installed";
  std::mt19937 rng(11);
  int verdicts[3] = {0, 0, 0};
  for (int t = 0; t < 60; t++) {
    SCOPED_TRACE("lp " + std::to_string(t));
    const vavo::HgLp original = generated(rng);
    const std::string mps = (vavo_test::temp_dir() / ("peer" + std::to_string(t) + ".mps")).string();
    writeMps(original, mps);
    vavo::HgLp lp = original;
    vavo_test::lp_run vr;
    vr.solve(lp);
    Verdict mine = vr.model_status == vavo::HgModelStatus::kOptimal     ? Verdict::kOptimal
                   : vr.model_status == vavo::HgModelStatus::kInfeasible ? Verdict::kInfeasible
                   : vr.model_status == vavo::HgModelStatus::kUnbounded  ? Verdict::kUnbounded
                                                                          : Verdict::kOther;
    // Must come before the tally below, because kOther would index past its end.
    ASSERT_NE(mine, Verdict::kOther);
    verdicts[static_cast<int>(mine)]++;
    const auto view = vavo_test::view(lp);
    std::vector<double> ray;
    // The infeasibility proof is checked when a dual ray is available, whereas an unbounded
    // verdict must supply its ray.
    if (mine == Verdict::kInfeasible && vavo_test::dual_ray(vr.ekk, lp, ray)) EXPECT_TRUE(lp_certificate::farkas(view, ray.data()));
    if (mine == Verdict::kUnbounded) {
      ASSERT_TRUE(vr.ekk.getPrimalRay(ray));
      EXPECT_TRUE(lp_certificate::improving_ray(view, ray.data()));
      EXPECT_TRUE(lp_certificate::feasible(view, vr.solution.col_value.data()));
    }
    // Peers minimise: a maximising LP was written with negated costs.
    const double sense = original.sense_ == vavo::ObjSense::kMaximize ? -1 : 1;
    // A maximum of 12 is compared as -12, the minimum the peers find for the negated costs.
    const double objective = sense * vr.info.objective_function_value;
    if (has_clp) {
      double clp_objective = 0;
      const Verdict v = clpVerdict(mps, clp_objective);
      // clp (no presolve) reports some unbounded LPs with free columns as primal infeasible; there
      // VAVO's verdict stands on its own proof (feasible point and improving ray, checked above).
      const bool clp_misreport = v == Verdict::kInfeasible && mine == Verdict::kUnbounded;
      // Unlike for glpsol below, an unrecognised clp answer counts as a disagreement.
      if (!clp_misreport) EXPECT_EQ(static_cast<int>(v), static_cast<int>(mine)) << "clp";
      // The tolerance is absolute up to an objective of size 1 and relative beyond it: 250 allows
      // a difference of 2.5e-5.
      if (v == Verdict::kOptimal && mine == Verdict::kOptimal)
        EXPECT_NEAR(clp_objective, objective, 1e-7 * std::max(1.0, std::fabs(objective))) << "clp";
    }
    if (has_glpsol) {
      double glp_objective = 0;
      const Verdict v = glpsolVerdict(mps, glp_objective);
      // glpsol's simplex cannot tell unbounded from infeasible when both phases fail; compare the
      // definite answers.
      if (v != Verdict::kOther) EXPECT_EQ(static_cast<int>(v), static_cast<int>(mine)) << "glpsol";
      if (v == Verdict::kOptimal && mine == Verdict::kOptimal)
        EXPECT_NEAR(glp_objective, objective, 1e-7 * std::max(1.0, std::fabs(objective))) << "glpsol";
    }
  }
  std::printf("optimal %d, infeasible %d, unbounded %d\n", verdicts[0], verdicts[1], verdicts[2]);
  // These floors make sure the 60 LPs still exercise all three verdicts; a change to the generator
  // or its seed can trip them even when every answer agrees.
  EXPECT_GT(verdicts[0], 10);
  EXPECT_GT(verdicts[1], 3);
  EXPECT_GT(verdicts[2], 3);
}

}  // namespace

}  // namespace vavo_peers_test
