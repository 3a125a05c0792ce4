/*
 * Declares a record that starts as not valid, with an unknown status, and is filled in through
 * member calls that take the examined LP by const reference, so they cannot change it through that
 * argument. Results sit in public fields, and the status fields are plain ints that can carry the
 * values of the two enums. The two small structs at the end carry a separate result: a list of
 * index and multiplier pairs that the basis analysis clears and refills.
 */
#pragma once
// The record of an irreducible infeasible subsystem and the steps that find and check it.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

struct HgCallback;
class vavo_solver;

enum IisModelStatus : int {
  kIisModelStatusFeasible = -1, kIisModelStatusUnknown = 0, kIisModelStatusTimeLimit = 1,
  kIisModelStatusReducible = 2, kIisModelStatusIrreducible = 3
};

enum IisBoundStatus : int {
  kIisBoundStatusDropped = -1, kIisBoundStatusNull = 0, kIisBoundStatusFree = 1, kIisBoundStatusLower = 2,
  kIisBoundStatusUpper = 3, kIisBoundStatusBoxed = 4
};

class HgIis {
 public:
  HgIis() = default;

  void clear();
  void clearData();
  void clearLogInfo();
  void invalid(const HgLp& lp);
  bool trivial(const HgLp& lp, const HgOptions& options);
  bool rowValueBounds(const HgLp& lp, const HgOptions& options);
  HgStatus deduce(const HgLp& lp, const HgOptions& options, const HgCallback& callback, const HgBasis& basis);
  HgStatus compute(const HgLp& lp, const HgOptions& options, const HgCallback& callback,
                   const HgBasis* basis = nullptr);
  // Besides its return path through the two bounds, this reports through iis_model_status and
  // status, so the caller must own all four variables.
  void processBoundRelaxation(vavo_solver& solver, bool is_row, bool lower, int index, double& lower_bound,
                              double& upper_bound, int& iis_model_status, HgStatus& status);
  void setLp(const HgLp& lp);
  bool lpDataOk(const HgLp& lp, const HgOptions& options) const;
  bool lpOk(const HgOptions& options);
  void setStatus(const HgLp& lp);
  bool indexStatusOk(const HgLp& lp) const;
  void addCol(int col, int status = kIisBoundStatusNull);
  void addRow(int row, int status = kIisBoundStatusNull);
  void removeCol(int position);
  void removeRow(int position);
  int determineBoundStatus(double lower, double upper, bool drop_free = false) const;
  int nonIsStatus() const;
  void reportIteration(const HgOptions& options, int iteration, int num_row, bool force);
  void reportFinal(const HgOptions& options) const;
  void report(const HgOptions& options, const std::string& title, const HgLp& lp) const;
  static std::string iisModelStatusToString(int status);
  static std::string iisBoundStatusToString(int status);

  bool valid = false;
  int status = kIisModelStatusUnknown;
  int strategy = 0;
  std::vector<int> col_index;
  std::vector<int> row_index;
  std::vector<int> col_bound;
  std::vector<int> row_bound;
  std::vector<int> col_status;
  std::vector<int> row_status;
  int num_lp_solve = 0;
  int sum_lp_iterations = 0;
  int min_lp_iterations = 0;
  int max_lp_iterations = 0;
  double sum_lp_time = 0;
  double min_lp_time = 0;
  double max_lp_time = 0;
  // Minus infinity makes the time elapsed since the last report infinite until a finite time is
  // stored here.
  double last_report_time = -kHgInf;
  int num_report_lines = 0;
  HgModel model;
};

// For the constraint view index is a row; for the column view it is a position in the list of
// basic variables, not a column number. The multiplier keeps its sign and is divided by the 1-norm
// of y, so y = (3, -1) would give 0.75 and -0.25.
struct HgIllConditioningRecord {
  int index = 0;
  double multiplier = 0;
};

struct HgIllConditioning {
  std::vector<HgIllConditioningRecord> record;
  void clear() { record.clear(); }
};

}  // namespace vavo
