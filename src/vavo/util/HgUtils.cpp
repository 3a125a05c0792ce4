/*
 * Gathers numeric statistics and prints them through the logging functions. Value distributions
 * and scatter data live in records owned by the caller: an initialise function sets the record up,
 * an update function adds one value or pair per call, and a report function prints the result.
 * Scatter data has a regression step in between, which yields the coefficients that the
 * predictions and the error computation need. The vector and matrix reports do their work in one
 * call, and the sparsity report hands its column and row counts to the integer vector report. The
 * remaining functions keep no state.
 */
#include "vavo/util/HgUtils.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "vavo/io/HgIO.hpp"

namespace vavo {

// Sets the limits to a geometric sequence that starts at min_limit and grows by the factor base,
// then empties the bins. The title and label are stored even when the limits are rejected with
// false. Limits of 1 and 50 with base 10 give the sequence 1, 10.
bool initialiseValueDistribution(const std::string& title, const std::string& value_label, double min_limit,
                                 double max_limit, double base, HgValueDistribution& d) {
  d.title = title;
  d.value_label = value_label;
  if (min_limit <= 0 || min_limit > max_limit) return false;
  d.limits.clear();
  if (min_limit == max_limit) {
    d.limit_count = 1;
    d.limits.push_back(min_limit);
  } else {
    if (base <= 0) return false;
    // Counts the whole steps of base between the two limits, plus one for min_limit itself:
    // log(50) / log(10) + 1 is about 2.7, cut to 2. max_limit need not be a member of the
    // sequence.
    d.limit_count = static_cast<int>(std::log(max_limit / min_limit) / std::log(base) + 1);
    double limit = min_limit;
    for (int k = 0; k < d.limit_count; k++) {
      d.limits.push_back(limit);
      limit *= base;
    }
  }
  // There is one bin more than there are limits: bin 0 lies below limits[0], bin k runs from
  // limits[k - 1] up to but not including limits[k], and the last bin is open above.
  d.bin_counts.assign(d.limit_count + 1, 0);
  d.zero_count = d.one_count = d.sum_count = 0;
  d.smallest = kHgInf;
  d.largest = 0;
  return true;
}

// Files a value by its magnitude. Exact zeros and values of exactly 1 or -1 have their own
// counters and stay out of the bins, but they still enter sum_count and the extremes. Returns
// false while limit_count has its negative initial value.
bool updateValueDistribution(double value, HgValueDistribution& d) {
  if (d.limit_count < 0) return false;
  d.sum_count++;
  const double a = std::fabs(value);
  d.smallest = std::min(d.smallest, a);
  d.largest = std::max(d.largest, a);
  if (value == 0) {
    d.zero_count++;
  } else if (a == 1) {
    d.one_count++;
  } else {
    // Finds the first limit above a, so a value equal to a limit goes to the bin that starts
    // there. With limits 1 and 10, 0.5 goes to bin 0, 5 to bin 1 and 10 to bin 2. A NaN ends in
    // the last bin, since no limit compares greater.
    int k = 0;
    while (k < d.limit_count && !(d.limits[k] > a)) k++;
    d.bin_counts[k]++;
  }
  return true;
}

// Prints the extremes, the zeros and then the occupied ranges in ascending order, with the ones
// placed among them. A positive mu also shows each fraction as a truncated count out of mu, so
// 0.25 with mu 200 appears as 50.
bool logValueDistribution(const HgLogOptions& log_options, const HgValueDistribution& d, int mu) {
  if (d.sum_count <= 0 || d.limit_count < 0) return false;
  auto dev = [&](const std::string& text) { hgLogDev(log_options, HgLogType::kInfo, "%s", text.c_str()); };
  if (!d.title.empty()) dev(hgFormatToString("%s\n", d.title.c_str()));
  int total = d.zero_count + d.one_count;
  for (int c : d.bin_counts) total += c;
  // pct divides by total, so an empty distribution must leave before the first percentage.
  if (total == 0) return false;
  const char* label = d.value_label.c_str();
  auto pct = [&](int count) { return static_cast<int>(100.0 * count / total); };
  dev(hgFormatToString("Min value = %g\n", d.smallest));
  dev(hgFormatToString("     Minimum %svalue is %10.4g", label, d.smallest));
  if (mu > 0) dev(hgFormatToString("  corresponding to  %10d / %10d\n", static_cast<int>(mu * d.smallest), mu));
  dev(hgFormatToString("     Maximum %svalue is %10.4g", label, d.largest));
  if (mu > 0) dev(hgFormatToString("  corresponding to  %10d / %10d\n", static_cast<int>(mu * d.largest), mu));
  if (d.zero_count) dev(hgFormatToString("%12d %svalues (%d%%) are %10.4g\n", d.zero_count, label, pct(d.zero_count), 0.0));
  bool ones_done = d.one_count == 0;
  // Called from three places below, whichever applies first; ones_done keeps the line from being
  // printed twice, and it starts as true when there are no ones.
  auto ones = [&](const char* format) {
    dev(hgFormatToString("%12d %svalues (%d%%) are             %10.4g", d.one_count, label, pct(d.one_count), 1.0));
    if (mu > 0) dev(hgFormatToString(format, mu));
    ones_done = true;
  };
  if (d.bin_counts[0]) {
    dev(hgFormatToString("%12d %svalues (%d%%) in (%10.4g, %10.4g)", d.bin_counts[0], label, pct(d.bin_counts[0]), 0.0,
                         d.limits[0]));
    if (mu > 0) dev(hgFormatToString(" corresponding to (%10d, %10d)\n", 0, static_cast<int>(mu * d.limits[0])));
  }
  for (int k = 1; k < d.limit_count; k++) {
    // The ones go just before the first range whose lower limit is at least 1, which keeps the
    // report ascending. With limits 0.1, 1 and 10 that is at k = 2.
    if (!ones_done && d.limits[k - 1] >= 1) ones(" corresponding to %10d\n");
    if (!d.bin_counts[k]) continue;
    dev(hgFormatToString("%12d %svalues (%d%%) in [%10.4g, %10.4g)", d.bin_counts[k], label, pct(d.bin_counts[k]),
                         d.limits[k - 1], d.limits[k]));
    if (mu > 0)
      dev(hgFormatToString(" corresponding to [%10d, %10d)\n", static_cast<int>(mu * d.limits[k - 1]),
                           static_cast<int>(mu * d.limits[k])));
  }
  // The loop tests lower limits only up to limits[limit_count - 2], so the lower end of the open
  // last bin is tested here.
  if (!ones_done && d.limits[d.limit_count - 1] >= 1) ones("  corresponding to  %10d\n");
  const int last = d.bin_counts[d.limit_count];
  if (last) {
    dev(hgFormatToString("%12d %svalues (%d%%) in [%10.4g,        inf)", last, label, pct(last),
                         d.limits[d.limit_count - 1]));
    if (mu > 0)
      dev(hgFormatToString(" corresponding to [%10d,        inf)\n", static_cast<int>(mu * d.limits[d.limit_count - 1])));
  }
  // The ones are still waiting here only when all limits are below 1.
  if (!ones_done) ones("  corresponding to  %10d\n");
  dev(hgFormatToString("%12d %svalues\n", total, label));
  return true;
}

// Prepares an empty ring for max_points pairs and clears the comparison counters. Coefficients
// from earlier use stay in the record, but prediction and error computation ignore them while
// have_regression is false.
bool initialiseScatterData(int max_points, HgScatterData& data) {
  if (max_points < 1) return false;
  data.max_points = max_points;
  data.num_points = 0;
  data.last_point = -1;
  data.value0.resize(max_points);
  data.value1.resize(max_points);
  data.have_regression = false;
  data.error_comparisons = data.awful_linear = data.awful_log = data.bad_linear = data.bad_log = 0;
  data.fair_linear = data.fair_log = data.better_linear = data.better_log = 0;
  return true;
}

// Adds a pair, overwriting the oldest one once the ring is full. Both values must be positive
// because the regression takes their logarithms; a refused pair leaves the record unchanged.
bool updateScatterData(double value0, double value1, HgScatterData& data) {
  if (value0 <= 0 || value1 <= 0) return false;
  data.num_points++;
  data.last_point++;
  // With max_points 3 the fourth pair wraps to slot 0 and replaces the first, while num_points
  // goes on to 4.
  if (data.last_point == data.max_points) data.last_point = 0;
  data.value0[data.last_point] = value0;
  data.value1[data.last_point] = value1;
  return true;
}

// Makes least-squares fits of value1 = c0 + c1 * value0 and of value1 = c0 * value0^c1, the second
// as a straight line in the logarithms. Returns true even when no fit could be made, so
// have_regression tells whether coefficients exist. If value1 is always twice value0, the linear
// coefficients are 0 and 2 and the log ones 2 and 1, up to rounding.
bool regressScatterData(HgScatterData& data) {
  if (data.num_points <= 4) return true;
  const int stored = std::min(data.num_points, data.max_points);
  double sx = 0, sy = 0, sxx = 0, sxy = 0, slx = 0, sly = 0, slxx = 0, slxy = 0, n = 0;
  auto add = [&](int p) {
    const double x = data.value0[p], y = data.value1[p];
    const double lx = std::log(x), ly = std::log(y);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    slx += lx;
    sly += ly;
    slxx += lx * lx;
    slxy += lx * ly;
    n += 1;
  };
  // The two loops split the ring at last_point and together visit each stored slot once.
  for (int p = data.last_point; p < stored; p++) add(p);
  for (int p = 0; p < data.last_point; p++) add(p);
  // This determinant of the normal equations vanishes when all value0 are equal. No slope is
  // defined then, and the division below would fail.
  const double d = n * sxx - sx * sx;
  if (std::fabs(d) < 1e-8) return true;
  data.linear_coeff1 = (n * sxy - sx * sy) / d;
  data.linear_coeff0 = (sxx * sy - sx * sxy) / d;
  const double dl = n * slxx - slx * slx;
  if (std::fabs(dl) < 1e-8) return true;
  // The intercept is solved for log(value1), so exp turns it into the factor of the power law.
  data.log_coeff0 = std::exp((slxx * sly - slxy * slx) / dl);
  data.log_coeff1 = (n * slxy - slx * sly) / dl;
  // Has to be set before the error computation below, which returns at once without it.
  data.have_regression = true;
  // The errors are compared only for a full ring, since the error computation reads all max_points
  // slots.
  if (data.num_points >= data.max_points) {
    data.error_comparisons++;
    computeScatterDataRegressionError(data, false);
    // The grades are cumulative: an error of 0.5 counts as bad and fair, and an error of 3 counts
    // in all three.
    auto grade = [](double error, int& awful, int& bad, int& fair) {
      if (error > 2) awful++;
      if (error > 0.2) bad++;
      if (error > 0.02) fair++;
    };
    grade(data.linear_error, data.awful_linear, data.bad_linear, data.fair_linear);
    grade(data.log_error, data.awful_log, data.bad_log, data.fair_log);
    // Equal errors count for neither fit.
    if (data.linear_error < data.log_error) data.better_linear++;
    if (data.log_error < data.linear_error) data.better_log++;
  }
  return true;
}

// Evaluates the chosen fit at value0. When there is no regression yet, it returns false and leaves
// predicted_value1 untouched.
bool predictFromScatterData(const HgScatterData& data, double value0, double& predicted_value1, bool log_regression) {
  if (!data.have_regression) return false;
  predicted_value1 = log_regression ? data.log_coeff0 * std::pow(value0, data.log_coeff1)
                                    : data.linear_coeff0 + data.linear_coeff1 * value0;
  return true;
}

// Adds up the absolute gaps between each stored value1 and its prediction, for both fits. The
// results are totals rather than means, so they grow with max_points. Until there is a regression
// and a full ring, it returns false and keeps the stored errors.
bool computeScatterDataRegressionError(HgScatterData& data, bool print) {
  if (!data.have_regression || data.num_points < data.max_points) return false;
  double log_error = 0, linear_error = 0;
  for (int p = 0; p < data.max_points; p++) {
    const double x = data.value0[p], y = data.value1[p];
    log_error += std::fabs(data.log_coeff0 * std::pow(x, data.log_coeff1) - y);
    linear_error += std::fabs(data.linear_coeff0 + data.linear_coeff1 * x - y);
  }
  data.log_error = log_error;
  data.linear_error = linear_error;
  if (print) {
    for (bool log_fit : {true, false}) {
      inner_log_i(log_fit ? "Log regression   Point     Value0     Value1 PredValue1      Error"
                          : "Linear regression   Point     Value0     Value1 PredValue1      Error");
      for (int p = 0; p < data.max_points; p++) {
        const double x = data.value0[p], y = data.value1[p];
        const double pred = log_fit ? data.log_coeff0 * std::pow(x, data.log_coeff1)
                                    : data.linear_coeff0 + data.linear_coeff1 * x;
        inner_log_i(hgFormatToString("%5d %10.4g %10.4g %10.4g %10.4g\n", p, x, y, pred, std::fabs(pred - y)).c_str());
      }
      inner_log_i(hgFormatToString("                                       %10.4g\n", log_fit ? log_error : linear_error)
                      .c_str());
    }
  }
  return true;
}

// Lists the pairs from oldest to newest; the first column is the slot and the last a running
// number. An empty record prints nothing and still returns true.
bool printScatterData(const std::string& name, const HgScatterData& data) {
  if (data.num_points == 0) return true;
  inner_log_i(hgFormatToString("%s scatter data\n", name.c_str()).c_str());
  const int stored = std::min(data.num_points, data.max_points);
  int count = 0;
  // In a full ring the slot after last_point holds the oldest pair. Before that, last_point + 1
  // equals the number stored, so this loop does nothing. With max_points 3 and four pairs added,
  // the slots print in the order 1, 2, 0.
  for (int p = data.last_point + 1; p < stored; p++)
    inner_log_i(hgFormatToString("%d,%10.4g,%10.4g,%d\n", p, data.value0[p], data.value1[p], ++count).c_str());
  for (int p = 0; p <= data.last_point; p++)
    inner_log_i(hgFormatToString("%d,%10.4g,%10.4g,%d\n", p, data.value0[p], data.value1[p], ++count).c_str());
  inner_log_i(hgFormatToString("Linear regression coefficients,%10.4g,%10.4g\n", data.linear_coeff0, data.linear_coeff1)
                  .c_str());
  inner_log_i(
      hgFormatToString("Log    regression coefficients,%10.4g,%10.4g\n", data.log_coeff0, data.log_coeff1).c_str());
  return true;
}

// Prints the tallies that regressScatterData builds up over its calls, and nothing if no
// comparison has taken place.
void printScatterDataRegressionComparison(const std::string& name, const HgScatterData& data) {
  if (data.error_comparisons == 0) return;
  inner_log_i(hgFormatToString("\n%s scatter data regression\n", name.c_str()).c_str());
  inner_log_i(hgFormatToString("%10d regression error comparisons\n", data.error_comparisons).c_str());
  inner_log_i(hgFormatToString("%10d regression awful  linear (>%10.4g)\n", data.awful_linear, 2.0).c_str());
  inner_log_i(hgFormatToString("%10d regression awful  log    (>%10.4g)\n", data.awful_log, 2.0).c_str());
  inner_log_i(hgFormatToString("%10d regression bad    linear (>%10.4g)\n", data.bad_linear, 0.2).c_str());
  inner_log_i(hgFormatToString("%10d regression bad    log    (>%10.4g)\n", data.bad_log, 0.2).c_str());
  inner_log_i(hgFormatToString("%10d regression fair   linear (>%10.4g)\n", data.fair_linear, 0.02).c_str());
  inner_log_i(hgFormatToString("%10d regression fair   log    (>%10.4g)\n", data.fair_log, 0.02).c_str());
  inner_log_i(hgFormatToString("%10d regression better linear\n", data.better_linear).c_str());
  inner_log_i(hgFormatToString("%10d regression better log\n", data.better_log).c_str());
}

// Makes one pass over the first vec_dim values to count them by decade of magnitude and, if asked,
// by distinct value. Signs are ignored in the decades but kept in the value list.
void analyseVectorValues(const HgLogOptions* log_options, const std::string& message, int vec_dim,
                         const std::vector<double>& vec, bool analyse_value_list, const std::string& model_name) {
  if (vec_dim == 0) return;
  constexpr int kNumDecades = 20;
  // The last entry of each vector collects the exponents at or beyond the limit, so 1e25 is
  // counted in pos[20].
  std::vector<int> pos(kNumDecades + 1, 0), neg(kNumDecades + 1, 0);
  int num_nz = 0, num_minus_inf = 0, num_plus_inf = 0;
  double min_abs = kHgInf, max_abs = 0;
  // 1 and -1 take the first two of ten places, which leaves room for eight other values.
  std::vector<double> values{1.0, -1.0};
  std::vector<int> counts{0, 0};
  bool incomplete = false;
  for (int k = 0; k < vec_dim; k++) {
    const double v = vec[k], a = std::fabs(v);
    if (a > 0) {
      num_nz++;
      min_abs = std::min(min_abs, a);
      max_abs = std::max(max_abs, a);
      // Infinities are counted apart because their logarithm has no int exponent to cast to.
      if (v < -DBL_MAX) {
        num_minus_inf++;
      } else if (v > DBL_MAX) {
        num_plus_inf++;
      } else {
        int e;
        // Exact powers are tested first because the quotient of logarithms may round to just below
        // a whole number: for 1000 it can come out slightly under 3, which the cast would cut to
        // 2.
        if (a == 1) e = 0;
        else if (a == 10) e = 1;
        else if (a == 100) e = 2;
        else if (a == 1000) e = 3;
        else e = static_cast<int>(std::log(a) / 2.302585092994046);
        if (e >= 0)
          pos[std::min(e, kNumDecades)]++;
        else
          neg[std::min(-e, kNumDecades)]++;
      }
    }
    if (analyse_value_list) {
      auto it = std::find(values.begin(), values.end(), v);
      if (it != values.end()) {
        counts[it - values.begin()]++;
      } else if (values.size() < 10) {
        values.push_back(v);
        counts.push_back(1);
      } else {
        // Once ten values are held, a new one is not counted and only marks the list as
        // incomplete.
        incomplete = true;
      }
    }
  }
  // Without nonzeros min_abs still has its large start value, so the range is reported as [0, 0]
  // instead.
  if (num_nz == 0) min_abs = max_abs = 0;
  auto dev = [&](const std::string& text) { hgReportDevInfo(log_options, text); };
  dev(hgFormatToString("%s of dimension %d with %d nonzeros (%d%%) in [%11.4g, %11.4g]\n", message.c_str(), vec_dim,
                       num_nz, static_cast<int>(100.0 * num_nz / vec_dim), min_abs, max_abs));
  if (num_minus_inf) dev(hgFormatToString("%12d values are -Inf\n", num_minus_inf));
  if (num_plus_inf) dev(hgFormatToString("%12d values are +Inf\n", num_plus_inf));
  if (pos[kNumDecades]) dev(hgFormatToString("%12d values satisfy 10^(%3d) <= v < Inf\n", pos[kNumDecades], kNumDecades));
  for (int k = kNumDecades - 1; k >= 0; k--)
    if (pos[k]) dev(hgFormatToString("%12d values satisfy 10^(%3d) <= v < 10^(%3d)\n", pos[k], k, k + 1));
  for (int j = 1; j <= kNumDecades; j++)
    if (neg[j]) dev(hgFormatToString("%12d values satisfy 10^(%3d) <= v < 10^(%3d)\n", neg[j], -j - 1, -j));
  if (vec_dim - num_nz > 0) dev(hgFormatToString("%12d values are zero\n", vec_dim - num_nz));
  if (!analyse_value_list) return;
  dev("           Value distribution:");
  if (incomplete) dev(hgFormatToString(" More than %d different values", static_cast<int>(values.size())));
  dev("\n            Value        Count\n");
  for (size_t k = 0; k < values.size(); k++)
    if (counts[k])
      dev(hgFormatToString("     %12g %12d (%d%%)\n", values[k], counts[k],
                           static_cast<int>(100.0 * counts[k] / vec_dim + 0.5)));
  // Repeats the values as one comma-separated record that can be searched for. It includes 1 and
  // -1 even when they never occurred, unlike the table above, and an exclamation mark tells that
  // the list is incomplete.
  dev(hgFormatToString("grep_value_distrib,%s,%d", model_name.c_str(), static_cast<int>(values.size())));
  dev(",");
  if (incomplete) dev("!");
  for (double v : values) dev(hgFormatToString(",%g", v));
  dev("\n");
}

// Integer counterpart without decades. It counts the first ten distinct values met; later ones
// only set incomplete.
void analyseVectorValues(const HgLogOptions* log_options, const std::string& message, int vec_dim,
                         const std::vector<int>& vec, const std::string&) {
  if (vec_dim == 0) return;
  int min_value = INT_MAX, max_value = 0, num_nz = 0;
  std::vector<std::pair<int, int>> list;
  bool incomplete = false;
  for (int k = 0; k < vec_dim; k++) {
    const int v = vec[k];
    min_value = std::min(min_value, v);
    max_value = std::max(max_value, v);
    if (v) num_nz++;
    auto it = std::find_if(list.begin(), list.end(), [v](const auto& p) { return p.first == v; });
    if (it != list.end())
      it->second++;
    else if (list.size() < 10)
      list.push_back({v, 1});
    else
      incomplete = true;
  }
  // Pairs sort by value first, so the table ascends whatever the order of appearance.
  std::sort(list.begin(), list.end());
  auto dev = [&](const std::string& text) { hgReportDevInfo(log_options, text); };
  dev(hgFormatToString("%s of dimension %d with %d nonzeros (%d%%) in [%d, %d]\n", message.c_str(), vec_dim, num_nz,
                       100 * num_nz / vec_dim, min_value, max_value));
  dev("           Value distribution:");
  if (incomplete) dev(hgFormatToString(" More than %d different values", static_cast<int>(list.size())));
  dev("\n            Value        Count\n");
  for (const auto& [v, c] : list)
    if (c) dev(hgFormatToString("     %12d %12d (%d%%)\n", v, c, static_cast<int>(100.0 * c / vec_dim + 0.5)));
}

// Derives column counts from the differences of start and row counts from index, then reports both
// as value lists and in bins that double in width. start needs num_col + 1 entries, and each index
// must lie in [0, num_row) because it addresses row_count directly.
void analyseMatrixSparsity(const HgLogOptions& log_options, const char* message, int num_col, int num_row,
                           const std::vector<int>& start, const std::vector<int>& index) {
  if (num_col == 0) return;
  std::vector<int> col_count(num_col), row_count(std::max(0, num_row), 0);
  for (int j = 0; j < num_col; j++) {
    col_count[j] = start[j + 1] - start[j];
    for (int e = start[j]; e < start[j + 1]; e++) row_count[index[e]]++;
  }
  analyseVectorValues(&log_options, "Column counts", num_col, col_count, "Unknown");
  analyseVectorValues(&log_options, "Row counts", num_row, row_count, "Unknown");
  // Bin k covers limit[k] to limit[k + 1] - 1, and bin 10 is open above. A count of 5 falls in bin
  // 3, printed as [4, 7].
  const int limit[11] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
  auto binOf = [&](int c) {
    int k = 10;
    while (k > 0 && c < limit[k]) k--;
    return k;
  };
  hgLogDev(log_options, HgLogType::kInfo, "%s\n", message);
  auto report = [&](const std::vector<int>& counts, int dim, int other_dim, const char* bounded_format,
                    const char* open_format) {
    int bins[11] = {0};
    // last_bin stays at -1 when there are no counts, so a matrix without rows never reaches the
    // division by dim.
    int max_count = 0, last_bin = -1;
    for (int c : counts) {
      const int b = binOf(c);
      bins[b]++;
      last_bin = std::max(last_bin, b);
      max_count = std::max(max_count, c);
    }
    for (int k = 0; k <= last_bin; k++) {
      const int p = static_cast<int>(100.0 * bins[k] / dim + 0.5);
      // limit has no entry after index 10, so the open bin takes a separate format with a single
      // bound.
      if (k == 10)
        hgLogDev(log_options, HgLogType::kInfo, open_format, bins[k], p, 512);
      else
        hgLogDev(log_options, HgLogType::kInfo, bounded_format, bins[k], p, limit[k], limit[k + 1] - 1);
    }
    hgLogDev(log_options, HgLogType::kInfo, "Max count is %d / %d\n", max_count, other_dim);
  };
  report(col_count, num_col, num_row, "%12d (%d%%) columns of count in [%3d, %3d]\n",
         "%12d (%d%%) columns of count in [%3d, inf]\n");
  report(row_count, num_row, num_col, "%12d (%d%%)    rows of count in [%3d, %3d]\n",
         "%12d (%d%%)    rows of count in [%3d, inf]\n");
}

// Turns column-wise storage into row-wise storage by a counting sort on the row index. Columns are
// visited in order, so the column indices within each row ascend. The outputs must be different
// vectors from the inputs, which are still read while the outputs are written.
void hgSparseTranspose(int num_row, int num_col, const std::vector<int>& start, const std::vector<int>& index,
                       const std::vector<double>& value, std::vector<int>& row_start, std::vector<int>& row_index,
                       std::vector<double>& row_value) {
  const int num_nz = start[num_col];
  row_start.assign(num_row + 1, 0);
  row_index.resize(num_nz);
  row_value.resize(num_nz);
  // Counts are stored one place ahead, so the running sum below turns them directly into row
  // starts. Row indices 0, 1, 0 give 0, 2, 1 here and then 0, 2, 3.
  for (int e = 0; e < num_nz; e++) row_start[index[e] + 1]++;
  for (int i = 0; i < num_row; i++) row_start[i + 1] += row_start[i];
  // A separate copy serves as the next free position of each row, since advancing row_start itself
  // would destroy the starts.
  std::vector<int> fill(row_start.begin(), row_start.end() - 1);
  for (int j = 0; j < num_col; j++)
    for (int e = start[j]; e < start[j + 1]; e++) {
      const int p = fill[index[e]]++;
      row_index[p] = j;
      row_value[p] = value[e];
    }
}

// Returns the sum of squares without taking the root: 3 and 4 give 25.
double getNorm2(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v * v;
  return sum;
}

double hgRelativeDifference(double v0, double v1) { return std::fabs(v0 - v1) / std::max(v0, std::max(v1, 1.0)); }

double doublePercentage(int a, int b) { return 100.0 * a / b; }

// Adding 0.4999 before the cut rounds to the nearest whole number but sends an exact half down: 2
// of 3 gives 67, and 1 of 8, which is 12.5, gives 12.
int integerPercentage(int a, int b) { return static_cast<int>(100.0 * a / b + 0.4999); }

// Returns a power of two that brings the magnitude of value into the range above 0.5 and up to 1.
// For 6 = 0.75 * 2^3 it is 1/8, which scales 6 to 0.75. Zero gets the neutral factor 1.
double nearestPowerOfTwoScale(double value) {
  int exponent;
  const double mantissa = std::frexp(std::fabs(value), &exponent);
  if (value == 0) return 1;
  // A mantissa of 0.5 means an exact power of two, which is scaled to 1 rather than 0.5: 8 = 0.5 *
  // 2^4 gives 1/8.
  if (mantissa == 0.5) return std::ldexp(1.0, -(exponent - 1));
  return std::ldexp(1.0, -exponent);
}

// Only logs a failed condition; execution continues, so the caller must cope with the failure
// itself.
void hgAssert(bool assert_condition, const std::string& message) {
  if (assert_condition) return;
  inner_log_e(hgFormatToString("Failing hgAssert(\"%s\")\n", message.c_str()).c_str());
  inner_log_d(hgFormatToString("assert(%s) failed ...\n", message.c_str()).c_str());
}

// Does not wait: it logs a satisfied condition and hands it back for the caller to act on.
bool hgPause(bool pause_condition, const std::string& message) {
  if (pause_condition) inner_log_d(hgFormatToString("Satisfying hgPause(\"%s\")\n", message.c_str()).c_str());
  return pause_condition;
}

// Depends on the numeric values of HgDebugStatus, so renumbering that enum changes the result.
// Values outside 2 to 6 map to Ok.
HgStatus debugDebugToHgStatus(HgDebugStatus debug_status) {
  const int s = static_cast<int>(debug_status);
  if (s == 2 || s == 3) return HgStatus::Warning;
  if (s >= 4 && s <= 6) return HgStatus::Error;
  return HgStatus::Ok;
}

// Takes the larger enum value as the worse status, which requires the enumerators to be ordered by
// severity.
HgDebugStatus debugWorseStatus(HgDebugStatus status0, HgDebugStatus status1) {
  return static_cast<int>(status0) >= static_cast<int>(status1) ? status0 : status1;
}

// The size is cast to int to match the signed right_size, so a negative right_size never matches.
bool debugVectorRightSize(const std::vector<double>& v, int right_size) {
  return static_cast<int>(v.size()) == right_size;
}
bool debugVectorRightSize(const std::vector<int>& v, int right_size) { return static_cast<int>(v.size()) == right_size; }

}  // namespace vavo
