// Option and info tables, status texts, the log bridge, the closed-form solve of LPs without
// constraint entries, and the compensated double against exact integer arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/test_files.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgInfo.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/util/HgHash.hpp"
#include "vavo/util/HSet.hpp"

namespace vavo_records_test {

namespace {

using vavo::HgOptions;
using vavo::OptionStatus;

TEST(VavoOptions, TableHasItsRecordsAndDefaults) {
  HgOptions o;
  ASSERT_EQ(o.records.size(), 159u);
  // One counter for each record type, indexed by the type's integer value. The four expected
  // counts add up to 159, so a new option changes the total, one of these counts and, if flagged,
  // the advanced count.
  int by_type[4] = {0, 0, 0, 0}, advanced = 0;
  for (auto* r : o.records) {
    by_type[static_cast<int>(r->type)]++;
    advanced += r->advanced;
  }
  EXPECT_EQ(by_type[0], 40);
  EXPECT_EQ(by_type[1], 61);
  EXPECT_EQ(by_type[2], 38);
  EXPECT_EQ(by_type[3], 20);
  EXPECT_EQ(advanced, 61);
  EXPECT_EQ(o.time_limit, vavo::kHgInf);
  EXPECT_EQ(o.simplex_strategy, 1);
  EXPECT_EQ(o.simplex_scale_strategy, 2);
  EXPECT_EQ(o.simplex_update_limit, 5000);
  EXPECT_EQ(o.primal_feasibility_tolerance, 1e-7);
  EXPECT_EQ(o.objective_target, -vavo::kHgInf);
  EXPECT_TRUE(o.output_flag);
  EXPECT_EQ(o.presolve, "auto");
  EXPECT_EQ(o.log_file, "");
  // The defaults must pass the table's own range checks.
  EXPECT_EQ(vavo::checkOptions(o.log_options, o.records), OptionStatus::kOk);
  // The plain struct does not take the table's defaults: its time limit is 0 where HgOptions has
  // infinity, and its output is off where HgOptions has it on. Code that builds one directly must
  // set what it needs.
  vavo::HgOptionsStruct bare;
  EXPECT_EQ(bare.time_limit, 0.0);
  EXPECT_FALSE(bare.output_flag);
  EXPECT_TRUE(bare.use_warm_start);
}

TEST(VavoOptions, CopiesOwnTheirRecords) {
  HgOptions a;
  a.pdlp_off_flags = 5;
  HgOptions b(a);
  EXPECT_EQ(b.pdlp_off_flags, 5);
  // The setter writes through the pointers in b.records. Had the copy kept a's pointers, this call
  // would change a and leave b at 1, which the next two checks rule out.
  ASSERT_EQ(vavo::setLocalOptionValue(b.log_options, "simplex_strategy", b.records, 4), OptionStatus::kOk);
  EXPECT_EQ(b.simplex_strategy, 4);
  EXPECT_EQ(a.simplex_strategy, 1);
  // The log options hold the address of the output flag, so a copy must point to its own flag
  // rather than to the source's, which may change or be destroyed first.
  EXPECT_EQ(b.log_options.output_flag, &b.output_flag);
  // Assignment to an existing object is checked apart from copy construction, since each has to
  // rebuild the pointers itself.
  HgOptions c;
  c = b;
  EXPECT_EQ(c.simplex_strategy, 4);
  EXPECT_EQ(c.log_options.output_flag, &c.output_flag);
}

TEST(VavoOptions, TextValuesAreCheckedBeforeTheyAreStored) {
  HgOptions o;
  // All cases go through the same options object, so accepted values pile up and the checks after
  // the loop see the last accepted value of each option.
  auto set = [&](const std::string& name, const std::string& value) {
    return vavo::setLocalOptionValue(o.log_options, name, o.log_options, o.records, value);
  };
  struct Case {
    const char* name;
    const char* value;
    OptionStatus status;
  };
  // The integer texts include 4294967297, which is 2^32 + 1 and would become 1 if cut to 32 bits,
  // so it must be refused and not narrowed. Infinity is judged by each option's own range: -INF is
  // illegal for time_limit, while -inf is fine for objective_bound.
  for (const Case& c : {Case{"solver", "SIMPLEX", OptionStatus::kOk}, Case{"solver", "zipo", OptionStatus::kIllegalValue},
                        Case{"solver", "magic", OptionStatus::kIllegalValue}, Case{"presolve", "mip", OptionStatus::kOk},
                        Case{"presolve", "maybe", OptionStatus::kIllegalValue}, Case{"ranging", "auto", OptionStatus::kIllegalValue},
                        Case{"output_flag", " True ", OptionStatus::kOk}, Case{"output_flag", "T", OptionStatus::kOk},
                        Case{"output_flag", "0", OptionStatus::kOk}, Case{"output_flag", "yes", OptionStatus::kIllegalValue},
                        Case{"simplex_strategy", "4", OptionStatus::kOk}, Case{"simplex_strategy", "5", OptionStatus::kIllegalValue},
                        Case{"simplex_strategy", "1e3", OptionStatus::kIllegalValue},
                        Case{"simplex_strategy", "x", OptionStatus::kIllegalValue},
                        Case{"simplex_iteration_limit", "4294967297", OptionStatus::kIllegalValue},
                        Case{"simplex_iteration_limit", "-99999999999", OptionStatus::kIllegalValue},
                        Case{"time_limit", "nan", OptionStatus::kIllegalValue}, Case{"time_limit", "-INF", OptionStatus::kIllegalValue},
                        Case{"time_limit", "inf", OptionStatus::kOk}, Case{"objective_bound", "-inf", OptionStatus::kOk},
                        Case{"time_limit", "2.5", OptionStatus::kOk}, Case{"no_such_option", "1", OptionStatus::kUnknownOption}}) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    EXPECT_EQ(set(c.name, c.value), c.status);
  }
  // The word was given in capitals and is stored in lower case.
  EXPECT_EQ(o.solver, "simplex");
  EXPECT_EQ(o.presolve, "mip");
  // The last accepted text was "0"; the refused "yes" after it must leave the flag alone.
  EXPECT_FALSE(o.output_flag);
  EXPECT_EQ(o.simplex_strategy, 4);
  // Both overflowing texts were refused, so the limit still has its default.
  EXPECT_EQ(o.simplex_iteration_limit, vavo::kHgIInf);
  EXPECT_EQ(o.time_limit, 2.5);
  EXPECT_EQ(o.objective_bound, -vavo::kHgInf);
  // A NaN given as a number is refused too: a NaN limit or tolerance would never bind.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(vavo::setLocalOptionValue(o.log_options, "primal_feasibility_tolerance", o.records, nan),
            OptionStatus::kIllegalValue);
  EXPECT_EQ(o.primal_feasibility_tolerance, 1e-7);
  // Type rules of the typed setters.
  EXPECT_EQ(vavo::setLocalOptionValue(o.log_options, "time_limit", o.records, 3), OptionStatus::kOk);
  EXPECT_EQ(o.time_limit, 3.0);
  EXPECT_EQ(vavo::setLocalOptionValue(o.log_options, "simplex_strategy", o.records, 2.0), OptionStatus::kIllegalValue);
  EXPECT_EQ(vavo::setLocalOptionValue(o.log_options, "solver", o.records, true), OptionStatus::kIllegalValue);
  int current, lower, upper, def;
  EXPECT_EQ(vavo::getLocalOptionValues(o.log_options, "debug_level", o.records, &current, &lower, &upper, &def),
            OptionStatus::kOk);
  EXPECT_EQ(upper, 3);
  // The int overload serves integer options only; it refuses a double option and does not round
  // its values.
  EXPECT_EQ(vavo::getLocalOptionValues(o.log_options, "time_limit", o.records, &current, &lower, &upper, &def),
            OptionStatus::kIllegalValue);
  // A log file name keeps its case.
  const std::string log = (test_files::temp_dir("vavo") / "Run.LOG").string();
  // Setting this option by text also opens the log stream, not just stores the name, as the
  // non-null stream below shows.
  EXPECT_EQ(set("log_file", log), OptionStatus::kOk);
  EXPECT_EQ(o.log_file, log);
  EXPECT_NE(o.log_options.log_stream, nullptr);
  // An empty name ends logging to the file and leaves the stream pointer null.
  vavo::hgOpenLogFile(o, "");
  EXPECT_EQ(o.log_options.log_stream, nullptr);
}

TEST(VavoOptions, PassingOptionsIsAllOrNothing) {
  HgOptions from, to;
  from.simplex_strategy = 4;
  from.time_limit = 7;
  from.debug_level = 9;  // out of range
  EXPECT_EQ(vavo::passLocalOptions(to.log_options, from, to), OptionStatus::kIllegalValue);
  // The strategy and time limit were valid, yet neither may arrive: every value has to be checked
  // before the first one is copied.
  EXPECT_EQ(to.simplex_strategy, 1);
  EXPECT_EQ(to.time_limit, vavo::kHgInf);
  from.debug_level = 2;
  // Passing options does not tidy words the way the text setter does, so they must already be in
  // their stored form.
  from.solver = " IPM";
  EXPECT_EQ(vavo::passLocalOptions(to.log_options, from, to), OptionStatus::kIllegalValue);  // untrimmed word
  from.solver = "ipm";
  EXPECT_EQ(vavo::passLocalOptions(to.log_options, from, to), OptionStatus::kOk);
  EXPECT_EQ(to.simplex_strategy, 4);
  EXPECT_EQ(to.debug_level, 2);
  // The reset gets only the records and reaches the option fields through their pointers.
  vavo::resetLocalOptions(to.records);
  EXPECT_EQ(to.solver, "auto");
  EXPECT_EQ(to.debug_level, 0);
}

TEST(VavoInfo, RecordsLookupsAndInvalidation) {
  vavo::HgInfo info;
  ASSERT_EQ(info.records.size(), 35u);
  // In a new info the infeasibility count is already -1 for unknown, while the iteration count
  // starts at 0 and becomes -1 only on invalidation.
  EXPECT_EQ(info.num_primal_infeasibilities, -1);
  EXPECT_EQ(info.simplex_iteration_count, 0);
  info.invalidate();
  EXPECT_FALSE(info.valid);
  EXPECT_EQ(info.simplex_iteration_count, -1);
  EXPECT_EQ(info.objective_function_value, vavo::kHgInf);
  // Invalid does not mean one common value: this bound goes to 0, the objective to plus infinity
  // and the integral below to minus infinity.
  EXPECT_EQ(info.mip_dual_bound, 0.0);
  EXPECT_EQ(info.primal_dual_integral, -vavo::kHgInf);
  EXPECT_EQ(vavo::debugNoInfo(info.records.empty() ? vavo::HgLogOptions() : vavo::HgLogOptions(), info),
            vavo::HgDebugStatus::kOk);
  const vavo::HgLogOptions lo;
  int iterations = 0;
  double value = 0;
  int64_t nodes = 0;
  // The lookup sees only the records, not the info object, so the caller passes validity as an
  // argument; with false, even a known name gives no value.
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "simplex_iteration_count", false, info.records, iterations),
            vavo::InfoStatus::kNotAvailable);
  info.valid = true;
  info.simplex_iteration_count = 12;
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "simplex_iteration_count", true, info.records, iterations), vavo::InfoStatus::kOk);
  EXPECT_EQ(iterations, 12);
  // Types must match exactly here: an int value is not widened into a double, unlike in the option
  // setter.
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "simplex_iteration_count", true, info.records, value), vavo::InfoStatus::kIllegal);
  // The node count is 64 bits wide, so reading it into an int is refused and cannot lose high
  // digits.
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "mip_node_count", true, info.records, iterations), vavo::InfoStatus::kIllegal);
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "mip_node_count", true, info.records, nodes), vavo::InfoStatus::kOk);
  // Names are case sensitive; one capital letter is enough to miss.
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "Simplex_iteration_count", true, info.records, iterations),
            vavo::InfoStatus::kNoSuchName);
  EXPECT_EQ(vavo::checkInfo(lo, info.records), vavo::InfoStatus::kOk);
  // The same check passed just after invalidation. Now the info is marked valid and holds an
  // iteration count, so it no longer counts as empty.
  EXPECT_EQ(vavo::debugNoInfo(lo, info), vavo::HgDebugStatus::kLogicalError);
  vavo::HgInfo other;
  other.invalidate();
  info.invalidate();
  // The two infos differ in this field and still compare equal, so equal() leaves the integral
  // out.
  info.primal_dual_integral = 5;
  EXPECT_TRUE(info.equal(other));
  // A NaN on one side must count as a difference.
  other.max_dual_infeasibility = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(info.equal(other));
  // Copies own their records.
  vavo::HgInfo copy(info);
  copy.simplex_iteration_count = 99;
  int via_record = 0;
  // Reading 99 back through the copy's records proves that they point to the copy's fields; the
  // original still holds -1.
  EXPECT_EQ(vavo::getLocalInfoValue(lo, "simplex_iteration_count", true, copy.records, via_record), vavo::InfoStatus::kOk);
  EXPECT_EQ(via_record, 99);
  EXPECT_EQ(info.simplex_iteration_count, -1);
}

TEST(VavoStatus, CallStatusAndModelStatusTexts) {
  using vavo::HgStatus;
  EXPECT_EQ(vavo::worseStatus(HgStatus::Warning, HgStatus::Error), HgStatus::Error);
  EXPECT_EQ(vavo::worseStatus(HgStatus::Ok, HgStatus::Ok), HgStatus::Ok);
  // The cast makes a value that is none of the named statuses; it must give way to Warning and not
  // hide it.
  EXPECT_EQ(vavo::worseStatus(static_cast<HgStatus>(2), HgStatus::Warning), HgStatus::Warning);
  EXPECT_EQ(vavo::interpretCallStatus(vavo::HgLogOptions(), HgStatus::Ok, HgStatus::Error, "x"), HgStatus::Error);
  EXPECT_EQ(vavo::hgStatusToString(static_cast<HgStatus>(2)), "Unrecognised VAVO Solver status");
  EXPECT_EQ(vavo::utilModelStatusToString(vavo::HgModelStatus::kUnboundedOrInfeasible), "Primal_infeasible_or_unbounded");
  // A number outside the known statuses gets a fallback text.
  EXPECT_EQ(vavo::utilModelStatusToString(static_cast<vavo::HgModelStatus>(20)), "Unrecognised Solver model status");
  EXPECT_EQ(vavo::hgStatusFromHgModelStatus(vavo::HgModelStatus::kOptimal), HgStatus::Ok);
  // Stopping at the time limit is only a Warning, while running out of memory and having no status
  // at all are Errors.
  EXPECT_EQ(vavo::hgStatusFromHgModelStatus(vavo::HgModelStatus::kTimeLimit), HgStatus::Warning);
  EXPECT_EQ(vavo::hgStatusFromHgModelStatus(vavo::HgModelStatus::kMemoryLimit), HgStatus::Error);
  EXPECT_EQ(vavo::hgStatusFromHgModelStatus(vavo::HgModelStatus::kNotset), HgStatus::Error);
}

TEST(VavoLog, BridgeWithoutServiceRootAndFileWrites) {
  HgOptions o;  // output on, console on, no service root: lines are dropped, nothing crashes
  vavo::hgLogUser(o.log_options, vavo::HgLogType::kError, "error %d\n", 1);
  o.log_dev_level = 3;
  // The 3000 characters give the formatter a line far longer than ordinary messages; the call only
  // has to return.
  vavo::hgLogDev(o.log_options, vavo::HgLogType::kVerbose, "%s", std::string(3000, 'x').c_str());
  vavo::inner_log_w("direct");
  const std::string path = (test_files::temp_dir("vavo") / "solution.txt").string();
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  vavo::hgFprintfString(f, o.log_options, "Model status: Optimal\n");
  vavo::hgFprintfString(nullptr, o.log_options, "x");  // a null file takes nothing
  // Closing flushes the buffered text, so this has to come before the file is read back.
  std::fclose(f);
  std::string text;
  ASSERT_TRUE(test_files::read_text(path, text));
  EXPECT_EQ(text, "Model status: Optimal\n");  // the text reaches the file it was meant for
  EXPECT_STREQ(vavo::hgDoubleToString(0.5, 1e-13).data(), "0.5");
  // The second argument is a tolerance: 1e-14 lies below 1e-13 and prints as plain 0.
  EXPECT_STREQ(vavo::hgDoubleToString(1e-14, 1e-13).data(), "0");
  EXPECT_STREQ(vavo::hgDoubleToString(-vavo::kHgInf, 1e-13).data(), "-inf");
  // A negative width pads on the right, here to five characters; width 0 gives the one-letter
  // form.
  EXPECT_EQ(vavo::hgBoolToString(true, -5), "true ");
  EXPECT_EQ(vavo::hgBoolToString(true, 0), "T");
  // The split looks only at the dot and ignores path separators, so a dot in a directory name
  // yields the rest of the path.
  EXPECT_EQ(vavo::getFilenameExt("dir.old/model"), "old/model");
  EXPECT_EQ(vavo::hgInsertMdEscapes("a_b"), "a\\_b");
  // The fraction is cut towards zero: -1.5 becomes -1, not -2.
  EXPECT_EQ(vavo::hgTimeSecondToString(-1.5), "-1s");
}

TEST(VavoUnconstrained, ColumnsTakeTheirBestBound) {
  HgOptions o;
  o.output_flag = false;
  struct Case {
    double cost, lower, upper;
    vavo::ObjSense sense;
    double value;
    vavo::HgModelStatus status;
  };
  const double inf = vavo::kHgInf;
  // Each row is one column on its own. Maximising cost 2 over [0, 5] gives x = 5 and, with the
  // offset, 10.5. When unbounded, the value stays at the finite bound, or at 0 for a free column.
  // The last row has crossed bounds, is infeasible and reports its lower bound 4.
  for (const Case& c : {Case{0, -inf, inf, vavo::ObjSense::kMinimize, 0, vavo::HgModelStatus::kOptimal},
                        Case{1, -inf, inf, vavo::ObjSense::kMinimize, 0, vavo::HgModelStatus::kUnbounded},
                        Case{2, 0, 5, vavo::ObjSense::kMaximize, 5, vavo::HgModelStatus::kOptimal},
                        Case{-1, 1, inf, vavo::ObjSense::kMinimize, 1, vavo::HgModelStatus::kUnbounded},
                        Case{3, 1, inf, vavo::ObjSense::kMinimize, 1, vavo::HgModelStatus::kOptimal},
                        Case{1, 4, 2, vavo::ObjSense::kMinimize, 4, vavo::HgModelStatus::kInfeasible}}) {
    vavo::HgLp lp;
    lp.num_col_ = 1;
    lp.col_cost_ = {c.cost};
    lp.col_lower_ = {c.lower};
    lp.col_upper_ = {c.upper};
    lp.sense_ = c.sense;
    lp.offset_ = 0.5;
    lp.a_matrix_.num_col_ = 1;
    // One column needs two starts even without entries; both are 0, so the column is empty.
    lp.a_matrix_.start_ = {0, 0};
    vavo::HgModelStatus status;
    vavo::HgInfo info;
    vavo::HgSolution solution;
    vavo::HgBasis basis;
    ASSERT_EQ(vavo::solveUnconstrainedLp(o, lp, status, info, solution, basis), vavo::HgStatus::Ok);
    EXPECT_EQ(status, c.status) << c.cost << " [" << c.lower << ", " << c.upper << "]";
    EXPECT_EQ(solution.col_value[0], c.value);
    // Exact comparison works because these small values and the offset 0.5 have no rounding in
    // binary. Only an optimal result has an objective worth comparing.
    if (status == vavo::HgModelStatus::kOptimal) EXPECT_EQ(info.objective_function_value, 0.5 + c.value * c.cost);
  }
}

// HgCDouble sums of products equal exact integer sums; its products are error-free.
TEST(VavoCDouble, MatchesExactIntegerArithmetic) {
  std::mt19937_64 rng(5);
  for (int trial = 0; trial < 200; trial++) {
    // The exponents add up to -20 to 20, so the shift below is 20 to 60 and never negative. A term
    // is at most 2^50 * 2^60 = 2^110, and 300 of them stay below 2^119, well inside 128 bits.
    __int128 exact = 0;  // in units of 2^-40
    vavo::HgCDouble sum = 0.0;
    double naive = 0;
    for (int t = 0; t < 300; t++) {
      const int64_t ma = static_cast<int64_t>(rng() % (1ULL << 26)) - (1LL << 25);
      const int64_t mb = static_cast<int64_t>(rng() % (1ULL << 26)) - (1LL << 25);
      const int ea = static_cast<int>(rng() % 21) - 10, eb = static_cast<int>(rng() % 21) - 10;
      // ldexp only changes the exponent, so a and b hold their integers exactly and any error
      // comes from the arithmetic under test.
      const double a = std::ldexp(static_cast<double>(ma), ea), b = std::ldexp(static_cast<double>(mb), eb);
      sum += vavo::HgCDouble(a) * b;
      naive += a * b;
      exact += static_cast<__int128>(ma) * mb * (static_cast<__int128>(1) << (ea + eb + 40));
    }
    // The divisor is 2^40 and takes the sum back from its integer units.
    const long double want = static_cast<long double>(exact) / 1099511627776.0L;
    // The parts are added in long double, since adding them in double could round lo away.
    const long double got = static_cast<long double>(sum.hi) + static_cast<long double>(sum.lo);
    // The bound is relative, with a floor of 1 for sums that nearly cancel. It is far finer than
    // the 2.2e-16 spacing of doubles near 1, so rounding at that level fails the check.
    EXPECT_LE(std::fabs(got - want), 1e-18L * std::max(1.0L, std::fabs(want))) << "trial " << trial;
    (void)naive;
  }
  // Error-free product of two full 53-bit mantissas: p + e is the exact product.
  for (int trial = 0; trial < 2000; trial++) {
    // Setting the low bit makes both factors odd and nonzero, so their product is odd too and can
    // need up to 106 bits, more than one double holds. Both factors stay below 2^53 and convert
    // exactly.
    const int64_t ma = static_cast<int64_t>(rng() % (1ULL << 53)) | 1, mb = static_cast<int64_t>(rng() % (1ULL << 53)) | 1;
    double p, e;
    vavo::HgCDouble::twoProduct(p, e, static_cast<double>(ma), static_cast<double>(mb));
    const __int128 want = static_cast<__int128>(ma) * mb;
    const __int128 got = static_cast<__int128>(p) + static_cast<__int128>(e);
    ASSERT_TRUE(got == want) << "trial " << trial;
  }
  double s, e;
  // In double, 1 + 1e-20 rounds to 1, so the whole small term must turn up in the error part.
  vavo::HgCDouble::twoSum(s, e, 1.0, 1e-20);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(e, 1e-20);
}

TEST(VavoHash, SetsAndKeys) {
  vavo::HgHashTable<unsigned long, void> table;
  EXPECT_EQ(table.capacity(), 128u);
  // The first key is 0, so zero must work as an ordinary key and not be mistaken for an empty
  // slot.
  for (unsigned long k = 0; k < 1000; k++) EXPECT_TRUE(table.insert(k * 2654435761UL));
  EXPECT_FALSE(table.insert(0));
  EXPECT_TRUE(table.find(999 * 2654435761UL));
  EXPECT_FALSE(table.find(3));
  EXPECT_EQ(table.size(), 1000u);
  table.clear();
  // Clearing brings the capacity back to that of a new table, even after 1000 insertions.
  EXPECT_EQ(table.capacity(), 128u);
  EXPECT_EQ(vavo::HgHashHelpers::c[0], 0xc8497d2a400d9551ULL);
  EXPECT_EQ(vavo::HgHashHelpers::c[63], 0x9f392fe43e2144daULL);
  vavo::HSet set;
  // The set starts with room for 4 entries and values up to 10. A first argument of 0 and a
  // negative largest value are refused further down.
  ASSERT_TRUE(set.setup(4, 10));
  EXPECT_TRUE(set.add(3));
  EXPECT_FALSE(set.add(3));
  EXPECT_TRUE(set.add(12));  // beyond the first range: the set grows
  EXPECT_TRUE(set.remove(3));
  EXPECT_FALSE(set.in(3));
  EXPECT_TRUE(set.in(12));
  EXPECT_TRUE(set.debug());
  EXPECT_FALSE(set.setup(0, 10));
  EXPECT_FALSE(set.setup(3, -1));
  // A set never set up sets itself up on first use; removing from it finds nothing.
  vavo::HSet fresh;
  // Although nothing is removed, the call leaves the set initialised, which is why debug() passes
  // right after it.
  EXPECT_FALSE(fresh.remove(0));
  EXPECT_TRUE(fresh.debug());
  EXPECT_EQ(fresh.count(), 0);
  EXPECT_TRUE(fresh.add(5));
  EXPECT_TRUE(fresh.in(5));
  EXPECT_EQ(fresh.count(), 1);
}

// The integer-vector set of the feasibility pump: every vector of length 0 to 3 over {-1, 0, 1}
// once, a second insertion refused; the count is checked against an ordered set.
TEST(VavoHash, IntegerVectorSetKeepsEachVectorOnce) {
  std::unordered_set<std::vector<int32_t>, vavo::HgVectorHasher, vavo::HgVectorEqual> visited;
  std::set<std::vector<int32_t>> oracle;
  std::vector<std::vector<int32_t>> all = {{}};
  for (size_t len = 1; len <= 3; len++)
    for (int code = 0; code < static_cast<int>(std::pow(3, len)); code++) {
      // The base-3 digits of code, lowest first and shifted by -1, form the vector: code 5 with
      // length 2 has digits 2 and 1 and gives {1, 0}. Running over 3^len codes therefore yields
      // each vector once.
      std::vector<int32_t> v;
      for (int c = code, k = 0; k < static_cast<int>(len); k++, c /= 3) v.push_back(c % 3 - 1);
      all.push_back(v);
    }
  for (const auto& v : all) EXPECT_EQ(visited.insert(v).second, oracle.insert(v).second);
  EXPECT_EQ(visited.size(), oracle.size());
  // The lengths 0 to 3 contribute 1 + 3 + 9 + 27 vectors.
  EXPECT_EQ(visited.size(), 40u);
  for (const auto& v : all) EXPECT_FALSE(visited.insert(v).second);
  // The hasher must agree with the raw hash over the same data and length, so both ways of hashing
  // a vector can be mixed.
  EXPECT_EQ(vavo::HgVectorHasher()(all.back()), vavo::HgHashHelpers::vector_hash(all.back().data(), all.back().size()));
  // A matching prefix is not enough, the lengths must agree too; the next check does the same for
  // the order of the elements.
  EXPECT_FALSE(vavo::HgVectorEqual()({1, 0}, {1}));
  EXPECT_FALSE(vavo::HgVectorEqual()({1, 0}, {0, 1}));
  EXPECT_TRUE(vavo::HgVectorEqual()({1, 0}, {1, 0}));
}

TEST(VavoRecords, IndexSetChecksItselfQuietlyAndPrintsSlotsAndMembers) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Returns what was written since the last call. The file position gives the length, so it must
  // be taken before rewinding, and older text beyond it is not read. The rewinds are also needed
  // because a C stream must be repositioned when switching between writing and reading.
  auto written = [&]() {
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::rewind(file);
    return text;
  };
  vavo::HSet set;
  // Room for only 2 entries makes the third add grow the set, so the checks after each change
  // cover growth as well; the printout then shows 3.
  ASSERT_TRUE(set.setup(2, 6, true, file, true));
  for (int v : {4, 1, 6}) EXPECT_TRUE(set.add(v));
  EXPECT_FALSE(set.add(1));
  EXPECT_TRUE(set.remove(4));  // 6 moves into the freed slot 0
  EXPECT_EQ(written(), "");    // consistent after every change: the check writes nothing
  set.print();
  // The slots held 4, 1, 6 and now hold 6, 1. The first half lists members by value with their
  // slot, the second half lists slots with their member, so each must be the inverse of the other.
  EXPECT_EQ(written(),
            "\nSet(3, 6):\n"
            "Pointers: Pointers|    1    0\n"
            "          Entries |    1    6\n"
            "Entries:  Indices |    0    1\n"
            "          Entries |    6    1\n");
  vavo::HSet unset;
  // Asking for a check does not initialise a set, unlike add and remove, so one never set up fails
  // it.
  EXPECT_FALSE(unset.debug());
  std::fclose(file);
}

}  // namespace

}  // namespace vavo_records_test
