#pragma once
// The Hessian Q of a quadratic objective 1/2 x'Qx + c'x: column-wise, either the lower triangle
// (format 1, Q its symmetric completion) or all of Q (format 2). In normal form every column lists its
// diagonal entry first, then rows below the diagonal, without duplicates.
#include <string>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/util/HgMatrixUtils.hpp"

namespace vavo {

enum class HessianFormat : int { kTriangular = 1, kSquare = 2 };

struct HgOptions;
struct HgLogOptions;

struct HgHessian {
  int dim_ = 0;
  HessianFormat format_ = HessianFormat::kTriangular;
  std::vector<int> start_{0};
  std::vector<int> index_;
  std::vector<double> value_;

  void clear();
  int numNz() const { return start_[dim_]; }
  bool empty() const { return dim_ <= 0; }
  bool isDiagonal() const;
  double diag(int col) const { return value_[start_[col]]; }
  bool scaleOk(int cost_scale, double small_matrix_value, double large_matrix_value) const;
  bool operator==(const HgHessian& hessian) const;
  void exactResize();
  void deleteCols(const HgIndexCollection& index_collection);
  void product(const std::vector<double>& solution, std::vector<double>& product) const;
  void alphaProductPlusY(double alpha, const std::vector<double>& x, std::vector<double>& y) const;
  double objectiveValue(const std::vector<double>& solution) const;
  HgCDouble objectiveCDoubleValue(const std::vector<double>& solution) const;
  void print1() const;
};

HgStatus assessHessian(HgHessian& hessian, const HgOptions& options);
HgStatus assessHessianDimensions(const HgOptions& options, HgHessian& hessian);
HgStatus normaliseHessian(const HgOptions& options, HgHessian& hessian);
void completeHessianDiagonal(const HgOptions& options, HgHessian& hessian);
HgStatus extractTriangularHessian(const HgOptions& options, HgHessian& hessian);
bool okHessianDiagonal(const HgOptions& options, HgHessian& hessian, ObjSense sense);
void completeHessian(int full_dim, HgHessian& hessian);
void triangularToSquareHessian(const HgHessian& hessian, std::vector<int>& start, std::vector<int>& index,
                               std::vector<double>& value);
void reportHessian(const HgLogOptions& log_options, int dim, int num_nz, const int* start, const int* index,
                   const double* value);

}  // namespace vavo
