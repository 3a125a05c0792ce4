/*
 * Writes a solver summary to a stream, one line per field in a fixed order. The output operator
 * passes each field to one of three helpers, which differ only in number format: plain integers,
 * scientific notation with a chosen precision, or fixed notation with two decimals. Nothing is
 * computed or checked here, so fields a run did not set appear with whatever value they hold.
 */
#include "vavo/interior_point/ipcx_info.hpp"

#include "vavo/interior_point/control.hpp"

namespace ipcx {

namespace {
// Status and error codes also go through here, so they appear as numbers and not as names.
void Line(std::ostream& os, const char* name, Int value) { os << "info." << name << value << '\n'; }
void Sci(std::ostream& os, const char* name, double value, int precision) {
  // Format produces the text, so the stream's own floating-point flags and precision are left
  // alone.
  os << "info." << name << Format(value, 0, precision, std::ios_base::scientific) << '\n';
}
// Suits values of moderate size: 0.004 comes out as 0.00, so very short times look like zero.
void Fix(std::ostream& os, const char* name, double value) {
  os << "info." << name << Format(value, 0, 2, std::ios_base::fixed) << '\n';
}
}  // namespace

std::ostream& operator<<(std::ostream& os, const Info& info) {
  Line(os, "status", info.status);
  Line(os, "status_ipm", info.status_ipm);
  Line(os, "status_crossover", info.status_crossover);
  Line(os, "errflag", info.errflag);
  Line(os, "num_var", info.num_var);
  Line(os, "num_constr", info.num_constr);
  Line(os, "num_entries", info.num_entries);
  Line(os, "num_rows_solver", info.num_rows_solver);
  Line(os, "num_cols_solver", info.num_cols_solver);
  Line(os, "num_entries_solver", info.num_entries_solver);
  Line(os, "dualized", info.dualized);
  Line(os, "dense_cols", info.dense_cols);
  Line(os, "dependent_rows", info.dependent_rows);
  Line(os, "dependent_cols", info.dependent_cols);
  Line(os, "rows_inconsistent", info.rows_inconsistent);
  Line(os, "cols_inconsistent", info.cols_inconsistent);
  Line(os, "primal_dropped", info.primal_dropped);
  Line(os, "dual_dropped", info.dual_dropped);
  Sci(os, "abs_presidual", info.abs_presidual, 2);
  Sci(os, "abs_dresidual", info.abs_dresidual, 2);
  Sci(os, "rel_presidual", info.rel_presidual, 2);
  Sci(os, "rel_dresidual", info.rel_dresidual, 2);
  // Objective values get eight decimals because runs are compared by them; with two, 1234.567 and
  // 1234.9 would both read 1.23e+03.
  Sci(os, "pobjval", info.pobjval, 8);
  Sci(os, "dobjval", info.dobjval, 8);
  Sci(os, "rel_objgap", info.rel_objgap, 2);
  Sci(os, "complementarity", info.complementarity, 2);
  Sci(os, "normx", info.normx, 2);
  Sci(os, "normy", info.normy, 2);
  Sci(os, "normz", info.normz, 2);
  Sci(os, "objval", info.objval, 8);
  Sci(os, "primal_infeas", info.primal_infeas, 2);
  Sci(os, "dual_infeas", info.dual_infeas, 2);
  Line(os, "iter", info.iter);
  Line(os, "kktiter1", info.kktiter1);
  Line(os, "kktiter2", info.kktiter2);
  Line(os, "basis_repairs", info.basis_repairs);
  Line(os, "updates_start", info.updates_start);
  Line(os, "updates_ipm", info.updates_ipm);
  Line(os, "updates_crossover", info.updates_crossover);
  Fix(os, "time_total", info.time_total);
  Fix(os, "time_ipm1", info.time_ipm1);
  Fix(os, "time_ipm2", info.time_ipm2);
  Fix(os, "time_starting_basis", info.time_starting_basis);
  Fix(os, "time_crossover", info.time_crossover);
  Fix(os, "time_kkt_factorize", info.time_kkt_factorize);
  Fix(os, "time_kkt_solve", info.time_kkt_solve);
  Fix(os, "time_maxvol", info.time_maxvol);
  Fix(os, "time_cr1", info.time_cr1);
  Fix(os, "time_cr1_AAt", info.time_cr1_AAt);
  Fix(os, "time_cr1_pre", info.time_cr1_pre);
  Fix(os, "time_cr2", info.time_cr2);
  Fix(os, "time_cr2_NNt", info.time_cr2_NNt);
  Fix(os, "time_cr2_B", info.time_cr2_B);
  Fix(os, "time_cr2_Bt", info.time_cr2_Bt);
  // Not a time, but printed with the same two decimals, so 0.996 reads 1.00.
  Fix(os, "ftran_sparse", info.ftran_sparse);
  Fix(os, "btran_sparse", info.btran_sparse);
  Fix(os, "time_ftran", info.time_ftran);
  Fix(os, "time_btran", info.time_btran);
  Fix(os, "time_lu_invert", info.time_lu_invert);
  Fix(os, "time_lu_update", info.time_lu_update);
  Fix(os, "mean_fill", info.mean_fill);
  Fix(os, "max_fill", info.max_fill);
  Fix(os, "time_symb_invert", info.time_symb_invert);
  Line(os, "maxvol_updates", info.maxvol_updates);
  Line(os, "maxvol_skipped", info.maxvol_skipped);
  Line(os, "maxvol_passes", info.maxvol_passes);
  Line(os, "tbl_nnz", info.tbl_nnz);
  // Scientific notation from here on, since fixed notation would lose small values and stretch
  // large ones.
  Sci(os, "tbl_max", info.tbl_max, 2);
  Sci(os, "frobnorm_squared", info.frobnorm_squared, 2);
  Sci(os, "lambdamax", info.lambdamax, 2);
  Sci(os, "volume_increase", info.volume_increase, 2);
  // Returning the stream lets the caller chain further output.
  return os;
}

}  // namespace ipcx
