/*
 * Declares two records that the caller owns and the free functions that fill, evaluate and print
 * them, along with reports and helpers that need no record. The initialise function has to come
 * before the first update, because it sizes the vectors that the updates write to. For scatter
 * data, regressScatterData must then succeed in fitting before a prediction is available.
 */
#pragma once
// Numeric analysis helpers: value distributions over geometric ranges, a ring of measurement pairs
// with linear and log-log regressions, developer reports of vector values and sparsity patterns, a
// sparse transpose, small numeric functions and the grading of debug outcomes.
#include <string>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

// The options are used here only by reference and pointer, so a forward declaration is enough.
struct HgLogOptions;

// Counts of values by magnitude, with smallest and largest taken over absolute values.
struct HgValueDistribution {
  std::string title;
  std::string value_label;
  // Negative until initialised, which makes updating and logging return false.
  int limit_count = -1;
  int zero_count = 0;
  int one_count = 0;
  double smallest = kHgInf;
  double largest = 0;
  std::vector<double> limits;
  // Has limit_count + 1 entries; zeros and ones are counted apart from it.
  std::vector<int> bin_counts;
  int sum_count = 0;
};

// A ring of positive pairs with the latest fits and running tallies of their quality.
struct HgScatterData {
  int max_points = 0;
  // Counts all accepted pairs, so it can exceed max_points; the number stored is the smaller of
  // the two.
  int num_points = 0;
  // Slot of the newest pair. It is advanced before storing, so -1 puts the first pair in slot 0.
  int last_point = -1;
  std::vector<double> value0;
  std::vector<double> value1;
  bool have_regression = false;
  double linear_coeff0 = 0, linear_coeff1 = 0, linear_error = 0;
  // The log fit is a power law: log_coeff0 is its factor and log_coeff1 its exponent.
  double log_coeff0 = 0, log_coeff1 = 0, log_error = 0;
  // Raised once for each regression made with a full ring; the tallies below change only then.
  int error_comparisons = 0;
  int awful_linear = 0, awful_log = 0, bad_linear = 0, bad_log = 0, fair_linear = 0, fair_log = 0;
  int better_linear = 0, better_log = 0;
};

bool initialiseValueDistribution(const std::string& title, const std::string& value_label, double min_limit,
                                 double max_limit, double base, HgValueDistribution& distribution);
bool updateValueDistribution(double value, HgValueDistribution& distribution);
// With the default mu of 0 the counts out of mu are left out.
bool logValueDistribution(const HgLogOptions& log_options, const HgValueDistribution& distribution, int mu = 0);

bool initialiseScatterData(int max_points, HgScatterData& data);
bool updateScatterData(double value0, double value1, HgScatterData& data);
bool regressScatterData(HgScatterData& data);
bool predictFromScatterData(const HgScatterData& data, double value0, double& predicted_value1,
                            bool log_regression = false);
bool computeScatterDataRegressionError(HgScatterData& data, bool print = false);
bool printScatterData(const std::string& name, const HgScatterData& data);
void printScatterDataRegressionComparison(const std::string& name, const HgScatterData& data);

void analyseVectorValues(const HgLogOptions* log_options, const std::string& message, int vec_dim,
                         const std::vector<double>& vec, bool analyse_value_list = false,
                         const std::string& model_name = "Unknown");
void analyseVectorValues(const HgLogOptions* log_options, const std::string& message, int vec_dim,
                         const std::vector<int>& vec, const std::string& model_name = "Unknown");
void analyseMatrixSparsity(const HgLogOptions& log_options, const char* message, int numCol, int numRow,
                           const std::vector<int>& Astart, const std::vector<int>& Aindex);

void hgSparseTranspose(int numRow, int numCol, const std::vector<int>& Astart, const std::vector<int>& Aindex,
                       const std::vector<double>& Avalue, std::vector<int>& ARstart, std::vector<int>& ARindex,
                       std::vector<double>& ARvalue);
double getNorm2(const std::vector<double>& values);
double hgRelativeDifference(double v0, double v1);
double doublePercentage(int a, int b);
int integerPercentage(int a, int b);
double nearestPowerOfTwoScale(double value);
void hgAssert(bool assert_condition, const std::string& message = "");
bool hgPause(bool pause_condition, const std::string& message = "");
HgStatus debugDebugToHgStatus(HgDebugStatus debug_status);
HgDebugStatus debugWorseStatus(HgDebugStatus status0, HgDebugStatus status1);
bool debugVectorRightSize(const std::vector<double>& v, int right_size);
bool debugVectorRightSize(const std::vector<int>& v, int right_size);

}  // namespace vavo
