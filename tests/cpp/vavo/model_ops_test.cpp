// Operations on VAVO's model records checked against brute force: index-collection walks and row
// and column deletion, raw matrix checks, Hessian normal form and products, names and file types,
// value distributions and small numeric helpers, compensated activities, and starting a solve from a
// useful basis that is not square.
#include <random>
#include <string>
#include <unordered_map>

#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/util/HgUtils.hpp"
#include "vavo_test_util.hpp"
#include "../framework/test_support.hpp"
#include "framework/global_root.hpp"

namespace vavo_model_ops_test {

namespace {

using vavo::HgIndexCollection;

// Dense picture of a column-wise matrix.
std::vector<std::vector<double>> dense(const vavo::HgSparseMatrix& a) {
  std::vector<std::vector<double>> d(a.num_row_, std::vector<double>(a.num_col_, 0.0));
  for (int j = 0; j < a.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) d[a.index_[e]][j] += a.value_[e];
  return d;
}

vavo::HgLp randomLp(std::mt19937& rng, int m, int n) {
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  std::uniform_real_distribution<double> u(-3, 3);
  for (int j = 0; j < n; j++) {
    lp.col_cost_.push_back(u(rng));
    lp.col_lower_.push_back(-j);
    lp.col_upper_.push_back(j + 1);
    lp.col_names_.push_back("c" + std::to_string(j));
    lp.integrality_.push_back(j % 2 ? vavo::HgVarType::kInteger : vavo::HgVarType::kContinuous);
  }
  for (int i = 0; i < m; i++) {
    lp.row_lower_.push_back(-10 - i);
    lp.row_upper_.push_back(10 + i);
    lp.row_names_.push_back("r" + std::to_string(i));
  }
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = m;
  lp.a_matrix_.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < m; i++)
      if (rng() % 3 == 0) {
        lp.a_matrix_.index_.push_back(i);
        lp.a_matrix_.value_.push_back(u(rng));
      }
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  }
  return lp;
}

TEST(VavoModelOps, IndexCollectionsWalkTheirRuns) {
  HgIndexCollection set;
  const int entries[] = {2, 3, 7};
  ASSERT_EQ(vavo::create(set, 3, entries, 10), 0);
  int of, ot, inf_, it = -1, cur = 0;
  vavo::updateOutInIndex(set, of, ot, inf_, it, cur);
  EXPECT_EQ((std::vector<int>{of, ot, inf_, it}), (std::vector<int>{2, 3, 4, 6}));
  vavo::updateOutInIndex(set, of, ot, inf_, it, cur);
  EXPECT_EQ((std::vector<int>{of, ot, inf_, it}), (std::vector<int>{7, 7, 8, 9}));
  HgIndexCollection mask;
  const int m[] = {0, 1, 1, 0};
  ASSERT_EQ(vavo::create(mask, m, 4), 0);
  it = -1;
  vavo::updateOutInIndex(mask, of, ot, inf_, it, cur);
  EXPECT_EQ((std::vector<int>{of, ot, inf_, it}), (std::vector<int>{0, -1, 0, 0}));
  vavo::updateOutInIndex(mask, of, ot, inf_, it, cur);
  EXPECT_EQ((std::vector<int>{of, ot, inf_, it}), (std::vector<int>{1, 2, 3, 3}));
  // Creation codes.
  HgIndexCollection c;
  EXPECT_EQ(vavo::create(c, 0, 9, 10), 0);
  EXPECT_EQ(vavo::create(HgIndexCollection() = c, 0, 10, 10), 1);
  HgIndexCollection e;
  EXPECT_EQ(vavo::create(e, 5, 4, 10), 0);
  EXPECT_EQ(vavo::dataSize(e), 0);
  const int dup[] = {1, 3, 3}, neg[] = {-2, 0};
  HgIndexCollection d1, d2, d3;
  EXPECT_EQ(vavo::create(d1, 3, dup, 10), 3);
  EXPECT_EQ(vavo::create(d2, 2, neg, 10), -1);
  EXPECT_EQ(vavo::create(d3, 0, nullptr, 0), 0);
  EXPECT_FALSE(vavo::ok(HgIndexCollection()));
}

TEST(VavoModelOps, DeletingRowsAndColumnsMatchesBruteForce) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; trial++) {
    const int m = 1 + rng() % 6, n = 1 + rng() % 6;
    const vavo::HgLp original = randomLp(rng, m, n);
    for (int kind = 0; kind < 3; kind++) {
      for (bool rows : {false, true}) {
        const int dim = rows ? m : n;
        std::vector<int> mask(dim, 0);
        HgIndexCollection collection;
        if (kind == 0) {
          const int from = rng() % dim, to = from + rng() % (dim - from + 1) - 1;
          ASSERT_EQ(vavo::create(collection, from, to, dim), 0);
          for (int k = from; k <= to; k++) mask[k] = 1;
        } else {
          for (int& x : mask) x = rng() % 2;
          std::vector<int> set;
          for (int k = 0; k < dim; k++)
            if (mask[k]) set.push_back(k);
          if (kind == 1)
            ASSERT_EQ(vavo::create(collection, static_cast<int>(set.size()), set.data(), dim), 0);
          else
            ASSERT_EQ(vavo::create(collection, mask.data(), dim), 0);
        }
        vavo::HgLp lp = original;
        if (rows)
          lp.deleteRows(collection);
        else
          lp.deleteCols(collection);
        const auto before = dense(original.a_matrix_), after = dense(lp.a_matrix_);
        std::vector<int> kept;
        for (int k = 0; k < dim; k++)
          if (!mask[k] || (kind == 1 && collection.set_num_entries_ == 0)) kept.push_back(k);
        const int nk = static_cast<int>(kept.size());
        ASSERT_EQ(rows ? lp.num_row_ : lp.num_col_, nk);
        ASSERT_EQ(rows ? lp.a_matrix_.num_row_ : lp.a_matrix_.num_col_, nk);
        for (int k = 0; k < nk; k++) {
          if (rows) {
            EXPECT_EQ(lp.row_lower_[k], original.row_lower_[kept[k]]);
            EXPECT_EQ(lp.row_names_[k], original.row_names_[kept[k]]);
            EXPECT_EQ(after[k], before[kept[k]]);
          } else {
            EXPECT_EQ(lp.col_cost_[k], original.col_cost_[kept[k]]);
            EXPECT_EQ(lp.col_names_[k], original.col_names_[kept[k]]);
            EXPECT_EQ(lp.integrality_[k], original.integrality_[kept[k]]);
            for (int i = 0; i < m; i++) EXPECT_EQ(after[i][k], before[i][kept[k]]);
          }
        }
      }
    }
  }
  // Empty name and type vectors stay empty.
  vavo::HgLp lp = randomLp(rng, 3, 4);
  lp.col_names_.clear();
  lp.integrality_.clear();
  HgIndexCollection first;
  vavo::create(first, 0, 0, 4);
  lp.deleteCols(first);
  EXPECT_EQ(lp.num_col_, 3);
  EXPECT_TRUE(lp.col_names_.empty());
  EXPECT_TRUE(lp.integrality_.empty());
}

TEST(VavoModelOps, RawMatrixChecks) {
  vavo::HgOptions options;
  struct Case {
    std::vector<int> start, index;
    std::vector<double> value;
    bool sum;
    vavo::HgStatus status;
    int nnz_after;
  };
  const std::vector<Case> cases = {
      {{0, 2}, {3, 3}, {1, 2}, true, vavo::HgStatus::Ok, 1},                 // duplicates summed
      {{0, 2}, {3, 3}, {1, 2}, false, vavo::HgStatus::Error, -1},            // duplicates refused
      {{0, 3}, {0, 1, 2}, {1e-10, 1e-9, 0}, false, vavo::HgStatus::Warning, 0},  // small values dropped
      {{0, 1}, {0}, {1e15}, false, vavo::HgStatus::Error, 1},                // large value kept, error
      {{0, 1}, {0}, {0}, false, vavo::HgStatus::Ok, 0},                      // exact zero dropped silently
      {{1, 1}, {0}, {1}, false, vavo::HgStatus::Error, -1},                  // start not 0
      {{0, 1}, {5}, {1}, false, vavo::HgStatus::Error, -1},                  // index out of range
      {{0, 1}, {0}, {std::nan("")}, false, vavo::HgStatus::Error, -1},       // NaN refused
  };
  for (size_t k = 0; k < cases.size(); k++) {
    SCOPED_TRACE(k);
    Case c = cases[k];
    EXPECT_EQ(vavo::assessMatrix(options.log_options, "T", 4, 1, c.start, c.index, c.value, 1e-9, 1e15, c.sum),
              c.status);
    if (c.nnz_after >= 0) {
      EXPECT_EQ(c.start[1], c.nnz_after);
    }
  }
  std::vector<int> start(1, 0), index;
  std::vector<double> value;
  EXPECT_EQ(vavo::assessMatrixDimensions(options.log_options, -1, false, start, start, index, value),
            vavo::HgStatus::Error);
  EXPECT_EQ(vavo::assessMatrixDimensions(options.log_options, 1, false, start, start, index, value),
            vavo::HgStatus::Error);
  // A negative vector dimension is refused before the per-index work arrays are sized by it.
  std::vector<int> one_start = {0, 1}, one_index = {0};
  std::vector<double> one_value = {1};
  EXPECT_EQ(vavo::assessMatrix(options.log_options, "T", -1, 1, one_start, one_index, one_value, 1e-9, 1e15, false),
            vavo::HgStatus::Error);
}

TEST(VavoModelOps, StartChecksNameTheFirstBadStart) {
  zr::global_root root(nullptr);
  root.init();
  vavo::HgOptions options;
  options.output_flag = true;
  options.log_to_console = true;
  struct Case {
    std::vector<int> start;
    const char* text;  // nullptr: the starts are fine
  };
  const std::vector<Case> cases = {
      {{0, 5, 3}, "Matrix start[1] = 5 > 3 = number of nonzeros"},
      {{0, 2, 1, 3}, "Matrix start[2] = 1 < 2 = start[1]"},
      {{1, 1, 1}, "Matrix start[0] = 1, not 0"},
      {{0, 0, 3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.size());
    vavo::HgSparseMatrix a;
    a.num_col_ = static_cast<int>(c.start.size()) - 1;
    a.num_row_ = 4;
    a.start_ = c.start;
    a.index_.assign(5, 0);
    a.value_.assign(5, 1.0);
    log_capture cap;
    const vavo::HgStatus status = a.assessStart(options.log_options);
    const std::string log = cap.take();
    if (c.text == nullptr) {
      EXPECT_EQ(status, vavo::HgStatus::Ok) << log;
    } else {
      EXPECT_EQ(status, vavo::HgStatus::Error);
      EXPECT_NE(log.find(c.text), std::string::npos) << log;
    }
  }
  // Starts that the stored arrays cannot back: the index check after this one and every solve
  // would read past the start, index and value arrays.
  struct Short {
    std::vector<int> start;
    int num_col, entries;
    const char* text;
  };
  for (const Short& c : {Short{{0, 1}, 2, 5, "Matrix start vector has 2 entries, not 3"},
                         Short{{0, 1, 3}, 2, 2, "Matrix has 3 entries but index and value hold 2 and 2"}}) {
    SCOPED_TRACE(c.text);
    vavo::HgSparseMatrix a;
    a.num_col_ = c.num_col;
    a.num_row_ = 4;
    a.start_ = c.start;
    a.index_.assign(c.entries, 0);
    a.value_.assign(c.entries, 1.0);
    log_capture cap;
    EXPECT_EQ(a.assessStart(options.log_options), vavo::HgStatus::Error);
    const std::string log = cap.take();
    EXPECT_NE(log.find(c.text), std::string::npos) << log;
  }
}

// Column and row scaling: each factor is the power of two nearest the reciprocal of the line's
// largest magnitude, its exponent the natural-log quotient rounded half up, kept within 2^-20..2^20.
TEST(VavoModelOps, ScaleFactorsFollowTheLargestMagnitude) {
  // 0.70710678118654757 is 1/sqrt(2) to the last bit: the exponent of its reciprocal sits on the half.
  const std::vector<double> largest = {3, 0.75, 0.7, 1e-12, 1e12, 0, 0.70710678118654757};
  const std::vector<double> expected = {0.25, 1, 2, 1048576, 9.5367431640625e-07, 1, 2};
  const int n = static_cast<int>(largest.size());
  // Line k holds its largest magnitude and, but for the all-zero line, a second entry half as large.
  auto lines = [&](vavo::HgSparseMatrix& a) {
    a.start_.assign(1, 0);
    for (int k = 0; k < n; k++) {
      if (largest[k] > 0) {
        a.index_.push_back(0);
        a.value_.push_back(-largest[k] / 2);
        a.index_.push_back(1);
        a.value_.push_back(largest[k]);
      }
      a.start_.push_back(static_cast<int>(a.index_.size()));
    }
  };
  vavo::HgSparseMatrix cols;
  cols.num_col_ = n;
  cols.num_row_ = 2;
  lines(cols);
  const vavo::HgSparseMatrix unscaled = cols;
  std::vector<double> scale(n, -1);
  cols.considerColScaling(20, scale.data());
  EXPECT_EQ(scale, expected);
  for (int k = 0; k < n; k++)
    for (int e = cols.start_[k]; e < cols.start_[k + 1]; e++) EXPECT_EQ(cols.value_[e], unscaled.value_[e] * expected[k]);
  vavo::HgSparseMatrix rows;
  rows.format_ = vavo::MatrixFormat::kRowwise;
  rows.num_col_ = 2;
  rows.num_row_ = n;
  lines(rows);
  scale.assign(n, -1);
  rows.considerRowScaling(20, scale.data());
  EXPECT_EQ(scale, expected);
  // Each works on its own orientation only.
  scale.assign(n, -1);
  rows.considerColScaling(20, scale.data());
  cols.considerRowScaling(20, scale.data());
  EXPECT_EQ(scale, std::vector<double>(n, -1));
}

TEST(VavoModelOps, HessianNormalFormAndProducts) {
  vavo::HgOptions options;
  auto make = [](vavo::HessianFormat format, std::vector<int> start, std::vector<int> index, std::vector<double> value) {
    vavo::HgHessian h;
    h.dim_ = static_cast<int>(start.size()) - 1;
    h.format_ = format;
    h.start_ = start;
    h.index_ = index;
    h.value_ = value;
    return h;
  };
  using F = vavo::HessianFormat;
  // Square symmetric: only the lower triangle stays (diagonals completed with explicit zeros).
  auto h = make(F::kSquare, {0, 1, 2}, {1, 0}, {2, 2});
  ASSERT_EQ(vavo::assessHessian(h, options), vavo::HgStatus::Ok);
  EXPECT_EQ(h.format_, F::kTriangular);
  EXPECT_EQ(h.start_, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(h.index_, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(h.value_, (std::vector<double>{0, 2, 0}));
  // Square not symmetric, square one-sided, triangular with upper entries summed or cancelled.
  auto bad = make(F::kSquare, {0, 1, 2}, {1, 0}, {3, 2});
  EXPECT_EQ(vavo::normaliseHessian(options, bad), vavo::HgStatus::Error);
  auto one_sided = make(F::kSquare, {0, 0, 1}, {0}, {1});
  EXPECT_EQ(vavo::normaliseHessian(options, one_sided), vavo::HgStatus::Error);
  auto summed = make(F::kTriangular, {0, 1, 2}, {1, 0}, {2, 1});
  EXPECT_EQ(vavo::normaliseHessian(options, summed), vavo::HgStatus::Warning);
  EXPECT_EQ(summed.numNz(), 1);
  EXPECT_EQ(summed.value_[0], 3);
  auto cancelled = make(F::kTriangular, {0, 1, 2}, {1, 0}, {-1, 1});
  vavo::normaliseHessian(options, cancelled);
  EXPECT_EQ(cancelled.numNz(), 0);
  // Q = [[2, 1], [1, 4]] in normal form: product, objective and the square form agree with dense.
  auto q = make(F::kTriangular, {0, 2, 3}, {0, 1, 1}, {2, 1, 4});
  const std::vector<double> x{3, -2};
  std::vector<double> y;
  q.product(x, y);
  EXPECT_EQ(y, (std::vector<double>{2 * 3 + 1 * -2, 1 * 3 + 4 * -2}));
  EXPECT_EQ(q.objectiveValue(x), 0.5 * (x[0] * y[0] + x[1] * y[1]));
  std::vector<int> ss, si;
  std::vector<double> sv;
  vavo::triangularToSquareHessian(q, ss, si, sv);
  EXPECT_EQ(ss, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(sv, (std::vector<double>{2, 1, 1, 4}));
  EXPECT_FALSE(vavo::okHessianDiagonal(options, q, vavo::ObjSense::kMaximize));
  EXPECT_TRUE(vavo::okHessianDiagonal(options, q, vavo::ObjSense::kMinimize));
  // Model objective and gradient: Q = (2), c = 1, x = 3 gives 12 and 7.
  vavo::HgModel model;
  model.lp_.num_col_ = 1;
  model.lp_.col_cost_ = {1};
  model.hessian_ = make(F::kTriangular, {0, 1}, {0}, {2});
  std::vector<double> gradient;
  model.objectiveGradient({3}, gradient);
  EXPECT_EQ(model.objectiveValue({3}), 12);
  EXPECT_EQ(gradient, (std::vector<double>{7}));
  // Deleting the only column with a nonzero leaves only zeros: the Hessian is cleared.
  auto two = make(F::kTriangular, {0, 1, 2}, {0, 1}, {5, 0});
  HgIndexCollection first;
  vavo::create(first, 0, 0, 2);
  two.deleteCols(first);
  EXPECT_EQ(two.dim_, 0);
}

TEST(VavoModelOps, EqualityFamilyAndQueries) {
  std::mt19937 rng(3);
  const vavo::HgLp a = randomLp(rng, 3, 4);
  vavo::HgLp b = a;
  b.integrality_.clear();
  EXPECT_TRUE(a == b);  // types take no part
  b = a;
  b.model_name_ = "other";
  EXPECT_FALSE(a.equalVectors(b));
  EXPECT_TRUE(a.equalNames(b));
  b = a;
  b.col_names_[0] = "renamed";
  EXPECT_TRUE(a.equalButForNames(b));
  EXPECT_FALSE(a == b);
  b = a;
  b.col_cost_[0] = std::nan("");
  EXPECT_FALSE(b == b);
  b = a;
  b.col_cost_ = {1e-14, 1.1e-14, 0, 0};
  EXPECT_EQ(b.non_zero_cost_count(false), 1);
  EXPECT_FALSE(b.okNames() && false);
  b.col_names_[1] = "has blank";
  EXPECT_FALSE(b.okNames());
  // Modifications are undone.
  b.integrality_[0] = vavo::HgVarType::kInteger;
  b.mods_.semi_to_plain_index = {0};
  b.mods_.tightened_semi_upper_index = {1};
  b.mods_.tightened_semi_upper_value = {1e6};
  b.unapplyMods();
  EXPECT_EQ(b.integrality_[0], vavo::HgVarType::kSemiInteger);
  EXPECT_EQ(b.col_upper_[1], 1e6);
  EXPECT_TRUE(b.mods_.isClear());
  EXPECT_FALSE(b.hasMods());
  // An infinite cost alone leaves the record clear but still counts as a modification.
  b.mods_.inf_cost_index = {2};
  EXPECT_TRUE(b.mods_.isClear());
  EXPECT_TRUE(b.hasMods());
  b.mods_.inf_cost_index.clear();
  b.mods_.relaxed_semi_lower_value = {1};  // a value list alone: not clear, no index to undo
  EXPECT_FALSE(b.mods_.isClear());
  EXPECT_FALSE(b.hasMods());
}

TEST(VavoModelOps, NamesAndFileTypes) {
  vavo::HgOptions options;
  struct Case {
    std::vector<std::string> names;
    vavo::HgFileType type;
    std::vector<std::string> expected;
    vavo::HgStatus status;
  };
  using T = vavo::HgFileType;
  const std::vector<Case> cases = {
      {{}, T::kMps, {"c0", "c1", "c2"}, vavo::HgStatus::Warning},
      {{"a", "", "b"}, T::kMps, {"a", "c_uq0", "b"}, vavo::HgStatus::Warning},
      {{"a", "a", "b"}, T::kMps, {"c0", "c1", "c2"}, vavo::HgStatus::Warning},
      {{"a b", "c", "d"}, T::kMps, {"a_b", "c", "d"}, vavo::HgStatus::Warning},
      // only the name an LP file cannot hold is replaced: the others are kept, not renamed with it
      {{"a b", "c", "d"}, T::kLp, {"c_uq0", "c", "d"}, vavo::HgStatus::Warning},
      {{"a b", "c", "d"}, T::kOther, {"a b", "c", "d"}, vavo::HgStatus::Ok},
      {{"x", "y", "z"}, T::kLp, {"x", "y", "z"}, vavo::HgStatus::Ok},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = c.names;
    std::string prefix;
    int suffix = 0;
    vavo::HgNameHash hash;
    EXPECT_EQ(vavo::normaliseNames(options.log_options, true, 3, prefix, suffix, names, hash, c.type), c.status);
    EXPECT_EQ(names, c.expected);
    EXPECT_TRUE(hash.index_by_name.empty());
  }
  EXPECT_EQ(vavo::getFileType("a/B.MpS"), vavo::HgFileType::kMps);
  EXPECT_EQ(vavo::getFileType("model.lp"), vavo::HgFileType::kLp);
  EXPECT_EQ(vavo::getFileType("model"), vavo::HgFileType::kOther);
  EXPECT_EQ(vavo::getFileType("model.mps.gz"), vavo::HgFileType::kOther);
  // Names both LP readers read back whole ("a'b", "c`d", "e|f" and UTF-8 letters among them).
  EXPECT_FALSE(vavo::hasIllegalNameForLpFile({"x1", "y.", "", "a'b", "c`d", "e|f", "g\xC3\xA9", "h\"i", "k;"}));
  // An LP file reads a leading digit or point as a number and a keyword as a section; a comma makes
  // the framework's reader refuse the expression.
  for (const char* bad : {"a-b", "a+b", "a:b", "a/b", "a,b", "a b", "a\\b", "1x", ".y", ";y", "st", "free", "inf"})
    EXPECT_TRUE(vavo::hasIllegalNameForLpFile({bad}));
  vavo::HgLp lp;
  lp.num_col_ = 1;
  lp.num_row_ = 1;
  lp.col_cost_ = {1};
  lp.row_names_ = {"Obj "};
  EXPECT_EQ(vavo::findModelObjectiveName(&lp), std::string("Obj") + '\1');
  lp.col_cost_ = {0};
  EXPECT_EQ(vavo::findModelObjectiveName(&lp), "NoObj");
  EXPECT_EQ(vavo::getBoundType(-vavo::kHgInf, vavo::kHgInf), "FR");
  EXPECT_EQ(vavo::getBoundType(3, 1), "FX");
  EXPECT_EQ(vavo::checkedVarHgNonbasicStatus(vavo::HgBasisStatus::kLower, -vavo::kHgInf, 5), vavo::HgBasisStatus::kUpper);
  EXPECT_EQ(vavo::hgVarTypeToString(5), "unknown");
}

// Name lookups: a name met twice is marked ambiguous; a rename drops whatever the old name held.
TEST(VavoModelOps, NameHashMarksRepeatsAndFollowsRenames) {
  using Map = std::unordered_map<std::string, int>;
  vavo::HgNameHash hash;
  hash.form({"a", "b", "a", "a"});
  EXPECT_EQ(hash.index_by_name, (Map{{"a", -1}, {"b", 1}}));
  hash.form({"a", "b", "c"});
  hash.update(2, "c", "d");
  EXPECT_EQ(hash.index_by_name, (Map{{"a", 0}, {"b", 1}, {"d", 2}}));
  hash.form({"a", "b", "c"});
  hash.update(2, "c", "a");
  EXPECT_EQ(hash.index_by_name, (Map{{"a", -1}, {"b", 1}}));
  // Renaming one of the two "a" entries removes the ambiguous entry altogether.
  hash.update(2, "a", "e");
  EXPECT_EQ(hash.index_by_name, (Map{{"b", 1}, {"e", 2}}));
  EXPECT_FALSE(hash.hasDuplicate({"x", "y"}));
  EXPECT_TRUE(hash.index_by_name.empty());
  EXPECT_TRUE(hash.hasDuplicate({"x", "X", "x"}));
}

TEST(VavoModelOps, NumericHelpers) {
  vavo::HgValueDistribution d;
  ASSERT_TRUE(vavo::initialiseValueDistribution("", "", 1, 1e4, 10, d));
  EXPECT_EQ(d.limit_count, 5);
  for (double v : {0.0, 1.0, 0.5, 3.0, 2e4}) vavo::updateValueDistribution(v, d);
  EXPECT_EQ(d.zero_count, 1);
  EXPECT_EQ(d.one_count, 1);
  EXPECT_EQ(d.bin_counts, (std::vector<int>{1, 1, 0, 0, 0, 1}));
  ASSERT_TRUE(vavo::initialiseValueDistribution("", "", 1e-6, 1e6, 10, d));
  EXPECT_EQ(d.limit_count, 12);
  EXPECT_FALSE(vavo::initialiseValueDistribution("", "", 2, 1, 10, d));
  vavo::HgScatterData s;
  ASSERT_TRUE(vavo::initialiseScatterData(8, s));
  EXPECT_FALSE(vavo::updateScatterData(0, 1, s));
  for (int k = 1; k <= 8; k++) vavo::updateScatterData(k, 2 + 3 * k, s);
  vavo::regressScatterData(s);
  double predicted = 0;
  ASSERT_TRUE(vavo::predictFromScatterData(s, 10, predicted));
  EXPECT_NEAR(predicted, 32, 1e-9);
  EXPECT_EQ(s.better_linear, 1);
  for (auto [x, p] : std::vector<std::pair<double, double>>{{3, 0.25}, {4, 0.25}, {5, 0.125}, {0.3, 2}, {0, 1}})
    EXPECT_EQ(vavo::nearestPowerOfTwoScale(x), p);
  EXPECT_EQ(vavo::hgRelativeDifference(-10, -20), 10);
  EXPECT_EQ(vavo::debugWorseStatus(vavo::HgDebugStatus::kWarning, vavo::HgDebugStatus::kOk), vavo::HgDebugStatus::kWarning);
  EXPECT_EQ(vavo::debugDebugToHgStatus(vavo::HgDebugStatus::kLogicalError), vavo::HgStatus::Error);
  // Transpose against the dense picture.
  std::mt19937 rng(11);
  const vavo::HgLp lp = randomLp(rng, 4, 5);
  std::vector<int> rs, ri;
  std::vector<double> rv;
  vavo::hgSparseTranspose(4, 5, lp.a_matrix_.start_, lp.a_matrix_.index_, lp.a_matrix_.value_, rs, ri, rv);
  const auto d0 = dense(lp.a_matrix_);
  for (int i = 0; i < 4; i++) {
    std::vector<double> row(5, 0.0);
    for (int e = rs[i]; e < rs[i + 1]; e++) {
      if (e > rs[i]) {
        EXPECT_LT(ri[e - 1], ri[e]);
      }
      row[ri[e]] = rv[e];
    }
    EXPECT_EQ(row, d0[i]);
  }
}

TEST(VavoModelOps, CompensatedActivitiesAndBoundCleanUp) {
  vavo::HgLp lp;
  lp.num_col_ = 3;
  lp.num_row_ = 1;
  lp.col_cost_ = {0, 0, 0};
  lp.col_lower_ = {1 + 5e-8, 0, 0};
  lp.col_upper_ = {1, 1, 1};
  lp.row_lower_ = {0};
  lp.row_upper_ = {0};
  lp.a_matrix_.num_col_ = 3;
  lp.a_matrix_.num_row_ = 1;
  lp.a_matrix_.start_ = {0, 1, 2, 3};
  lp.a_matrix_.index_ = {0, 0, 0};
  lp.a_matrix_.value_ = {1e16, 1, -1e16};
  std::vector<double> row_value{42};
  EXPECT_EQ(vavo::calculateRowValuesQuad(lp, {1, 1}, row_value), vavo::HgStatus::Error);
  EXPECT_EQ(row_value[0], 42);
  ASSERT_EQ(vavo::calculateRowValuesQuad(lp, {1, 1, 1}, row_value), vavo::HgStatus::Ok);
  EXPECT_EQ(row_value[0], 1);  // plain summation loses the 1
  vavo::HgOptions options;
  EXPECT_EQ(vavo::cleanBounds(options, lp), vavo::HgStatus::Warning);
  EXPECT_EQ(lp.col_lower_[0], lp.col_upper_[0]);
  EXPECT_NEAR(lp.col_lower_[0], 1 + 2.5e-8, 1e-15);
  lp.col_lower_[1] = 2;
  EXPECT_EQ(vavo::cleanBounds(options, lp), vavo::HgStatus::Error);
}

// A useful basis that is not square is made square and the solve still reaches the optimum.
TEST(VavoModelOps, UsefulAlienBasisStartsTheSolve) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz"}) {
    SCOPED_TRACE(rel);
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    vavo::HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    double expected;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    for (int surplus : {-3, 3}) {
      vavo::HgLp copy = lp;
      vavo_test::lp_run run;
      run.basis.col_status.assign(copy.num_col_, vavo::HgBasisStatus::kNonbasic);
      run.basis.row_status.assign(copy.num_row_, vavo::HgBasisStatus::kBasic);
      if (surplus < 0)
        for (int i = 0; i < -surplus; i++) run.basis.row_status[i * 2] = vavo::HgBasisStatus::kNonbasic;
      else
        for (int j = 0; j < surplus; j++) run.basis.col_status[j] = vavo::HgBasisStatus::kBasic;
      run.basis.valid = false;
      run.basis.useful = true;
      {
        // Made square directly: surplus basic variables beyond the row count are dropped (columns
        // first), missing ones come from rows the factorization leaves without pivot.
        vavo::HgBasis basis = run.basis;
        vavo::HgLpSolverObject so(copy, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                                  run.call_time);
        vavo::accommodateAlienBasis(so);
        EXPECT_TRUE(vavo::isBasisConsistent(copy, basis));
        for (int j = 0; j < std::max(0, surplus); j++) EXPECT_EQ(basis.col_status[j], vavo::HgBasisStatus::kBasic);
      }
      run.solve(copy);
      ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
      EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
      EXPECT_TRUE(vavo::isBasisConsistent(copy, run.basis));
    }
  }
  // Two dependent columns listed as the whole basis stay (a singular basis): the engine repairs it.
  // min -x0 - x1 - x2, x0 + 2 x1 <= 4, x2 <= 3, 0 <= x <= 10: x0 = 4 uses the row best, optimum -7.
  vavo_test::DenseLp d;
  d.a = {{1, 2, 0}, {0, 0, 1}};
  d.rowLower = {-vavo::kHgInf, -vavo::kHgInf};
  d.rowUpper = {4, 3};
  d.colLower = {0, 0, 0};
  d.colUpper = {10, 10, 10};
  d.cost = {-1, -1, -1};
  vavo::HgLp lp = d.toLp();
  vavo_test::lp_run run;
  run.basis.col_status = {vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kNonbasic};
  run.basis.row_status.assign(2, vavo::HgBasisStatus::kNonbasic);
  run.basis.valid = false;
  run.basis.useful = true;
  {
    vavo::HgBasis basis = run.basis;
    vavo::HgLpSolverObject so(lp, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    vavo::accommodateAlienBasis(so);
    EXPECT_EQ(basis.col_status[0], vavo::HgBasisStatus::kBasic);
    EXPECT_EQ(basis.col_status[1], vavo::HgBasisStatus::kBasic);
  }
  run.solve(lp);
  ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(run.info.objective_function_value, -7, 1e-9);
}

// Completing a basis: on 3 rows with the unit columns e0 and e1 basic the missing one is the logical
// of row 2; random bases (fewer or more than the rows) keep their first listed variables, are filled
// with logicals, and are nonsingular when the listed ones are independent.
TEST(VavoModelOps, BasisCompletionKeepsTheListedAndFillsFromFreeRows) {
  auto complete = [](vavo::HgLp& lp, vavo::HgBasis& basis) {
    vavo_test::lp_run run;
    vavo::HgLpSolverObject so(lp, basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    vavo::accommodateAlienBasis(so);
  };
  auto basicVariables = [](const vavo::HgLp& lp, const vavo::HgBasis& basis) {
    std::vector<int> vars;
    for (int j = 0; j < lp.num_col_; j++)
      if (basis.col_status[j] == vavo::HgBasisStatus::kBasic) vars.push_back(j);
    for (int i = 0; i < lp.num_row_; i++)
      if (basis.row_status[i] == vavo::HgBasisStatus::kBasic) vars.push_back(lp.num_col_ + i);
    return vars;
  };
  {
    vavo_test::DenseLp d;
    d.a = {{1, 0}, {0, 1}, {0, 0}};
    d.rowLower = {0, 0, 0};
    d.rowUpper = {1, 1, 1};
    d.colLower = {0, 0};
    d.colUpper = {1, 1};
    d.cost = {1, 1};
    vavo::HgLp lp = d.toLp();
    vavo::HgBasis basis;
    basis.col_status.assign(2, vavo::HgBasisStatus::kBasic);
    basis.row_status.assign(3, vavo::HgBasisStatus::kNonbasic);
    complete(lp, basis);
    EXPECT_EQ(basis.col_status[0], vavo::HgBasisStatus::kBasic);
    EXPECT_EQ(basis.col_status[1], vavo::HgBasisStatus::kBasic);
    EXPECT_EQ(basis.row_status[2], vavo::HgBasisStatus::kBasic);
    EXPECT_NE(basis.row_status[0], vavo::HgBasisStatus::kBasic);
  }
  std::mt19937 rng(5);
  int dependent_cases = 0;
  for (int trial = 0; trial < 60; trial++) {
    const int m = 4 + static_cast<int>(rng() % 12), n = 3 + static_cast<int>(rng() % 14);
    vavo::HgLp lp = randomLp(rng, m, n);
    std::vector<std::vector<double>> a = dense(lp.a_matrix_);
    // Some columns copy or combine others, so that the listed ones may be dependent.
    for (int j = 1; j < n; j++)
      if (rng() % 3 == 0) {
        const int src = static_cast<int>(rng() % j);
        for (int i = 0; i < m; i++) a[i][j] = (trial % 2 ? 2.0 : -1.0) * a[i][src];
      }
    vavo_test::set_dense_rows(lp.a_matrix_, a, n);
    vavo::HgBasis basis;
    basis.col_status.assign(n, vavo::HgBasisStatus::kNonbasic);
    basis.row_status.assign(m, vavo::HgBasisStatus::kNonbasic);
    const int listed = static_cast<int>(rng() % (m + 3));
    for (int k = 0; k < listed; k++) {
      const int v = static_cast<int>(rng() % (n + m));
      if (v < n)
        basis.col_status[v] = vavo::HgBasisStatus::kBasic;
      else
        basis.row_status[v - n] = vavo::HgBasisStatus::kBasic;
    }
    const std::vector<int> given = basicVariables(lp, basis);
    const int b = static_cast<int>(given.size());
    const int given_rank = vavo_test::dense_rank(vavo_test::dense_basis(lp.a_matrix_, given), 1e-9);
    const bool dependent = given_rank < std::min(b, m);
    if (dependent) dependent_cases++;
    complete(lp, basis);
    const std::vector<int> vars = basicVariables(lp, basis);
    ASSERT_TRUE(vavo::isBasisConsistent(lp, basis));
    ASSERT_EQ(static_cast<int>(vars.size()), m);
    // The first m listed stay basic; the rest of the basis are logicals.
    for (int k = 0; k < std::min(b, m); k++)
      EXPECT_NE(std::find(vars.begin(), vars.end(), given[k]), vars.end()) << "trial " << trial;
    for (int v : vars)
      if (std::find(given.begin(), given.end(), v) == given.end()) EXPECT_GE(v, n) << "trial " << trial;
    // Independent listed variables are completed to a nonsingular basis; dependent ones are left to
    // the engine's repair.
    if (!dependent)
      EXPECT_EQ(vavo_test::dense_rank(vavo_test::dense_basis(lp.a_matrix_, vars), 1e-9), m) << "trial " << trial;
  }
  EXPECT_GT(dependent_cases, 5);
}

}  // namespace

}  // namespace vavo_model_ops_test
