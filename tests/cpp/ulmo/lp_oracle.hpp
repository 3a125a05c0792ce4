#pragma once
// Independent answers for small LPs: glpsol --exact as a black box (rational arithmetic) and,
// where glpsol is not installed, the enumeration of all vertices of a boxed model. Also the
// random models of the property tests, well or badly scaled. Shared by the tests and bench/ulmo.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/lp_storage.hpp"

namespace lp_oracle {

constexpr double inf = std::numeric_limits<double>::infinity();

// min cost^T x with row_lo <= A x <= row_up and col_lo <= x <= col_up (minimising).
struct model {
  int32_t rows = 0;
  int32_t cols = 0;
  struct cell { int32_t row, col; double value; };
  std::vector<cell> cells;
  std::vector<double> cost, col_lo, col_up, row_lo, row_up;
};

enum class verdict { optimal, infeasible, unbounded, unknown };

inline const char* verdict_word(verdict v) {
  switch (v) {
    case verdict::optimal: return "optimal";
    case verdict::infeasible: return "infeasible";
    case verdict::unbounded: return "unbounded";
    default: return "unknown";
  }
}

struct answer {
  verdict v = verdict::unknown;
  double objective = 0.0;
};

inline double storage_inf(double v) {
  if (v >= zr::lp::c_infinity) return inf;
  if (v <= -zr::lp::c_infinity) return -inf;
  return v;
}

// A minimising copy of a storage's linear part.
inline model from_storage(const zr::lp::lp_storage& s) {
  model m;
  m.rows = static_cast<int32_t>(s.get_row_count());
  m.cols = static_cast<int32_t>(s.get_col_count());
  const double sense = s.get_maximization() ? -1.0 : 1.0;
  for (int32_t j = 0; j < m.cols; ++j) {
    m.cost.push_back(sense * s.get_objective_coef(j));
    m.col_lo.push_back(storage_inf(s.get_lower_var_bound(j)));
    m.col_up.push_back(storage_inf(s.get_upper_var_bound(j)));
  }
  for (int32_t i = 0; i < m.rows; ++i) {
    m.row_lo.push_back(storage_inf(s.get_row_left_border(i)));
    m.row_up.push_back(storage_inf(s.get_row_right_border(i)));
  }
  for (const auto& c : s.get_cells())
    m.cells.push_back({static_cast<int32_t>(c.row), static_cast<int32_t>(c.col), c.value});
  return m;
}

inline std::shared_ptr<zr::lp::lp_storage> to_storage(const model& m) {
  auto s = std::make_shared<zr::lp::lp_storage>();
  auto border = [](double v) { return std::isinf(v) ? (v > 0 ? zr::lp::c_infinity : -zr::lp::c_infinity) : v; };
  for (int32_t j = 0; j < m.cols; ++j) {
    s->add_var(("x" + std::to_string(j)).c_str());
    s->set_var_bound_info(j, border(m.col_lo[j]), border(m.col_up[j]));
  }
  for (int32_t i = 0; i < m.rows; ++i) {
    const bool lo = std::isfinite(m.row_lo[i]), up = std::isfinite(m.row_up[i]);
    const auto t = lo && up && m.row_lo[i] == m.row_up[i] ? zr::lp::ineq_type::equality
                   : lo && !up                              ? zr::lp::ineq_type::greater_equal
                                                            : zr::lp::ineq_type::less_equal;
    s->add_row(("r" + std::to_string(i)).c_str(), t, border(m.row_lo[i]), border(m.row_up[i]));
  }
  for (const auto& c : m.cells) s->add_cell(c.row, c.col, c.value);
  s->update_objective_size(m.cols);
  for (int32_t j = 0; j < m.cols; ++j) s->add_objective_item(j, m.cost[j]);
  return s;
}

inline std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Free MPS text; every number written so that it reads back as the same double. A row with
// two different finite borders gets a range (hi - lo, rounded).
inline std::string to_free_mps(const model& m) {
  std::ostringstream o;
  o << "NAME model\nROWS\n N obj\n";
  for (int32_t i = 0; i < m.rows; ++i) {
    const bool lo = std::isfinite(m.row_lo[i]), up = std::isfinite(m.row_up[i]);
    o << ' ' << (lo && up ? (m.row_lo[i] == m.row_up[i] ? 'E' : 'L') : lo ? 'G' : up ? 'L' : 'N') << " R" << i << '\n';
  }
  o << "COLUMNS\n";
  std::vector<std::vector<std::pair<int32_t, double>>> by_col(m.cols);
  for (const auto& c : m.cells) by_col[c.col].push_back({c.row, c.value});
  for (int32_t j = 0; j < m.cols; ++j) {
    o << " C" << j << " obj " << num(m.cost[j]) << '\n';
    for (const auto& [i, v] : by_col[j]) o << " C" << j << " R" << i << ' ' << num(v) << '\n';
  }
  o << "RHS\n";
  for (int32_t i = 0; i < m.rows; ++i) {
    const double b = std::isfinite(m.row_up[i]) ? m.row_up[i] : m.row_lo[i];
    if (std::isfinite(b)) o << " RHS R" << i << ' ' << num(b) << '\n';
  }
  o << "RANGES\n";
  for (int32_t i = 0; i < m.rows; ++i)
    if (std::isfinite(m.row_lo[i]) && std::isfinite(m.row_up[i]) && m.row_lo[i] != m.row_up[i])
      o << " RNG R" << i << ' ' << num(m.row_up[i] - m.row_lo[i]) << '\n';
  o << "BOUNDS\n";
  for (int32_t j = 0; j < m.cols; ++j) {
    const double l = m.col_lo[j], u = m.col_up[j];
    if (l == u) {
      o << " FX BND C" << j << ' ' << num(l) << '\n';
      continue;
    }
    if (std::isinf(l) && std::isinf(u)) {
      o << " FR BND C" << j << '\n';
      continue;
    }
    if (std::isinf(l)) o << " MI BND C" << j << '\n';
    else o << " LO BND C" << j << ' ' << num(l) << '\n';
    if (std::isfinite(u)) o << " UP BND C" << j << ' ' << num(u) << '\n';
  }
  o << "ENDATA\n";
  return o.str();
}

inline bool glpsol_available() {
  static const bool found = std::system("command -v glpsol >/dev/null 2>&1") == 0;
  return found;
}

// glpsol --exact on the model (files in dir, named by tag). The verdict is unknown when glpsol
// does not run or gives no solution.
inline answer glpsol_exact(const model& m, const std::filesystem::path& dir, const std::string& tag,
                          const char* how = "--exact") {
  const std::string mps = (dir / (tag + ".mps")).string(), sol = (dir / (tag + ".sol")).string();
  std::ofstream(mps) << to_free_mps(m);
  std::filesystem::remove(sol);
  const std::string cmd = "timeout 20 glpsol --freemps '" + mps + "' " + how + " -w '" + sol + "' 2>&1";
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (std::fread(buf, 1, sizeof buf, p) > 0) {
    }
    ::pclose(p);
  }
  answer a;
  std::ifstream in(sol);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("s bas ", 0) != 0) continue;
    std::istringstream ls(line.substr(6));
    int64_t r = 0, c = 0;
    std::string pst, dst;
    double obj = 0.0;
    ls >> r >> c >> pst >> dst >> obj;
    if (pst == "n") a.v = verdict::infeasible;
    else if (pst == "f" && dst == "n") a.v = verdict::unbounded;
    else if (pst == "f" && dst == "f") {
      a.v = verdict::optimal;
      a.objective = obj;
    }
  }
  std::filesystem::remove(mps);
  std::filesystem::remove(sol);
  return a;
}

// Every vertex of a boxed model with at most 5 columns: each column at a bound or basic, as
// many active rows as basic columns (equality rows always active); the best feasible vertex
// is the optimum, none means infeasible. Long double elimination with tolerances of 1e-12
// relative (below).
inline answer enumerate_vertices(const model& m) {
  using real = long double;
  const int32_t n = m.cols, r = m.rows;
  std::vector<std::vector<real>> a(r, std::vector<real>(n, 0.0L));
  for (const auto& c : m.cells) a[c.row][c.col] += c.value;
  // Tolerances relative to the magnitudes at stake, so that scaling changes nothing: a bound
  // allows 1e-12 of itself or of a thousandth of the column's range, a border 1e-12 of itself
  // or of the sum of |a_ij x_j| at the vertex.
  auto fits = [](real v, double lo, double up, real scale) {
    const real tl = 1e-12L * std::max<real>(std::fabs(static_cast<real>(lo)), scale);
    const real tu = 1e-12L * std::max<real>(std::fabs(static_cast<real>(up)), scale);
    return v >= lo - tl && v <= up + tu;
  };
  answer best;
  best.v = verdict::infeasible;
  std::vector<int> state(n, 0);  // 0 lower, 1 upper, 2 basic
  int64_t col_cases = 1;
  for (int32_t j = 0; j < n; ++j) col_cases *= 3;
  for (int64_t cc = 0; cc < col_cases; ++cc) {
    int64_t t = cc;
    std::vector<int32_t> basic;
    std::vector<real> x(n, 0.0L);
    for (int32_t j = 0; j < n; ++j) {
      state[j] = static_cast<int>(t % 3);
      t /= 3;
      if (state[j] == 2) basic.push_back(j);
      else x[j] = state[j] == 0 ? m.col_lo[j] : m.col_up[j];
    }
    const int32_t k = static_cast<int32_t>(basic.size());
    for (int64_t rm = 0; rm < (int64_t(1) << r); ++rm) {
      std::vector<int32_t> act;
      bool skip = false;
      for (int32_t i = 0; i < r; ++i) {
        const bool on = (rm >> i) & 1;
        if (!on && m.row_lo[i] == m.row_up[i]) skip = true;
        if (on) act.push_back(i);
      }
      if (skip || static_cast<int32_t>(act.size()) != k) continue;
      // Active row i at a border b: sum over basic j of a_ij x_j = b - (non-basic part).
      // Each active inequality row is tried at each finite border.
      for (int64_t side = 0; side < (int64_t(1) << k); ++side) {
        std::vector<std::vector<real>> g(k, std::vector<real>(k + 1, 0.0L));
        bool bad = false;
        for (int32_t e = 0; e < k && !bad; ++e) {
          const int32_t i = act[e];
          const double b = m.row_lo[i] == m.row_up[i] ? m.row_lo[i] : (((side >> e) & 1) ? m.row_up[i] : m.row_lo[i]);
          if (!std::isfinite(b) || (m.row_lo[i] == m.row_up[i] && ((side >> e) & 1))) bad = true;
          real rhs = b;
          for (int32_t j = 0; j < n; ++j)
            if (state[j] != 2) rhs -= a[i][j] * x[j];
          for (int32_t f = 0; f < k; ++f) g[e][f] = a[i][basic[f]];
          g[e][k] = rhs;
        }
        if (bad) continue;
        // Gaussian elimination with partial pivoting.
        for (int32_t c = 0; c < k && !bad; ++c) {
          int32_t p = c;
          for (int32_t e = c + 1; e < k; ++e)
            if (std::fabs(g[e][c]) > std::fabs(g[p][c])) p = e;
          real scale = 0.0L;
          for (int32_t e = c; e < k; ++e) scale = std::max(scale, std::fabs(g[e][c]));
          if (scale == 0.0L || std::fabs(g[p][c]) <= 1e-14L * scale) {
            bad = true;
            break;
          }
          std::swap(g[p], g[c]);
          for (int32_t e = 0; e < k; ++e) {
            if (e == c || g[e][c] == 0.0L) continue;
            const real f = g[e][c] / g[c][c];
            for (int32_t h = c; h <= k; ++h) g[e][h] -= f * g[c][h];
          }
        }
        if (bad) continue;
        for (int32_t f = 0; f < k; ++f) x[basic[f]] = g[f][k] / g[f][f];
        bool feasible = true;
        for (int32_t j = 0; j < n && feasible; ++j)
          feasible = fits(x[j], m.col_lo[j], m.col_up[j], 1e-3L * (static_cast<real>(m.col_up[j]) - m.col_lo[j]));
        for (int32_t i = 0; i < r && feasible; ++i) {
          real s = 0.0L, terms = 0.0L;
          for (int32_t j = 0; j < n; ++j) {
            s += a[i][j] * x[j];
            terms += std::fabs(a[i][j] * x[j]);
          }
          feasible = fits(s, m.row_lo[i], m.row_up[i], terms);
        }
        if (!feasible) continue;
        real obj = 0.0L;
        for (int32_t j = 0; j < n; ++j) obj += m.cost[j] * x[j];
        if (best.v != verdict::optimal || obj < best.objective) {
          best.v = verdict::optimal;
          best.objective = static_cast<double>(obj);
        }
      }
    }
  }
  return best;
}

// The model with every finite bound and border moved outwards (relax) or inwards by
// delta * max(1, |b|); inwards only where the box or range stays non-empty.
inline model perturbed(const model& m, double delta, bool relax) {
  model p = m;
  auto move = [&](double& lo, double& up) {
    if (lo == up) {
      if (relax) {
        lo -= delta * std::max(1.0, std::fabs(lo));
        up += delta * std::max(1.0, std::fabs(up));
      }
      return;
    }
    const double dl = std::isfinite(lo) ? delta * std::max(1.0, std::fabs(lo)) : 0.0;
    const double du = std::isfinite(up) ? delta * std::max(1.0, std::fabs(up)) : 0.0;
    if (relax) {
      lo -= dl;
      up += du;
    } else if (up - lo > dl + du) {
      lo += dl;
      up -= du;
    }
  };
  for (int32_t j = 0; j < p.cols; ++j) move(p.col_lo[j], p.col_up[j]);
  for (int32_t i = 0; i < p.rows; ++i) move(p.row_lo[i], p.row_up[i]);
  return p;
}

// The reference answer: glpsol --exact when installed, else the vertex enumeration.
inline answer reference(const model& m, const std::filesystem::path& dir, const std::string& tag) {
  return glpsol_available() ? glpsol_exact(m, dir, tag) : enumerate_vertices(m);
}

// How a random model is scaled.
enum class scaling { none, one_cell_per_row, rows, columns, bounds, all };
inline constexpr int scaling_count = 6;

inline const char* scaling_word(scaling s) {
  constexpr std::array<const char*, scaling_count> w = {"none", "one cell per row", "rows", "columns", "bounds", "all"};
  return w[static_cast<int>(s)];
}

// A random boxed LP with 2..max_cols columns and 1..max_rows rows, built in integers around
// an integer point strictly inside the boxes, so that it is feasible exactly; about one in ten
// gets a row beyond the reach of the boxes (infeasible). Badly scaled variants multiply one
// cell per row by 10^3..10^9, whole rows or columns by 10^1..10^9 or 2^-10..2^-30, or widen
// boxes to 10^3..10^9; the point stays inside every box, so the variants stay feasible.
inline model random_model(std::mt19937_64& rng, scaling how, int32_t max_cols, int32_t max_rows) {
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  auto coin = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; };
  const bool all = how == scaling::all;
  // Alone a scaling spans up to nine decades; together each takes up to four.
  const int64_t decades = all ? 4 : 9;
  auto big_or_small = [&]() {
    return coin(0.5) ? std::pow(10.0, static_cast<double>(pick(1, decades)))
                     : std::ldexp(1.0, -static_cast<int>(pick(4, decades * 10 / 3)));
  };
  model m;
  m.cols = static_cast<int32_t>(pick(2, max_cols));
  m.rows = static_cast<int32_t>(pick(1, max_rows));
  std::vector<double> x0(m.cols);
  for (int32_t j = 0; j < m.cols; ++j) {
    double l = static_cast<double>(pick(-10, 0));
    double u = l + static_cast<double>(pick(2, 20));
    x0[j] = static_cast<double>(pick(static_cast<int64_t>(l) + 1, static_cast<int64_t>(u) - 1));
    if ((how == scaling::bounds || all) && coin(0.5)) {
      const double w = std::pow(10.0, static_cast<double>(pick(3, decades == 9 ? 9 : 6)));
      if (coin(0.5)) l = -w;
      if (coin(0.5)) u = w;
    }
    m.col_lo.push_back(l);
    m.col_up.push_back(u);
    m.cost.push_back(static_cast<double>(pick(-9, 9)));
  }
  std::vector<std::vector<double>> a(m.rows, std::vector<double>(m.cols, 0.0));
  for (int32_t i = 0; i < m.rows; ++i) {
    for (int32_t j = 0; j < m.cols; ++j)
      if (coin(0.6)) a[i][j] = static_cast<double>(pick(1, 9)) * (coin(0.5) ? 1.0 : -1.0);
    const int32_t j0 = static_cast<int32_t>(pick(0, m.cols - 1));
    if (a[i][j0] == 0.0) a[i][j0] = static_cast<double>(pick(1, 9));
    if (how == scaling::one_cell_per_row || all) {
      int32_t j = static_cast<int32_t>(pick(0, m.cols - 1));
      while (a[i][j] == 0.0) j = (j + 1) % m.cols;
      a[i][j] *= std::pow(10.0, static_cast<double>(pick(3, decades == 9 ? 9 : 6)));
    }
  }
  for (int32_t i = 0; i < m.rows; ++i) {
    double act = 0.0;  // exact: integers below 2^53
    for (int32_t j = 0; j < m.cols; ++j) act += a[i][j] * x0[j];
    const double slack = static_cast<double>(pick(0, 5));
    switch (pick(0, 2)) {
      case 0: m.row_lo.push_back(-inf); m.row_up.push_back(act + slack); break;
      case 1: m.row_lo.push_back(act - slack); m.row_up.push_back(inf); break;
      default: m.row_lo.push_back(act); m.row_up.push_back(act); break;
    }
  }
  if (coin(0.1)) {
    // A row that asks for more than its largest activity over the boxes.
    const int32_t i = static_cast<int32_t>(pick(0, m.rows - 1));
    double top = 0.0;
    for (int32_t j = 0; j < m.cols; ++j) top += std::max(a[i][j] * m.col_lo[j], a[i][j] * m.col_up[j]);
    m.row_lo[i] = top + std::max(static_cast<double>(pick(1, 3)), 1e-5 * std::fabs(top));
    m.row_up[i] = inf;
  }
  if (how == scaling::rows || all)
    for (int32_t i = 0; i < m.rows; ++i) {
      if (!coin(0.5)) continue;
      const double s = big_or_small();
      for (double& v : a[i]) v *= s;
      m.row_lo[i] *= s;
      m.row_up[i] *= s;
    }
  if (how == scaling::columns || all)
    for (int32_t j = 0; j < m.cols; ++j) {
      if (!coin(0.5)) continue;
      const double s = big_or_small();  // x_j = s * y_j
      for (auto& row : a) row[j] *= s;
      m.cost[j] *= s;
      m.col_lo[j] /= s;
      m.col_up[j] /= s;
    }
  for (int32_t i = 0; i < m.rows; ++i)
    for (int32_t j = 0; j < m.cols; ++j)
      if (a[i][j] != 0.0) m.cells.push_back({i, j, a[i][j]});
  return m;
}

// Whether a status (30, 20 or 22) and objective are right for some model within delta of m:
// an infeasible verdict needs the relaxed model infeasible; an optimum must lie between the
// optima of the relaxed and the tightened model. Empty when right, else the reason.
inline std::string wrong_within(const model& m, int status, double objective, double delta,
                                const std::filesystem::path& dir) {
  const answer lo = reference(perturbed(m, delta, true), dir, "relaxed");
  if (status == 20) return lo.v == verdict::infeasible ? "" : std::string("relaxed model is ") + verdict_word(lo.v);
  if (status == 22) return lo.v == verdict::unbounded ? "" : std::string("relaxed model is ") + verdict_word(lo.v);
  if (status != 30) return "status " + std::to_string(status);
  if (lo.v != verdict::optimal) return std::string("relaxed model is ") + verdict_word(lo.v);
  const double slack = 1e-9 * std::max(1.0, std::fabs(objective));
  if (objective < lo.objective - slack) return "below the relaxed optimum " + num(lo.objective);
  const answer hi = reference(perturbed(m, delta, false), dir, "tightened");
  if (hi.v == verdict::optimal && objective > hi.objective + slack) return "above the tightened optimum " + num(hi.objective);
  return "";
}

// Objectives agree when within 1e-6 relative (of at least 1).
inline bool same_objective(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

inline bool agrees(const answer& ref, int status, double objective) {
  switch (ref.v) {
    case verdict::optimal: return status == 30 && same_objective(objective, ref.objective);
    case verdict::infeasible: return status == 20;
    case verdict::unbounded: return status == 22;
    default: return false;
  }
}

// How a solver's answer compares with the reference.
enum class judgement {
  same,        // the reference's status (and objective)
  glitch,      // glpsol --exact disagrees, the vertex enumeration agrees with the answer
  within,      // right for a model whose bounds and borders moved by at most 1e-9 relative
  unverified,  // 101: no answer passed the solver's own check
  wrong
};
inline constexpr int judgement_count = 5;

inline const char* judgement_word(judgement j) {
  constexpr std::array<const char*, judgement_count> w = {"same", "glitch", "within 1e-9", "unverified", "wrong"};
  return w[static_cast<int>(j)];
}

// Judges an answer (status 30, 20, 22 or 101) against the reference of the model; why
// receives the reason of a wrong one. The second look by vertex enumeration needs at most
// five columns.
inline judgement judge(const model& m, const answer& ref, int status, double objective,
                       const std::filesystem::path& dir, std::string& why) {
  if (agrees(ref, status, objective)) return judgement::same;
  if (status == 101) return judgement::unverified;
  if (glpsol_available() && m.cols <= 5 && agrees(enumerate_vertices(m), status, objective)) return judgement::glitch;
  why = wrong_within(m, status, objective, 1e-9, dir);
  return why.empty() ? judgement::within : judgement::wrong;
}

}  // namespace lp_oracle
