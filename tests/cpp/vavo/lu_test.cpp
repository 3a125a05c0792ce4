// LU factor of basis matrices: FTRAN/BTRAN residuals on the plain and hyper-sparse paths, rank
// deficiency and basis repair, updates by every method against a fresh factor, snapshot and replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "vavo/util/HgSparseMatrix.hpp"
#include "vavo/util/ZErevor.hpp"
#include "vavo_test_util.hpp"

namespace vavo_lu_test {

namespace {

using vavo::HVector;
using vavo::ZErevor;

struct Basis {
  vavo::HgSparseMatrix a;  // column-wise, num_row x num_col
  std::vector<int> basic;  // num_row variables
};

// B x for x indexed by pivot row (x[r] belongs to basic[r]).
std::vector<double> times(const Basis& b, const std::vector<double>& x) {
  const int m = b.a.num_row_, n = b.a.num_col_;
  std::vector<double> r(m, 0.0);
  for (int k = 0; k < m; k++) {
    const int var = b.basic[k];
    if (var >= n) {
      r[var - n] += x[k];
    } else {
      for (int e = b.a.start_[var]; e < b.a.start_[var + 1]; e++) r[b.a.index_[e]] += b.a.value_[e] * x[k];
    }
  }
  return r;
}

// B^T y: one entry per basis position.
std::vector<double> timesT(const Basis& b, const std::vector<double>& y) {
  const int m = b.a.num_row_, n = b.a.num_col_;
  std::vector<double> r(m, 0.0);
  for (int k = 0; k < m; k++) {
    const int var = b.basic[k];
    if (var >= n) {
      r[k] = y[var - n];
    } else {
      for (int e = b.a.start_[var]; e < b.a.start_[var + 1]; e++) r[k] += b.a.value_[e] * y[b.a.index_[e]];
    }
  }
  return r;
}

HVector vectorOf(const std::vector<double>& v) {
  HVector h;
  h.setup(static_cast<int>(v.size()));
  h.count = 0;
  for (int i = 0; i < static_cast<int>(v.size()); i++)
    if (v[i] != 0) {
      h.array[i] = v[i];
      h.index[h.count++] = i;
    }
  return h;
}

double residual(const std::vector<double>& a, const std::vector<double>& b) {
  double r = 0, s = 1;
  for (size_t i = 0; i < a.size(); i++) {
    r = std::max(r, std::fabs(a[i] - b[i]));
    s = std::max(s, std::fabs(b[i]));
  }
  return r / s;
}

// Checks B^-1 and B^-T on unit and random right-hand sides, on both solve paths.
void checkSolves(ZErevor& f, const Basis& b, std::mt19937& rng, double tol) {
  const int m = b.a.num_row_;
  std::uniform_real_distribution<double> val(-1, 1);
  for (double density : {1.0, 0.001}) {
    for (int t = 0; t < 6; t++) {
      std::vector<double> rhs(m, 0.0);
      if (t < 3) {
        rhs[(t * 7919) % m] = 1.0;
      } else {
        for (int i = 0; i < m; i++)
          if (rng() % 4 == 0) rhs[i] = val(rng);
      }
      HVector x = vectorOf(rhs);
      f.ftranCall(x, density);
      EXPECT_LT(residual(times(b, x.array), rhs), tol) << "FTRAN density " << density;
      for (int k = 0; k < x.count; k++) EXPECT_NE(x.array[x.index[k]], 0.0);
      HVector y = vectorOf(rhs);
      f.btranCall(y, density);
      EXPECT_LT(residual(timesT(b, y.array), rhs), tol) << "BTRAN density " << density;
    }
  }
}

Basis randomBasis(std::mt19937& rng, int m, int n, int per_col, double logical_share) {
  Basis b;
  b.a.num_row_ = m;
  b.a.num_col_ = n;
  std::uniform_real_distribution<double> val(-10, 10);
  for (int j = 0; j < n; j++) {
    std::vector<int> rows;
    rows.push_back(j % m);  // a diagonal keeps most random bases regular
    for (int t = 1; t < per_col; t++) rows.push_back(static_cast<int>(rng() % m));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
      b.a.index_.push_back(r);
      b.a.value_.push_back(r == j % m ? 20 + val(rng) : val(rng));
    }
    b.a.start_.push_back(static_cast<int>(b.a.index_.size()));
  }
  for (int k = 0; k < m; k++)
    b.basic.push_back(std::uniform_real_distribution<double>(0, 1)(rng) < logical_share ? n + k : k);
  return b;
}

void setupFactor(ZErevor& f, Basis& b, int method = vavo::kUpdateMethodFt) {
  f.setup(b.a.num_col_, b.a.num_row_, b.a.start_.data(), b.a.index_.data(), b.a.value_.data(), b.basic.data(), 0.1,
          1e-10, 0, nullptr, true, method);
}

TEST(VavoLu, RandomAndStructuredBasesSolveWithSmallResiduals) {
  std::mt19937 rng(1);
  struct Case {
    const char* name;
    int m, n, per_col;
    double logical_share;
  };
  for (const Case& c : {Case{"small dense", 8, 8, 8, 0.0}, Case{"sparse", 300, 300, 3, 0.3},
                        Case{"wider", 500, 800, 4, 0.5}, Case{"all structural", 200, 200, 5, 0.0}}) {
    SCOPED_TRACE(c.name);
    Basis b = randomBasis(rng, c.m, c.n, c.per_col, c.logical_share);
    ZErevor f;
    setupFactor(f, b);
    ASSERT_EQ(f.build(), 0);
    checkSolves(f, b, rng, 1e-9);
  }
  {
    SCOPED_TRACE("lower triangular band");
    Basis b;
    const int m = 400;
    b.a.num_row_ = m;
    b.a.num_col_ = m;
    for (int j = 0; j < m; j++) {
      for (int r = j; r < std::min(m, j + 4); r++) {
        b.a.index_.push_back(r);
        b.a.value_.push_back(r == j ? 2.0 : -0.5);
      }
      b.a.start_.push_back(static_cast<int>(b.a.index_.size()));
      b.basic.push_back(m - 1 - j);  // reversed order: the factor finds the triangle itself
    }
    ZErevor f;
    setupFactor(f, b);
    ASSERT_EQ(f.build(), 0);
    EXPECT_EQ(static_cast<int>(f.l_index.size() + f.u_index.size()), b.a.numNz() - m);  // no fill
    checkSolves(f, b, rng, 1e-10);
  }
  {
    SCOPED_TRACE("ill-conditioned");
    Basis b;
    const int m = 8;
    b.a.num_row_ = m;
    b.a.num_col_ = m;
    for (int j = 0; j < m; j++) {
      for (int r = 0; r < m; r++) {
        b.a.index_.push_back(r);
        b.a.value_.push_back(1.0 / (r + j + 1));  // Hilbert matrix, condition about 1e10
      }
      b.a.start_.push_back(static_cast<int>(b.a.index_.size()));
      b.basic.push_back(j);
    }
    ZErevor f;
    f.setup(m, m, b.a.start_.data(), b.a.index_.data(), b.a.value_.data(), b.basic.data(), 0.1, 1e-14, 0, nullptr,
            true, vavo::kUpdateMethodFt);
    ASSERT_EQ(f.build(), 0);
    checkSolves(f, b, rng, 1e-5);
  }
}

TEST(VavoLu, DeficiencyEqualsRankGapAndRepairedBasisIsRegular) {
  std::mt19937 rng(2);
  for (int gap : {1, 2, 5}) {
    SCOPED_TRACE("rank gap " + std::to_string(gap));
    Basis b = randomBasis(rng, 60, 60, 4, 0.2);
    // Replace `gap` basic columns by combinations of two other basic structural columns.
    std::vector<int> structural;
    for (int k = 0; k < 60; k++)
      if (b.basic[k] < 60) structural.push_back(k);
    ASSERT_GE(static_cast<int>(structural.size()), 3 * gap);
    for (int g = 0; g < gap; g++) {
      const int target = structural[3 * g], s1 = structural[3 * g + 1], s2 = structural[3 * g + 2];
      const int v1 = b.basic[s1], v2 = b.basic[s2];
      std::map<int, double> combo;
      for (int e = b.a.start_[v1]; e < b.a.start_[v1 + 1]; e++) combo[b.a.index_[e]] += 2 * b.a.value_[e];
      for (int e = b.a.start_[v2]; e < b.a.start_[v2 + 1]; e++) combo[b.a.index_[e]] -= b.a.value_[e];
      // Append the combination as a new column and make it basic at `target`.
      for (auto [r, v] : combo)
        if (v != 0) {
          b.a.index_.push_back(r);
          b.a.value_.push_back(v);
        }
      b.a.start_.push_back(static_cast<int>(b.a.index_.size()));
      b.a.num_col_++;
      for (int& var : b.basic)
        if (var >= b.a.num_col_ - 1) var++;  // logicals move up by one
      b.basic[target] = b.a.num_col_ - 1;
    }
    ZErevor f;
    setupFactor(f, b);
    ASSERT_EQ(f.build(), gap);
    EXPECT_EQ(static_cast<int>(f.row_with_no_pivot.size()), gap);
    EXPECT_EQ(static_cast<int>(f.var_with_no_pivot.size()), gap);
    // The build repaired the basis with logicals; a fresh factor of it is regular and solves.
    Basis repaired = b;
    ZErevor fresh;
    setupFactor(fresh, repaired);
    ASSERT_EQ(fresh.build(), 0);
    checkSolves(fresh, repaired, rng, 1e-9);
    checkSolves(f, b, rng, 1e-9);
  }
}

// Values of basic variables after FTRAN, keyed by variable.
std::map<int, double> ftranByVariable(ZErevor& f, const std::vector<int>& basic, const std::vector<double>& rhs) {
  HVector x = vectorOf(rhs);
  f.ftranCall(x, 1.0);
  std::map<int, double> out;
  for (size_t r = 0; r < basic.size(); r++) out[basic[r]] = x.array[r];
  return out;
}

TEST(VavoLu, UpdatesOfEveryMethodMatchAFreshFactor) {
  for (int method : {vavo::kUpdateMethodFt, vavo::kUpdateMethodPf, vavo::kUpdateMethodMpf, vavo::kUpdateMethodApf}) {
    SCOPED_TRACE("method " + std::to_string(method));
    std::mt19937 rng(3);
    Basis b = randomBasis(rng, 120, 200, 4, 0.6);
    ZErevor f;
    setupFactor(f, b, method);
    ASSERT_EQ(f.build(), 0);
    const int m = 120, n = 200;
    const int k_updates = 40;
    int done = 0;
    for (int it = 0; it < 400 && done < k_updates; it++) {
      const int q = static_cast<int>(rng() % (n + m));
      if (std::find(b.basic.begin(), b.basic.end(), q) != b.basic.end()) continue;
      HVector aq;
      aq.setup(m);
      if (q >= n) {
        aq.array[q - n] = 1;
        aq.index[aq.count++] = q - n;
      } else {
        for (int e = b.a.start_[q]; e < b.a.start_[q + 1]; e++) {
          aq.array[b.a.index_[e]] = b.a.value_[e];
          aq.index[aq.count++] = b.a.index_[e];
        }
      }
      aq.pack_flag = true;
      f.ftranCall(aq, 1.0);
      int p = -1;
      double best = 0.5;
      for (int r = 0; r < m; r++)
        if (std::fabs(aq.array[r]) > best) {
          best = std::fabs(aq.array[r]);
          p = r;
        }
      if (p < 0) continue;
      HVector ep;
      ep.setup(m);
      ep.array[p] = 1;
      ep.index[ep.count++] = p;
      ep.pack_flag = true;
      f.btranCall(ep, 1.0);
      int hint = 0;
      f.update(&aq, &ep, &p, &hint);
      b.basic[p] = q;
      done++;
    }
    ASSERT_EQ(done, k_updates);
    if (method == vavo::kUpdateMethodFt) {
      // A dense FTRAN takes the plain sweeps: its work count is that of the U columns the updates
      // added plus that of the row etas, which the refactorization clock compares with a build.
      HVector x = vectorOf(std::vector<double>(m, 1.0));
      f.ftranCall(x, 1.0);
      const int npiv = static_cast<int>(f.u_pivot_index.size()), etas = static_cast<int>(f.pf_pivot_index.size());
      double u_entries = 0;
      for (int k = m; k < npiv; k++) u_entries += f.u_last_p[k] - f.u_start[k];
      const int eta_entries = f.pf_start[etas];
      ASSERT_GT(etas, 0);
      const double expected = 10.0 * (npiv - m) + 15.0 * u_entries + 20.0 * etas + 5.0 * eta_entries +
                              (eta_entries / (etas + 1) < 5 ? 5.0 * eta_entries : 0.0);
      EXPECT_EQ(x.synthetic_tick, expected);
    }
    Basis fresh_basis = b;
    ZErevor fresh;
    setupFactor(fresh, fresh_basis, method);
    ASSERT_EQ(fresh.build(), 0);
    std::uniform_real_distribution<double> val(-1, 1);
    for (int t = 0; t < 5; t++) {
      std::vector<double> rhs(m, 0.0);
      for (int i = 0; i < m; i++)
        if (rng() % 3 == 0) rhs[i] = val(rng);
      const auto updated = ftranByVariable(f, b.basic, rhs);
      const auto reference = ftranByVariable(fresh, fresh_basis.basic, rhs);
      ASSERT_EQ(updated.size(), reference.size());
      for (auto [var, v] : reference) EXPECT_NEAR(updated.at(var), v, 1e-8 * (1 + std::fabs(v))) << "variable " << var;
    }
    checkSolves(f, b, rng, 1e-8);
    // A right-hand side without an index list (count -1) and a sparse expected result: the etas
    // applied before the first triangular solve (APF in FTRAN, PF in BTRAN) must not extend a list
    // that does not exist.
    for (int t = 0; t < 3; t++) {
      std::vector<double> rhs(m, 0.0);
      rhs[(t * 37) % m] = 1.0;
      HVector x = vectorOf(rhs);
      x.count = -1;
      f.ftranCall(x, 0.001);
      EXPECT_LT(residual(times(b, x.array), rhs), 1e-8) << "FTRAN of an unindexed vector";
      HVector y = vectorOf(rhs);
      y.count = -1;
      f.btranCall(y, 0.001);
      EXPECT_LT(residual(timesT(b, y.array), rhs), 1e-8) << "BTRAN of an unindexed vector";
    }
  }
}

// The entering column q after FTRAN and the unit row of its pivot after BTRAN, both with their pack
// buffers; false when q is basic or has no pivot of magnitude above 0.5.
bool basisChange(ZErevor& f, const Basis& b, int q, HVector& aq, HVector& ep, int& p) {
  const int m = b.a.num_row_, n = b.a.num_col_;
  if (std::find(b.basic.begin(), b.basic.end(), q) != b.basic.end()) return false;
  aq.setup(m);
  if (q >= n) {
    aq.array[q - n] = 1;
    aq.index[aq.count++] = q - n;
  } else {
    for (int e = b.a.start_[q]; e < b.a.start_[q + 1]; e++) {
      aq.array[b.a.index_[e]] = b.a.value_[e];
      aq.index[aq.count++] = b.a.index_[e];
    }
  }
  aq.pack_flag = true;
  f.ftranCall(aq, 1.0);
  p = -1;
  double best = 0.5;
  for (int r = 0; r < m; r++)
    if (std::fabs(aq.array[r]) > best) {
      best = std::fabs(aq.array[r]);
      p = r;
    }
  if (p < 0) return false;
  ep.setup(m);
  ep.array[p] = 1;
  ep.index[ep.count++] = p;
  ep.pack_flag = true;
  f.btranCall(ep, 1.0);
  return true;
}

// What each update form stores: the rebuild hint comes from the Forrest-Tomlin, product and middle
// product forms once the fill passes the limit, never from the alternate product form, which counts
// no fill; the Forrest-Tomlin fill is the spike and its pivot and the row eta less the retired row
// and column; the middle and
// alternate product forms keep their column part as the packed column, the leaving column and (for
// the middle form) the old pivot, entry by entry; a full row of the row-wise U moves to the end with
// 1.1 x count + 5 slots.
TEST(VavoLu, UpdateFormsStoreWhatTheirRulesSay) {
  struct Case {
    int method;
    bool hint;
    bool counts_fill;
    bool pivot_index;  // one entry of pf_pivot_index per update
    int starts;        // pf_start entries per update
  };
  const Case cases[] = {{vavo::kUpdateMethodFt, true, true, true, 1},
                        {vavo::kUpdateMethodPf, true, true, true, 1},
                        {vavo::kUpdateMethodMpf, true, true, false, 2},
                        {vavo::kUpdateMethodApf, false, false, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    std::mt19937 rng(5);
    Basis b = randomBasis(rng, 60, 100, 4, 0.5);
    ZErevor f;
    setupFactor(f, b, c.method);
    ASSERT_EQ(f.build(), 0);
    f.update_fill_limit = -1000000;  // any fill total passes it
    // Every row of the row-wise U is full: the spike's rows must move.
    if (c.method == vavo::kUpdateMethodFt) std::fill(f.ur_space.begin(), f.ur_space.end(), 0);
    int done = 0;
    for (int q = 0; q < 160 && done < 3; q++) {
      HVector aq, ep;
      int p = -1;
      if (!basisChange(f, b, q, aq, ep, p)) continue;
      const int kp = f.u_pivot_lookup[p];
      const std::vector<int> start = f.ur_start, last = f.ur_lastp;
      const size_t etas = f.pf_pivot_index.size(), starts = f.pf_start.size(), entries = f.pf_index.size();
      const int fill = f.update_fill_total;
      const int leaving = b.basic[p];
      int others = 0, row_others = 0;  // packed entries of aq and ep outside the pivot row
      for (int i = 0; i < aq.pack_count; i++) others += aq.pack_index[i] != p;
      for (int i = 0; i < ep.pack_count; i++) row_others += ep.pack_index[i] != p;
      const int retired = (f.u_last_p[kp] - f.u_start[kp]) + (f.ur_lastp[kp] - f.ur_start[kp]);
      int hint = 0;
      f.update(&aq, &ep, &p, &hint);
      b.basic[p] = q;
      done++;
      EXPECT_EQ(hint, c.hint ? 1 : 0);
      EXPECT_EQ(f.update_fill_total != fill, c.counts_fill);
      EXPECT_EQ(f.pf_pivot_index.size(), etas + (c.pivot_index ? 1 : 0));
      EXPECT_EQ(f.pf_start.size(), starts + c.starts);
      if (c.method == vavo::kUpdateMethodMpf) {
        EXPECT_EQ(f.pf_start[starts] - static_cast<int>(entries), aq.pack_count + f.u_last_p[kp] - f.u_start[kp] + 1);
        EXPECT_EQ(f.pf_start[starts + 1] - f.pf_start[starts], ep.pack_count);
      }
      if (c.method == vavo::kUpdateMethodApf) {
        const int n = b.a.num_col_;
        const int leaving_entries = leaving >= n ? 1 : b.a.start_[leaving + 1] - b.a.start_[leaving];
        EXPECT_EQ(f.pf_start[starts] - static_cast<int>(entries), aq.pack_count + leaving_entries);
      }
      if (c.method == vavo::kUpdateMethodFt) {
        // The spike and its pivot, the row eta, less the retired row and column.
        EXPECT_EQ(f.update_fill_total - fill, others + 1 + row_others - retired);
        int moved = 0;
        for (size_t k = 0; k < start.size(); k++) {
          if (f.ur_start[k] == start[k]) continue;
          moved++;
          const int count = last[k] - start[k];
          EXPECT_EQ(f.ur_lastp[k] + f.ur_space[k] - f.ur_start[k], static_cast<int>(count * 1.1 + 5)) << k;
          EXPECT_EQ(f.ur_lastp[k] - f.ur_start[k], count + 1) << k;
        }
        if (done == 1) EXPECT_GT(moved, 0);
        std::fill(f.ur_space.begin(), f.ur_space.end(), 0);
      }
    }
    ASSERT_EQ(done, 3);
    checkSolves(f, b, rng, 1e-8);
  }
}

TEST(VavoLu, SnapshotAndReplayRestoreTheFactorExactly) {
  std::mt19937 rng(4);
  Basis b = randomBasis(rng, 150, 150, 4, 0.4);
  ZErevor f;
  setupFactor(f, b);
  ASSERT_EQ(f.build(), 0);
  const std::vector<int> basic_after_build = b.basic;
  const vavo::InvertibleRepresentation snapshot = f.getInvert();
  std::vector<double> rhs(150, 0.0);
  for (int i = 0; i < 150; i += 7) rhs[i] = 1.0 + i;
  HVector before = vectorOf(rhs);
  f.ftranCall(before, 1.0);
  // Replay: the recorded pivot sequence, put back with use set as its owner does, gives the same
  // pivots in the same rows, a factor of the same basis and the build's tick; the record stays.
  ASSERT_FALSE(f.refactor_info.use);
  ASSERT_FALSE(f.refactor_info.pivot_row.empty());
  const double build_tick = f.build_synthetic_tick;
  // The build's statistics stand for the replayed factor too, even where the replay's solves fill
  // L and U to another count.
  auto replay_keeps_the_counts = [](ZErevor& z) {
    const int num_el = z.invert_num_el, dim = z.kernel_dim, kernel_el = z.kernel_num_el;
    z.refactor_info.use = true;
    ASSERT_EQ(z.build(), 0);
    EXPECT_EQ(z.invert_num_el, num_el);
    EXPECT_EQ(z.kernel_dim, dim);
    EXPECT_EQ(z.kernel_num_el, kernel_el);
  };
  replay_keeps_the_counts(f);
  {
    // A basis whose replayed solves leave three more entries in L and U than its build did
    // (2014 -> 2017 when counted afresh).
    std::mt19937 rng19(19);
    Basis c = randomBasis(rng19, 150, 150, 7, 0.3);
    ZErevor g;
    setupFactor(g, c);
    ASSERT_EQ(g.build(), 0);
    replay_keeps_the_counts(g);
    checkSolves(g, c, rng19, 1e-9);
  }
  const vavo::InvertibleRepresentation replayed = f.getInvert();
  EXPECT_EQ(replayed.u_pivot_index, snapshot.u_pivot_index);
  for (size_t k = 0; k < snapshot.u_pivot_value.size(); k++)
    EXPECT_NEAR(replayed.u_pivot_value[k], snapshot.u_pivot_value[k], 1e-9 * (1 + std::fabs(snapshot.u_pivot_value[k])));
  EXPECT_EQ(b.basic, basic_after_build);
  EXPECT_EQ(f.build_synthetic_tick, build_tick);
  EXPECT_TRUE(f.refactor_info.use);
  checkSolves(f, b, rng, 1e-9);
  // A record put back for a basis that holds another variable is not replayed: the replay would
  // write the recorded variables over the caller's basis. The build factors the basis it is given.
  {
    Basis other = b;
    int q = -1;
    for (int k = 0; k < 150 && q < 0; k++) {
      const int v = other.basic[k];
      if (v >= 150 && std::find(other.basic.begin(), other.basic.end(), v - 150) == other.basic.end()) {
        q = v - 150;  // the structural column with its large entry in this logical's row
        other.basic[k] = q;
      }
    }
    ASSERT_GE(q, 0);
    ZErevor g;
    setupFactor(g, other);
    g.refactor_info = f.refactor_info;
    g.refactor_info.use = true;
    ASSERT_EQ(g.build(), 0);
    EXPECT_NE(std::find(other.basic.begin(), other.basic.end(), q), other.basic.end());
    EXPECT_FALSE(g.refactor_info.use);
    checkSolves(g, other, rng, 1e-9);
  }
  // A record that does not cover the basis is not replayed: the replay walks num_row pivots and
  // writes num_row basis positions. Both inputs below keep the missing entry in spare capacity,
  // where the replay would find it, take it and call the factor complete.
  {
    // A record one pivot short, for the basis it was made for.
    Basis same = b;
    ZErevor g;
    setupFactor(g, same);
    g.refactor_info = f.refactor_info;
    g.refactor_info.pivot_row.pop_back();
    g.refactor_info.pivot_var.pop_back();
    g.refactor_info.pivot_type.pop_back();
    g.refactor_info.use = true;
    ASSERT_EQ(g.build(), 0);
    EXPECT_FALSE(g.refactor_info.use);  // built afresh
    EXPECT_EQ(g.refactor_info.pivot_row.size(), 150u);
    checkSolves(g, same, rng, 1e-9);
  }
  {
    // The full record for a basis of 149 positions: the build has one row without a pivot.
    std::vector<int> short_basic = basic_after_build, fresh_basic = basic_after_build;
    short_basic.pop_back();
    fresh_basic.pop_back();
    ZErevor fresh, g;
    fresh.setupGeneral(150, 150, 149, b.a.start_.data(), b.a.index_.data(), b.a.value_.data(), fresh_basic.data());
    const int fresh_result = fresh.build();
    ASSERT_EQ(fresh.rank_deficiency, 1);
    g.setupGeneral(150, 150, 149, b.a.start_.data(), b.a.index_.data(), b.a.value_.data(), short_basic.data());
    g.refactor_info = f.refactor_info;
    g.refactor_info.use = true;
    EXPECT_EQ(g.build(), fresh_result);
    EXPECT_EQ(g.rank_deficiency, 1);
    EXPECT_FALSE(g.refactor_info.use);
    EXPECT_EQ(short_basic, fresh_basic);
  }
  // An update clears the record and changes the factor; the snapshot brings it back.
  HVector aq = vectorOf(std::vector<double>(150, 0.0));
  aq.array[3] = 1;
  aq.index[aq.count++] = 3;
  aq.pack_flag = true;
  f.ftranCall(aq, 1.0);
  int p = 0;
  for (int r = 0; r < 150; r++)
    if (std::fabs(aq.array[r]) > std::fabs(aq.array[p])) p = r;
  HVector ep = vectorOf(std::vector<double>(150, 0.0));
  ep.array[p] = 1;
  ep.index[ep.count++] = p;
  ep.pack_flag = true;
  f.btranCall(ep, 1.0);
  int hint = 0;
  f.update(&aq, &ep, &p, &hint);
  EXPECT_FALSE(f.refactor_info.use);
  f.setInvert(snapshot);
  HVector after = vectorOf(rhs);
  f.ftranCall(after, 1.0);
  EXPECT_EQ(after.array, before.array);
  // Clearing a snapshot empties it and keeps its storage for the next one.
  vavo::InvertibleRepresentation spent = f.getInvert();
  const size_t u_capacity = spent.u_value.capacity(), l_capacity = spent.l_index.capacity();
  ASSERT_GT(u_capacity, 0u);
  spent.clear();
  EXPECT_TRUE(spent.u_value.empty() && spent.l_index.empty() && spent.pf_start.empty());
  EXPECT_EQ(spent.u_value.capacity(), u_capacity);
  EXPECT_EQ(spent.l_index.capacity(), l_capacity);
}

TEST(VavoLu, PivotThresholdAndToleranceAreKeptInRange) {
  Basis b;
  b.a.num_row_ = 2;
  b.a.num_col_ = 0;
  b.basic = {0, 1};
  ZErevor f;
  f.setup(0, 2, b.a.start_.data(), b.a.index_.data(), b.a.value_.data(), b.basic.data(), 0.9, -1.0);
  EXPECT_EQ(f.pivot_threshold, 0.5);
  EXPECT_EQ(f.pivot_tolerance, 0.0);
  f.setup(0, 2, b.a.start_.data(), b.a.index_.data(), b.a.value_.data(), b.basic.data(), 0.0001, 2.0);
  EXPECT_EQ(f.pivot_threshold, 0.0008);
  EXPECT_EQ(f.pivot_tolerance, 1.0);
  EXPECT_TRUE(f.setPivotThreshold(0.0008));
  EXPECT_TRUE(f.setPivotThreshold(0.5));
  EXPECT_FALSE(f.setPivotThreshold(0.00079));
  EXPECT_FALSE(f.setPivotThreshold(0.51));
  EXPECT_EQ(f.pivot_threshold, 0.5);
}


// Fewer basis columns than rows: build returns only the deficiency of the given columns and pairs the
// added positions with the remaining rows; more columns than rows: the dependent positions take the
// fictitious rows. In every case the positions listed without a pivot are exactly a dependent set.
TEST(VavoLu, DeficiencyWithFewerOrMoreBasisColumnsThanRows) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> rows;  // the matrix, 3 rows
    std::vector<int> basic;
    int expected_result, expected_deficiency;
  };
  const std::vector<Case> cases = {
      {"two independent of three rows", {{1, 0}, {0, 1}, {1, 1}}, {0, 1}, 0, 1},
      {"two equal of three rows", {{1, 1}, {2, 2}, {0, 0}}, {0, 1}, 1, 2},
      {"four of three rows, one dependent", {{1, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}}, {0, 1, 2, 3}, 1, 1},
      {"four of three rows, two dependent", {{1, 2, 0, 3}, {1, 2, 0, 3}, {0, 0, 1, 0}}, {0, 1, 2, 3}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int num_col = static_cast<int>(c.rows[0].size());
    vavo::HgSparseMatrix a;
    vavo_test::set_dense_rows(a, c.rows, num_col);
    std::vector<int> basic = c.basic;
    ZErevor f;
    f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
    EXPECT_EQ(f.build(), c.expected_result);
    EXPECT_EQ(f.rank_deficiency, c.expected_deficiency);
    ASSERT_EQ(static_cast<int>(f.col_with_no_pivot.size()), f.rank_deficiency);
    ASSERT_EQ(static_cast<int>(f.row_with_no_pivot.size()), f.rank_deficiency);
    ASSERT_EQ(static_cast<int>(f.var_with_no_pivot.size()), f.rank_deficiency);
    const int num_basic = static_cast<int>(c.basic.size());
    std::vector<int> pivoted;
    int thrown = 0;
    for (int k = 0; k < f.rank_deficiency; k++) {
      const int position = f.col_with_no_pivot[k];
      EXPECT_EQ(f.var_with_no_pivot[k], position < num_basic ? c.basic[position] : -1);
      if (position < num_basic) thrown++;
      if (k > 0) {
        EXPECT_LT(f.row_with_no_pivot[k - 1], f.row_with_no_pivot[k]);
      }
    }
    EXPECT_EQ(thrown, c.expected_result);
    for (int position = 0; position < num_basic; position++)
      if (std::find(f.col_with_no_pivot.begin(), f.col_with_no_pivot.end(), position) == f.col_with_no_pivot.end())
        pivoted.push_back(c.basic[position]);
    const auto dense = vavo_test::dense_basis(a, pivoted);
    EXPECT_EQ(vavo_test::dense_rank(dense, 1e-12), static_cast<int>(pivoted.size()));
    EXPECT_EQ(vavo_test::dense_rank(vavo_test::dense_basis(a, c.basic), 1e-12), static_cast<int>(pivoted.size()));
  }
}

// A chain of basis changes solved against the factor before all of them takes the combined update;
// the result solves with the final basis as the same changes made one by one do.
TEST(VavoLu, CombinedUpdateOfAChainMatchesSingleUpdates) {
  std::mt19937 rng(11);
  const int m = 80, n = 140;
  Basis b = randomBasis(rng, m, n, 4, 0.5);
  ZErevor f;
  setupFactor(f, b);
  ASSERT_EQ(f.build(), 0);
  auto columnOf = [&](int q) {
    HVector aq;
    aq.setup(m);
    if (q >= n) {
      aq.array[q - n] = 1;
      aq.index[aq.count++] = q - n;
    } else {
      for (int e = b.a.start_[q]; e < b.a.start_[q + 1]; e++) {
        aq.array[b.a.index_[e]] = b.a.value_[e];
        aq.index[aq.count++] = b.a.index_[e];
      }
    }
    aq.pack_flag = true;
    return aq;
  };
  auto unitRow = [&](int p) {
    HVector ep;
    ep.setup(m);
    ep.array[p] = 1;
    ep.index[ep.count++] = p;
    ep.pack_flag = true;
    return ep;
  };
  int chains = 0;
  for (int round = 0; round < 12; round++) {
    const int length = 2 + round % 4;
    // The changes, chosen and made one by one on a copy of the factor.
    ZErevor single = f;
    std::vector<int> entering, rows;
    std::vector<int> basic = b.basic;
    for (int it = 0; it < 200 && static_cast<int>(entering.size()) < length; it++) {
      const int q = static_cast<int>(rng() % (n + m));
      if (std::find(basic.begin(), basic.end(), q) != basic.end()) continue;
      HVector aq = columnOf(q);
      single.ftranCall(aq, 1.0);
      int p = -1;
      double best = 0.5;
      for (int r = 0; r < m; r++)
        if (std::find(rows.begin(), rows.end(), r) == rows.end() && std::fabs(aq.array[r]) > best) {
          best = std::fabs(aq.array[r]);
          p = r;
        }
      if (p < 0) continue;
      HVector ep = unitRow(p);
      single.btranCall(ep, 1.0);
      int hint = 0;
      single.update(&aq, &ep, &p, &hint);
      basic[p] = q;
      entering.push_back(q);
      rows.push_back(p);
    }
    ASSERT_EQ(static_cast<int>(entering.size()), length);
    // The same changes in one chain, every column and row solved with the factor before them.
    std::vector<HVector> col(length), row(length);
    for (int k = 0; k < length; k++) {
      col[k] = columnOf(entering[k]);
      f.ftranCall(col[k], 1.0);
      row[k] = unitRow(rows[k]);
      f.btranCall(row[k], 1.0);
    }
    for (int k = 0; k + 1 < length; k++) {
      col[k].next = &col[k + 1];
      row[k].next = &row[k + 1];
    }
    int hint = 0;
    const int count_before = f.update_count;
    f.update(&col[0], &row[0], rows.data(), &hint);
    EXPECT_EQ(f.update_count, count_before + length);
    b.basic = basic;
    checkSolves(f, b, rng, 1e-8);
    std::uniform_real_distribution<double> val(-1, 1);
    std::vector<double> rhs(m, 0.0);
    for (int i = 0; i < m; i++) rhs[i] = val(rng);
    const auto combined = ftranByVariable(f, b.basic, rhs);
    const auto one_by_one = ftranByVariable(single, b.basic, rhs);
    for (auto [var, v] : one_by_one) EXPECT_NEAR(combined.at(var), v, 1e-8 * (1 + std::fabs(v)));
    chains++;
  }
  EXPECT_EQ(chains, 12);
}

// The dependent-equations search factors a tall matrix (one column per equation, one row per
// variable) whose many row singletons often hold entries too small to pivot on. The columns left
// without a pivot are exactly the dependent ones: their count is the rank gap, and the pivoted
// columns alone have full rank.
TEST(VavoLu, TallMatrixLeavesExactlyTheDependentColumnsUnpivoted) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> val(1, 10);
  for (int dependent : {0, 3, 8}) {
    SCOPED_TRACE("dependent columns " + std::to_string(dependent));
    const int m = 600, k = 40;
    std::vector<std::vector<double>> dense(m, std::vector<double>(k, 0.0));
    for (int j = 0; j < k - dependent; j++) {
      // A few large shared entries and many private small ones (row singletons below the threshold).
      for (int t = 0; t < 4; t++) dense[rng() % 30][j] = val(rng) * (rng() % 2 ? 1 : -1);
      for (int t = 0; t < 12; t++) dense[30 + j * 13 + t][j] = 0.001 * val(rng);
    }
    for (int d = 0; d < dependent; d++) {
      const int j = k - dependent + d, a = d, b = d + 5;
      for (int i = 0; i < m; i++) dense[i][j] = 2 * dense[i][a] - 0.5 * dense[i][b];
    }
    vavo::HgSparseMatrix matrix;
    matrix.num_row_ = m;
    matrix.num_col_ = k;
    matrix.start_.assign(1, 0);
    for (int j = 0; j < k; j++) {
      for (int i = 0; i < m; i++)
        if (dense[i][j] != 0) {
          matrix.index_.push_back(i);
          matrix.value_.push_back(dense[i][j]);
        }
      matrix.start_.push_back(static_cast<int>(matrix.index_.size()));
    }
    std::vector<int> basic(k);
    for (int j = 0; j < k; j++) basic[j] = j;
    ZErevor f;
    f.setup(matrix, basic, vavo::kDefaultPivotThreshold, vavo::kDefaultPivotTolerance, 0, nullptr);
    f.build();
    std::vector<bool> unpivoted(k, false);
    int gap = 0;
    for (int position : f.col_with_no_pivot)
      if (position >= 0 && position < k) {
        unpivoted[position] = true;
        gap++;
      }
    const int rank = vavo_test::dense_rank(dense, 1e-9);
    EXPECT_EQ(rank, k - dependent);
    EXPECT_EQ(gap, k - rank);
    std::vector<std::vector<double>> kept(m);
    for (int i = 0; i < m; i++)
      for (int j = 0; j < k; j++)
        if (!unpivoted[j]) kept[i].push_back(dense[i][j]);
    EXPECT_EQ(vavo_test::dense_rank(kept, 1e-9), k - gap);
  }
}

}  // namespace

namespace {

// Column-wise matrix from dense rows (explicit zeros left out).
vavo::HgSparseMatrix fromRows(const std::vector<std::vector<double>>& rows) {
  vavo::HgSparseMatrix a;
  vavo_test::set_dense_rows(a, rows, static_cast<int>(rows.empty() ? 0 : rows[0].size()));
  return a;
}

}  // namespace

// The stages of a build: sizing at set-up, the simple stage's logicals, unit columns and singletons,
// the deficiency of a repeated logical, deferred tiny pivots and the kernel's time limit.
TEST(VavoLu, BuildStagesFollowTheirRules) {
  {
    // Columns of 2, 1 and 1 entries with g = 2: both one-entry columns are counted.
    vavo::HgSparseMatrix a = fromRows({{1, 1, 0}, {1, 0, 1}});
    std::vector<int> basic = {0, 1};
    ZErevor f;
    f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
    EXPECT_EQ(f.basis_matrix_limit_size, 6);
  }
  {
    // All logicals: identity pivots only, and the tick of the three stages.
    const int m = 5;
    vavo::HgSparseMatrix a = fromRows(std::vector<std::vector<double>>(m, std::vector<double>(2, 1.0)));
    std::vector<int> basic;
    for (int r = m - 1; r >= 0; r--) basic.push_back(2 + r);
    ZErevor f;
    f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
    ASSERT_EQ(f.build(), 0);
    EXPECT_EQ(f.kernel_dim, 0);
    EXPECT_TRUE(f.l_index.empty());
    EXPECT_TRUE(f.u_index.empty());
    EXPECT_EQ(f.build_synthetic_tick, 200.0 * m);
    for (int8_t t : f.refactor_info.pivot_type) EXPECT_EQ(t, vavo::kPivotLogical);
    for (int r = 0; r < m; r++) EXPECT_EQ(basic[r], 2 + r);
  }
  {
    // A unit column with entry 1.0 pivots in the first pass; with entry 2.0 in the singleton passes.
    for (double v : {1.0, 2.0}) {
      vavo::HgSparseMatrix a = fromRows({{v, 1}, {0, 1}});
      std::vector<int> basic = {0, 1};
      ZErevor f;
      f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
      ASSERT_EQ(f.build(), 0);
      EXPECT_EQ(f.kernel_dim, 0) << v;
      ASSERT_FALSE(f.refactor_info.pivot_type.empty());
      if (v == 1.0) EXPECT_EQ(f.refactor_info.pivot_type[0], vavo::kPivotColSingleton);
      for (int8_t t : f.refactor_info.pivot_type) EXPECT_NE(t, vavo::kPivotMarkowitz);
    }
  }
  {
    // Two logicals of one row: the second ends in the kernel with nothing left to pivot on.
    vavo::HgSparseMatrix a = fromRows({{1}, {1}});
    std::vector<int> basic = {1, 1};
    ZErevor f;
    f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
    EXPECT_EQ(f.build(), 1);
    EXPECT_EQ(basic[0] + basic[1], 1 + 2);  // the free row got its own logical
  }
  {
    // A tiny entry is never a pivot: the tiny column is thrown out, however it is met.
    vavo::HgSparseMatrix a = fromRows({{1e-13, 1, 1}, {1e-13, 1, 2}, {0, 0, 1}});
    std::vector<int> basic = {0, 1, 2};
    ZErevor f;
    f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
    EXPECT_EQ(f.build(), 1);
    ASSERT_EQ(f.var_with_no_pivot.size(), 1u);
    EXPECT_EQ(f.var_with_no_pivot[0], 0);
  }
  {
    // An entry stored with the value 0 is no pivot: column 0 holds only a stored 0 in row 0, so
    // the basis of columns 0 and 1 is singular (taken as a singleton pivot, 1 / 0 would enter U).
    // A pivot tolerance of 0 defers nothing, so there only the stored 0 itself can keep it out.
    for (double tolerance : {1e-10, 0.0}) {
      SCOPED_TRACE(tolerance);
      Basis b;
      b.a.num_col_ = 2;
      b.a.num_row_ = 2;
      b.a.start_ = {0, 1, 3};
      b.a.index_ = {0, 0, 1};
      b.a.value_ = {0.0, 1.0, 1.0};
      b.basic = {0, 1};
      ZErevor f;
      f.setup(b.a, b.basic, 0.1, tolerance, 0, nullptr);
      EXPECT_EQ(f.build(), 1);
      ASSERT_EQ(f.var_with_no_pivot.size(), 1u);
      EXPECT_EQ(f.var_with_no_pivot[0], 0);
      std::mt19937 rng(7);
      checkSolves(f, b, rng, 1e-12);  // on the repaired basis
    }
  }
  {
    // The fill counter starts at the entries of U; the limit depends on the update method.
    vavo::HgSparseMatrix a = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    struct Case {
      int method, limit;
    };
    // A dense 3 x 3 basis: 3 entries in L and 3 in U besides the pivots.
    for (const Case& c : {Case{vavo::kUpdateMethodFt, 12}, Case{vavo::kUpdateMethodPf, 15},
                          Case{vavo::kUpdateMethodMpf, 12}, Case{vavo::kUpdateMethodApf, 12}}) {
      std::vector<int> basic = {0, 1, 2};
      ZErevor f;
      f.setup(a.num_col_, a.num_row_, a.start_.data(), a.index_.data(), a.value_.data(), basic.data(), 0.1, 1e-10, 0,
              nullptr, true, c.method);
      ASSERT_EQ(f.build(), 0);
      ASSERT_EQ(f.l_index.size(), 3u);
      ASSERT_EQ(f.u_index.size(), 3u);
      EXPECT_EQ(f.update_fill_total, 3) << c.method;
      EXPECT_EQ(f.update_fill_limit, c.limit) << c.method;
    }
  }
  {
    // A time limit of zero stops a non-empty kernel at its first iteration.
    vavo::HgSparseMatrix a = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    std::vector<int> basic = {0, 1, 2};
    ZErevor f;
    f.setup(a, basic, 0.1, 1e-10, 0, nullptr);
    f.setTimeLimit(0);
    EXPECT_EQ(f.build(), vavo::kBuildKernelFailed);
    EXPECT_FALSE(f.refactor_info.use);
    f.setTimeLimit(-1);
    EXPECT_EQ(f.build(), 0);
  }
}

// Random small bases of every structure (logicals, repeated logicals, unit and singleton columns,
// dense blocks, tiny entries, dependent columns): the deficiency equals the dense rank gap, the
// repaired basis is regular and solves, and a replay of a full-rank build reproduces its solves.
TEST(VavoLu, RandomSmallBasesAgainstDenseRank) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> val(-3, 3);
  for (int trial = 0; trial < 400; trial++) {
    const int m = 1 + static_cast<int>(rng() % 7);
    const int n = m + static_cast<int>(rng() % 4);
    std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
    for (int j = 0; j < n; j++) {
      const int kind = static_cast<int>(rng() % 6);
      if (kind == 0) {
        rows[rng() % m][j] = 1.0;
      } else if (kind == 1 && j > 0) {
        const double s = val(rng);
        for (int i = 0; i < m; i++) rows[i][j] = s * rows[i][j - 1];  // dependent on the column before
      } else {
        for (int i = 0; i < m; i++)
          if (rng() % 3 == 0) rows[i][j] = rng() % 9 == 0 ? 1e-13 : std::round(val(rng) * 4) / 4;
      }
    }
    vavo::HgSparseMatrix a = fromRows(rows);
    Basis b;
    b.a = a;
    for (int k = 0; k < m; k++) b.basic.push_back(static_cast<int>(rng() % (n + m)));
    const std::vector<int> given = b.basic;
    ZErevor f;
    setupFactor(f, b);
    const int deficiency = f.build();
    // Drop the tiny entries for the rank: the factor treats them as singular.
    vavo::HgSparseMatrix clean = a;
    for (double& v : clean.value_)
      if (std::fabs(v) < 1e-10) v = 0;
    const int rank = vavo_test::dense_rank(vavo_test::dense_basis(clean, given), 1e-9);
    SCOPED_TRACE(trial);
    EXPECT_EQ(deficiency, m - rank);
    EXPECT_EQ(vavo_test::dense_rank(vavo_test::dense_basis(a, b.basic), 1e-12), m);
    checkSolves(f, b, rng, 1e-9);
    if (deficiency == 0) {
      ASSERT_FALSE(f.refactor_info.use);
      f.refactor_info.use = true;
      ASSERT_EQ(f.build(), 0);
      checkSolves(f, b, rng, 1e-9);
    }
  }
}

}  // namespace vavo_lu_test
