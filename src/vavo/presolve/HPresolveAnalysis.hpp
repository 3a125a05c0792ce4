/*
 * Numbers the presolve rules and holds the state that decides whether a rule may run and records
 * what it removed. One rule number indexes the permission flags and the log entries and is also
 * the bit position in the option mask, so renumbering a rule changes all three.
 */
#pragma once
// Which presolve rules may run, and per rule how often it ran and what it removed.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

constexpr int kPresolveRuleMin = 0;
constexpr int kPresolveRuleEmptyRow = 0;
constexpr int kPresolveRuleSingletonRow = 1;
constexpr int kPresolveRuleRedundantRow = 2;
constexpr int kPresolveRuleEmptyCol = 3;
constexpr int kPresolveRuleFixedCol = 4;
constexpr int kPresolveRuleDominatedCol = 5;
constexpr int kPresolveRuleForcingRow = 6;
constexpr int kPresolveRuleForcingCol = 7;
constexpr int kPresolveRuleFreeColSubstitution = 8;
constexpr int kPresolveRuleDoubletonEquation = 9;
constexpr int kPresolveRuleDependentEquations = 10;
constexpr int kPresolveRuleDependentFreeCols = 11;
constexpr int kPresolveRuleAggregator = 12;
constexpr int kPresolveRuleParallelRowsAndCols = 13;
constexpr int kPresolveRuleSparsify = 14;
constexpr int kPresolveRuleProbing = 15;
constexpr int kPresolveRuleEnumeration = 16;
constexpr int kPresolveRuleLastAllowOff = 16;
// Sizes the flags and the log, so valid rule numbers run from 0 to 19, beyond the last one named
// here.
constexpr int kPresolveRuleCount = 20;
// The first rules cannot be switched off.
constexpr int kPresolveRuleFirstAllowOff = 6;


struct HgPresolveRuleLog {
  int calls = 0;
  int cols_removed = 0;
  int rows_removed = 0;
};

struct HgPresolveLog {
  std::vector<HgPresolveRuleLog> rules;
  // Assigning restores the full length as well as the zeros, so each valid rule number has an
  // entry from construction on.
  void clear() { rules.assign(kPresolveRuleCount, HgPresolveRuleLog{}); }
  HgPresolveLog() { clear(); }
};

class HPresolveAnalysis {
 public:
  void setup(const HgLp* lp, const HgOptions* options, const int& numDeletedRows, const int& numDeletedCols,
             bool silent);
  void startPresolveRuleLog(int rule);
  void stopPresolveRuleLog(int rule);
  bool analysePresolveRuleLog(bool report);
  // Resets the snapshots but not the tallies. The next start expects the caller's counters to be 0
  // too, or it reports a mismatch.
  void resetNumDeleted() {
    num_deleted_rows0_ = 0;
    num_deleted_cols0_ = 0;
  }
  bool allowed(int rule) const { return rule_allowed_[rule]; }

  const HgLp* lp_ = nullptr;
  const HgOptions* options_ = nullptr;
  // Null until setup; start and stop read through both pointers without a test.
  const int* numDeletedRows = nullptr;
  const int* numDeletedCols = nullptr;
  int model_num_col_ = 0;
  int model_num_row_ = 0;
  std::vector<bool> rule_allowed_ = std::vector<bool>(kPresolveRuleCount, true);
  bool rule_logging_allowed_ = false;
  bool rule_logging_active_ = false;
  // Holds -1 while no rule is between its start and stop.
  int active_rule_ = -1;
  int num_deleted_rows0_ = 0;
  int num_deleted_cols0_ = 0;
  HgPresolveLog rule_log_;
};

}  // namespace vavo
