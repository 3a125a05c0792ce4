#pragma once
// Crossover from a primal-dual point that is feasible within tolerances, with a nonsingular basis,
// to a basic solution: dual pushes drive the reduced costs of basic variables to zero, primal
// pushes move nonbasic variables to a bound; a blocked push exchanges the blocking variable.
#include <vector>

#include "vavo/interior_point/basis.hpp"

namespace ipcx {

class Crossover {
 public:
  explicit Crossover(const Control& control);

  // Dual pushes, then primal pushes; weights (n+m, may be null) order the lists.
  void PushAll(Basis* basis, Vector& x, Vector& y, Vector& z, const double* weights, Info* info);
  // bound flags: bit 1 z may not become negative, bit 2 z may not become positive.
  void PushDual(Basis* basis, Vector& y, Vector& z, const std::vector<Int>& variables, const int* sign_restrict,
                Info* info);
  void PushDual(Basis* basis, Vector& y, Vector& z, const std::vector<Int>& variables, const Vector& x, Info* info);
  void PushPrimal(Basis* basis, Vector& x, const std::vector<Int>& variables, const bool* fixed_at_bound, Info* info);
  void PushPrimal(Basis* basis, Vector& x, const std::vector<Int>& variables, const Vector& fixed_at_bound,
                  Info* info);

  Int primal_pushes() const { return primal_pushes_; }
  Int dual_pushes() const { return dual_pushes_; }
  Int primal_pivots() const { return primal_pivots_; }
  Int dual_pivots() const { return dual_pivots_; }
  double time_primal() const { return time_primal_; }
  double time_dual() const { return time_dual_; }

 private:
  Int PrimalRatioTest(const Vector& xbasic, const IndexedVector& ftran, const Vector& lbbasic,
                      const Vector& ubbasic, double step, double feastol, bool* block_at_lb);
  Int DualRatioTest(const Vector& z, const IndexedVector& row, const int* sign_restrict, double step,
                    double feastol);

  const Control& control_;
  Int primal_pushes_ = 0;
  Int dual_pushes_ = 0;
  Int primal_pivots_ = 0;
  Int dual_pivots_ = 0;
  double time_primal_ = 0;
  double time_dual_ = 0;
};

}  // namespace ipcx
