#pragma once
// DaVIVU's diagonal scaling of the processed LP, applied in place: x_scaled = x * col_scale_,
// y_scaled = y * row_scale_, a_ij / (row_scale_i * col_scale_j).
#include <functional>
#include <vector>

namespace vavo {
class HgLp;
struct PrimalDualParams;

class Scaling {
 public:
  void setParams(const PrimalDualParams* params) { params_ = params; }
  // A true stop ends the scaling between sweeps: the run's limit is spent and the steps will not run,
  // so the start (0 projected on the bounds, the same in any positive scaling) is what comes back.
  void scaleProblem(HgLp& lp, const std::function<bool()>& stop = {});
  void unscaleSolution(std::vector<double>& x, std::vector<double>& y) const;
  bool isScaled() const { return is_scaled_; }
  const std::vector<double>& getColScaling() const { return col_scale_; }
  const std::vector<double>& getRowScaling() const { return row_scale_; }
  // The p-norm of count values: p = +inf and p = 2 give 0 for count <= 0.
  double computeNorm(const double* values, int count, double p) const;

 private:
  void applyRuizScaling(HgLp& lp, const std::function<bool()>& stop);
  void applyPockChambolleScaling(HgLp& lp);
  void applyL2Scaling(HgLp& lp);
  void applyScaling(HgLp& lp, const std::vector<double>& c, const std::vector<double>& r);

  const PrimalDualParams* params_ = nullptr;
  std::vector<double> col_scale_, row_scale_;
  bool is_scaled_ = false;
};

}  // namespace vavo
