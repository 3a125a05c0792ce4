// Factorization B = L U up to row and column permutations: a resumable machine of four stages,
// so that it can return for memory (status 1) at any stage and continue where it stopped.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

// Loads the state from the caller's stores, then runs singletons, bump setup, bump elimination and
// factor building in turn, with task_stage naming the stage that is due. A stage that returns
// anything but OK ends the call through lu_save before task_stage advances, so a resumed call
// repeats that stage. Once all four are done, the condition estimates, residual test and cost
// figure are computed from the finished factors.
Int basiclu_factorize(Int* istore, double* xstore, Int* Li, double* Lx, Int* Ui, double* Ux, Int* Wi, double* Wx,
                      const Int* Bbegin, const Int* Bend, const Int* Bi, const double* Bx, Int resume,
                      const basiclu_stop_test* stop) {
  lu_state self;
  Int status = lu_load(&self, istore, xstore, Li, Lx, Ui, Ux, Wi, Wx);
  if (status != BASICLU_OK) return status;
  // A stop test without a function counts as none, so a non-null self.stop can be called.
  self.stop = stop && stop->stop ? stop : nullptr;
  if (!Li || !Lx || !Ui || !Ux || !Wi || !Wx || !Bbegin || !Bend || !Bi || !Bx)
    return lu_save(&self, istore, xstore, BASICLU_ERROR_argument_missing);
  if (!resume) {
    lu_reset(&self);
    self.task_stage = 1;
  } else if (self.task_stage < 1 || self.task_stage > 4) {
    return lu_save(&self, istore, xstore, BASICLU_ERROR_invalid_call);
  }
  // These are separate ifs, not a switch: resuming at stage 3 skips 1 and 2, then runs 3 and 4.
  if (self.task_stage == 1) {
    status = lu_singletons(&self, Bbegin, Bend, Bi, Bx);
    if (status != BASICLU_OK) return lu_save(&self, istore, xstore, status);
    self.task_stage = 2;
  }
  if (self.task_stage == 2) {
    status = lu_setup_bump(&self, Bbegin, Bend, Bi, Bx);
    if (status != BASICLU_OK) return lu_save(&self, istore, xstore, status);
    self.task_stage = 3;
  }
  if (self.task_stage == 3) {
    status = lu_factorize_bump(&self);
    if (status != BASICLU_OK) return lu_save(&self, istore, xstore, status);
    self.task_stage = 4;
  }
  if (self.task_stage == 4) {
    status = lu_build_factors(&self);
    if (status != BASICLU_OK) return lu_save(&self, istore, xstore, status);
  }
  self.factorizations++;
  self.task_stage = 0;
  self.spike_state = -1;
  self.eta_column = -1;
  // basiclu_get_factors refuses any state whose update count is not zero.
  self.update_count = 0;

  const Int m = self.m;
  self.cond_l = lu_condest(m, self.l_begin, Li, Lx, nullptr, self.pivot_row_initial, 0, self.work1, &self.norm_l,
                           &self.norm_l_inv);
  // U passes its pivots in row_pivot; L passes null because its diagonal is one.
  self.cond_u = lu_condest(m, self.u_begin, Ui, Ux, self.row_pivot, self.pivot_row_initial, 1, self.work1,
                           &self.norm_u, &self.norm_u_inv);
  lu_residual_test(&self, Bbegin, Bend, Bi, Bx);
  // With 5000 nonzeros, m = 1000 and the other terms zero, this gives 250 * (350 + 40) = 97500.
  self.factor_cost = 250 * (0.07 * self.matrix_nonzeros + 0.04 * m + 0.2 * self.bump_nonzeros +
                            0.2 * self.pivot_searches + 0.008 * self.elimination_work);
  status = self.rank < m ? BASICLU_WARNING_singular_matrix : BASICLU_OK;
  return lu_save(&self, istore, xstore, status);
}

}  // namespace ipcx
