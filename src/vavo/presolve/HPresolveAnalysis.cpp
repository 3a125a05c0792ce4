// Presolve rule switches and the per-rule log of applications and removals.
#include "vavo/presolve/HPresolveAnalysis.hpp"

#include <cstdio>
#include <numeric>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"

namespace vavo {

// Keeps, per presolve rule, a permission flag and a tally of calls and of rows and columns
// removed. Setup comes first: it stores pointers to the caller's two deletion counters, which must
// stay alive while the log is in use. A start call takes a snapshot of these counters, the stop
// call books the growth since then to the rule, and the analysis compares the summed tallies with
// the counters.
void HPresolveAnalysis::setup(const HgLp* lp, const HgOptions* options, const int& numDeletedRows_,
                              const int& numDeletedCols_, bool silent) {
  lp_ = lp;
  options_ = options;
  numDeletedRows = &numDeletedRows_;
  numDeletedCols = &numDeletedCols_;
  rule_allowed_.assign(kPresolveRuleCount, true);
  const HgLogOptions& log = options->log_options;
  const int off = options->presolve_rule_off;
  bool report = false;
  if (off != 0) {
    report = !silent;
    if (!silent) hgLogDev(log, HgLogType::kInfo, "Presolve rules not allowed:\n");
  } else if (options->log_dev_level != 0) {
    report = !silent;
    if (!silent) hgLogDev(log, HgLogType::kInfo, "Permitted suppression of presolve rules via presolve_rule_off option:\n");
  }
  if (off != 0 || options->log_dev_level != 0) {
    for (int i = 0; i < kPresolveRuleCount; ++i) {
      // The option is a bit mask indexed by rule number. A value of 72 = 8 + 64 warns that rule 3
      // stays on and switches off rule 6, the lowest that can be.
      const int bit = 1 << i;
      const std::string name = utilPresolveRuleTypeToString(i);
      if (i < kPresolveRuleFirstAllowOff) {
        if ((off & bit) && report)
          hgLogUser(log, HgLogType::kWarning, "Cannot disallow rule %2d (bit %2d = %5d): %s\n", i, i, bit,
                    name.c_str());
      } else if (off & bit) {
        rule_allowed_[i] = false;
        if (!silent) hgLogUser(log, HgLogType::kInfo, "   Rule %2d (set bit %2d = %5d): %s\n", i, i, bit, name.c_str());
      } else if (off == 0 && report) {
        hgLogUser(log, HgLogType::kInfo, "   Rule %2d (set bit %2d = %5d): %s\n", i, i, bit, name.c_str());
      }
    }
  }
  // Only a model that is no MIP gets its log analysed, even with the option set.
  rule_logging_allowed_ = options->presolve_rule_logging && !lp->isMip();
  rule_logging_active_ = rule_logging_allowed_;
  active_rule_ = -1;
  num_deleted_rows0_ = 0;
  num_deleted_cols0_ = 0;
  rule_log_.clear();
  // These sizes are the base of the report and later tell whether the model's dimensions have
  // changed.
  model_num_col_ = lp->num_col_;
  model_num_row_ = lp->num_row_;
}

void HPresolveAnalysis::startPresolveRuleLog(int rule) {
  rule_logging_active_ = false;
  rule_log_.rules[rule].calls += 1;
  active_rule_ = rule;
  // Deletions made between one rule's stop and the next start belong to no rule. With a snapshot
  // of 5 rows and a counter at 7, the message is issued and the snapshot moves to 7, so the 2 rows
  // are not charged to the starting rule.
  if (num_deleted_rows0_ != *numDeletedRows || num_deleted_cols0_ != *numDeletedCols) {
    char buf[2048];
    std::snprintf(buf, sizeof(buf),
                  "ERROR: Model %s: %d = num_deleted_rows0_ != *numDeletedRows = %d ||%d = num_deleted_cols0_ != "
                  "*numDeletedCols = %d\n",
                  lp_->model_name_.c_str(), num_deleted_rows0_, *numDeletedRows, num_deleted_cols0_, *numDeletedCols);
    inner_log_e(buf);
  }
  num_deleted_rows0_ = *numDeletedRows;
  num_deleted_cols0_ = *numDeletedCols;
}

void HPresolveAnalysis::stopPresolveRuleLog(int rule) {
  // Adds up over repeated runs: a snapshot of 9 and a counter at 12 add 3. There is one snapshot
  // for all rules, so start and stop pairs must not be nested.
  rule_log_.rules[rule].cols_removed += *numDeletedCols - num_deleted_cols0_;
  rule_log_.rules[rule].rows_removed += *numDeletedRows - num_deleted_rows0_;
  active_rule_ = -1;
  num_deleted_rows0_ = *numDeletedRows;
  num_deleted_cols0_ = *numDeletedCols;
}

bool HPresolveAnalysis::analysePresolveRuleLog(bool report) {
  // True also stands for "nothing checked"; false is returned only when the sums and the counters
  // disagree.
  if (!rule_logging_allowed_) return true;
  const HgLogOptions& log = options_->log_options;
  int rowsRemoved = 0, colsRemoved = 0;
  for (const HgPresolveRuleLog& r : rule_log_.rules) {
    rowsRemoved += r.rows_removed;
    colsRemoved += r.cols_removed;
  }
  if (report && rowsRemoved + colsRemoved != 0) {
    const std::string line(55, '-');
    hgLogUser(log, HgLogType::kInfo, "%s\n", line.c_str());
    hgLogUser(log, HgLogType::kInfo, "%-25s      Rows      Cols     Calls\n", "Presolve rule removed");
    hgLogUser(log, HgLogType::kInfo, "%s\n", line.c_str());
    for (int i = 0; i < kPresolveRuleCount; ++i) {
      const HgPresolveRuleLog& r = rule_log_.rules[i];
      if (r.calls == 0 && r.cols_removed == 0 && r.rows_removed == 0) continue;
      hgLogUser(log, HgLogType::kInfo, "%-25s %9d %9d %9d\n", utilPresolveRuleTypeToString(i).c_str(), r.rows_removed,
                r.cols_removed, r.calls);
    }
    hgLogUser(log, HgLogType::kInfo, "%s\n", line.c_str());
    hgLogUser(log, HgLogType::kInfo, "%-25s %9d %9d\n", "Total reductions", rowsRemoved, colsRemoved);
    hgLogUser(log, HgLogType::kInfo, "%s\n", line.c_str());
    hgLogUser(log, HgLogType::kInfo, "%-25s %9d %9d\n", "Original  model", model_num_row_, model_num_col_);
    hgLogUser(log, HgLogType::kInfo, "%-25s %9d %9d\n", "Presolved model", model_num_row_ - rowsRemoved,
              model_num_col_ - colsRemoved);
    hgLogUser(log, HgLogType::kInfo, "%s\n", line.c_str());
  }
  // The sums are tested only while the model has the dimensions seen in setup; otherwise the
  // answer is true whatever they are.
  if (lp_->num_col_ != model_num_col_ || lp_->num_row_ != model_num_row_) return true;
  // Rows come first, so a column mismatch is logged only when the rows agree.
  if (rowsRemoved != *numDeletedRows) {
    hgLogDev(log, HgLogType::kError, "%d = sum_removed_row != numDeletedRows = %d\n", rowsRemoved, *numDeletedRows);
    return false;
  }
  if (colsRemoved != *numDeletedCols) {
    hgLogDev(log, HgLogType::kError, "%d = sum_removed_col != numDeletedCols = %d\n", colsRemoved, *numDeletedCols);
    return false;
  }
  return true;
}

}  // namespace vavo
