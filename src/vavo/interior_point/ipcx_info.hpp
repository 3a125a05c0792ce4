/*
 * Holds a plain aggregate of statuses, counts, residuals, objective values and times that starts
 * at zero and is passed by pointer through the solver, so a phase can both report through it and
 * read what an earlier phase left there.
 */
#pragma once
// The result record of one interior-point solve; every phase fills its part.
#include <ostream>

#include "vavo/interior_point/ipcx_status.hpp"

namespace ipcx {

struct Info {
  Int status = 0;
  Int status_ipm = 0;
  Int status_crossover = 0;
  // A nonzero flag ends the running phase. IPM turns the interrupt and time limit codes into
  // status_ipm and resets the flag to 0, so a value it leaves here after its own run is a failure.
  Int errflag = 0;
  Int num_var = 0;
  Int num_constr = 0;
  Int num_entries = 0;
  Int num_rows_solver = 0;
  Int num_cols_solver = 0;
  Int num_entries_solver = 0;
  Int dualized = 0;
  Int dense_cols = 0;
  // Set to 1 when the centring phase runs to its end; Driver then skips centring on later calls
  // with the same record.
  Int centring_tried = 0;
  Int centring_success = 0;
  Int dependent_rows = 0;
  Int dependent_cols = 0;
  Int rows_inconsistent = 0;
  Int cols_inconsistent = 0;
  Int primal_dropped = 0;
  Int dual_dropped = 0;
  double abs_presidual = 0;
  double abs_dresidual = 0;
  double rel_presidual = 0;
  double rel_dresidual = 0;
  double pobjval = 0;
  double dobjval = 0;
  double rel_objgap = 0;
  double complementarity = 0;
  double normx = 0;
  double normy = 0;
  double normz = 0;
  double objval = 0;
  double primal_infeas = 0;
  double dual_infeas = 0;
  // Counts centring steps too, and Driver compares it with its limit without resetting it.
  Int iter = 0;
  Int kktiter1 = 0;
  Int kktiter2 = 0;
  Int basis_repairs = 0;
  Int updates_start = 0;
  Int updates_ipm = 0;
  Int updates_crossover = 0;
  double time_total = 0;
  double time_ipm1 = 0;
  double time_ipm2 = 0;
  double time_starting_basis = 0;
  double time_crossover = 0;
  double time_kkt_factorize = 0;
  double time_kkt_solve = 0;
  double time_maxvol = 0;
  double time_cr1 = 0;
  double time_cr1_AAt = 0;
  double time_cr1_pre = 0;
  double time_cr2 = 0;
  double time_cr2_NNt = 0;
  double time_cr2_B = 0;
  double time_cr2_Bt = 0;
  double ftran_sparse = 0;
  double btran_sparse = 0;
  double time_ftran = 0;
  double time_btran = 0;
  double time_lu_invert = 0;
  double time_lu_update = 0;
  double mean_fill = 0;
  double max_fill = 0;
  double time_symb_invert = 0;
  // Carried and reported; no component fills them.
  Int maxvol_updates = 0;
  Int maxvol_skipped = 0;
  Int maxvol_passes = 0;
  Int tbl_nnz = 0;
  double tbl_max = 0;
  double frobnorm_squared = 0;
  double lambdamax = 0;
  double volume_increase = 0;
};

// One line "info.<field><value>" per field (the two centring flags left out).
std::ostream& operator<<(std::ostream& os, const Info& info);

}  // namespace ipcx
